#include "common/output_names.h"

#include "common/text_helpers.h"

namespace tolv {

std::size_t fileNameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

int dataFileBaseLength(std::string_view dataFileName) {
  const std::string_view trimmed = trimRight(dataFileName);
  // Mended: the first "." of a name with a folder ("../data/site.rwl") was
  // the folder's, giving every data set of such a list the same empty base.
  const auto dot = trimmed.find('.', fileNameStart(trimmed));
  return static_cast<int>(dot == std::string_view::npos ? trimmed.size() : dot);
}

std::string dataFileBase(std::string_view dataFileName) {
  return std::string(dataFileName.substr(0, static_cast<std::size_t>(dataFileBaseLength(dataFileName))));
}

std::string chronologyColumnFileName(std::string_view dataFileName) {
  return dataFileBase(dataFileName) + "_crns_col.txt";
}

std::string chronologyTucsonFileName(std::string_view dataFileName) {
  return dataFileBase(dataFileName) + "_crns_tuc.txt";
}

std::string spectraFileBase(std::string_view dataFileName) {
  // The folder is kept as it stands (see dataFileBaseLength); the rule
  // applies to the file's own name.
  const std::size_t start = fileNameStart(trimRight(dataFileName));
  const std::string_view head = dataFileName.substr(start, kSpectraBaseLimit);
  return std::string(dataFileName.substr(0, start)) + std::string(head.substr(0, head.find_first_of(" .")));
}

std::string spectraFileName(std::string_view dataFileName) {
  return spectraFileBase(dataFileName) + "_spectra.txt";
}

}  // namespace tolv

#include "common/output_names.h"

#include "common/text_helpers.h"

namespace tolv {

std::size_t fileNameStart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

int dataFileBaseLength(std::string_view dataFileName) {
  const std::string_view trimmed = trimRight(dataFileName);
  // A "." in a folder's name, or one that begins the file's name, starts
  // no extension.
  const std::size_t dot = trimmed.rfind('.');
  const bool extension = dot != std::string_view::npos && dot > fileNameStart(trimmed);
  return static_cast<int>(extension ? dot : trimmed.size());
}

std::string dataFileBase(std::string_view dataFileName) {
  return std::string(dataFileName.substr(0, static_cast<std::size_t>(dataFileBaseLength(dataFileName))));
}

std::string reportFileName(std::string_view dataFileName, std::string_view versionTag) {
  return dataFileBase(dataFileName) + "_out_v" + std::string(versionTag) + ".txt";
}

std::string chronologyColumnFileName(std::string_view dataFileName) {
  return dataFileBase(dataFileName) + "_crns_col.txt";
}

std::string chronologyTucsonFileName(std::string_view dataFileName) {
  return dataFileBase(dataFileName) + "_crns_tuc.txt";
}

std::string spectraFileName(std::string_view dataFileName) { return dataFileBase(dataFileName) + "_spectra.txt"; }

}  // namespace tolv

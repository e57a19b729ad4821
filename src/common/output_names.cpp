#include "common/output_names.h"

#include "common/text_helpers.h"

namespace tolv {

int dataFileBaseLength(std::string_view dataFileName) {
  const std::string_view trimmed = trimRight(dataFileName);
  const auto dot = trimmed.find('.');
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
  const std::string_view head = dataFileName.substr(0, kSpectraBaseLimit);
  return std::string(head.substr(0, head.find_first_of(" .")));
}

std::string spectraFileName(std::string_view dataFileName) {
  return spectraFileBase(dataFileName) + "_spectra.txt";
}

}  // namespace tolv

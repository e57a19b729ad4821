#include "common/output_names.h"

#include <filesystem>
#include <system_error>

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

std::string reportFileName(std::string_view base, std::string_view versionTag) {
  return std::string(base) + "_out_v" + std::string(versionTag) + ".txt";
}

std::string chronologyColumnFileName(std::string_view base) { return std::string(base) + "_crns_col.txt"; }

std::string chronologyTucsonFileName(std::string_view base) { return std::string(base) + "_crns_tuc.txt"; }

std::string spectraFileName(std::string_view base) { return std::string(base) + "_spectra.txt"; }

const RunOutputBases::Claimed* RunOutputBases::clashOf(const std::string& base) const {
  namespace fs = std::filesystem;
  // Every output of a data set is its base followed by a suffix of the
  // system's own, so two bases name the same outputs when they name the
  // same place: the same name once "." and ".." are resolved, or, for the
  // file system to say, a report that is the other's file (another
  // spelling of a folder, a file system that ignores letter case).
  const fs::path normal = fs::path(base).lexically_normal();
  const std::string report = reportFileName(base, versionTag_);
  for (const Claimed& earlier : claimed_) {
    std::error_code error;  // a report that does not exist is no other's
    if (fs::path(earlier.base).lexically_normal() == normal || fs::equivalent(report, earlier.report, error)) {
      return &earlier;
    }
  }
  return nullptr;
}

RunOutputBases::Choice RunOutputBases::claim(std::string_view dataFileName, int dataSetNumber) {
  Choice choice;
  choice.ownBase = dataFileBase(dataFileName);
  choice.base = choice.ownBase;
  if (const Claimed* clash = clashOf(choice.base)) {
    choice.clashingDataSet = clash->dataSet;
    choice.clashingDataFile = clash->dataFileName;
    int n = 2;
    do {
      choice.base = choice.ownBase + "_" + std::to_string(n++);
    } while (clashOf(choice.base));
  }
  claimed_.push_back({choice.base, reportFileName(choice.base, versionTag_), dataSetNumber,
                      std::string(trimRight(dataFileName))});
  return choice;
}

}  // namespace tolv

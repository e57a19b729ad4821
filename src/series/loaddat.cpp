#include "series/loaddat.h"

namespace tolv {

class TucsonReader {};

LoadOptions loadOptionsFor(const ProgramProfile& profile, FormatHelp formatHelp) {
  return LoadOptions{.menu = profile.isBatch() ? LoadMenu::kBatch : LoadMenu::kSingle,
                     .limits = profile.limits,
                     .formatHelp = formatHelp};
}

DataSetLoader::DataSetLoader(const LoadOptions& options)
    : options_(options), tucson_(std::make_unique<TucsonReader>()) {}

DataSetLoader::~DataSetLoader() = default;

int DataSetLoader::loaddat(Console& console, TextInput& /*data*/, SeriesSet& /*set*/) {
  writeLine(console, "");
  writeLine(console, " Input data not read in successfully");
  return kLoadFailed;
}

int loaddat(Console& console, TextInput& data, SeriesSet& set, const LoadOptions& options) {
  DataSetLoader loader(options);
  return loader.loaddat(console, data, set);
}

}  // namespace tolv

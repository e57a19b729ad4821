#include "engine/series_output_files.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include <fmt/format.h>

namespace tolv {

std::string seriesFileSuffix(SeriesPass pass, SeriesFile file, const RunSettings& settings) {
  const bool residuals = settings.indexMode == IndexMode::kResiduals;
  const std::string_view stage = pass == SeriesPass::kStandard ? "STD" : "SSF";
  const std::string_view kind = residuals && settings.powered ? "PTR" : "RAW";
  std::string_view content = "Data";
  if (file == SeriesFile::kCurves) content = "Curves";
  if (file == SeriesFile::kIndices) content = residuals ? "Resids" : "Ratios";
  return fmt::format("_{}_{}_{}.txt", stage, kind, content);
}

std::string_view seriesFileTag(SeriesPass pass, SeriesFile file) {
  static constexpr std::array<std::string_view, 3> kStandard{"stdraw", "stdcrv", "stdind"};
  static constexpr std::array<std::string_view, 3> kSignalFree{"ssfraw", "ssfcrv", "ssfind"};
  const auto at = static_cast<std::size_t>(file);
  return pass == SeriesPass::kStandard ? kStandard[at] : kSignalFree[at];
}

SeriesOutputFiles::SeriesOutputFiles(int maxSeries)
    : buffers_(static_cast<std::size_t>(maxSeries) * kSeriesFileCount) {}

void SeriesOutputFiles::open(std::string_view base, SeriesPass pass, const RunSettings& settings,
                             const std::array<std::string, 3>& titles, bool withIndices) {
  pass_ = pass;
  withIndices_ = withIndices;
  for (int f = 0; f < kSeriesFileCount; ++f) {
    const auto file = static_cast<SeriesFile>(f);
    if (file == SeriesFile::kIndices && !withIndices) continue;
    TextOutput& out = files_[static_cast<std::size_t>(f)];
    const std::string name = std::string(base) + seriesFileSuffix(pass, file, settings);
    errno = 0;
    if (!out.openForRewrite(name)) throw FileWriteError(name, errno);
    for (const std::string& title : titles) out.writeLine(title);
  }
}

void SeriesOutputFiles::format(int series, SeriesFile file, std::string_view id, int firstYear,
                               std::span<const float> values) {
  LineBuffer& out = buffer(series, file);
  out.text.clear();
  trrw(out, TucsonLayout::kRingWidths,
       TucsonSeriesOut{.id = id, .firstYear = firstYear, .values = values, .tag = seriesFileTag(pass_, file)});
}

void SeriesOutputFiles::writeAndClose(int nseries, WorkerPool& pool) {
  std::atomic<int> next{0};
  auto task = [&](int) {
    for (int f = next++; f < kSeriesFileCount; f = next++) {
      try {
        writeFile(f, nseries);
      } catch (...) {
        failures_[static_cast<std::size_t>(f)] = std::current_exception();
      }
    }
  };
  pool.run(task, kSeriesFileCount);
  for (std::exception_ptr& failure : failures_) {
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
  }
}

void SeriesOutputFiles::writeFile(int f, int nseries) {
  const auto file = static_cast<SeriesFile>(f);
  if (file == SeriesFile::kIndices && !withIndices_) return;
  // One write of the whole file rather than one per series.
  std::string& text = joined_[static_cast<std::size_t>(f)];
  text.clear();
  for (int i = 0; i < nseries; ++i) text.append(buffer(i, file).text);
  TextOutput& out = files_[static_cast<std::size_t>(f)];
  out.write(text);
  out.close();
}

}  // namespace tolv

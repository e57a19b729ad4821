#pragma once

#include <array>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "fitting/worker_pool.h"
#include "series/tucson.h"

namespace tolv {

// The engine's three series files of one pass: measurements, curves and
// indices of every series in the Tucson ring-width layout, after the data
// set's three title lines. The standard pass writes them on a first run,
// every signal-free iteration rewrites its own three.
enum class SeriesPass { kStandard, kSignalFree };

enum class SeriesFile { kData = 0, kCurves = 1, kIndices = 2 };
inline constexpr int kSeriesFileCount = 3;

// The suffix of a file after the output base, e.g. "_STD_RAW_Data.txt".
// "PTR" replaces "RAW" for residuals of power-transformed series.
std::string seriesFileSuffix(SeriesPass pass, SeriesFile file, const RunSettings& settings);

// The 6-character tag of every line of a file ("stdraw" ... "ssfind").
std::string_view seriesFileTag(SeriesPass pass, SeriesFile file);

// The files of one pass. Line groups are formatted per series into memory
// (on any thread, one series at a time) and written in series order.
class SeriesOutputFiles {
 public:
  explicit SeriesOutputFiles(int maxSeries);

  // Creates the files (the index file only when `withIndices`) and writes
  // the title lines; a file that cannot be created stops the run naming it.
  void open(std::string_view base, SeriesPass pass, const RunSettings& settings,
            const std::array<std::string, 3>& titles, bool withIndices);

  // Series `series`' line group of `file`: id, first year and values.
  void format(int series, SeriesFile file, std::string_view id, int firstYear,
              std::span<const float> values);

  // Writes the line groups of series 0..nseries-1 in order and closes;
  // the files are written side by side on the pool's threads.
  void writeAndClose(int nseries, WorkerPool& pool);

 private:
  void writeFile(int file, int nseries);
  LineBuffer& buffer(int series, SeriesFile file) {
    return buffers_[static_cast<std::size_t>(series) * kSeriesFileCount + static_cast<std::size_t>(file)];
  }

  SeriesPass pass_ = SeriesPass::kStandard;
  bool withIndices_ = true;
  std::array<TextOutput, kSeriesFileCount> files_;
  std::vector<LineBuffer> buffers_;  // maxSeries x 3, their capacity reused
  std::array<std::string, kSeriesFileCount> joined_;  // each file's lines, capacity reused
  std::array<std::exception_ptr, kSeriesFileCount> failures_;
};

}  // namespace tolv

#pragma once

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/text_file.h"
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
// (on any thread, one series at a time); a writer thread of the object's
// own joins them per file and writes them in series order while the engine
// goes on, the next pass formatting into a second set of line groups. The
// next writing of the files, and the end of an engine call, wait for it.
class SeriesOutputFiles {
 public:
  SeriesOutputFiles();
  ~SeriesOutputFiles();  // waits for the writer
  SeriesOutputFiles(const SeriesOutputFiles&) = delete;
  SeriesOutputFiles& operator=(const SeriesOutputFiles&) = delete;

  // Room for the line groups of `nseries` series: grows to the largest
  // data set and is kept. Waits for the writer when it grows.
  void fitStorage(int nseries);

  // Names the files of a pass (the index file only when `withIndices`);
  // they are created with the title lines when written.
  void beginPass(std::string_view base, SeriesPass pass, const RunSettings& settings,
                 const std::array<std::string, 3>& titles, bool withIndices);

  // Series `series`' line group of `file`: id, first year and values.
  void format(int series, SeriesFile file, std::string_view id, int firstYear,
              std::span<const float> values);
  // Series `series` of `set`: its line groups of the three files (of the
  // index file only when the pass writes one).
  void formatSeries(const SeriesSet& set, int series, std::span<const float> data,
                    std::span<const float> curves, std::span<const float> indices);

  // Creates the files of the pass with their title lines (a file that
  // cannot be created stops the run naming it) and hands the line groups
  // of series 0..nseries-1 to the writer, which writes and closes the files.
  void writeAndClose(int nseries);

  // Waits until the files handed to the writer are written and closed; a
  // failure to write one stops the run here, naming the file.
  void finish();
  // The same without the stop, for a run that stops for another reason.
  void finishQuietly();

 private:
  void writerLoop();
  LineBuffer& buffer(int set, int series, SeriesFile file) {
    return buffers_[(static_cast<std::size_t>(set) * seriesPerSet_ + static_cast<std::size_t>(series)) * kSeriesFileCount +
                    static_cast<std::size_t>(file)];
  }

  SeriesPass pass_ = SeriesPass::kStandard;
  bool withIndices_ = true;
  std::array<std::string, kSeriesFileCount> names_;
  std::array<std::string, 3> titles_;
  std::array<TextOutput, kSeriesFileCount> files_;
  std::size_t seriesPerSet_ = 0;
  std::vector<LineBuffer> buffers_;  // 2 sets x seriesPerSet_ x 3, their capacity reused
  int filling_ = 0;                  // the set the pass formats into
  std::array<std::string, kSeriesFileCount> joined_;  // each file's lines, capacity reused

  // The writer: a pass waits or is being written while pending_, from the
  // line groups of set writing_.
  int writing_ = 0;
  int writingSeries_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool pending_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace tolv

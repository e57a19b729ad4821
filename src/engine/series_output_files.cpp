/*
 * Names and writes one pass's three series files. The engine first formats each series' line
 * groups into one of two buffer sets. writeAndClose then opens the files and writes their title
 * lines on the calling thread, and hands the filled set to a writer thread of the object's own.
 * The writer joins each file's groups in series order, writes them and closes the file, while the
 * next pass formats into the other set. finish and finishQuietly wait for the writer under the
 * shared mutex; finish also rethrows a failure the writer recorded.
 */
#include "engine/series_output_files.h"

#include <algorithm>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

namespace tolv {

// "PTR" appears only for residuals of powered series; ratio indices are always "RAW". For example,
// the standard pass's index file with powered residuals is "_STD_PTR_Resids.txt", and in ratio
// mode it is "_STD_RAW_Ratios.txt".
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
  // The enum's value is the array index, so both arrays must keep the order data, curves, indices.
  const auto at = static_cast<std::size_t>(file);
  return pass == SeriesPass::kStandard ? kStandard[at] : kSignalFree[at];
}

// writer_ is the last member declared, so the mutex, condition variables and flags are already
// constructed when the thread starts.
SeriesOutputFiles::SeriesOutputFiles() : writer_([this] { writerLoop(); }) {}

void SeriesOutputFiles::fitStorage(int nseries) {
  const std::size_t series = static_cast<std::size_t>(std::max(nseries, 0));
  // Storage only grows; a smaller data set reuses the larger layout.
  if (series <= seriesPerSet_) return;
  // The writer may still read the buffer set it was handed, and resizing moves the LineBuffers and
  // changes the index layout. For example, with 4 series per set, set 1, series 2, indices:
  // (1*4+2)*3+2 = 20.
  finish();
  seriesPerSet_ = series;
  buffers_.resize(2 * seriesPerSet_ * kSeriesFileCount);
}

SeriesOutputFiles::~SeriesOutputFiles() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void SeriesOutputFiles::beginPass(std::string_view base, SeriesPass pass, const RunSettings& settings,
                                  const std::array<std::string, 3>& titles, bool withIndices) {
  // The writer may still write the last pass: it uses neither names, titles
  // nor the set of line groups being filled.
  pass_ = pass;
  withIndices_ = withIndices;
  for (int f = 0; f < kSeriesFileCount; ++f) {
    names_[static_cast<std::size_t>(f)] = std::string(base) + seriesFileSuffix(pass, static_cast<SeriesFile>(f), settings);
  }
  titles_ = titles;
}

void SeriesOutputFiles::format(int series, SeriesFile file, std::string_view id, int firstYear,
                               std::span<const float> values) {
  LineBuffer& out = buffer(filling_, series, file);
  // The group still holds a former pass's lines; clearing keeps its capacity.
  out.text.clear();
  trrw(out, TucsonLayout::kRingWidths,
       TucsonSeriesOut{.id = id, .firstYear = firstYear, .values = values, .tag = seriesFileTag(pass_, file)});
}

void SeriesOutputFiles::formatSeries(const SeriesSet& set, int series, std::span<const float> data,
                                     std::span<const float> curves, std::span<const float> indices) {
  const std::string_view id = set.ids[static_cast<std::size_t>(series)];
  const int firstYear = set.years[series].first;
  format(series, SeriesFile::kData, id, firstYear, data);
  format(series, SeriesFile::kCurves, id, firstYear, curves);
  if (withIndices_) format(series, SeriesFile::kIndices, id, firstYear, indices);
}

void SeriesOutputFiles::writeAndClose(int nseries) {
  // The previous pass's files are shared with the writer, so they must be written and closed
  // before they are reopened.
  finish();
  const auto written = [&](int f) { return static_cast<SeriesFile>(f) != SeriesFile::kIndices || withIndices_; };
  for (int f = 0; f < kSeriesFileCount; ++f) {
    if (!written(f)) continue;
    TextOutput& out = files_[static_cast<std::size_t>(f)];
    const std::string& name = names_[static_cast<std::size_t>(f)];
    // errno is reset so that the error reported is the one left by this open, not an earlier one.
    errno = 0;
    if (!out.openForRewrite(name)) throw FileWriteError(name, errno);
    for (const std::string& title : titles_) out.writeLine(title);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    writing_ = filling_;
    writingSeries_ = nseries;
    pending_ = true;
  }
  // The writer reads set writing_ from now on, so the next pass formats into the other set.
  filling_ = 1 - filling_;
  wake_.notify_one();
}

void SeriesOutputFiles::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !pending_; });
  // std::exchange clears the failure, so it is thrown once and the next wait does not throw it
  // again.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SeriesOutputFiles::finishQuietly() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !pending_; });
  failure_ = nullptr;
}

void SeriesOutputFiles::writerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    // A pending pass is written even when stopping_ is set, so the destructor's join waits for it.
    if (!pending_) return;
    // The lock is released during the I/O; the engine changes neither writing_, writingSeries_ nor
    // that set until pending_ clears.
    lock.unlock();
    std::exception_ptr failure;
    for (int f = 0; f < kSeriesFileCount; ++f) {
      TextOutput& out = files_[static_cast<std::size_t>(f)];
      // Files writeAndClose did not open, such as the index file of a pass without indices, are
      // skipped.
      if (!out.isOpen()) continue;
      // Each file in one piece, so that it takes one write.
      std::string& text = joined_[static_cast<std::size_t>(f)];
      text.clear();
      for (int i = 0; i < writingSeries_; ++i) text.append(buffer(writing_, i, static_cast<SeriesFile>(f)).text);
      try {
        out.write(text);
        out.close();
      } catch (...) {
        // Only the first failure is kept, and the remaining files are still written.
        if (!failure) failure = std::current_exception();
      }
    }
    lock.lock();
    // An earlier failure not yet collected by finish is kept over this one.
    if (failure && !failure_) failure_ = failure;
    pending_ = false;
    // notify_all wakes every waiter, whether it is in finish, finishQuietly or fitStorage.
    done_.notify_all();
  }
}

}  // namespace tolv

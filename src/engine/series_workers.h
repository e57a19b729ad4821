#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/growth_curves.h"
#include "fitting/worker_pool.h"

namespace tolv {

// What a curve fit writes to the console while it runs on a worker: kept
// with the series and written out in series order after the pass, so the
// console reads the same on any number of threads.
class BufferedConsole final : public Console {
 public:
  std::optional<std::string> readLine() override { return std::nullopt; }
  std::string& text() { return text_; }

 private:
  void show(std::string_view text) override { text_.append(text); }
  void showError(std::string_view text) override { text_.append(text); }

  std::string text_;
};

// The tools one worker needs for one series: its own curve fitter and
// the console the fitter writes to.
struct SeriesWorker {
  SeriesWorker(const ProgramProfile& profile);
  BufferedConsole console;
  CurveFitter fitter;
  std::vector<float> series;  // the series being fitted
  std::vector<float> curve;   // its curve
  std::vector<float> index;   // its indices
};

// Runs a task for every series of a data set on the threads of a pool,
// each series on one worker with that worker's tools. The series are
// independent, so the results do not depend on the number of threads;
// console text and stops come out in series order.
class SeriesWorkers {
 public:
  SeriesWorkers(const ProgramProfile& profile, Console& console, WorkerPool& pool);

  // Every worker's storage for `nseries` series of up to `length` values:
  // grows to the largest data set and is kept.
  void fitStorage(int nseries, int length);

  // task(series, worker) for series 0..nseries-1; `values` (the number of
  // values of the data set) decides how many threads are worth waking.
  void forEachSeries(int nseries, long long values,
                     const std::function<void(int, SeriesWorker&)>& task);

 private:
  Console& console_;
  WorkerPool& pool_;
  std::vector<std::unique_ptr<SeriesWorker>> workers_;
  std::vector<std::string> messages_;          // per series
  std::vector<std::exception_ptr> failures_;   // per series
};

}  // namespace tolv

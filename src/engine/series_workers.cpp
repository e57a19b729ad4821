/*
 * Runs a per-series task on the pool's threads, with one SeriesWorker per thread. Workers claim
 * series through a shared atomic counter. Each series' console text and exception are stored in
 * its own slot; once the pool returns, the text is written and the first failure is rethrown in
 * series order. fitStorage must have sized the slots for at least nseries.
 */
#include "engine/series_workers.h"

#include <algorithm>
#include <cassert>
#include <atomic>
#include <utility>

#include "common/working_storage.h"

namespace tolv {

namespace {

// Values per worker below which another thread costs more than it saves.
constexpr long long kValuesPerWorker = 8000;

}  // namespace

// console is declared before fitter, so the fitter receives the worker's buffered console already
// constructed.
SeriesWorker::SeriesWorker(const ProgramProfile& profile) : fitter(profile, console) {}

SeriesWorkers::SeriesWorkers(const ProgramProfile& profile, Console& console, WorkerPool& pool)
    : console_(console), pool_(pool) {
  // The index w that the pool passes to run selects the worker.
  for (int w = 0; w < pool.size(); ++w) workers_.push_back(std::make_unique<SeriesWorker>(profile));
}

void SeriesWorkers::fitStorage(int nseries, int length) {
  const std::size_t series = static_cast<std::size_t>(std::max(nseries, 0));
  growTo(messages_, series);
  growTo(failures_, series);
  const std::size_t n = static_cast<std::size_t>(std::max(length, 0));
  for (const auto& w : workers_) {
    for (std::vector<float>* v : {&w->series, &w->curve, &w->index}) growTo(*v, n);
    w->fitter.reserve(length);
  }
}

void SeriesWorkers::forEachSeries(int nseries, long long values,
                                  const std::function<void(int, SeriesWorker&)>& task) {
  assert(static_cast<std::size_t>(nseries) <= messages_.size());
  const int workers = pool_.workersFor(values, kValuesPerWorker, nseries);
  std::atomic<int> next{0};
  auto run = [&](int w) {
    SeriesWorker& worker = *workers_[static_cast<std::size_t>(w)];
    // Each increment claims the next unclaimed series, so each series runs exactly once, on
    // whichever thread claims it.
    for (int i = next++; i < nseries; i = next++) {
      const std::size_t at = static_cast<std::size_t>(i);
      try {
        task(i, worker);
      } catch (...) {
        // The failure is stored, and the worker goes on to its next series.
        failures_[at] = std::current_exception();
      }
      // swap moves the text into the series' slot without copying.
      if (!worker.console.text().empty()) std::swap(messages_[at], worker.console.text());
    }
  };
  pool_.run(run, workers);
  // Series are visited in order, so the messages of every series up to the first failed one are
  // written before the rethrow.
  for (std::size_t i = 0; i < static_cast<std::size_t>(nseries); ++i) {
    if (!messages_[i].empty()) {
      console_.write(messages_[i]);
      messages_[i].clear();
    }
    if (failures_[i]) {
      std::exception_ptr failure = std::exchange(failures_[i], nullptr);
      // Clearing every slot keeps a later series' failure from being thrown by the next call.
      for (auto& f : failures_) f = nullptr;
      std::rethrow_exception(failure);
    }
  }
}

}  // namespace tolv

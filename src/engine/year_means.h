#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "fitting/robust_means.h"
#include "fitting/worker_pool.h"

namespace tolv {

// robsum for the engine's year-aligned matrices, the years shared out
// among the threads of a pool. Every year gets exactly robsum's estimate;
// only the gathering and the sorting differ:
// - a block of years is read series by series, each series only over its
//   own years, so the matrix is read down its columns instead of across;
// - a biweight year starts from the order its series' values had at the
//   last biweight mean of the call: from one signal-free iteration to the
//   next the indices barely move, so an insertion sort puts them in order
//   in about one pass instead of a sort from scratch. The ascending array
//   is the one qcksrt leaves (see sortAscending), so the estimate is the same.
// The matrix must hold kMissingValue outside every series' years, as the
// engine's matrices do.
class YearMeans {
 public:
  YearMeans(const ProgramProfile& profile, Console& console, WorkerPool& pool);

  // Forgets the order of the last biweight years: the next call's series
  // may cover other years. Called at the start of every engine call.
  void forgetOrder() { orderKnown_ = false; }

  // As RobustMeans::robsum over rows 0..nyrs-1 and series 0..nseries-1;
  // a year without values stops the program with robsum's own stop.
  void robsum(const YearMatrix& x, const YearTable& years, int nseries, int nyrs,
              const RobsumOptions& options, const RobsumOutputs& out);

 private:
  static constexpr int kBlockYears = 64;

  // One value of a year with the series it comes from.
  struct Entry {
    float value;
    std::uint16_t series;
  };

  // Room for a data set of `nseries` series over `nyrs` years: grows to
  // the largest one and is kept. A new number of years forgets the order.
  void fitStorage(int nseries, int nyrs);
  // sorted: a biweight year from the sorted entries (robsumAscendingYear);
  // ordered: the entries are placed in the kept order.
  void block(int worker, const YearMatrix& x, const YearTable& years, int nseries, int row0,
             int row1, MeanChoice choice, bool sorted, bool ordered, const RobsumOutputs& out);
  // The biweight of one year from its entries (in the last known order,
  // or in series order): sorted, the order kept for the next time.
  void biweightYear(RobustMeans& means, std::span<Entry> entries, std::span<float> values, int y,
                    const RobsumOutputs& out);

  WorkerPool& pool_;
  RobustMeans serial_;  // the whole-matrix robsum, for its stop
  std::vector<std::unique_ptr<RobustMeans>> perWorker_;
  std::vector<Entry> entries_;   // per worker: kBlockYears x stride_
  std::vector<float> values_;    // per worker: stride_
  std::vector<int> counts_;      // per worker: kBlockYears counts
  // Per series and year (series-major, like the matrices, series nyrs_
  // apart): the place of the series' value among the year's ascending
  // values at the last biweight mean; valid while orderKnown_.
  std::vector<std::uint16_t> ranks_;
  bool orderKnown_ = false;
  int maxSeries_;
  std::size_t stride_ = 0;  // room for the values of one year: the series of the data set
  std::size_t nyrs_ = 0;    // years of the data set
};

}  // namespace tolv

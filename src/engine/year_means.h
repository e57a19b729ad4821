#pragma once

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
// among the threads of a pool. Every year gets exactly robsum's estimate
// (its values gathered in series order); only the gathering differs: a
// block of years is read series by series, each series only over its own
// years, so the matrix is read down its columns instead of across them.
// The matrix must hold kMissingValue outside every series' years, as the
// engine's matrices do.
class YearMeans {
 public:
  YearMeans(const ProgramProfile& profile, Console& console, WorkerPool& pool);

  // As RobustMeans::robsum over rows 0..nyrs-1 and series 0..nseries-1;
  // a year without values stops the program with robsum's own stop.
  void robsum(const YearMatrix& x, const YearTable& years, int nseries, int nyrs,
              const RobsumOptions& options, const RobsumOutputs& out);

 private:
  static constexpr int kBlockYears = 64;

  void block(int worker, const YearMatrix& x, const YearTable& years, int nseries, int row0,
             int row1, MeanChoice choice, const RobsumOutputs& out);

  WorkerPool& pool_;
  RobustMeans serial_;  // the whole-matrix robsum, for its stop
  std::vector<std::unique_ptr<RobustMeans>> perWorker_;
  std::vector<float> gathered_;  // per worker: kBlockYears x maxSeries values
  std::vector<int> counts_;      // per worker: kBlockYears counts
  int maxSeries_;
};

}  // namespace tolv

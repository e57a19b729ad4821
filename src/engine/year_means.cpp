#include "engine/year_means.h"

#include <algorithm>
#include <atomic>

namespace tolv {

namespace {

// Values per worker below which another thread costs more than it saves.
constexpr long long kValuesPerWorker = 20000;

}  // namespace

YearMeans::YearMeans(const ProgramProfile& profile, Console& console, WorkerPool& pool)
    : pool_(pool), serial_(robustMeansLimits(profile), console), maxSeries_(profile.limits.maxSeries) {
  const std::size_t workers = static_cast<std::size_t>(pool.size());
  for (std::size_t w = 0; w < workers; ++w) {
    perWorker_.push_back(std::make_unique<RobustMeans>(robustMeansLimits(profile), console));
  }
  gathered_.resize(workers * kBlockYears * static_cast<std::size_t>(maxSeries_));
  counts_.resize(workers * kBlockYears);
}

void YearMeans::robsum(const YearMatrix& x, const YearTable& years, int nseries, int nyrs,
                       const RobsumOptions& options, const RobsumOutputs& out) {
  long long values = 0;
  for (int s = 0; s < nseries; ++s) values += years[s].last - years[s].first + 1;
  const int blocks = (nyrs + kBlockYears - 1) / kBlockYears;
  const int workers = static_cast<int>(std::clamp<long long>(values / kValuesPerWorker, 1,
                                                             std::min(pool_.size(), blocks)));
  std::atomic<int> next{0};
  std::atomic<bool> emptyYear{false};
  auto task = [&](int worker) {
    for (int b = next++; b < blocks; b = next++) {
      const int row0 = b * kBlockYears;
      const int row1 = std::min(nyrs, row0 + kBlockYears);
      block(worker, x, years, nseries, row0, row1, options.choice, out);
      for (int y = row0; y < row1; ++y) {
        if (out.count[y] == 0) emptyYear = true;
      }
    }
  };
  pool_.run(task, workers);
  // A year without values: robsum itself names it and stops.
  if (emptyYear) serial_.robsum(x, nyrs, nseries, options, out);
}

void YearMeans::block(int worker, const YearMatrix& x, const YearTable& years, int nseries,
                      int row0, int row1, MeanChoice choice, const RobsumOutputs& out) {
  const std::size_t stride = static_cast<std::size_t>(maxSeries_);
  float* const gathered = gathered_.data() + static_cast<std::size_t>(worker) * kBlockYears * stride;
  int* const counts = counts_.data() + static_cast<std::size_t>(worker) * kBlockYears;
  std::fill_n(counts, kBlockYears, 0);
  const int first = years[nseries].first;
  for (int s = 0; s < nseries; ++s) {
    const int a = std::max(row0, years[s].first - first);
    const int b = std::min(row1, years[s].last - first + 1);
    const std::span<const float> col = x.column(s);
    for (int y = a; y < b; ++y) {
      const float v = col[static_cast<std::size_t>(y)];
      if (v == kMissingValue) continue;
      const int r = y - row0;
      gathered[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(counts[r]++)] = v;
    }
  }
  RobustMeans& means = *perWorker_[static_cast<std::size_t>(worker)];
  for (int y = row0; y < row1; ++y) {
    const int r = y - row0;
    if (counts[r] == 0) {
      out.count[y] = 0;
      continue;
    }
    means.robsumYear({gathered + static_cast<std::size_t>(r) * stride, static_cast<std::size_t>(counts[r])},
                     choice, out, y);
  }
}

}  // namespace tolv

#include "fitting/convergence_stats.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "fitting/robust_means.h"

namespace tolv {

ConvergenceStats sftest(std::span<const float> v, std::span<float> work, std::span<const int> cnt) {
  assert(cnt.size() >= v.size() && work.size() >= v.size());
  ConvergenceStats stats;
  const std::size_t n = v.size();

  std::size_t k = 0;
  float sum = 0.0f;
  int cmax = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cmax = std::max(cmax, cnt[i]);
    if (cnt[i] <= 0) continue;
    work[k++] = v[i];
    sum += v[i];
  }
  if (k == 0) return stats;
  const float count = static_cast<float>(k);
  stats.mn1 = sum / count;
  stats.md1 = mfsMedian(work.first(k));

  // Years of low depth weigh less: a change carried by few series is less
  // trustworthy as a sign that the chronology still moves.
  const float rootMax = std::sqrt(static_cast<float>(cmax));
  k = 0;
  sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (cnt[i] <= 0) continue;
    const float w = (std::sqrt(static_cast<float>(cnt[i])) / rootMax) * v[i];
    work[k++] = w;
    sum += w;
  }
  stats.mn2 = sum / count;
  stats.md2 = mfsMedian(work.first(k));
  return stats;
}

}  // namespace tolv

#include "engine/calind.h"

#include <cassert>

#include "fitting/moments.h"

namespace tolv {

void calind(std::span<const float> x, std::span<const float> curve, std::span<float> idx,
            IndexMode mode) {
  const std::size_t n = x.size();
  assert(curve.size() >= n && idx.size() >= n);
  for (std::size_t j = 0; j < n; ++j) {
    // Mended: a curve of 0 divided by zero and wrote infinities or NaNs.
    idx[j] = curve[j] > 0.0f ? x[j] / curve[j] : 1.0f;
  }
  if (mode != IndexMode::kResiduals) return;

  // The mean and spread of moment, without the moments nobody reads: mnsd
  // takes the same sums in the same order.
  const MeanSd ratios = mnsd(idx.first(n));
  for (std::size_t j = 0; j < n; ++j) idx[j] = idx[j] * curve[j] - curve[j];
  const MeanSd residuals = mnsd(idx.first(n));
  // No spread (or fewer than two values): nothing to rescale by.
  const bool rescalable = ratios.sd > 0.0f && residuals.sd > 0.0f;
  for (std::size_t j = 0; j < n; ++j) {
    float v = ratios.mean;
    if (rescalable) v = (idx[j] - residuals.mean) / residuals.sd * ratios.sd + ratios.mean;
    idx[j] = v < 0.0f ? 0.0f : v;
  }
}

}  // namespace tolv

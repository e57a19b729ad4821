#include "fitting/variance_stabilization.h"

#include <cassert>
#include <cmath>

#include "fitting/curve_option.h"
#include "fitting/growth_curves.h"
#include "fitting/moments.h"

namespace tolv {
namespace {

// The deviation of a year scaled by its local spread; see the class
// comment for a spread that is not positive.
float scaledDeviation(float absDeviation, float spread, bool negative) {
  const float s = spread > 0.0f ? absDeviation / spread : 0.0f;
  return negative ? -s : s;
}

// The values of the years of depth kStabilizationDepth or more, gathered
// into `work`.
std::span<const float> deepYearValues(std::span<const float> values, std::span<const int> cnt,
                                      std::span<float> work) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (cnt[i] >= kStabilizationDepth) work[k++] = values[i];
  }
  return work.first(k);
}

// Back to the chronology's own mean and spread; none left: the mean.
float rescaled(float value, float mean2, float sd2, float sdev, float mean) {
  const float v = sd2 > 0.0f ? (value - mean2) / sd2 * sdev + mean : mean;
  return v < 0.0f ? 0.0f : v;
}

}  // namespace

VarianceStabilizer::VarianceStabilizer(const ProgramProfile& profile, Console& console)
    : splines_(profile, console),
      smoother_(profile.limits.maxYears),
      work_(static_cast<std::size_t>(profile.limits.maxYears)),
      wavelengths_(static_cast<std::size_t>(profile.limits.maxYears)),
      negative_(static_cast<std::size_t>(profile.limits.maxYears)) {}

StabilizationResult VarianceStabilizer::stabit(std::span<float> crn, std::span<float> smooth,
                                               std::span<float> stab, std::span<const int> cnt) {
  const std::size_t n = crn.size();
  assert(n <= work_.size() && smooth.size() >= n && stab.size() >= n && cnt.size() >= n);
  smooth = smooth.first(n);
  stab = stab.first(n);

  // The well-replicated years set the level and spread when there are
  // enough of them.
  const MeanSd all = mnsd(crn);
  const std::span<const float> deep = deepYearValues(crn, cnt, work_);
  const std::size_t k = deep.size();
  const bool deepYears = k > n / 3;
  const MeanSd level = deepYears ? mnsd(deep) : all;

  for (std::size_t i = 0; i < n; ++i) {
    const float d = crn[i] - level.mean;
    negative_[i] = d < 0.0f;
    crn[i] = std::fabs(d);
  }

  smoother_.smoothSeries(crn, supsmuSpanFor(static_cast<int>(k)), kStabilizationAlpha, smooth);
  const std::span<int> ls(wavelengths_.data(), n == 0 ? 1 : n);
  lsmake(static_cast<int>(n), kStabilizationStiffness, ls);
  const std::span<float> copy(work_.data(), n);
  std::copy(smooth.begin(), smooth.end(), copy.begin());
  splines_.spline2(copy, smooth, ls);
  // The spread curve is kept from rising at the recent end, where the
  // smoothers follow the last few deviations; the spline is applied again
  // whether or not anything was flattened.
  std::copy(smooth.begin(), smooth.end(), copy.begin());
  flattenRisingEnd(copy);
  splines_.spline2(copy, smooth, ls);

  for (std::size_t i = 0; i < n; ++i) stab[i] = scaledDeviation(crn[i], smooth[i], negative_[i]);

  const MeanSd spread2 = deepYears ? mnsd(deepYearValues(stab, cnt, work_)) : mnsd(stab);
  for (std::size_t i = 0; i < n; ++i) {
    stab[i] = rescaled(stab[i], spread2.mean, spread2.sd, level.sd, level.mean);
  }
  return {};
}

StabilizationResult VarianceStabilizer::stabit1(std::span<float> crn, std::span<float> smooth,
                                                std::span<float> stab, std::span<const int> cnt,
                                                int wavelength) {
  const std::size_t n = crn.size();
  assert(n <= work_.size() && smooth.size() >= n && stab.size() >= n && cnt.size() >= n);
  cnt = cnt.first(n);
  smooth = smooth.first(n);
  stab = stab.first(n);

  const Moments level = moment1(crn, cnt);
  for (std::size_t i = 0; i < n; ++i) {
    if (cnt[i] <= 0) continue;
    const float d = crn[i] - level.mean;
    negative_[i] = d < 0.0f;
    crn[i] = std::fabs(d);
  }

  StabilizationResult result;
  if (wavelength < kPercentWavelengthBelow) wavelength = splineWavelengthYears(wavelength, static_cast<int>(n));
  result.wavelength = wavelength;
  splines_.spline(crn, smooth, wavelength);

  for (std::size_t i = 0; i < n; ++i) {
    if (cnt[i] > 0) stab[i] = scaledDeviation(crn[i], smooth[i], negative_[i]);
  }
  const Moments spread2 = moment1(stab, cnt);
  for (std::size_t i = 0; i < n; ++i) {
    if (cnt[i] > 0) stab[i] = rescaled(stab[i], spread2.mean, spread2.sd, level.sd, level.mean);
  }
  return result;
}

}  // namespace tolv

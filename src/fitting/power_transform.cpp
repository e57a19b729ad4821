#include "fitting/power_transform.h"

#include <algorithm>
#include <cmath>

#include "common/working_storage.h"
#include "fitting/moments.h"
#include "fitting/robust_means.h"

namespace tolv {

namespace {

// A power below this is taken as 0 (the logarithm).
constexpr float kMinPower = 0.05f;
// Values below this are raised to it before a positive power.
constexpr float kPowerFloor = 0.01f;
// Stands in for a value at or below 0 in the logarithmic branch.
constexpr float kLogFloor = 0.05f;

struct MinRange {
  float min = 0.0f;
  float range = 0.0f;
};

// Minimum and range as the first and last value of a sorted copy. For
// values that are all numbers these are the smallest and the largest, found
// in one pass; only a series holding a value that is not a number is
// sorted, since where such a value ends up depends on the sort.
MinRange sortedMinRange(std::span<const float> x, std::span<float> sorted) {
  float lo = x.front();
  float hi = x.front();
  bool numbers = true;
  for (const float v : x) {
    numbers = numbers && !std::isnan(v);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (numbers) return {lo, hi - lo};
  std::copy(x.begin(), x.end(), sorted.begin());
  std::span<float> s = sorted.first(x.size());
  qcksrt(s);
  return {s.front(), s.back() - s.front()};
}

}  // namespace

Trend2Result trend2(std::span<const float> x, std::span<const float> y) {
  const int n = static_cast<int>(x.size());
  Trend2Result result;
  // Mended: without points the mean of y was 0/0; the line is then 0.
  if (n == 0) return result;
  float sx = 0.0f, sy = 0.0f, sxx = 0.0f, sxy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  const float fn = static_cast<float>(n);
  const float d = sxx - sx * sx / fn;
  if (d != 0.0f) {
    result.slope = (sxy - sy * sx / fn) / d;
    result.intercept = sy / fn - result.slope * sx / fn;
  } else {
    result.slope = 0.0f;
    result.intercept = sy / fn;
  }
  return result;
}

PowerTransform::PowerTransform(const ProgramProfile& profile, SpreadLevelScreen screen)
    : showsScreen_(!profile.isBatch()),
      screen_(std::move(screen)) {}

void PowerTransform::fitStorage(const SeriesSet& data) {
  const int nseries = std::max(data.count, 0);
  nseries_ = nseries;
  int longest = 0;
  std::size_t pairs = 0;
  for (int i = 0; i < nseries; ++i) {
    const int length = std::max(data.years[i].span(), 0);
    longest = std::max(longest, length);
    pairs += static_cast<std::size_t>(std::max(length - 1, 0));
  }
  levels_.reshape(longest, nseries, 0.0f);
  spreads_.reshape(longest, nseries, 0.0f);
  const std::size_t series = static_cast<std::size_t>(nseries);
  for (std::vector<float>* v : {&slope_, &intercept_, &powers_}) growTo(*v, series);
  growTo(count_, series);
  growTo(sorted_, static_cast<std::size_t>(longest));
  pooledLevels_.clear();
  pooledSpreads_.clear();
  pooledLevels_.reserve(pairs);
  pooledSpreads_.reserve(pairs);
}

float PowerTransform::slpt1(SeriesSet& data, int retry) {
  const int nseries = data.count;
  fitStorage(data);
  float pmean = 0.0f;
  for (int i = 0; i < nseries; ++i) {
    const int length = data.years[i].span();
    std::span<float> x = data.values.column(i).first(static_cast<std::size_t>(std::max(length, 0)));
    std::span<float> level = levels_.column(i);
    std::span<float> spread = spreads_.column(i);
    int pairs = 0;
    for (std::size_t k = 1; k < x.size(); ++k) {
      const float step = std::fabs(x[k] - x[k - 1]);
      if (x[k] > 0.0f && step > 0.0f) {
        level[pairs] = std::log(x[k]);
        spread[pairs] = std::log(step);
        pooledLevels_.push_back(level[pairs]);
        pooledSpreads_.push_back(spread[pairs]);
        ++pairs;
      }
    }
    count_[i] = pairs;
    const Trend2Result line = trend2(level.first(static_cast<std::size_t>(pairs)),
                                     spread.first(static_cast<std::size_t>(pairs)));
    slope_[i] = line.slope;
    intercept_[i] = line.intercept;
    float p = 1.0f - line.slope;
    if (p < kMinPower) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    powers_[i] = p;
    pmean += p;
    transform(x, p);
  }
  // Mended (left open): no series gives a mean power of 0, not 0/0.
  if (nseries > 0) pmean = pmean / static_cast<float>(nseries);

  if (showsScreen_ && retry == 0 && screen_) {
    const PearsonResult pooled = pearsn(pooledLevels_, pooledSpreads_);
    screen_(SpreadLevelPlotData{
        .levels = &levels_,
        .spreads = &spreads_,
        .slope = std::span<const float>(slope_).first(static_cast<std::size_t>(nseries)),
        .intercept = std::span<const float>(intercept_).first(static_cast<std::size_t>(nseries)),
        .count = std::span<const int>(count_).first(static_cast<std::size_t>(nseries)),
        .nseries = nseries,
        .pooledLevels = pooledLevels_,
        .pooledSpreads = pooledSpreads_,
        .r = pooled.r,
        .a = pooled.a,
        .b = pooled.b,
    });
  }
  return pmean;
}

void PowerTransform::transform(std::span<float> x, float power) {
  if (x.empty()) return;
  const MinRange before = sortedMinRange(x, sorted_);
  if (power > 0.0f) {
    for (float& v : x) v = std::pow(std::max(v, kPowerFloor), power);
  } else {
    // Power 0, or not a number (only from values that are not numbers).
    for (float& v : x) v = v > 0.0f ? std::log(v) : std::log(kLogFloor);
  }
  const MinRange after = sortedMinRange(x, sorted_);
  if (after.range == 0.0f) {
    // Left open: no range to rescale by. Every value takes the former
    // minimum, so a constant series comes back unchanged.
    for (float& v : x) v = before.min;
    return;
  }
  for (float& v : x) v = (v - after.min) * before.range / after.range + before.min;
}

}  // namespace tolv

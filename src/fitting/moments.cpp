/*
 * Single-precision summaries of float series. mnsd gives the mean and standard deviation, and
 * pearsn gives the correlation and least-squares line from centred sums. moment and moment1 share
 * momentsOver, which takes the mean in one pass over the kept positions, then the deviation sums,
 * lag-1 products and relative changes in a second pass. Fields that cannot be computed keep the
 * defaults of their result structs.
 */
#include "fitting/moments.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace tolv {

namespace {

// moment and moment1 share one pass; an empty cnt keeps every position.
Moments momentsOver(std::span<const float> x, std::span<const int> cnt) {
  assert(cnt.empty() || cnt.size() == x.size());
  const auto kept = [&](std::size_t i) { return cnt.empty() || cnt[i] > 0; };
  Moments m;
  int count = 0;
  float sum = 0.0f;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!kept(i)) continue;
    sum += x[i];
    ++count;
  }
  // No kept value leaves every field at kNoMoment; a single one sets only the mean.
  if (count == 0) return m;
  m.mean = sum / static_cast<float>(count);
  if (count == 1) return m;

  float absSum = 0.0f, squares = 0.0f, cubes = 0.0f, fourths = 0.0f, lagged = 0.0f, sensitivity = 0.0f;
  bool sensitivityDefined = true;
  // Index of the last kept position, -1 before the first; positions with cnt 0 are stepped over,
  // so kept positions 2 and 5 form a pair for lagged and sensitivity.
  std::ptrdiff_t previous = -1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!kept(i)) continue;
    const float d = x[i] - m.mean;
    const float p = d * d;
    absSum += std::fabs(d);
    squares += p;
    cubes += p * d;
    fourths += p * p;
    if (previous >= 0) {
      const float prior = x[static_cast<std::size_t>(previous)];
      lagged += d * (prior - m.mean);
      const float pairSum = x[i] + prior;
      // A pair summing to zero has no relative change (not met by ring widths).
      if (pairSum != 0.0f) {
        // Example: prior 1.0 and x 1.5 add |2 * 0.5 / 2.5| = 0.4.
        sensitivity += std::fabs(2.0f * (x[i] - prior) / pairSum);
      } else {
        sensitivityDefined = false;
      }
    }
    previous = static_cast<std::ptrdiff_t>(i);
  }
  const float n = static_cast<float>(count);
  m.adev = absSum / n;
  m.var = squares / (n - 1.0f);
  if (sensitivityDefined) m.msens = sensitivity / (n - 1.0f);
  // Zero variance leaves sd, skew, kurt and ar1 at kNoMoment, while var and adev are 0.
  if (m.var > 0.0f) {
    m.sd = std::sqrt(m.var);
    m.skew = cubes / (n * m.var * m.sd);
    m.kurt = fourths / (n * m.var * m.var) - 3.0f;
    m.ar1 = lagged / squares;
  }
  return m;
}

}  // namespace

MeanSd mnsd(std::span<const float> x) {
  MeanSd r;
  const std::size_t n = x.size();
  if (n == 0) return r;
  float sum = 0.0f;
  for (float v : x) sum += v;
  r.mean = sum / static_cast<float>(n);
  if (n == 1) return r;
  float squares = 0.0f;
  for (float v : x) squares += (v - r.mean) * (v - r.mean);
  r.sd = std::sqrt(squares / static_cast<float>(n - 1));
  return r;
}

Moments moment(std::span<const float> x) { return momentsOver(x, {}); }

Moments moment1(std::span<const float> x, std::span<const int> cnt) {
  assert(cnt.size() == x.size());
  return momentsOver(x, cnt);
}

PearsonResult pearsn(std::span<const float> x, std::span<const float> y) {
  assert(x.size() == y.size());
  PearsonResult r;
  const std::size_t n = x.size();
  if (n == 0) return r;
  float sx = 0.0f, sy = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const float ax = sx / static_cast<float>(n);
  const float ay = sy / static_cast<float>(n);
  float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float xt = x[i] - ax;
    const float yt = y[i] - ay;
    sxx += xt * xt;
    syy += yt * yt;
    sxy += xt * yt;
  }
  r.a = ay;
  if (!(sxx > 0.0f) || !(syy > 0.0f)) return r;
  const float nm1 = static_cast<float>(n - 1);
  r.r = sxy / std::sqrt(sxx * syy);
  // The n - 1 divisors cancel. Example: x = 1, 2, 3 and y = 2, 4, 6 give sxx 2, syy 8, sxy 4, so r
  // = 1, b = 2 * 1 = 2 and a = 4 - 2 * 2 = 0.
  r.b = (std::sqrt(syy / nm1) / std::sqrt(sxx / nm1)) * r.r;
  r.a = ay - r.b * ax;
  return r;
}

}  // namespace tolv

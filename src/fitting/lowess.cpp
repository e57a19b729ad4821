#include "fitting/lowess.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "fitting/heapsort.h"

namespace tolv {
namespace {

constexpr int kRobustnessIterations = 2;
// Six median absolute residuals below this fraction of the curve's mean
// absolute value are float rounding of local fits that are exact (lines
// measured up to 60 float epsilons, about 7e-6), not a spread to weigh by.
constexpr float kRoundingSpread = 1e-4f;

}  // namespace

LowestResult lowest(std::span<const float> xv, std::span<const float> y, float xs, int nleft, int nright,
                    std::span<float> w, bool userw, std::span<const float> rw) {
  const int n = static_cast<int>(xv.size());
  const float range = xv[n - 1] - xv[0];
  const float h = std::max(xs - xv[nleft], xv[nright] - xs);
  const float h9 = 0.999f * h;
  const float h1 = 0.001f * h;

  float a = 0.0f;  // sum of weights
  int j = nleft;
  for (; j < n; ++j) {
    w[j] = 0.0f;
    const float r = std::fabs(xv[j] - xs);
    if (r <= h9) {
      if (r <= h1) {
        w[j] = 1.0f;
      } else {
        const float q = r / h;
        const float c = 1.0f - q * q * q;
        w[j] = c * c * c;
      }
      if (userw) w[j] = w[j] * rw[j];
      a += w[j];
    } else if (xv[j] > xs) {
      break;
    }
  }
  const int nrt = j - 1;

  LowestResult result;
  if (!(a > 0.0f)) return result;
  result.ok = true;
  for (j = nleft; j <= nrt; ++j) w[j] = w[j] / a;
  if (h > 0.0f) {
    float centre = 0.0f;
    for (j = nleft; j <= nrt; ++j) centre += w[j] * xv[j];
    float c = 0.0f;
    for (j = nleft; j <= nrt; ++j) {
      const float d = xv[j] - centre;
      c += w[j] * (d * d);
    }
    // The local line where the abscissae spread enough, else the local mean.
    if (std::sqrt(c) > 0.001f * range) {
      for (j = nleft; j <= nrt; ++j) w[j] = w[j] * (1.0f + (xs - centre) * (xv[j] - centre) / c);
    }
  }
  float ys = 0.0f;
  for (j = nleft; j <= nrt; ++j) ys += w[j] * y[j];
  result.ys = ys;
  return result;
}

LowessSmoother::LowessSmoother(const BuildLimits& limits)
    : xv_(static_cast<std::size_t>(limits.maxYears)),
      res_(static_cast<std::size_t>(limits.maxYears)),
      rw_(static_cast<std::size_t>(limits.maxYears)) {}

void LowessSmoother::lowess(std::span<const float> y, std::span<float> ys, float f) {
  const int n = static_cast<int>(y.size());
  assert(ys.size() >= y.size() && y.size() <= xv_.size());
  if (n < 2) {
    if (n == 1) ys[0] = y[0];
    return;
  }
  const std::span<float> xv(xv_.data(), static_cast<std::size_t>(n));
  const std::span<float> res(res_.data(), static_cast<std::size_t>(n));
  const std::span<float> rw(rw_.data(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) xv[i] = static_cast<float>(i + 1);

  // Window size: trunc(f n) in single precision, held to 2..n.
  const float fn = f * static_cast<float>(n);
  int ns = 2;
  if (fn >= static_cast<float>(n)) {
    ns = n;
  } else if (fn >= 2.0f) {
    ns = static_cast<int>(fn);
  }

  float scale = 0.0f;  // mean absolute value of the curve
  for (int i = 0; i < n; ++i) scale += std::fabs(y[i]);
  scale /= static_cast<float>(n);

  for (int pass = 0; pass <= kRobustnessIterations; ++pass) {
    int nleft = 0;
    int nright = ns - 1;
    for (int i = 0; i < n; ++i) {
      while (nright < n - 1 && xv[i] - xv[nleft] > xv[nright + 1] - xv[i]) {
        ++nleft;
        ++nright;
      }
      const LowestResult fit = lowest(xv, y, xv[i], nleft, nright, res, pass > 0, rw);
      ys[i] = fit.ok ? fit.ys : y[i];
    }
    if (pass == kRobustnessIterations) break;

    // Bisquare robustness weights from six times the median absolute residual.
    for (int i = 0; i < n; ++i) res[i] = y[i] - ys[i];
    for (int i = 0; i < n; ++i) rw[i] = std::fabs(res[i]);
    sort(rw);
    const int m1 = n / 2 + 1;
    const int m2 = n - m1 + 1;
    const float cmad = 3.0f * (rw[m1 - 1] + rw[m2 - 1]);
    // Mended fault: rounding-level residuals gave erratic weights that bent an exact line; the fit stands.
    if (cmad < kRoundingSpread * scale) break;
    const float c9 = 0.999f * cmad;
    const float c1 = 0.001f * cmad;
    for (int i = 0; i < n; ++i) {
      const float r = std::fabs(res[i]);
      if (r <= c1) {
        rw[i] = 1.0f;
      } else if (r <= c9) {
        const float q = r / cmad;
        const float c = 1.0f - q * q;
        rw[i] = c * c;
      } else {
        rw[i] = 0.0f;
      }
    }
  }
}

}  // namespace tolv

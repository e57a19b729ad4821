/*
 * Fits weighted least-squares lines over a sliding window and builds Friedman's variable-span
 * smooth from them. `smooth` keeps running weighted means, variance and covariance. The `enter`
 * and `leave` steps update them as the window slides, and each point reads its line from them.
 * `supsmu` runs `smooth` three times with three spans and again on each set of cross-validated
 * residuals. It then picks a span per point, smooths the chosen spans, blends the three smooths
 * and smooths the blend. All intermediate columns live in one scratch block that `reserve` sizes
 * before any `column` call.
 */
#include "fitting/super_smoother.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace tolv {

float supsmuSpanFor(int valueCount) {
  // A result of 0 makes `supsmu` choose the span by cross-validation: 39 values give 0.3, 40
  // values give 0.
  return valueCount < kShortSeriesCount ? kShortSeriesSpan : 0.0f;
}

bool smooth(std::span<const float> x, std::span<const float> y, std::span<const float> w,
            const SmoothOptions& options, std::span<float> smo, std::span<float> acvr) {
  const int n = static_cast<int>(x.size());
  assert(y.size() == x.size() && w.size() == x.size() && smo.size() == x.size());
  assert(options.iper <= 0 || acvr.size() == x.size());
  if (n == 0) return false;

  double xm = 0.0;
  double ym = 0.0;
  double var = 0.0;
  double cvar = 0.0;
  double fbw = 0.0;
  int jper = std::abs(options.iper);
  // Example: a span of 0.2 with n = 100 gives int(10.5) = 10, so the window holds 21 points.
  int ibw = static_cast<int>(0.5f * options.span * static_cast<float>(n) + 0.5f);
  if (ibw < 2) ibw = 2;
  int it = 2 * ibw + 1;
  // Mended: the published loop reads past the series when it is shorter
  // than one window; the window is then the whole series, taken once.
  const bool wholeSeries = it > n;
  if (wholeSeries) {
    it = n;
    jper = kNonPeriodic;
  }

  // A point (abscissa xt, ordinate y[k], weight w[k]) enters or leaves the
  // window's running weighted means, variance and covariance.
  const auto enter = [&](int k, float xt) {
    // The means move first, and the variance and covariance increments are then taken against the
    // new means. A point entering an empty window (fbo = 0) adds no variance.
    const double wt = w[k];
    const double fbo = fbw;
    fbw = fbw + wt;
    if (fbw > 0.0) xm = (fbo * xm + wt * xt) / fbw;
    if (fbw > 0.0) ym = (fbo * ym + wt * y[k]) / fbw;
    double tmp = 0.0;
    if (fbo > 0.0) tmp = fbw * wt * (xt - xm) / fbo;
    var = var + tmp * (xt - xm);
    cvar = cvar + tmp * (y[k] - ym);
  };
  const auto leave = [&](int k, float xt) {
    const double wt = w[k];
    const double fbo = fbw;
    fbw = fbw - wt;
    double tmp = 0.0;
    // This mirrors `enter`: the increments are removed while the means still include the point,
    // and only then are the means updated. When the weight falls to 0, the means keep their last
    // values.
    if (fbw > 0.0) tmp = fbo * wt * (xt - xm) / fbw;
    var = var - tmp * (xt - xm);
    cvar = cvar - tmp * (y[k] - ym);
    if (fbw > 0.0) xm = (fbo * xm - wt * xt) / fbw;
    if (fbw > 0.0) ym = (fbo * ym - wt * y[k]) / fbw;
  };

  // The first window; a periodic one starts with the points before the
  // first, taken from the end of the series one period to the left.
  for (int i = 0; i < it; ++i) {
    // A periodic first window covers indices -ibw-1 .. ibw-1. Example: with ibw = 2, j runs -3 ..
    // 1, and -3, -2 and -1 come from the end of the series with x shifted by -1.
    const int j = jper == kPeriodic ? i - ibw - 1 : i;
    if (j < 0) {
      enter(j + n, x[j + n] - 1.0f);
    } else {
      enter(j, x[j]);
    }
  }

  for (int j = 0; j < n; ++j) {
    const int out = j - ibw - 1;
    const int in = j + ibw;
    // A non-periodic window stays put near both ends and slides only while a full window fits.
    const bool moves = jper == kPeriodic || (out >= 0 && in < n);
    if (moves) {
      // A periodic window wraps around: it drops the shifted copy at x - 1 on the left and takes
      // points from the start at x + 1 on the right.
      if (out < 0) {
        leave(out + n, x[out + n] - 1.0f);
        enter(in, x[in]);
      } else if (in >= n) {
        leave(out, x[out]);
        enter(in - n, x[in - n] + 1.0f);
      } else {
        leave(out, x[out]);
        enter(in, x[in]);
      }
    }

    double a = 0.0;
    // When the abscissa spread is at or below the floor, the slope is 0 and the point gets the
    // window's weighted mean.
    if (var > options.vsmlsq) a = cvar / var;
    smo[j] = static_cast<float>(a * (x[j] - xm) + ym);
    if (options.iper <= 0) continue;
    double h = 0.0;
    // h is the leverage of point j. The residual is then |y - smo| / (1 - w h). When 1 - w h <= 0,
    // the previous residual is reused, and at j = 0 it stays 0.
    if (fbw > 0.0) h = 1.0 / fbw;
    if (var > options.vsmlsq) h = h + (x[j] - xm) * (x[j] - xm) / var;
    acvr[j] = 0.0f;
    a = 1.0 - w[j] * h;
    if (a > 0.0) {
      acvr[j] = static_cast<float>(std::fabs(y[j] - smo[j]) / a);
    } else if (j > 0) {
      acvr[j] = acvr[j - 1];
    }
  }

  // Points with equal abscissa share the weighted mean of their smooths.
  int j = 0;
  // Each run of abscissae that do not rise is averaged as one group. A group with zero total
  // weight gets 0.
  while (j < n) {
    const int j0 = j;
    double sy = static_cast<double>(smo[j]) * w[j];
    double sw = w[j];
    while (j + 1 < n && x[j + 1] <= x[j]) {
      ++j;
      sy = sy + static_cast<double>(w[j]) * smo[j];
      sw = sw + w[j];
    }
    if (j > j0) {
      double a = 0.0;
      if (sw > 0.0) a = sy / sw;
      std::fill(smo.begin() + j0, smo.begin() + j + 1, static_cast<float>(a));
    }
    ++j;
  }
  return wholeSeries;
}

SuperSmoother::SuperSmoother(int capacity) : capacity_(capacity) {}

// Storage only grows and never goes past the capacity. Growing zeroes all seven columns, so the
// old chosen spans are lost.
void SuperSmoother::reserve(int n) {
  n = std::min(n, capacity_);
  if (n <= room_) return;
  room_ = n;
  const std::size_t un = static_cast<std::size_t>(n);
  sc_.assign(un * 7u, 0.0f);
  unitWeights_.assign(un, 1.0f);
  abscissa_.resize(un);
  for (std::size_t i = 0; i < un; ++i) abscissa_[i] = static_cast<float>(i + 1);
}

// The columns are stored one after another, each `room_` long. Column c starts at c * room_, and n
// must not exceed room_.
std::span<float> SuperSmoother::column(int c, int n) {
  return {sc_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(room_),
          static_cast<std::size_t>(n)};
}

// `lastN_` is 0 unless the last `supsmu` call finished the cross-validated path.
std::span<const float> SuperSmoother::chosenSpans() const {
  return {sc_.data() + 6u * static_cast<std::size_t>(room_), static_cast<std::size_t>(lastN_)};
}

SupsmuResult SuperSmoother::smoothSeries(std::span<const float> y, float span, float alpha,
                                         std::span<float> smo) {
  const std::size_t n = y.size();
  reserve(static_cast<int>(n));
  return supsmu(std::span<const float>(abscissa_).first(n), y,
                std::span<const float>(unitWeights_).first(n),
                SupsmuOptions{.iper = kNonPeriodic, .span = span, .alpha = alpha}, smo);
}

SupsmuResult SuperSmoother::supsmu(std::span<const float> x, std::span<const float> y,
                                   std::span<const float> w, const SupsmuOptions& options,
                                   std::span<float> smo) {
  const int n = static_cast<int>(x.size());
  assert(n <= capacity_);
  assert(y.size() == x.size() && w.size() == x.size() && smo.size() == x.size());
  reserve(n);
  // This is cleared first so that early returns leave `chosenSpans` empty.
  lastN_ = 0;
  SupsmuResult result;
  if (n == 0) return result;

  // An abscissa that does not rise overall leaves no line to fit, so every point gets the weighted
  // mean, or 0 when the weights sum to 0.
  if (!(x[n - 1] > x[0])) {
    float sy = 0.0f;
    float sw = 0.0f;
    for (int j = 0; j < n; ++j) {
      sy = sy + w[j] * y[j];
      sw = sw + w[j];
    }
    float a = 0.0f;
    if (sw > 0.0f) a = sy / sw;
    std::fill(smo.begin(), smo.end(), a);
    result.path = SupsmuPath::kWeightedMean;
    return result;
  }

  // Quartile positions n/4 and 3n/4 (1-based); below 4 points n/4 is 0,
  // which the published code would read before the series: start at 1.
  int i = std::max(n / 4, 1);
  int j = std::max(3 * (n / 4), 1);
  float scale = x[j - 1] - x[i - 1];
  while (scale <= 0.0f) {
    if (j < n) ++j;
    if (i > 1) --i;
    scale = x[j - 1] - x[i - 1];
  }
  // Example: scale 50 gives (0.05)^2 = 0.0025.
  const float vsmlsq = (kSupsmuEps * scale) * (kSupsmuEps * scale);

  int jper = options.iper;
  if (options.iper == kPeriodic && (x[0] < 0.0f || x[n - 1] > 1.0f)) jper = kNonPeriodic;
  if (jper < kNonPeriodic || jper > kPeriodic) jper = kNonPeriodic;

  if (options.span > 0.0f) {
    result.path = SupsmuPath::kFixedSpan;
    result.wholeSeriesWindow =
        smooth(x, y, w, {.span = options.span, .iper = jper, .vsmlsq = vsmlsq}, smo, column(0, n));
    return result;
  }

  result.path = SupsmuPath::kCrossValidated;
  const auto residuals = column(6, n);
  // Column layout: 2k holds the smooth of span k, 2k+1 its smoothed residuals, and 6 the raw
  // residuals of the current span. The negative iper in the second call skips residuals.
  for (int k = 0; k < 3; ++k) {
    result.wholeSeriesWindow |= smooth(x, y, w, {.span = kSupsmuSpans[k], .iper = jper, .vsmlsq = vsmlsq},
                                       column(2 * k, n), residuals);
    smooth(x, residuals, w, {.span = kSupsmuSpans[1], .iper = -jper, .vsmlsq = vsmlsq},
           column(2 * k + 1, n), {});
  }

  const auto largeResidual = column(5, n);
  // Each point gets the span whose smoothed residual is smallest. The strict < lets the smaller
  // span win a tie. Column 6 now holds spans rather than residuals.
  for (int p = 0; p < n; ++p) {
    float resmin = kSupsmuBig;
    for (int k = 0; k < 3; ++k) {
      const float r = column(2 * k + 1, n)[p];
      if (r < resmin) {
        resmin = r;
        residuals[p] = kSupsmuSpans[k];
      }
    }
    // The chosen span moves toward the large span by (resmin/large)^(10-alpha). Example: alpha 3
    // and a ratio of 0.5 give 0.5^7 ≈ 0.0078, so a span of 0.05 becomes about 0.0535.
    if (options.alpha > 0.0f && options.alpha <= 10.0f && resmin < largeResidual[p] && resmin > 0.0f) {
      residuals[p] = residuals[p] + (kSupsmuSpans[2] - residuals[p]) *
                                        std::pow(std::max(kSupsmuSml, resmin / largeResidual[p]),
                                                 10.0f - options.alpha);
    }
  }
  lastN_ = n;

  const auto spans = column(1, n);
  // The smoothed spans overwrite column 1, which is no longer needed.
  smooth(x, residuals, w, {.span = kSupsmuSpans[1], .iper = -jper, .vsmlsq = vsmlsq}, spans, {});
  const auto smallSmooth = column(0, n);
  const auto middleSmooth = column(2, n);
  const auto blended = column(3, n);
  const auto largeSmooth = column(4, n);
  for (int p = 0; p < n; ++p) {
    // Example: a span of 0.35 gives f = 0.5, half middle and half large. A span of 0.1 gives f ≈
    // 0.667, one third middle and two thirds small.
    if (spans[p] <= kSupsmuSpans[0]) spans[p] = kSupsmuSpans[0];
    if (spans[p] >= kSupsmuSpans[2]) spans[p] = kSupsmuSpans[2];
    float f = spans[p] - kSupsmuSpans[1];
    if (f >= 0.0f) {
      f = f / (kSupsmuSpans[2] - kSupsmuSpans[1]);
      blended[p] = (1.0f - f) * middleSmooth[p] + f * largeSmooth[p];
    } else {
      f = -f / (kSupsmuSpans[1] - kSupsmuSpans[0]);
      blended[p] = (1.0f - f) * middleSmooth[p] + f * smallSmooth[p];
    }
  }
  // The blend is smoothed with the small span for the final result.
  smooth(x, blended, w, {.span = kSupsmuSpans[0], .iper = -jper, .vsmlsq = vsmlsq}, smo, {});
  return result;
}

}  // namespace tolv

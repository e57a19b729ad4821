/*
 * Exercises a smoother with two paths: a fixed-span path, checked point by point against a
 * double-precision running-line oracle, and a cross-validated path that picks a span per point,
 * with an alpha that pulls the choice towards the large span. Inputs come from a seeded integer
 * generator and the abscissa 1..n, so every run sees the same data. One SuperSmoother is reused
 * across calls, and chosenSpans() is read straight after the smoothSeries call it describes, since
 * the next call replaces it. The remaining tests cover fallbacks: the weighted mean when x has no
 * spread, the least-squares line for series shorter than a window, tied abscissae, periodic
 * wrap-around and the span chosen by series length.
 */
#include "fitting/super_smoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tolv {
namespace {

// The running sums are 64-bit, but each smooth is stored in 32 bits and the
// cross-validated path blends and re-smooths stored values: a few float
// roundings of values of order 1-10.
constexpr float kSmoothTolerance = 2e-5f;

// Deterministic noise in [-0.5, 0.5), exact in float.
std::vector<float> noise(int n, std::uint32_t seed) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (auto& e : v) {
    // Unsigned overflow wraps modulo 2^32, so the sequence is fixed by the seed on every platform.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float mantissa exactly; dividing by 2^24 gives [0, 1). For example,
    // 8388608 maps to 0.5 - 0.5 = 0.
    e = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  return v;
}

std::vector<float> ones(int n) { return std::vector<float>(static_cast<std::size_t>(n), 1.0f); }

std::vector<float> abscissa(int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
  return x;
}

// Independent double-precision oracle of one non-periodic running-line
// smooth: a weighted least-squares line over the window of 2*ibw+1 points
// centred on each point, held at the first or last full window near the ends.
std::vector<double> bruteRunningLine(const std::vector<float>& x, const std::vector<float>& y,
                                     const std::vector<float>& w, float span, float vsmlsq) {
  const int n = static_cast<int>(x.size());
  // Half-width rounded to nearest: span 0.3 and n 37 give 5.55 + 0.5, so ibw 6 and a window of 13
  // points.
  int ibw = static_cast<int>(0.5f * span * static_cast<float>(n) + 0.5f);
  ibw = std::max(ibw, 2);
  const int width = std::min(2 * ibw + 1, n);
  std::vector<double> out(x.size());
  for (int j = 0; j < n; ++j) {
    // Clamping keeps the whole window inside the series. Both ends reuse the first or last full
    // window, and width never exceeds n because of the min above.
    const int lo = std::clamp(j - ibw, 0, n - width);
    double sw = 0, sx = 0, sy = 0;
    for (int k = lo; k < lo + width; ++k) {
      sw += w[k];
      sx += w[k] * static_cast<double>(x[k]);
      sy += w[k] * static_cast<double>(y[k]);
    }
    const double xm = sx / sw, ym = sy / sw;
    double var = 0, cov = 0;
    for (int k = lo; k < lo + width; ++k) {
      var += w[k] * (x[k] - xm) * (x[k] - xm);
      cov += w[k] * (x[k] - xm) * (y[k] - ym);
    }
    // A window whose weighted x-variance does not exceed vsmlsq gets slope 0, so its value is the
    // weighted mean of y.
    const double slope = var > vsmlsq ? cov / var : 0.0;
    out[static_cast<std::size_t>(j)] = ym + slope * (x[j] - xm);
  }
  return out;
}

// Sum of squared second differences; smaller means smoother, and a straight line scores 0.
double roughness(const std::vector<float>& s) {
  double r = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const double d = static_cast<double>(s[i]) - 2.0 * s[i - 1] + s[i - 2];
    r += d * d;
  }
  return r;
}

TEST(SuperSmoother, ReproducesStraightLinesAndConstantsForEverySpanAndAlpha) {
  struct Case {
    const char* name;
    float span;
    float alpha;
  } cases[] = {
      {"fixed small", 0.05f, 0.0f},  {"fixed middle", 0.2f, 0.0f}, {"fixed short-series", 0.3f, 0.0f},
      {"fixed large", 0.5f, 0.0f},   {"cv no bass", 0.0f, 0.0f},   {"cv bass 7", 0.0f, 7.0f},
      {"cv bass 10", 0.0f, 10.0f},   {"cv alpha over 10", 0.0f, 12.0f},
  };
  const int n = 60;
  SuperSmoother smoother(100);
  std::vector<float> line(n), constant(n, 1.75f), smo(n);
  for (int i = 0; i < n; ++i) line[i] = 3.0f + 0.25f * static_cast<float>(i + 1);
  for (const auto& c : cases) {
    smoother.smoothSeries(line, c.span, c.alpha, smo);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(smo[i], line[i], kSmoothTolerance * line[i]) << c.name << " point " << i;
    smoother.smoothSeries(constant, c.span, c.alpha, smo);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(smo[i], 1.75f, kSmoothTolerance) << c.name << " point " << i;
  }
}

TEST(SuperSmoother, FixedSpanIsOneRunningLineSmooth) {
  const int n = 37;
  auto x = abscissa(n);
  // Adds 0, 0.25 and 0.5 in turn: 1, 2.25, 3.5, 4, 5.25... The spacing is uneven but x still
  // increases.
  for (int i = 0; i < n; ++i) x[i] += 0.25f * static_cast<float>(i % 3);  // uneven spacing
  auto y = noise(n, 7);
  auto w = ones(n);
  for (int i = 0; i < n; i += 4) w[i] = 2.0f;
  for (int i = 0; i < n; ++i) y[i] += 0.1f * x[i];
  SuperSmoother smoother(n);
  std::vector<float> smo(n);
  for (float span : {0.1f, 0.3f, 0.5f}) {
    const auto result = smoother.supsmu(x, y, w, {.span = span}, smo);
    EXPECT_EQ(result.path, SupsmuPath::kFixedSpan);
    EXPECT_FALSE(result.wholeSeriesWindow);
    // Interquartile-like spread: for n 37 it is x[26] - x[8]. The expected smooth squares
    // kSupsmuEps times this to get its variance threshold.
    const float scale = x[3 * (n / 4) - 1] - x[n / 4 - 1];
    const auto expected = bruteRunningLine(x, y, w, span, (kSupsmuEps * scale) * (kSupsmuEps * scale));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(smo[i], expected[i], kSmoothTolerance) << "span " << span << " point " << i;
  }
}

TEST(SuperSmoother, CrossValidationPicksSmallSpansWhereTheCurveBends) {
  // A wave in the first third, a flat stretch after it.
  const int n = 300;
  const int bend = n / 3;
  auto y = noise(n, 11);
  // Period 2π/0.1, about 63 points, so the first third holds about 1.6 waves.
  for (int i = 0; i < bend; ++i) y[i] += 3.0f * std::sin(static_cast<float>(i) * 0.1f);
  SuperSmoother smoother(n);
  std::vector<float> smo(n);
  const auto result = smoother.smoothSeries(y, 0.0f, 0.0f, smo);
  EXPECT_EQ(result.path, SupsmuPath::kCrossValidated);
  const auto spans = smoother.chosenSpans();
  ASSERT_EQ(spans.size(), static_cast<std::size_t>(n));
  double wave = 0, flat = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(spans[i] == kSupsmuSpans[0] || spans[i] == kSupsmuSpans[1] || spans[i] == kSupsmuSpans[2])
        << "without bass control every chosen span is one of the three, point " << i;
    // Ten points on each side of the wave, and the first 50 after the bend, are left out, because
    // their windows can reach across the bend.
    if (i >= 10 && i < bend - 10) wave += spans[i];
    if (i >= bend + 50) flat += spans[i];
  }
  wave /= bend - 20;
  flat /= n - bend - 50;
  EXPECT_LT(wave, 0.1);
  EXPECT_GT(flat, 0.2);
  // The noise of the flat stretch (amplitude 0.5) is smoothed away.
  for (int i = bend + 50; i < n; ++i) EXPECT_NEAR(smo[i], 0.0f, 0.2f) << "point " << i;
}

TEST(SuperSmoother, BassControlPushesSpansTowardsTheLargeSpan) {
  const int n = 120;
  auto y = noise(n, 3);
  for (int i = 0; i < n; ++i) y[i] += std::sin(static_cast<float>(i) * 0.08f);
  SuperSmoother smoother(n);
  std::vector<float> none(n), some(n), full(n);
  smoother.smoothSeries(y, 0.0f, 0.0f, none);
  // Copied now because the next smoothSeries call overwrites chosenSpans().
  const std::vector<float> cvSpans(smoother.chosenSpans().begin(), smoother.chosenSpans().end());
  smoother.smoothSeries(y, 0.0f, 5.0f, some);
  const std::vector<float> bassSpans(smoother.chosenSpans().begin(), smoother.chosenSpans().end());
  for (int i = 0; i < n; ++i) EXPECT_GE(bassSpans[i], cvSpans[i]) << "point " << i;

  // alpha = 10: the bass factor is 1, every point takes the large span, so
  // the result is the large-span smooth smoothed once with the small span.
  smoother.smoothSeries(y, 0.0f, 10.0f, full);
  for (float s : smoother.chosenSpans()) EXPECT_NEAR(s, kSupsmuSpans[2], 1e-6f);
  const auto x = abscissa(n);
  const auto w = ones(n);
  std::vector<float> large(n), expected(n);
  // Reference built in two stages: the large-span smooth with no variance threshold, then that
  // result smoothed with the small span and the scaled threshold.
  smooth(x, y, w, {.span = kSupsmuSpans[2], .iper = -kNonPeriodic, .vsmlsq = 0.0f}, large, {});
  const float scale = x[3 * (n / 4) - 1] - x[n / 4 - 1];
  smooth(x, large, w, {.span = kSupsmuSpans[0], .iper = -kNonPeriodic, .vsmlsq = (kSupsmuEps * scale) * (kSupsmuEps * scale)},
         expected, {});
  for (int i = 0; i < n; ++i) EXPECT_NEAR(full[i], expected[i], kSmoothTolerance) << "point " << i;
  // Raising alpha must make the result strictly smoother at each step.
  EXPECT_LT(roughness(full), roughness(some));
  EXPECT_LT(roughness(some), roughness(none));
}

TEST(SuperSmoother, NoAbscissaSpreadGivesTheWeightedMean) {
  SuperSmoother smoother(8);
  std::vector<float> smo(3);
  const std::vector<float> x{2.0f, 2.0f, 2.0f}, y{1.0f, 2.0f, 6.0f}, w{1.0f, 1.0f, 2.0f};
  EXPECT_EQ(smoother.supsmu(x, y, w, {}, smo).path, SupsmuPath::kWeightedMean);
  // Weights 1, 1, 2 give (1 + 2 + 12) / 4 = 15/4 at every point.
  for (float s : smo) EXPECT_FLOAT_EQ(s, 15.0f / 4.0f);
  std::vector<float> one(1);
  // A single point has no spread either, so it is returned as it stands.
  EXPECT_EQ(smoother.smoothSeries(std::vector<float>{4.5f}, 0.0f, 7.0f, one).path, SupsmuPath::kWeightedMean);
  EXPECT_EQ(one[0], 4.5f);
}

TEST(SuperSmoother, SeriesShorterThanAWindowGetTheLeastSquaresLine) {
  struct Case {
    const char* name;
    std::vector<float> y;
    std::vector<float> expected;
  } cases[] = {
      {"two points: the line through them", {1.0f, 3.0f}, {1.0f, 3.0f}},
      {"three points", {1.0f, 3.0f, 2.0f}, {1.5f, 2.0f, 2.5f}},
      {"four points", {2.0f, 0.0f, 4.0f, 2.0f}, {1.4f, 1.8f, 2.2f, 2.6f}},
  };
  SuperSmoother smoother(8);
  // Four points: x 1..4 and y mean 2, cov 2 over var 5 gives slope 0.4, so the value at x = 1 is 2
  // - 0.6 = 1.4.
  for (const auto& c : cases) {
    // Span 0 (cross-validation) and 0.3 must agree here, because any window already covers the
    // whole series.
    for (float span : {0.0f, 0.3f}) {
      std::vector<float> smo(c.y.size());
      const auto result = smoother.smoothSeries(c.y, span, 7.0f, smo);
      EXPECT_TRUE(result.wholeSeriesWindow) << c.name;
      for (std::size_t i = 0; i < smo.size(); ++i)
        EXPECT_NEAR(smo[i], c.expected[i], kSmoothTolerance) << c.name << " span " << span << " point " << i;
    }
  }
}

TEST(SuperSmoother, EqualAbscissaShareOneValue) {
  const int n = 30;
  auto x = abscissa(n);
  // x[9], x[10] and x[11] all equal 10, while y[9] and y[11] differ.
  x[10] = x[9];
  x[11] = x[9];
  auto y = noise(n, 5);
  y[9] = 3.0f;
  y[11] = -2.0f;
  SuperSmoother smoother(n);
  std::vector<float> smo(n);
  smoother.supsmu(x, y, ones(n), {.span = 0.2f}, smo);
  EXPECT_EQ(smo[9], smo[10]);
  EXPECT_EQ(smo[10], smo[11]);
  // The default options take the cross-validated path, where only the outer two of the tied points
  // are compared.
  smoother.supsmu(x, y, ones(n), {}, smo);
  EXPECT_EQ(smo[9], smo[11]);
}

TEST(SuperSmoother, PeriodicSmoothWrapsAroundTheInterval) {
  // A full period of a sine on [0, 1): the periodic running line near the
  // ends uses the points on the other side, so both ends agree with the
  // middle instead of bending with the end windows.
  const int n = 100;
  std::vector<float> x(n), y(n), smo(n);
  for (int i = 0; i < n; ++i) {
    x[i] = static_cast<float>(i) / static_cast<float>(n);
    // Exactly one cosine period over [0, 1).
    y[i] = std::cos(6.2831853f * x[i]);
  }
  SuperSmoother smoother(n);
  smoother.supsmu(x, y, ones(n), {.iper = kPeriodic, .span = 0.1f}, smo);
  // cos is 1 at x = 0 and -1 at x = 0.5, so a smooth that wraps keeps the two ends opposite in
  // sign.
  EXPECT_NEAR(smo[0], smo[n / 2] * -1.0f, 0.01f);
  // x = 0.01 and 0.99 are equally far from the wrap point, so their cosines are equal.
  EXPECT_NEAR(smo[1], smo[n - 1], 0.01f);
}

TEST(SupsmuSpanFor, ShortSeriesUseAFixedSpan) {
  // The cutoff lies between 39 and 40; from 40 the span is 0, which smoothSeries takes as
  // cross-validation.
  EXPECT_EQ(supsmuSpanFor(39), kShortSeriesSpan);
  EXPECT_EQ(supsmuSpanFor(40), 0.0f);
}

}  // namespace
}  // namespace tolv

/*
 * Checks the moment routines against an independent double-precision oracle within relative
 * tolerances, and checks their edge cases exactly. The edge cases are empty, single and constant
 * inputs that yield kNoMoment, moment1 dropping zero-depth years, and pearsn on a constant series.
 * A separate test requires mnsd and moment to agree bit for bit on mean and sd.
 */
#include "fitting/moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tolv {
namespace {

// 32-bit sums over at most a dozen float-exact values: each result is a few
// roundings of size eps = 1.2e-7 away from the double oracle; skewness and
// kurtosis divide by powers of sd and lose a little more.
constexpr double kMomentRelTolerance = 1.0e-5;
// Correlations of float-exact data near +-1: r and the line are good to a
// few float ulps.
constexpr double kPearsonTolerance = 1.0e-5;

// The divisor is at least 1, so targets near zero, such as the skew of symmetric data, are judged
// by absolute error. For example, got 1e-7 against want 0 gives 1e-7 rather than infinity.
double relError(double got, double want) {
  return std::fabs(got - want) / std::max(std::fabs(want), 1.0);
}

// Independent double-precision moments of the kept values.
struct Oracle {
  double mean, adev, var, sd, skew, kurt, msens, ar1;
};
// Variance uses n-1, while skew and kurtosis divide the central sums by n and then by sd^3 or
// var^2, and kurtosis subtracts 3. For {1,2,3,4}: mean 2.5, m2 = 5, var 5/3, lag = 0.75 - 0.25 +
// 0.75 = 1.25, so ar1 = 0.25. msens averages |2 dx / (x_i + x_{i-1})| over the n-1 neighbouring
// pairs.
Oracle momentsOracle(const std::vector<float>& in) {
  const std::vector<double> x(in.begin(), in.end());
  const double n = static_cast<double>(x.size());
  Oracle o{};
  for (double v : x) o.mean += v / n;
  double m2 = 0, m3 = 0, m4 = 0, lag = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = x[i] - o.mean;
    o.adev += std::fabs(d) / n;
    m2 += d * d;
    m3 += d * d * d;
    m4 += d * d * d * d;
    if (i > 0) {
      lag += d * (x[i - 1] - o.mean);
      o.msens += std::fabs(2 * (x[i] - x[i - 1]) / (x[i] + x[i - 1])) / (n - 1);
    }
  }
  o.var = m2 / (n - 1);
  o.sd = std::sqrt(o.var);
  o.skew = m3 / n / std::pow(o.sd, 3);
  o.kurt = m4 / n / std::pow(o.var, 2) - 3;
  o.ar1 = lag / m2;
  return o;
}

TEST(Mnsd, MeanAndSampleStandardDeviation) {
  struct Case {
    const char* name;
    std::vector<float> x;
    float mean;
    double sd;
  } cases[] = {
      {"1 2 3 4", {1, 2, 3, 4}, 2.5f, std::sqrt(5.0 / 3.0)},
      {"indices", {0.875f, 1.125f, 0.75f, 1.25f, 1.0f}, 1.0f, std::sqrt(0.15625 / 4.0)},
      {"one value: no spread", {3.5f}, 3.5f, 0.0},
      {"no values", {}, 0.0f, 0.0},
  };
  // Means are exact binary fractions, so EXPECT_EQ is fair. For "indices" the squared deviations
  // sum to 0.15625 and divide by n-1 = 4. One value and no values give sd 0 here, not the
  // kNoMoment that moment returns.
  for (const auto& c : cases) {
    const MeanSd r = mnsd(c.x);
    EXPECT_EQ(r.mean, c.mean) << c.name;
    EXPECT_LE(relError(r.sd, c.sd), kMomentRelTolerance) << c.name;
  }
}

void expectMoments(const Moments& m, const Oracle& o, const char* name) {
  EXPECT_LE(relError(m.mean, o.mean), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.adev, o.adev), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.var, o.var), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.sd, o.sd), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.skew, o.skew), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.kurt, o.kurt), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.msens, o.msens), kMomentRelTolerance) << name;
  EXPECT_LE(relError(m.ar1, o.ar1), kMomentRelTolerance) << name;
}

TEST(Moment, MatchesTheDoubleOracle) {
  const std::vector<std::vector<float>> series{
      {1, 2, 3, 4},
      {0.875f, 1.125f, 0.75f, 1.25f, 1.0f, 1.5f, 0.5f, 0.9375f},
      {2.5f, 2.25f, 3.0f, 1.75f, 1.5f, 4.25f, 3.5f, 2.0f, 2.75f, 1.25f, 3.25f},
  };
  // The data are binary fractions, so converting to double loses nothing and the oracle sees the
  // same values.
  for (const auto& x : series) expectMoments(moment(x), momentsOracle(x), "moment");
}

// mnsd takes moment's sums in moment's order: the same mean and, where
// moment has one, the same spread, bit for bit (calind relies on it).
TEST(Moment, MeanAndSpreadAreMnsds) {
  std::uint32_t seed = 5;
  for (int length : {2, 3, 17, 300, 1500}) {
    std::vector<float> x(static_cast<std::size_t>(length));
    for (float& v : x) {
      // seed >> 8 has 24 bits and 8388608 is 2^23, so values fall in [0.2, 2.2), positive and away
      // from zero. Lengths up to 1500 make any difference in summation order show up.
      seed = seed * 1664525u + 1013904223u;
      v = 0.2f + static_cast<float>(seed >> 8) / 8388608.0f;
    }
    const Moments m = moment(x);
    const MeanSd r = mnsd(x);
    EXPECT_EQ(m.mean, r.mean) << length << " values";
    EXPECT_EQ(m.sd, r.sd) << length << " values";
  }
}

// A constant series has var exactly 0, while sd, skew, kurt and ar1, which would divide by it,
// carry the marker instead.
TEST(Moment, TooFewValuesOrNoVarianceGiveTheMarker) {
  const Moments none = moment(std::vector<float>{});
  for (float v : {none.mean, none.adev, none.sd, none.var, none.skew, none.kurt, none.msens, none.ar1})
    EXPECT_EQ(v, kNoMoment);
  const Moments one = moment(std::vector<float>{1.75f});
  EXPECT_EQ(one.mean, 1.75f);
  for (float v : {one.adev, one.sd, one.var, one.skew, one.kurt, one.msens, one.ar1}) EXPECT_EQ(v, kNoMoment);
  const Moments flat = moment(std::vector<float>{1.5f, 1.5f, 1.5f, 1.5f, 1.5f});
  EXPECT_EQ(flat.mean, 1.5f);
  EXPECT_EQ(flat.var, 0.0f);
  EXPECT_EQ(flat.sd, kNoMoment);
  EXPECT_EQ(flat.skew, kNoMoment);
  EXPECT_EQ(flat.kurt, kNoMoment);
  EXPECT_EQ(flat.ar1, kNoMoment);
}

TEST(Moment1, UsesOnlyYearsWithASampleDepth) {
  struct Case {
    const char* name;
    std::vector<float> x;
    std::vector<int> cnt;
    float mean;
    float sd;
  } cases[] = {
      {"depth 0 ignored", {9, 1, 9, 3}, {0, 3, 0, 2}, 2.0f, std::sqrt(2.0f)},
      {"one year kept", {9, 1, 9, 3}, {0, 0, 0, 2}, 3.0f, kNoMoment},
      {"no year kept", {9, 1}, {0, 0}, kNoMoment, kNoMoment},
      {"nothing", {}, {}, kNoMoment, kNoMoment},
  };
  // In "depth 0 ignored" only 1 and 3 are kept: mean 2, sample sd sqrt((1 + 1) / 1) = sqrt 2. With
  // one kept year the mean stands but sd is the marker.
  for (const auto& c : cases) {
    const Moments m = moment1(c.x, c.cnt);
    EXPECT_EQ(m.mean, c.mean) << c.name;
    EXPECT_FLOAT_EQ(m.sd, c.sd) << c.name;
  }
  // The kept years behave as the series of those years alone.
  const std::vector<float> x{7, 0.875f, 1.125f, 7, 0.75f, 1.25f, 1.0f, 7, 1.5f};
  const std::vector<int> cnt{0, 4, 5, 0, 6, 6, 5, 0, 2};
  // Zero counts drop the three 7s, leaving exactly the six values passed to the oracle.
  expectMoments(moment1(x, cnt), momentsOracle({0.875f, 1.125f, 0.75f, 1.25f, 1.0f, 1.5f}), "moment1");
}

TEST(Pearsn, CorrelationAndRegressionLine) {
  struct Case {
    const char* name;
    std::vector<float> x, y;
  } cases[] = {
      {"y = 2x", {1, 2, 3}, {2, 4, 6}},
      {"y reversed", {1, 2, 3}, {6, 4, 2}},
      {"noisy", {1, 2, 3, 4, 5, 6, 7, 8}, {1.25f, 1.0f, 1.75f, 2.5f, 2.0f, 3.25f, 2.75f, 3.5f}},
      {"weak", {0.875f, 1.125f, 0.75f, 1.25f, 1.0f, 1.5f}, {1.0f, 0.5f, 1.25f, 1.0f, 1.5f, 0.75f}},
  };
  for (const auto& c : cases) {
    // Double oracle: least-squares slope and intercept, r from the sums.
    const double n = static_cast<double>(c.x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i) mx += c.x[i] / n, my += c.y[i] / n;
    double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      sxx += (c.x[i] - mx) * (c.x[i] - mx);
      syy += (c.y[i] - my) * (c.y[i] - my);
      sxy += (c.x[i] - mx) * (c.y[i] - my);
    }
    // Tolerances are absolute, since r, slope and intercept here are all of order 1.
    const PearsonResult p = pearsn(c.x, c.y);
    EXPECT_NEAR(p.r, sxy / std::sqrt(sxx * syy), kPearsonTolerance) << c.name;
    EXPECT_NEAR(p.b, sxy / sxx, kPearsonTolerance) << c.name;
    EXPECT_NEAR(p.a, my - sxy / sxx * mx, kPearsonTolerance) << c.name;
  }
  // On an exact line the float result must be exact: r 1, slope 2, intercept 0.
  const PearsonResult up = pearsn(std::vector<float>{1, 2, 3}, std::vector<float>{2, 4, 6});
  EXPECT_EQ(up.r, 1.0f);
  EXPECT_EQ(up.b, 2.0f);
  EXPECT_EQ(up.a, 0.0f);
}

TEST(Pearsn, AConstantSeriesHasNoCorrelation) {
  // With y constant, syy is 0, so r and slope are 0 and the intercept falls back to mean y = 2.
  // With x constant, the intercept is mean y = (1 + 2 + 6) / 3 = 3. Empty input need only give a
  // non-NaN r.
  const PearsonResult flatY = pearsn(std::vector<float>{1, 2, 3}, std::vector<float>{2, 2, 2});
  EXPECT_EQ(flatY.r, 0.0f);
  EXPECT_EQ(flatY.b, 0.0f);
  EXPECT_EQ(flatY.a, 2.0f);
  const PearsonResult flatX = pearsn(std::vector<float>{5, 5, 5}, std::vector<float>{1, 2, 6});
  EXPECT_EQ(flatX.r, 0.0f);
  EXPECT_EQ(flatX.a, 3.0f);
  EXPECT_FALSE(std::isnan(pearsn(std::vector<float>{}, std::vector<float>{}).r));
}

}  // namespace
}  // namespace tolv

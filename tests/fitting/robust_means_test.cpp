/*
 * Checks the robust per-year statistics in several ways: against hand-worked values, against a
 * double-precision biweight written out here, and against a float transcription of xbiwt's
 * formulas. It also checks the sorting and median helpers against std::sort and against each
 * other, bit for bit. RobustMeans objects take their limits from smallLimits and a
 * ScriptedConsole, which records output and supplies answers to pauses. robsum reads a YearMatrix
 * of years by series; on an input it cannot average, it writes to the console and throws
 * ProgramStop. Several tests also check the order in which biwgt, xbiwt, mfs and mdian1 leave
 * their input.
 */
#include "fitting/robust_means.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tolv {
namespace {

// biwgt sums in 64 bits and the inputs below are float-exact (multiples of
// 1/4), so the results differ from the double oracle by the final rounding
// to float and the summation order: a few float ulps.
constexpr double kBiwgtRelTolerance = 4.0 * FLT_EPSILON;
// xbiwt sums in 32 bits over ~20 values, eleven steps each starting from
// the previous one: rounding of order n * eps, with margin.
constexpr double kXbiwtRelTolerance = 1.0e-5;

// Relative error with the denominator held at 1e-30 or more, so an expected value of zero gives a
// finite result instead of a division by zero.
double relError(double got, double want) {
  return std::fabs(got - want) / std::max(std::fabs(want), 1e-30);
}

// Takes its vector by value and sorts the copy; an even count averages the two middle values, so
// {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Independent double-precision biweight: location tuned by cLoc, scale by
// cScale (both in MADs), `steps` steps from the median with the MAD fixed.
struct Biweight {
  // loc1 and scale1 hold the result of the first step, loc and scale that of the last; with one
  // step they are equal.
  double loc1, scale1, loc, scale;
  std::vector<double> weights;  // of the sorted values, after the last step
};
// Sorts a double copy and takes the median and the MAD once. Each step then sums the location
// weights (1 - u²)² over |u| < 1 and the scale terms over |v| < 1, both measured from the current
// location t. The weights line up with the sorted values, which is the order biwgt leaves its
// input in.
Biweight biweightOracle(std::vector<float> in, double cLoc, double cScale, int steps) {
  std::vector<double> x(in.begin(), in.end());
  std::sort(x.begin(), x.end());
  const double n = static_cast<double>(x.size());
  const double med = medianOf(x);
  std::vector<double> dev;
  for (double v : x) dev.push_back(std::fabs(v - med));
  const double mad = medianOf(dev);
  Biweight b{};
  double t = med;
  for (int k = 1; k <= steps; ++k) {
    double sw = 0, sz = 0, sn = 0, sd = 0;
    // Cleared at every step, so after the loop only the last step's weights remain, with zero for
    // each value at or beyond the location cut-off.
    b.weights.assign(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double u = (x[i] - t) / (cLoc * mad);
      if (std::fabs(u) < 1) {
        sw += std::pow(1 - u * u, 2);
        sz += (x[i] - t) * std::pow(1 - u * u, 2);
        b.weights[i] = std::pow(1 - u * u, 2);
      }
      const double v = (x[i] - t) / (cScale * mad);
      if (std::fabs(v) < 1) {
        sn += std::pow(x[i] - t, 2) * std::pow(1 - v * v, 4);
        sd += (1 - v * v) * (1 - 5 * v * v);
      }
    }
    // Formed before t moves, so the scale of a step belongs to the location that entered it; with
    // n = 1 the sqrt(n - 1) is zero, and the callers here pass larger arrays.
    const double s = n * std::sqrt(sn) / (std::sqrt(n - 1) * std::fabs(sd));
    // The location moves by the weighted mean offset sz / sw.
    t += sz / sw;
    if (k == 1) b.loc1 = t, b.scale1 = s;
    b.loc = t, b.scale = s;
  }
  return b;
}

// Sample variance in double, mean first and then squared deviations, divided by n - 1; the ratio
// check divides it by the squared biweight scale.
double varianceOf(const std::vector<float>& v) {
  double m = 0;
  for (float e : v) m += e;
  m /= static_cast<double>(v.size());
  double s = 0;
  for (float e : v) s += (e - m) * (e - m);
  return s / static_cast<double>(v.size() - 1);
}

// Room for 3000 values in a year and 9000 years in a series; TooManySeriesStopWithTheLimitMessage
// passes 3001 series to go one past the first limit.
RobustMeansLimits smallLimits() { return {.maxValuesPerYear = 3000, .maxSeriesLength = 9000}; }

// Hand cases, worked. {3, 1, 4, 1, 5} sorts to 1 1 3 4 5, median 3, deviations 2 2 0 1 2, MAD 2,
// so sd = 1.5 · 2 = 3. {2, 2, 9, 2, 1, 2, 5} has deviations 1 0 0 0 0 3 7 from median 2, so MAD 0.
// {1.5, 0.5} has median 1 and MAD 0.5, sd 0.75. Each hand case must come back unweighted; each
// oracle case must come back weighted.
TEST(Biwgt, TableOfYears) {
  struct Case {
    const char* name;
    std::vector<float> x;
    MeanChoice choice;
    // Hand-computed results; without them the double oracle decides.
    std::optional<float> mean, sd, ratio;
  } cases[] = {
      {"five values: median and 1.5 MAD", {3, 1, 4, 1, 5}, MeanChoice::kBiweight, 3.0f, 3.0f, 1.0f},
      {"seven values, four equal: MAD 0", {2, 2, 9, 2, 1, 2, 5}, MeanChoice::kBiweight, 2.0f, 0.0f, 1.0f},
      {"arithmetic on 1, 2, 3", {1, 2, 3}, MeanChoice::kArithmetic, 2.0f, 1.0f, 1.0f},
      {"single value", {4.25f}, MeanChoice::kBiweight, 4.25f, 0.0f, 0.0f},
      {"single value, arithmetic", {4.25f}, MeanChoice::kArithmetic, 4.25f, 0.0f, 0.0f},
      {"two values: median of an even count", {1.5f, 0.5f}, MeanChoice::kBiweight, 1.0f, 0.75f, 1.0f},
      {"outlier beyond the cut-off", {1, 2, 3, 4, 5, 6, 100}, MeanChoice::kBiweight, {}, {}, {}},
      {"twelve values, skewed", {0.75f, 1.0f, 1.25f, 0.5f, 2.5f, 1.0f, 0.25f, 1.5f, 3.75f, 1.0f, 0.75f, 1.25f},
       MeanChoice::kBiweight, {}, {}, {}},
      {"indices around 1", {0.875f, 1.125f, 0.9375f, 1.0625f, 1.25f, 0.75f, 1.0f, 0.5f, 1.5f},
       MeanChoice::kBiweight, {}, {}, {}},
  };
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  for (const auto& c : cases) {
    std::vector<float> x = c.x, wts(x.size());
    // x is a copy because biweight mode sorts it in place; wts receives one weight per value.
    const BiweightResult r = means.biwgt(x, c.choice, wts);
    if (c.mean) {
      EXPECT_EQ(r.mean, *c.mean) << c.name;
      EXPECT_EQ(r.sd, *c.sd) << c.name;
      EXPECT_EQ(r.ratio, *c.ratio) << c.name;
      EXPECT_FALSE(r.weighted) << c.name;
    } else {
      // Both tunings are kBiwgtTuning here, while xbiwt's test passes separate location and scale
      // tunings.
      const Biweight b = biweightOracle(c.x, kBiwgtTuning, kBiwgtTuning, kBiwgtSteps);
      EXPECT_LE(relError(r.mean, b.loc), kBiwgtRelTolerance) << c.name;
      EXPECT_LE(relError(r.sd, b.scale), kBiwgtRelTolerance) << c.name;
      // The ratio is expected as the sample variance of the input over the square of the biweight
      // scale.
      EXPECT_LE(relError(r.ratio, varianceOf(c.x) / (b.scale * b.scale)), kBiwgtRelTolerance) << c.name;
      EXPECT_TRUE(r.weighted) << c.name;
      // Compared index by index, which holds only because biwgt sorts x and the oracle's weights
      // follow the sorted order.
      for (std::size_t i = 0; i < wts.size(); ++i)
        EXPECT_NEAR(wts[i], b.weights[i], kBiwgtRelTolerance) << c.name << " weight " << i;
    }
    if (c.choice == MeanChoice::kBiweight) {
      EXPECT_TRUE(std::is_sorted(x.begin(), x.end())) << c.name << ": biweight mode sorts its input";
    } else {
      EXPECT_EQ(x, c.x) << c.name << ": the arithmetic mean leaves the order alone";
    }
  }
}

// 100 comes first in the input; after the sort it sits last, so its weight is at the back of wts
// and must be exactly zero while the six others stay above one half.
TEST(Biwgt, ValueBeyondTheCutOffGetsWeightZero) {
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  std::vector<float> x{100, 1, 2, 3, 4, 5, 6}, wts(7);
  means.biwgt(x, MeanChoice::kBiweight, wts);
  EXPECT_EQ(x.back(), 100.0f);
  EXPECT_EQ(wts.back(), 0.0f);
  for (int i = 0; i < 6; ++i) EXPECT_GT(wts[i], 0.5f);
}

TEST(Biwgt, IsScaleEquivariant) {
  // Doubling is exact in binary, so every step doubles exactly.
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  std::vector<float> x{0.75f, 1.0f, 1.25f, 0.5f, 2.5f, 1.0f, 0.25f, 1.5f, 3.75f}, x2, w(9);
  for (float v : x) x2.push_back(2.0f * v);
  // The same weight vector serves both calls; only the means, sds and ratios are compared.
  const auto a = means.biwgt(x, MeanChoice::kBiweight, w);
  const auto b = means.biwgt(x2, MeanChoice::kBiweight, w);
  EXPECT_EQ(b.mean, 2.0f * a.mean);
  EXPECT_EQ(b.sd, 2.0f * a.sd);
  // Doubling scales both the variance and the squared sd by four, so the ratio must come out
  // bit-identical.
  EXPECT_EQ(b.ratio, a.ratio);
}

TEST(Xbiwt, FewValuesOrNoSpreadGiveMedianAndOneAndAHalfMad) {
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  std::vector<float> five{5, 1, 4, 2, 10};  // median 4, deviations 1 3 0 2 6: MAD 2
  auto r = means.xbiwt(five);
  EXPECT_EQ(r.loc, 4.0f);
  EXPECT_EQ(r.loc1, 4.0f);
  // Scale 3 is 1.5 times the MAD of 2, and the first-step values equal the final ones.
  EXPECT_EQ(r.scale, 3.0f);
  EXPECT_EQ(r.scale1, 3.0f);
  EXPECT_TRUE(std::is_sorted(five.begin(), five.end()));
  std::vector<float> flat{1, 1, 1, 1, 1, 1, 2, 3};  // MAD 0 with n > 5
  r = means.xbiwt(flat);
  EXPECT_EQ(r.loc, 1.0f);
  // Expected are the median 1 and a first scale of 0, since MAD 0 leaves no spread to scale the
  // weights by.
  EXPECT_EQ(r.scale1, 0.0f);
}

TEST(Xbiwt, MatchesTheDoubleOracleAfterOneAndAfterElevenSteps) {
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  const std::vector<float> chronology{1.0f,   0.875f, 1.125f, 0.9375f, 1.0625f, 1.25f,  0.75f,
                                      1.0f,   0.5f,   1.5f,   2.75f,   0.625f,  1.1875f, 0.8125f,
                                      0.875f, 1.375f, 0.25f,  1.0f,    1.0625f, 0.9375f};
  std::vector<float> x = chronology;
  const auto r = means.xbiwt(x);
  const auto b = biweightOracle(chronology, kXbiwtLocationTuning, kXbiwtScaleTuning, kXbiwtSteps);
  EXPECT_LE(relError(r.loc1, b.loc1), kXbiwtRelTolerance);
  EXPECT_LE(relError(r.scale1, b.scale1), kXbiwtRelTolerance);
  EXPECT_LE(relError(r.loc, b.loc), kXbiwtRelTolerance);
  EXPECT_LE(relError(r.scale, b.scale), kXbiwtRelTolerance);
  // The location must move after the first step, or comparing loc with the oracle would test only
  // that first step.
  EXPECT_NE(r.loc, r.loc1);
  EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
}

// xbiwt's formulas transcribed factor by factor in float: (x - T)·(1 - u²)²,
// (x - T)²·(1 - v²)⁴ and (1 - v²)(1 - 5v²), each square formed first.
// 32-bit sums are sensitive to the grouping, so the comparison is exact.
XbiwtResult xbiwtAsWritten(std::vector<float> x) {
  // Sorts its copy and takes the median and MAD in float, sorting the deviations because the
  // lambda reads the middle of a sorted vector. It then runs eleven steps with tunings 6 and 9
  // MADs, forming each scale before moving the location, as the oracle does.
  std::sort(x.begin(), x.end());
  const auto medianOfSortedFloats = [](const std::vector<float>& v) {
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0f;
  };
  const float med = medianOfSortedFloats(x);
  std::vector<float> dev;
  for (float v : x) dev.push_back(std::fabs(v - med));
  std::sort(dev.begin(), dev.end());
  const float mad = medianOfSortedFloats(dev);
  const int n = static_cast<int>(x.size());
  XbiwtResult r;
  float t = med;
  for (int k = 1; k <= 11; ++k) {
    float w = 0.0f, z = 0.0f, num = 0.0f, den = 0.0f;
    for (float xi : x) {
      const float u = (xi - t) / (6.0f * mad);
      if (std::fabs(u) < 1.0f) {
        const float u2 = u * u;
        w += (1.0f - u2) * (1.0f - u2);
        z += (xi - t) * ((1.0f - u2) * (1.0f - u2));
      }
      const float v = (xi - t) / (9.0f * mad);
      if (std::fabs(v) < 1.0f) {
        const float p = 1.0f - v * v;
        // (p·p·p·p) is p⁴ grouped as written; another grouping can change the last bit of the
        // 32-bit sum, which the exact comparison would catch.
        num += (xi - t) * (xi - t) * (p * p * p * p);
        den += p * (1.0f - 5.0f * (v * v));
      }
    }
    // n and n - 1 are converted to float before the square root, so the whole scale stays in 32
    // bits.
    const float s = static_cast<float>(n) * std::sqrt(num) /
                    (std::sqrt(static_cast<float>(n - 1)) * std::fabs(den));
    t = t + z / w;
    if (k == 1) r.loc1 = t, r.scale1 = s;
    r.loc = t, r.scale = s;
  }
  return r;
}

TEST(Xbiwt, GroupsEachTermAsWrittenIn32Bits) {
  // Ring-width-like chronologies (indices 0.25 .. 2) of different lengths;
  // the seeds give sums whose last bit depends on the grouping.
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
    // Twelve lengths, from 40 + 23 = 63 to 40 + 276 = 316 values.
    std::vector<float> x(static_cast<std::size_t>(40 + 23 * seed));
    std::uint32_t state = seed;
    for (auto& e : x) {
      // Linear congruential step modulo 2³² by unsigned wrap-around; the top 24 bits over 2²⁴ give
      // a fraction in [0, 1), so values fall in [0.25, 2).
      state = state * 1664525u + 1013904223u;
      e = 0.25f + 1.75f * static_cast<float>(state >> 8) / 16777216.0f;
    }
    // want comes from the unsorted x before xbiwt sorts it; both sort first, so the order of the
    // two calls does not change either result.
    const XbiwtResult want = xbiwtAsWritten(x);
    const XbiwtResult got = means.xbiwt(x);
    EXPECT_EQ(got.loc1, want.loc1) << "seed " << seed;
    EXPECT_EQ(got.scale1, want.scale1) << "seed " << seed;
    EXPECT_EQ(got.loc, want.loc) << "seed " << seed;
    EXPECT_EQ(got.scale, want.scale) << "seed " << seed;
  }
}

// The expected fourths fit a median depth of (n + 1) / 2 truncated and a fourth depth of half of
// one more than that. n = 10 gives depth 5 and fourth depth 3, so lh 3 and uh 8. n = 11 gives 6
// and 3.5, so lh averages 3 and 4 to 3.5. n = 4 gives 2 and 1.5, so lh = (1 + 2) / 2. spread is uh
// - lh.
TEST(Mfs, FourthsByIntegerDivision) {
  struct Case {
    const char* name;
    std::vector<float> x;
    Fourths want;  // med, uh, lh, spread, min, max
  } cases[] = {
      {"1..10", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {5.5f, 8.0f, 3.0f, 5.0f, 1.0f, 10.0f}},
      {"1..11", {6, 1, 11, 2, 10, 3, 9, 4, 8, 5, 7}, {6.0f, 8.5f, 3.5f, 5.0f, 1.0f, 11.0f}},
      {"one value", {2.5f}, {2.5f, 2.5f, 2.5f, 0.0f, 2.5f, 2.5f}},
      {"two values", {4, 1}, {2.5f, 4.0f, 1.0f, 3.0f, 1.0f, 4.0f}},
      {"four values", {8, 2, 4, 1}, {3.0f, 6.0f, 1.5f, 4.5f, 1.0f, 8.0f}},
      {"five values", {5, 3, 1, 4, 2}, {3.0f, 4.0f, 2.0f, 2.0f, 1.0f, 5.0f}},
  };
  for (const auto& c : cases) {
    std::vector<float> x = c.x;
    const Fourths f = mfs(x);
    EXPECT_EQ(f.med, c.want.med) << c.name;
    EXPECT_EQ(f.uh, c.want.uh) << c.name;
    EXPECT_EQ(f.lh, c.want.lh) << c.name;
    EXPECT_EQ(f.spread, c.want.spread) << c.name;
    EXPECT_EQ(f.xmin, c.want.xmin) << c.name;
    EXPECT_EQ(f.xmax, c.want.xmax) << c.name;
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end())) << c.name;
  }
}

TEST(Mdian1AndXmad, MedianOfOddAndEvenCountsAndMadLeavesInputAlone) {
  std::vector<float> odd{3, 1, 2}, even{4, 1, 3, 2};
  EXPECT_EQ(mdian1(odd), 2.0f);
  EXPECT_EQ(mdian1(even), 2.5f);
  // mdian1 sorts its argument: even afterwards holds 1 2 3 4.
  EXPECT_EQ(even, (std::vector<float>{1, 2, 3, 4}));
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  // xmad takes a const array and a centre; the median of the deviations from 4 is 3.
  const std::vector<float> x{7, 1, 2, 9, 4};
  EXPECT_EQ(means.xmad(x, 4.0f), 3.0f);  // deviations 3 3 2 5 0
}

// Draws integers below distinct from the top 24 bits and halves them, so every value is a multiple
// of 0.5 and exact in float; a small distinct forces many ties.
std::vector<float> lcgValues(int n, std::uint32_t seed, int distinct) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (auto& e : v) {
    seed = seed * 1664525u + 1013904223u;
    e = static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(distinct)) * 0.5f;
  }
  return v;
}

TEST(Qcksrt, SortsLikeTheStandardSort) {
  struct Case {
    const char* name;
    std::vector<float> x;
  } cases[] = {
      {"empty", {}},
      {"one", {1.0f}},
      {"seven: insertion only", lcgValues(7, 1, 100)},
      {"eight: one partition", lcgValues(8, 2, 100)},
      {"many duplicates", lcgValues(1000, 3, 5)},
      {"random", lcgValues(5000, 4, 1 << 20)},
      {"all equal", std::vector<float>(300, 2.0f)},
  };
  std::vector<float> ascending(10000), descending(10000);
  // One loop fills ascending with 0..9999 and descending with the same values reversed.
  for (int i = 0; i < 10000; ++i) ascending[i] = descending[9999 - i] = static_cast<float>(i);
  for (auto& c : cases) {
    std::vector<float> want = c.x;
    std::sort(want.begin(), want.end());
    qcksrt(c.x);
    EXPECT_EQ(c.x, want) << c.name;
  }
  // Sorting the reversed input and then the already sorted result checks both ordered extremes
  // against one expected array.
  std::vector<float> x = descending;
  qcksrt(x);
  EXPECT_EQ(x, ascending);
  qcksrt(x);
  EXPECT_EQ(x, ascending);
}

// Bit patterns, so that NaNs and the sign of zero count.
std::vector<std::uint32_t> bitsOf(const std::vector<float>& v) {
  std::vector<std::uint32_t> bits(v.size());
  // Copies the float bytes, so equality means equal representation: two NaNs compare equal as bits
  // though not as floats, and -0 differs from +0.
  std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
  return bits;
}

// sortAscending must give the exact array qcksrt gives, including where NaNs and zeros of either
// sign end up, which float comparison alone could not check.
TEST(SortAscending, LeavesTheArrayQcksrtLeaves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> withNaN = lcgValues(200, 5, 50);
  withNaN[17] = nan;
  withNaN[150] = nan;
  std::vector<float> signedZeros = lcgValues(300, 6, 7);  // 0 among the values
  // Every third position holding 0 becomes -0, so both zeros occur among the ties.
  for (std::size_t i = 0; i < signedZeros.size(); i += 3) signedZeros[i] = signedZeros[i] == 0.0f ? -0.0f : signedZeros[i];
  std::vector<float> descending(3000);
  for (int i = 0; i < 3000; ++i) descending[static_cast<std::size_t>(i)] = static_cast<float>(3000 - i) * 0.001f;
  struct Case {
    const char* name;
    std::vector<float> x;
  } cases[] = {
      {"one", {1.5f}},
      {"a year of indices", lcgValues(60, 7, 1 << 20)},
      {"ties: five distinct values", lcgValues(1000, 8, 5)},
      {"all equal", std::vector<float>(64, 1.0f)},
      {"descending", descending},
      {"infinities", {3.0f, inf, -inf, 1.0f, inf, 0.5f, -2.0f, 7.0f, -inf}},
      {"NaNs, left to qcksrt", withNaN},
      {"zeros of both signs, left to qcksrt", signedZeros},
  };
  for (auto& c : cases) {
    std::vector<float> want = c.x;
    qcksrt(want);
    sortAscending(c.x);
    EXPECT_EQ(bitsOf(c.x), bitsOf(want)) << c.name;
  }
}

// mfsMedian must return the same bits as mfs's median, each from its own unsorted copy; the arrays
// cover one and two values, large odd and even counts, heavy ties and a NaN.
TEST(MfsMedian, IsTheMedianOfMfs) {
  std::vector<float> withNaN = lcgValues(101, 13, 40);
  withNaN[50] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<float>> arrays{
      {2.5f},
      {3.0f, 1.0f},
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1.0f},  // x + x overflows
      lcgValues(4600, 14, 1 << 20),
      lcgValues(4601, 15, 1 << 20),
      lcgValues(1000, 16, 3),
      withNaN,
  };
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    std::vector<float> sorted = arrays[a];
    std::vector<float> selected = arrays[a];
    const float want = mfs(sorted).med;
    const float got = mfsMedian(selected);
    // One-element bitsOf compares the two medians as bits, so a NaN median passes only when both
    // return the same NaN.
    EXPECT_EQ(bitsOf({got}), bitsOf({want})) << "array " << a;
  }
}

TEST(MadOfAscending, GivesTheMadOfTheSortedDeviations) {
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  // Odd and even counts, ties across the median, values on one side only,
  // and medians that are no value of the array.
  const std::vector<std::vector<float>> arrays{
      {2.0f},
      {1.0f, 4.0f},
      {1, 2, 3, 4, 5, 6, 100},
      {2, 2, 9, 2, 1, 2, 5},
      {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 7.0f},
      lcgValues(61, 9, 1 << 20),
      lcgValues(60, 10, 1 << 20),
      lcgValues(200, 11, 4),
      lcgValues(201, 12, 3),
  };
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    std::vector<float> x = arrays[a];
    sortAscending(x);
    std::vector<float> scratch = x;
    const float med = mdian1(scratch);
    // At the two ends every deviation lies on one side of the centre; the median + 0.3 centre
    // shifts the split between values below and above.
    for (const float centre : {med, x.front(), x.back(), med + 0.3f}) {
      EXPECT_EQ(madOfAscending(x, centre), means.xmad(x, centre)) << "array " << a << " centre " << centre;
    }
  }
}

TEST(Qcksrt, PivotSequenceRestartsAtZero) {
  // fx: 1663, 6056, 3729 (mod(211 fx + 1663, 7875) from 0); offsets
  // trunc(100 fx / 7875) for a partition of 100 elements.
  float fx = 0.0f;
  // Each call reads and replaces fx, so these calls must run in this order from fx = 0.
  EXPECT_EQ(qcksrtPivotOffset(100, fx), 21);
  EXPECT_EQ(fx, 1663.0f);
  EXPECT_EQ(qcksrtPivotOffset(100, fx), 76);
  EXPECT_EQ(fx, 6056.0f);
  EXPECT_EQ(qcksrtPivotOffset(100, fx), 47);
  EXPECT_EQ(fx, 3729.0f);
}

// A small year-by-series matrix, missing everywhere but the given rows.
YearMatrix matrixOf(const std::vector<std::vector<float>>& rows, int cols) {
  // Two spare rows past the given ones stay wholly missing, as do the entries past each given
  // row's length.
  YearMatrix m(static_cast<int>(rows.size()) + 2, cols, kMissingValue);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) m(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
  return m;
}

// Holds robsum's per-year outputs; the four weight-summary columns start at -1, so a year left
// unfilled stands apart from any weight in [0, 1].
struct RobsumRun {
  std::vector<float> mean, sd, ratio, stat[4];
  std::vector<int> count;
  explicit RobsumRun(int n) : mean(n), sd(n), ratio(n), count(n) {
    for (auto& s : stat) s.assign(static_cast<std::size_t>(n), -1.0f);
  }
  RobsumOutputs outputs() {
    // The four stat vectors become weightSummary in order, read below as minimum, lower fourth,
    // median and upper fourth.
    return {.mean = mean, .sd = sd, .count = count, .ratio = ratio,
            .weightSummary = {stat[0], stat[1], stat[2], stat[3]}};
  }
};

TEST(Robsum, AveragesEachYearOverThePresentValues) {
  const float M = kMissingValue;
  const std::vector<std::vector<float>> rows{
      {3, M, 1, 4, 1, 5},                    // five values
      {1, 2, 3, 4, 5, 6, 100},               // an outlier
      {M, M, 2.5f, M},                       // one value
      {2, 2, 9, 2, 1, 2, 5},                 // MAD 0
      {0.75f, 1, 1.25f, 0.5f, 2.5f, 1, 0.25f, 1.5f},
  };
  const YearMatrix x = matrixOf(rows, 9);
  const YearMatrix before = x;
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  RobsumRun run(5);
  means.robsum(x, 5, 9, {.choice = MeanChoice::kBiweight, .firstYear = 1700}, run.outputs());

  // robsum must leave its matrix as it was, although biwgt sorts the values it averages.
  for (int c = 0; c < x.cols(); ++c) EXPECT_TRUE(std::ranges::equal(x.column(c), before.column(c))) << "x unchanged";
  // Counts leave out missing values: five of six in year 0, one of four in year 2, all eight in
  // year 4.
  EXPECT_EQ(run.count, (std::vector<int>{5, 7, 1, 7, 8}));
  EXPECT_EQ(run.mean[0], 3.0f);
  EXPECT_EQ(run.sd[0], 3.0f);
  EXPECT_EQ(run.mean[2], 2.5f);
  EXPECT_EQ(run.sd[2], 0.0f);
  EXPECT_EQ(run.mean[3], 2.0f);
  EXPECT_EQ(run.sd[3], 0.0f);
  const Biweight outlier = biweightOracle(rows[1], kBiwgtTuning, kBiwgtTuning, kBiwgtSteps);
  EXPECT_LE(relError(run.mean[1], outlier.loc), kBiwgtRelTolerance);
  EXPECT_EQ(run.stat[0][1], 0.0f) << "the outlier's weight is the minimum";
  // Years answered without weighting report all four summaries as 1.
  for (int y : {0, 2, 3})
    for (int k = 0; k < 4; ++k) EXPECT_EQ(run.stat[k][y], 1.0f) << "year " << y << " summary " << k;
  // Eight weights: min, lower fourth, median, upper fourth of the oracle's.
  const Biweight eight = biweightOracle(rows[4], kBiwgtTuning, kBiwgtTuning, kBiwgtSteps);
  std::vector<double> w = eight.weights;
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(run.stat[0][4], w[0], kBiwgtRelTolerance);
  // Eight weights give the mfs fourths: median depth 4 and fourth depth 2.5. So the lower fourth
  // averages the second and third smallest, the median the fourth and fifth, and the upper fourth
  // the sixth and seventh.
  EXPECT_NEAR(run.stat[1][4], (w[2] + w[1]) / 2, kBiwgtRelTolerance);
  EXPECT_NEAR(run.stat[2][4], (w[4] + w[3]) / 2, kBiwgtRelTolerance);
  EXPECT_NEAR(run.stat[3][4], (w[5] + w[6]) / 2, kBiwgtRelTolerance);
  // A run that does not stop writes nothing to the console.
  EXPECT_TRUE(console.output().empty());
}

TEST(Robsum, ArithmeticYearsWeighEveryValueOne) {
  const YearMatrix x = matrixOf({{1, 2, 3, 4, 5, 6, 100}}, 7);
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  RobsumRun run(1);
  means.robsum(x, 1, 7, {.choice = MeanChoice::kArithmetic}, run.outputs());
  // (1 + 2 + 3 + 4 + 5 + 6 + 100) / 7 = 121 / 7: in arithmetic mode the outlier keeps its full
  // weight.
  EXPECT_FLOAT_EQ(run.mean[0], 121.0f / 7.0f);
  EXPECT_EQ(run.ratio[0], 1.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(run.stat[k][0], 1.0f);
}

TEST(Robsum, FillsAChronologyAndTreatsNaNAsPresent) {
  const YearMatrix x = matrixOf({{1, 2, 3}, {std::numeric_limits<float>::quiet_NaN(), 4, kMissingValue}}, 3);
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  Chronology chronology(10);
  means.robsum(x, 2, 3, {.choice = MeanChoice::kArithmetic}, chronology);
  // Year 0 of {1, 2, 3} has mean 2, and column 1 holds 1, the sd the arithmetic case in
  // TableOfYears gives for the same values.
  EXPECT_EQ(chronology.values(0, 0), 2.0f);
  EXPECT_EQ(chronology.values(0, 1), 1.0f);
  EXPECT_EQ(chronology.sampleDepth[0], 3);
  // Year 1 counts the NaN but not the missing value, giving a depth of 2.
  EXPECT_EQ(chronology.sampleDepth[1], 2);
  // Once counted, the NaN carries into the mean.
  EXPECT_TRUE(std::isnan(chronology.values(1, 0)));
}

TEST(Robsum, AYearThatNoSeriesCoversStopsTheRunNamingTheYear) {
  // Two series with a hole between them: 1700-1701 and 1703.
  const float M = kMissingValue;
  const YearMatrix x = matrixOf({{1, M}, {1.5f, M}, {M, M}, {M, 2}}, 2);
  // One empty answer serves the pause after the gap message; answersLeft of 0 afterwards shows
  // that the pause came before the throw.
  ScriptedConsole console({""});
  RobustMeans means(smallLimits(), console);
  RobsumRun run(4);
  try {
    means.robsum(x, 4, 2, {.choice = MeanChoice::kBiweight, .firstYear = 1700}, run.outputs());
    FAIL() << "a year without data must stop the run";
  } catch (const ProgramStop& stop) {
    // A stop ends with status 0 and writes nothing further.
    EXPECT_EQ(stop.status(), kExitAbnormal);
    EXPECT_TRUE(stop.message().empty()) << stop.message();
  }
  EXPECT_EQ(console.output(),
            " No series has a value in year 1702: the data set has a gap between series.\n"
            "fatal error in biwgt: n is zero or negative\n");
  EXPECT_EQ(console.answersLeft(), 0u) << "the stop comes after the pause";
  // robsum has written count 0 and mean kMissingValue for the gap year before stopping.
  EXPECT_EQ(run.count[2], 0);
  EXPECT_EQ(run.mean[2], kMissingValue);
}

TEST(Robsum, TooManySeriesStopWithTheLimitMessage) {
  // All 3001 series have a value in both years, one more than smallLimits allows in a year.
  const YearMatrix x(2, 3001, 1.0f);
  ScriptedConsole console;
  RobustMeans means(smallLimits(), console);
  RobsumRun run(2);
  try {
    means.robsum(x, 2, 3001, {}, run.outputs());
    FAIL() << "too many series must stop the run";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kExitAbnormal);
    EXPECT_TRUE(stop.message().empty()) << "the console lines are the whole message: " << stop.message();
  }
  EXPECT_EQ(console.output(),
            "\n"
            " Error in Sbr ROBSUM: Max number of series exceeded\n"
            " Maximum allowed:  3000     Number sent:  3001\n"
            " *** Enlarge parameter MAXNUM in Sbr ROBSUM and try again! ***\n");
}

// The batch profile allows twice the values per year; the single profile gives the same 3000 and
// 9000 that smallLimits uses.
TEST(RobustMeansLimits, FollowTheProgram) {
  EXPECT_EQ(robustMeansLimits(batchProfile()).maxValuesPerYear, 6000);
  EXPECT_EQ(robustMeansLimits(singleProfile()).maxValuesPerYear, 3000);
  EXPECT_EQ(robustMeansLimits(singleProfile()).maxSeriesLength, 9000);
}

}  // namespace
}  // namespace tolv

/*
 * Tests CurveFitter::curvefits, which takes a curve option code, writes the fitted curve into crv
 * and returns the code actually used. The returned code can be a fallback, such as a line or the
 * mean, and the last exponential parameters stay readable through lastParams. Expected curves come
 * from independent sources: the free trend function, a single-precision mean, and separate
 * SmoothingSpline and SuperSmoother instances with their own console. Further tests cover the
 * classification of option codes, end-rise flattening, the empty and one-value cases of trend and
 * xmean, and finiteness on every series of a real Tucson file.
 */
#include "fitting/growth_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/curve_option.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

// Prefilled into crv so a test can tell which elements a call wrote.
constexpr float kCallerValue = -7.5f;  // what untouched output keeps

// Evaluates f at t = 1..n into x[t-1], so ring 1 corresponds to t = 1.
std::vector<float> generate(int n, double (*f)(int t)) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int t = 1; t <= n; ++t) x[static_cast<std::size_t>(t - 1)] = static_cast<float>(f(t));
  return x;
}

// With b = 0.02, a = 2 and k = 0.5, these are the parameters the first exponential test expects to
// recover.
double exactExponential(int t) { return 2.0 * std::exp(-0.02 * t) + 0.5; }
// Trend of +0.01 per ring with a small sine ripple, so the series rises overall.
double risingWithNoise(int t) { return 1.0 + 0.01 * t + 0.05 * std::sin(1.3 * t); }
double fallingLine(int t) { return 3.0 - 0.01 * t + 0.05 * std::sin(1.3 * t); }
double shortExponential(int t) { return 1.5 * std::exp(-0.05 * t) + 0.2; }
// Falls below zero over its last twenty values: the end mean is negative.
double fallingBelowZero(int t) { return 2.0 * std::exp(-0.03 * t) - 0.25; }

// The line trend writes over x. The tests compare line fallbacks to it exactly.
std::vector<float> lineThrough(const std::vector<float>& x) {
  std::vector<float> crv(x.size());
  trend(x, crv);
  return crv;
}

// Sums in single precision and divides once, giving every element the same value. Empty x would
// divide by zero, so callers pass non-empty series.
std::vector<float> meanOf(const std::vector<float>& x) {
  float sum = 0.0f;
  for (float v : x) sum += v;
  return std::vector<float>(x.size(), sum / static_cast<float>(x.size()));
}

class GrowthCurvesTest : public ::testing::Test {
 protected:
  ScriptedConsole console_;
  // console_ is declared before fitter_, so it is built before the fitter receives a reference to
  // it.
  CurveFitter fitter_{batchProfile(), console_};
  ScriptedConsole oracleConsole_;
  // The oracle spline writes to its own console, which keeps console_ limited to the fitter's
  // messages.
  SmoothingSpline oracleSplines_{batchProfile(), oracleConsole_};
};

// Tolerances of the exponential: the search stops once its step is at most
// 5e-7, so b is within ~1e-6 of the least-squares optimum; a and k are those
// of the trial b + h, and their error scales with the step (~1e-4 here).
TEST_F(GrowthCurvesTest, NegativeExponentialRecoversAnExactExponential) {
  const std::vector<float> x = generate(100, exactExponential);
  std::vector<float> crv(x.size());
  // The requested code comes back unchanged when the exponential is kept.
  EXPECT_EQ(fitter_.curvefits(x, crv, kCurveNegExp, {}), kCurveNegExp);
  const NegExpParams& par = fitter_.lastParams();
  EXPECT_NEAR(par[kParB], 0.02f, 1e-5f);
  EXPECT_NEAR(par[kParA], 2.0f, 1e-3f);
  EXPECT_NEAR(par[kParK], 0.5f, 1e-3f);
  // Doubling from 0.0005 four times and halving fourteen times: 18 passes
  // (an independent double-precision transcription of the search agrees).
  EXPECT_EQ(par[kParPasses], 18.0f);
  double sum = 0.0;
  for (float v : x) sum += v;
  // kParSum carries the sum of the data, which is checked against a double-precision sum.
  EXPECT_NEAR(par[kParSum], sum, 1e-4);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(crv[i], x[i], 2e-4f) << "ring " << i + 1;
  // A successful fit writes nothing to the console.
  EXPECT_TRUE(console_.output().empty());
}

// One table for the fallbacks and the codes written back.
TEST_F(GrowthCurvesTest, FallbacksAndWrittenBackCodes) {
  enum class Expect { kExponential, kLine, kMean, kUntouched };
  struct Case {
    const char* name;
    int n;
    double (*series)(int);
    CurveOption code;
    CurveOption codeAfter;
    Expect curve;
    const char* console;
  };
  // codeAfter is the code written back. Code 1 on the rising series ends as 3, a line, while code
  // 2 on the same series ends as 6, the mean. Series of fewer than 20 values also fall back to a
  // line.
  const Case cases[] = {
      {"19 values cannot take an exponential", 19, shortExponential, 1, 3, Expect::kLine,
       ">> sbr curve:  only 19 values, no exponential curve fit\n"},
      {"20 values can", 20, shortExponential, 1, 1, Expect::kExponential, ""},
      {"rising series, code 1: b set to 0, any line", 120, risingWithNoise, 1, 3, Expect::kLine, ""},
      {"rising series, code 2: the mean", 120, risingWithNoise, 2, 6, Expect::kMean, ""},
      {"falling line, code 2: k below 0, the falling line", 120, fallingLine, 2, 4, Expect::kLine, ""},
      {"exponential, code 2 keeps it", 100, exactExponential, 2, 2, Expect::kExponential, ""},
      {"end mean below zero: a line, not a curve of NaNs", 100, fallingBelowZero, 1, 3,
       Expect::kLine, ""},
      {"code 3 on a rising series", 120, risingWithNoise, 3, 3, Expect::kLine, ""},
      {"code 4 on a falling series keeps the line", 120, fallingLine, 4, 4, Expect::kLine, ""},
      {"code 4 on a rising series: the mean", 120, risingWithNoise, 4, 6, Expect::kMean, ""},
      {"code 6", 120, fallingLine, 6, 6, Expect::kMean, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture console accumulates output across cases, so it is cleared before each one.
    console_.clearOutput();
    const std::vector<float> x = generate(c.n, c.series);
    std::vector<float> crv(x.size(), kCallerValue);
    EXPECT_EQ(fitter_.curvefits(x, crv, c.code, {}), c.codeAfter);
    EXPECT_EQ(console_.output(), c.console);
    switch (c.curve) {
      case Expect::kExponential:
        EXPECT_GT(fitter_.lastParams()[kParB], 1e-6f);
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(crv[i], x[i], 1e-3f);
        break;
      case Expect::kLine:
        EXPECT_EQ(crv, lineThrough(x));
        break;
      case Expect::kMean:
        EXPECT_EQ(crv, meanOf(x));
        break;
      case Expect::kUntouched:
        break;
    }
    // A fallback line keeps its slope and intercept in the parameters.
    if (c.code <= kCurveNegExpNonRising && c.curve != Expect::kExponential) {
      std::vector<float> line(x.size());
      const TrendLine expected = trend(x, line);
      EXPECT_EQ(fitter_.lastParams()[kParSlope], expected.slope);
      // The intercept is stored in the kParK slot.
      EXPECT_EQ(fitter_.lastParams()[kParK], expected.intercept);
    }
  }
}

TEST_F(GrowthCurvesTest, CodesThatNameNoCurveLeaveTheOutputAlone) {
  const std::vector<float> x = generate(60, exactExponential);
  for (CurveOption code : {0, 5, 7, 9, -1, -2, -3, -4, -6, -7, -8, -9}) {
    std::vector<float> fitted(x.size());
    (void)fitter_.curvefits(x, fitted, kCurveNegExp, {});
    ASSERT_NE(fitter_.lastParams()[kParB], 0.0f);
    std::vector<float> crv(x.size(), kCallerValue);
    // A code naming no curve is returned as given, and crv keeps the sentinel.
    EXPECT_EQ(fitter_.curvefits(x, crv, code, {}), code);
    EXPECT_EQ(crv, std::vector<float>(x.size(), kCallerValue)) << "code " << code;
    EXPECT_EQ(fitter_.lastParams(), NegExpParams{}) << "cleared by every call, code " << code;
  }
}

TEST_F(GrowthCurvesTest, FailedExponentialMarksFirstValueAndDecay) {
  const std::vector<float> x = generate(12, shortExponential);
  std::vector<float> crv(x.size(), kCallerValue);
  // Every slot is set to 3, so the test can show that only kParB is changed.
  NegExpParams par{};
  par.fill(3.0f);
  // Twelve values is below the 20 an exponential needs, so curve reports failure.
  EXPECT_FALSE(curve(x, crv, par, console_));
  // Only the first output value carries the fail mark.
  EXPECT_EQ(crv[0], kCurveFailMark);
  EXPECT_EQ(crv[1], kCallerValue);
  EXPECT_EQ(par[kParB], kCurveFailMark);
  EXPECT_EQ(par[kParA], 3.0f) << "the rest of par is left as it was";
  EXPECT_EQ(console_.output(), ">> sbr curve:  only 12 values, no exponential curve fit\n");
}

TEST_F(GrowthCurvesTest, SplineCodesUseYearsOrPercentagesOfTheLength) {
  struct Case {
    CurveOption code;
    int n;
    int years;  // the wavelength spline1 gets
  };
  const Case cases[] = {
      {-50, 41, 20},   // trunc(0.5 * 41)
      {-10, 80, 8},    // 8 is spline1's code for 20 years
      {-15, 60, 9},    // 9 is spline1's growing wavelength
      {-66, 200, 132}, // the engine's oscillation fallback
      {-67, 84, 56},
      {25, 90, 25},
      {10, 30, 10},
  };
  // For each code, the wavelength mapping is checked, and the fitter's curve must match spline1
  // called with that wavelength exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(splineWavelengthYears(c.code, c.n), c.years) << "code " << c.code;
    const std::vector<float> x = generate(c.n, risingWithNoise);
    std::vector<float> crv(x.size());
    std::vector<float> expected(x.size());
    EXPECT_EQ(fitter_.curvefits(x, crv, c.code, {}), c.code);
    oracleSplines_.spline1(x, expected, c.years);
    EXPECT_EQ(crv, expected) << "code " << c.code;
  }
  // The special meanings reach the percentage codes.
  const std::vector<float> x = generate(80, risingWithNoise);
  std::vector<float> crv(x.size());
  std::vector<float> twentyYears(x.size());
  (void)fitter_.curvefits(x, crv, -10, {});
  oracleSplines_.spline(x, twentyYears, 20);
  EXPECT_EQ(crv, twentyYears);
}

TEST(CurveOptionTest, ClassifiesEveryCode) {
  struct Case {
    CurveOption code;
    CurveKind kind;
  };
  const Case cases[] = {
      {1, CurveKind::kNegativeExponential}, {2, CurveKind::kNegExpNonRising},
      {3, CurveKind::kLine},                {4, CurveKind::kNonRisingLine},
      {6, CurveKind::kMean},                {-5, CurveKind::kSuperSmoother},
      {8, CurveKind::kAgeDependentSpline},  {9, CurveKind::kMedianSegmentSpline},
      {0, CurveKind::kRawData},             {-2, CurveKind::kRegionalCurve},
      {10, CurveKind::kSplineYears},        {300, CurveKind::kSplineYears},
      {-10, CurveKind::kSplinePercent},     {-66, CurveKind::kSplinePercent},
      {5, CurveKind::kNoCurve},             {7, CurveKind::kNoCurve},
      {-1, CurveKind::kNoCurve},            {-9, CurveKind::kNoCurve},
  };
  // Positive codes from 10 up, and negative percentage codes, map to spline kinds. Unlisted small
  // codes map to kNoCurve.
  for (const Case& c : cases) EXPECT_EQ(classifyCurveOption(c.code), c.kind) << "code " << c.code;
}

TEST(FlattenRisingEnd, TheRisingEndTakesTheTurningValue) {
  struct Case {
    std::vector<float> curve;
    int rises;
    std::vector<float> flattened;
  };
  // Any comparison with NaN is false, so a NaN stops the backward scan for rises.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{5, 4, 3, 2, 3, 4, 5, 6, 7}, 5, {5, 4, 3, 2, 2, 2, 2, 2, 2}},
      {{5, 4, 3, 2, 1}, 0, {5, 4, 3, 2, 1}},
      {{1, 2, 3, 3, 4}, 1, {1, 2, 3, 3, 3}},  // an equal pair is no rise
      {{1, 2, 3, 4}, 3, {1, 1, 1, 1}},        // rises over its whole length
      {{3, nan, 1, 2}, 1, {3, nan, 1, 1}},    // a NaN comparison is no rise
      {{4}, 0, {4}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<float> curve = c.curve;
    EXPECT_EQ(flattenRisingEnd(curve), c.rises);
    ASSERT_EQ(curve.size(), c.flattened.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
      // NaN never equals itself, so NaN positions are checked with isnan.
      if (std::isnan(c.flattened[i])) {
        EXPECT_TRUE(std::isnan(curve[i]));
      } else {
        EXPECT_EQ(curve[i], c.flattened[i]) << "element " << i;
      }
    }
  }
}

// Falls for 150 rings, then rises steeply: the age-dependent spline ends rising.
double endRising(int t) {
  // The two pieces meet at t = 150, because 2 * exp(-0.015 * 150) = 2 * exp(-2.25).
  return t <= 150 ? 2.0 * std::exp(-0.015 * t) + 0.4 : 2.0 * std::exp(-2.25) + 0.4 + 0.03 * (t - 150);
}

TEST_F(GrowthCurvesTest, AgeDependentSplineFlattensItsRisingEndOnRequest) {
  const std::vector<float> x = generate(200, endRising);
  std::vector<int> wavelengths(x.size());
  // Per-ring wavelengths for 200 rings with stiffness 50, the same stiffness passed to the fitter
  // below as ageStiffness.
  lsmake(200, 50, wavelengths);
  std::vector<float> firstSpline(x.size());
  oracleSplines_.spline2(x, firstSpline, wavelengths);
  std::vector<float> flattened = firstSpline;
  const int rises = flattenRisingEnd(flattened);
  ASSERT_GT(rises, 0);
  std::vector<float> expected(x.size());
  // Expected no-rise curve: a second spline2 pass over the first spline after its rising end has
  // been flattened.
  oracleSplines_.spline2(flattened, expected, wavelengths);

  std::vector<float> plain(x.size());
  std::vector<float> noRise(x.size());
  // The age-dependent spline returns code 8 whether or not the end rise is flattened.
  EXPECT_EQ(fitter_.curvefits(x, plain, kCurveAgeDependentSpline, {.ageStiffness = 50}), 8);
  EXPECT_EQ(plain, firstSpline);
  EXPECT_EQ(fitter_.curvefits(x, noRise, kCurveAgeDependentSpline,
                              {.ageStiffness = 50, .noEndRise = true}),
            8);
  EXPECT_EQ(noRise, expected);
  // Over the last rises rings, the flattened fit climbs less than the plain fit.
  EXPECT_LT(noRise.back() - noRise[noRise.size() - 1 - static_cast<std::size_t>(rises)],
            plain.back() - plain[plain.size() - 1 - static_cast<std::size_t>(rises)]);

  // A falling end is left as the first spline gave it.
  const std::vector<float> falling = generate(200, exactExponential);
  std::vector<float> fallingPlain(falling.size());
  std::vector<float> fallingNoRise(falling.size());
  (void)fitter_.curvefits(falling, fallingPlain, kCurveAgeDependentSpline, {});
  (void)fitter_.curvefits(falling, fallingNoRise, kCurveAgeDependentSpline, {.noEndRise = true});
  // With no rising end to flatten, noEndRise gives the same curve as a plain fit.
  EXPECT_EQ(fallingNoRise, fallingPlain);

  // A curve that rises over its whole length becomes the horizontal line at
  // its first value.
  const std::vector<float> rising = generate(100, risingWithNoise);
  std::vector<float> risingPlain(rising.size());
  std::vector<float> risingNoRise(rising.size());
  (void)fitter_.curvefits(rising, risingPlain, kCurveAgeDependentSpline, {.ageStiffness = 200});
  std::vector<float> scan = risingPlain;
  // 99 rises over 100 values means the fitted curve never falls.
  ASSERT_EQ(flattenRisingEnd(scan), 99) << "the fixture rises throughout";
  (void)fitter_.curvefits(rising, risingNoRise, kCurveAgeDependentSpline,
                          {.ageStiffness = 200, .noEndRise = true});
  // The test expects flattening a wholly rising curve to give a constant at its first value, and
  // that constant to pass unchanged through the second spline.
  EXPECT_EQ(risingNoRise, std::vector<float>(rising.size(), risingPlain[0]));
}

TEST_F(GrowthCurvesTest, SuperSmootherSpanDependsOnTheSeriesLength) {
  // The oracle is sized by the profile's year limit, matching the fitter's profile.
  SuperSmoother oracle(batchProfile().limits.maxYears);
  for (int n : {39, 40}) {
    const std::vector<float> x = generate(n, fallingLine);
    std::vector<float> crv(x.size());
    std::vector<float> expected(x.size());
    EXPECT_EQ(fitter_.curvefits(x, crv, kCurveSuperSmoother, {.alpha = 5.0f}), -5);
    // Series shorter than 40 are smoothed with span 0.3, and longer ones with span 0.0, with the
    // same alpha of 5.
    oracle.smoothSeries(x, n < 40 ? 0.3f : 0.0f, 5.0f, expected);
    EXPECT_EQ(crv, expected) << "n " << n;
  }
  // A curve longer than the data continues the series at its last smoothed
  // value: a constant series stays constant over all nfull points.
  const std::vector<float> flat(50, 2.5f);
  // crv is 70 long against 50 data values, so 20 points lie beyond the data.
  std::vector<float> crv(70, kCallerValue);
  (void)fitter_.curvefits(flat, crv, kCurveSuperSmoother, {});
  for (float v : crv) EXPECT_NEAR(v, 2.5f, 1e-6f);
}

TEST(TrendAndMean, LeastSquaresLineAndItsDegenerateLengths) {
  const std::vector<float> x{2.0f, 4.0f, 6.0f, 8.0f};
  std::vector<float> crv(6);
  // At t = 1..4 the values 2, 4, 6, 8 give slope 2 and intercept 0, so t = 6 lands at 12.
  const TrendLine line = trend(x, crv);
  EXPECT_FLOAT_EQ(line.slope, 2.0f);
  EXPECT_NEAR(line.intercept, 0.0f, 1e-6f);
  EXPECT_NEAR(crv[5], 12.0f, 1e-5f) << "the line continues over nfull";

  const std::vector<float> one{3.5f};
  std::vector<float> crvOne(3, kCallerValue);
  // A single value gives slope 0, and every output element takes that value.
  const TrendLine single = trend(one, crvOne);
  EXPECT_EQ(single.slope, 0.0f);
  EXPECT_EQ(crvOne, std::vector<float>(3, 3.5f));

  std::vector<float> crvNone(2, kCallerValue);
  // Empty data gives slope 0 and fills crv with zeros.
  const TrendLine none = trend(std::span<const float>{}, crvNone);
  EXPECT_EQ(none.slope, 0.0f);
  EXPECT_EQ(crvNone, std::vector<float>(2, 0.0f));

  ScriptedConsole console;
  std::vector<float> means(5);
  // (2 + 4 + 6 + 8) / 4 = 5, written to all five outputs.
  EXPECT_EQ(xmean(x, means, batchProfile(), console), 5.0f);
  EXPECT_EQ(means, std::vector<float>(5, 5.0f));
}

TEST(TrendAndMean, MeanOfNothingStopsAfterMessageAndPause) {
  struct Case {
    const ProgramProfile* profile;
    const char* expected;
  };
  // The message's capitalization depends on the profile.
  const Case cases[] = {{&batchProfile(), "\n Error in xmean: n=0\n"},
                        {&singleProfile(), "\n error in xmean: n=0\n"}};
  for (const Case& c : cases) {
    // One scripted answer is there for the pause after the message to read.
    ScriptedConsole console({"anything"});
    std::vector<float> crv(3, kCallerValue);
    EXPECT_THROW(xmean(std::span<const float>{}, crv, *c.profile, console), ProgramStop);
    EXPECT_EQ(console.output(), c.expected);
    EXPECT_EQ(console.answersLeft(), 0u) << "the pause reads one line";
  }
}

// Series of a Tucson ring-width file: 8-character identifier, decade year in
// columns 9-12, values in 6-column fields; 999 or -9999 ends a series.
// The series of a Tucson file keyed by identifier, as the file holds
// them (whole hundredths of a millimetre).
std::map<std::string, std::vector<float>> readTucsonSeries(const std::string& path) {
  std::map<std::string, std::vector<float>> series;
  for (const auto& s : testing::readTucsonFile(path)) {
    // operator[] creates an empty series the first time an id appears. Later records with the same
    // id append to it.
    auto& raw = series[s.id];
    // For example, a value of 1.234 mm becomes 123.
    for (float mm : s.values) raw.push_back(std::round(mm * 100.0f));
  }
  return series;
}

TEST(GrowthCurvesOnRealData, EveryCurveOfEverySeriesOfNm046IsFinite) {
  const auto series = readTucsonSeries(std::string(TOLV_TEST_DATA_DIR) + "/nm046.rwl");
  // The file holds eight series. Ids keep their padding to eight characters, as in "644081  ".
  ASSERT_EQ(series.size(), 8u);
  ASSERT_TRUE(series.count("644081  "));
  EXPECT_EQ(series.at("644081  ").size(), 84u);
  ScriptedConsole console;
  CurveFitter fitter(batchProfile(), console);
  struct Fit {
    CurveOption code;
    CurveFitOptions options;
  };
  // Every curving code at least once, including alpha 0 for the super smoother and several spline
  // wavelengths.
  const Fit fits[] = {
      {1, {}}, {2, {}}, {3, {}}, {4, {}}, {6, {}}, {-5, {.alpha = 7.0f}}, {-5, {.alpha = 0.0f}},
      {8, {}}, {8, {.noEndRise = true}}, {8, {.ageStiffness = 20, .noEndRise = true}},
      {10, {}}, {20, {}}, {100, {}}, {-10, {}}, {-15, {}}, {-67, {}}, {-66, {}},
  };
  for (const auto& [id, x] : series) {
    std::vector<float> crv(x.size());
    for (const Fit& fit : fits) {
      // The sentinel is refilled before each fit, so leftovers from the previous fit cannot hide
      // unwritten elements.
      std::fill(crv.begin(), crv.end(), kCallerValue);
      const CurveOption after = fitter.curvefits(x, crv, fit.code, fit.options);
      // No fit on this file falls back to code 0.
      EXPECT_NE(after, 0);
      for (std::size_t i = 0; i < crv.size(); ++i) {
        // ASSERT ends the test at the first non-finite value, with the series, code and ring in
        // the message.
        ASSERT_TRUE(std::isfinite(crv[i]))
            << "series " << id << " code " << fit.code << " ring " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace tolv

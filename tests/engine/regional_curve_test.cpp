#include "engine/regional_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/text_helpers.h"
#include "fitting/growth_curves.h"
#include "fitting/log_regression_fit.h"
#include "fitting/lowess.h"
#include "fitting/running_median.h"
#include "fitting/simplex_fit.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

// A small data set held as the engine holds one: series-aligned values
// and the year table.
struct SmallSet {
  explicit SmallSet(int rows = 400, int cols = 60) : values(rows, cols, kMissingValue), years(cols) {}

  // Adds a series whose ring k (1-based) has the value v(k).
  void add(int length, const std::function<float(int)>& v, std::string id = "") {
    const int i = count++;
    for (int k = 1; k <= length; ++k) values(k - 1, i) = v(k);
    years[i] = {1800, 1800 + length - 1, length};
    ids.push_back(id.empty() ? "S" + std::to_string(i + 1) : id);
  }
  RegionalCurveSeries series(std::span<const int> pith = {}, bool pithFlag = false) const {
    return {&years, ids, count, pith, pithFlag};
  }

  YearMatrix values;
  YearTable years;
  std::vector<std::string> ids;
  int count = 0;
};

// The builder with a console that answers every pause.
struct Builder {
  explicit Builder(const ProgramProfile& profile = batchProfile())
      : console(std::vector<std::string>(20, "")), rc(profile, console) {}
  ScriptedConsole console;
  RegionalCurveBuilder rc;
};

ProgramProfile withMaxYears(int maxYears) {
  ProgramProfile p = batchProfile();
  p.limits.maxYears = maxYears;
  return p;
}

double sumOfSquares(std::span<const float> curve, std::span<const float> fit, int from, int to) {
  double s = 0.0;
  for (int a = from; a < to; ++a) {
    if (curve[static_cast<std::size_t>(a)] == kMissingValue) continue;
    const double d = static_cast<double>(curve[static_cast<std::size_t>(a)]) - fit[static_cast<std::size_t>(a)];
    s += d * d;
  }
  return s;
}

// ---- The curve by biological age -------------------------------------

// Three series of 100, 150 and 200 rings, series s holding s + ring/1000.
SmallSet threeSeries() {
  SmallSet set;
  for (int s = 1; s <= 3; ++s) {
    set.add(50 + 50 * s, [s](int k) { return static_cast<float>(s) + static_cast<float>(k) / 1000.0f; });
  }
  return set;
}

TEST(RegionalCurve, AveragesEachAgeOverTheSeriesThatReachIt) {
  const SmallSet set = threeSeries();
  Builder b;
  ASSERT_EQ(b.rc.alignSeries(set.series()), 0);
  RegionalCurveSettings settings{.option = kRcMean};
  const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
  EXPECT_EQ(rc.nage, 200);
  EXPECT_EQ(rc.minpith, 0);
  EXPECT_EQ(rc.fittedAges, 200);
  auto v = [&](int s, int k) { return set.values(k - 1, s); };
  EXPECT_EQ(rc.curve[49], (v(0, 50) + v(1, 50) + v(2, 50)) / 3.0f);   // age 50: three series
  EXPECT_EQ(rc.curve[119], (v(1, 120) + v(2, 120)) / 2.0f);           // age 120: two
  EXPECT_EQ(rc.curve[179], v(2, 180));                                 // age 180: one
  EXPECT_EQ(rc.curve[200], kMissingValue);
  EXPECT_EQ(rc.fit[200], kMissingValue);
  // Code 6: the mean of the 200 ages at every age.
  float sum = 0.0f;
  for (int a = 0; a < 200; ++a) sum += rc.curve[static_cast<std::size_t>(a)];
  EXPECT_EQ(rc.fit[0], sum / 200.0f);
  EXPECT_EQ(rc.fit[199], rc.fit[0]);
  EXPECT_EQ(rc.coef[kRcCoefD], rc.fit[0]);
}

TEST(RegionalCurve, PithOffsetsInUseShiftTheAgesAndTheFitStartsAfterTheSmallest) {
  const SmallSet set = threeSeries();
  const std::vector<int> pith = {10, 3, 25};
  struct Case {
    bool pithFlag;
    int nage, minpith;
  } cases[] = {{true, 225, 3}, {false, 200, 0}};  // without the flag the offsets are not in use
  for (const Case& c : cases) {
    Builder b;
    b.rc.alignSeries(set.series(pith, c.pithFlag));
    RegionalCurveSettings settings{.option = kRcLine};
    const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
    EXPECT_EQ(rc.nage, c.nage) << c.pithFlag;
    EXPECT_EQ(rc.minpith, c.minpith) << c.pithFlag;
    EXPECT_EQ(rc.fittedAges, c.nage - c.minpith) << c.pithFlag;
    for (int a = 1; a <= c.minpith; ++a) {
      EXPECT_EQ(rc.curve[static_cast<std::size_t>(a - 1)], kMissingValue) << a;
      EXPECT_EQ(rc.fit[static_cast<std::size_t>(a - 1)], kMissingValue) << a;
    }
    for (int a = c.minpith + 1; a <= c.nage; ++a) EXPECT_NE(rc.fit[static_cast<std::size_t>(a - 1)], kMissingValue) << a;
    EXPECT_EQ(b.rc.pithOffset(2), c.pithFlag ? 25 : 0);
  }
  // With the flag: age 4 is ring 1 of the second series alone, age 11
  // ring 1 of the first with ring 8 of the second, age 225 the last ring
  // of the third.
  Builder b;
  b.rc.alignSeries(set.series(pith, true));
  RegionalCurveSettings settings{.option = kRcLine};
  const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
  EXPECT_EQ(rc.curve[3], set.values(0, 1));
  EXPECT_EQ(rc.curve[10], (set.values(0, 0) + set.values(7, 1)) / 2.0f);
  EXPECT_EQ(rc.curve[224], set.values(199, 2));
  // The line is fitted from age minpith + 1 = 4 (t = 1) on.
  std::vector<float> line(222);
  const TrendLine t = trend(std::span<const float>(rc.curve).subspan(3, 222), line);
  EXPECT_EQ(rc.coef[kRcCoefC], t.slope);
  EXPECT_EQ(rc.coef[kRcCoefD], t.intercept);
  EXPECT_EQ(rc.fit[3], line[0]);
}

// Mended: ages that no series reaches kept the missing-value mark inside
// the curve, and every fit took it for a ring width of -999. Two series on
// one falling line, the second starting at age 61: ages 41-60 have no value.
TEST(RegionalCurve, AgesNoSeriesReachesStayMissingAndDoNotPullTheFit) {
  auto onLine = [](int age) { return 2.0f - 0.005f * static_cast<float>(age); };
  SmallSet set;
  set.add(40, onLine);
  set.add(100, [&](int k) { return onLine(60 + k); });
  const std::vector<int> pith = {0, 60};

  const struct {
    RegionalCurveOption code;
    int window;
  } codes[] = {{kRcNegExp, 0}, {kRcLine, 0}, {kRcMean, 0}, {kRcHugershoff, 0}, {kRcGeneralExponential, 0},
               {kRcAgeDependentSpline, 0}, {20, 0}, {kRcRunningMedian, 5}, {kRcLowess, 30},
               {kRcSuperSmoother, 0}};
  for (const auto& c : codes) {
    Builder b;
    b.rc.alignSeries(set.series(pith, true));
    RegionalCurveSettings settings{.option = c.code, .smoothWindow = c.window};
    const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
    ASSERT_EQ(rc.nage, 160);
    for (int a = 41; a <= 60; ++a) EXPECT_EQ(rc.curve[static_cast<std::size_t>(a - 1)], kMissingValue) << a;
    // The data run from 1.2 to 1.995; no fit may leave that band by much.
    for (int a = 0; a < 160; ++a) {
      const float f = rc.fit[static_cast<std::size_t>(a)];
      EXPECT_TRUE(f > 1.1f && f < 2.1f) << "code " << c.code << " age " << a + 1 << " fit " << f;
    }
  }
  // The bridged ages lie on the same line, so the line is the data's own.
  Builder b;
  b.rc.alignSeries(set.series(pith, true));
  RegionalCurveSettings settings{.option = kRcLine};
  const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
  EXPECT_NEAR(rc.coef[kRcCoefC], -0.005f, 1e-6f);
  EXPECT_NEAR(rc.coef[kRcCoefD], 2.0f, 1e-4f);
}

TEST(RegionalCurve, TruncationFitsTheYoungAgesAndHoldsTheFitBeyond) {
  const SmallSet set = threeSeries();
  const struct {
    int ageLimit;
    int fitted;
  } cases[] = {{120, 120}, {0, 200}, {200, 200}, {500, 200}, {-5, 200}};
  for (const auto& c : cases) {
    Builder b;
    b.rc.alignSeries(set.series());
    RegionalCurveSettings settings{.option = kRcLine};
    const RegionalCurve& rc = b.rc.rcurve(set.values, settings, c.ageLimit);
    EXPECT_EQ(rc.fittedAges, c.fitted) << c.ageLimit;
    std::vector<float> line(200);
    trend(std::span<const float>(rc.curve).first(static_cast<std::size_t>(c.fitted)), line);
    for (int a = 1; a <= 200; ++a) {
      const float want = line[static_cast<std::size_t>(std::min(a, c.fitted) - 1)];
      ASSERT_EQ(rc.fit[static_cast<std::size_t>(a - 1)], want) << c.ageLimit << " age " << a;
    }
  }
}

// ---- Pith offsets and the age storage -----------------------------------

// gp.rwl with its published pith offsets, series-aligned.
struct GusPearson {
  SmallSet set{430, 60};
  std::vector<int> pith;
  GusPearson() {
    for (const testing::TucsonFileSeries& s : testing::readTucsonFile(testing::testDataFile("gp.rwl"))) {
      const int n = static_cast<int>(s.values.size());
      const int i = set.count++;
      for (int k = 0; k < n; ++k) set.values(k, i) = s.values[static_cast<std::size_t>(k)];
      set.years[i] = {s.firstYear, s.firstYear + n - 1, n};
      set.ids.push_back(s.id);
    }
    std::ifstream in(testing::testDataFile("gp_pith_offsets.txt"));
    for (int p = 0; in >> p;) pith.push_back(p);
  }
  int length(int i) const { return set.years[i].count; }
};

// The regional curve of gp.rwl by biological age against an independent
// double-precision mean; a build whose age storage the offsets overrun
// refuses those series, naming each, and averages the rest. The curve's
// sums are 32-bit over at most 58 ring widths of a few mm, hence the
// tolerance.
TEST(RegionalCurve, RealPithOffsetsAgainstAnIndependentMeanAndSeriesBeyondTheStorageRefused) {
  const GusPearson gp;
  ASSERT_EQ(gp.set.count, 58);
  ASSERT_EQ(gp.pith.size(), 58u);
  for (const int maxYears : {6000, 500}) {
    const ProgramProfile profile = withMaxYears(maxYears);
    Builder b(profile);
    std::vector<double> sum(static_cast<std::size_t>(maxYears)), count(sum.size());
    std::vector<std::string> refused;
    int nage = 0;
    for (int i = 0; i < gp.set.count; ++i) {
      const int p = gp.pith[static_cast<std::size_t>(i)];
      if (p + gp.length(i) > maxYears) {
        refused.push_back(gp.set.ids[static_cast<std::size_t>(i)]);
        continue;
      }
      for (int k = 0; k < gp.length(i); ++k) {
        sum[static_cast<std::size_t>(p + k)] += gp.set.values(k, i);
        count[static_cast<std::size_t>(p + k)] += 1.0;
      }
      nage = std::max(nage, p + gp.length(i));
    }
    EXPECT_EQ(refused.empty(), maxYears == 6000);

    EXPECT_EQ(b.rc.alignSeries(gp.set.series(gp.pith, true)), static_cast<int>(refused.size()));
    for (const std::string& id : refused) {
      EXPECT_NE(b.console.output().find(" Series " + std::string(trimRight(id)) + ": pith offset"), std::string::npos) << id;
    }
    RegionalCurveSettings settings{.option = kRcAgeDependentSpline};
    const RegionalCurve& rc = b.rc.rcurve(gp.set.values, settings, 0);
    EXPECT_EQ(rc.nage, nage);
    EXPECT_EQ(rc.minpith, 0);
    for (int a = 0; a < nage; ++a) {
      const auto u = static_cast<std::size_t>(a);
      if (count[u] == 0.0) {
        EXPECT_EQ(rc.curve[u], kMissingValue) << a + 1;
        continue;
      }
      EXPECT_NEAR(rc.curve[u], sum[u] / count[u], 2e-5 * sum[u] / count[u] + 1e-6) << a + 1;
      EXPECT_GT(rc.fit[u], 0.0f) << a + 1;
    }
  }
}

TEST(AlignSeries, RefusesANegativeOffsetAndKeepsTheOtherSeries) {
  SmallSet set;
  set.add(50, [](int) { return 1.0f; }, "NEG01");
  set.add(60, [](int) { return 2.0f; }, "OK02");
  const std::vector<int> pith = {-4, 0};
  Builder b;
  EXPECT_EQ(b.rc.alignSeries(set.series(pith, true)), 1);
  EXPECT_FALSE(b.rc.admitted(0));
  EXPECT_TRUE(b.rc.admitted(1));
  EXPECT_EQ(b.console.output(),
            "\n Series NEG01: pith offset    -4 is negative;\n"
            " the series is left out of the regional curve.\n");
  RegionalCurveSettings settings{.option = kRcMean};
  const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
  EXPECT_EQ(rc.nage, 60);
  EXPECT_EQ(rc.fit[0], 2.0f);
}

TEST(AlignSeries, MessageOfASeriesBeyondTheAgeStorage) {
  SmallSet set;
  set.add(50, [](int) { return 1.0f; }, "FAR01");
  const std::vector<int> pith = {460};
  const ProgramProfile profile = withMaxYears(500);
  Builder b(profile);
  EXPECT_EQ(b.rc.alignSeries(set.series(pith, true)), 1);
  EXPECT_EQ(b.console.output(),
            "\n Series FAR01: pith offset   460 puts its last ring at biological age    510,\n"
            " beyond the   500 ages this program holds;\n"
            " the series is left out of the regional curve.\n");
  RegionalCurveSettings settings{.option = kRcMean};
  const RegionalCurve& rc = b.rc.rcurve(set.values, settings, 0);
  EXPECT_EQ(rc.nage, 0);
  EXPECT_EQ(rc.fittedAges, 0);
}

// ---- detrend2: the fits by code ---------------------------------------

// A curve over ages 1..n from a shape, with an optional small
// deterministic ripple (keeps the simplex off an objective of 0).
std::vector<float> shaped(int n, const std::function<float(float)>& f, float ripple = 0.0f) {
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const float t = static_cast<float>(k + 1);
    y[static_cast<std::size_t>(k)] = f(t) + ripple * std::sin(1.7f * t);
  }
  return y;
}

struct Fitted {
  std::vector<float> y, fit;
  int n = 0;
  RegionalCurveSettings settings;
  RegionalCurveCoefficients coef{};
  std::string console;
};

Fitted fitCurve(std::vector<float> y, RegionalCurveSettings settings, int n = 0) {
  Builder b;
  Fitted f;
  f.fit.assign(y.size(), -1.0f);
  f.n = n > 0 ? n : static_cast<int>(y.size());
  f.y = std::move(y);
  f.settings = settings;
  f.coef = b.rc.detrend2(f.y, f.fit, f.n, f.settings);
  f.console = b.console.output();
  return f;
}

double maxDifference(std::span<const float> a, std::span<const float> b) {
  double d = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) d = std::max(d, std::fabs(static_cast<double>(a[k]) - b[k]));
  return d;
}

// A coefficient a case does not check.
constexpr float kAny = -1e30f;

// Each parametric code on a curve of its own shape, with a ripple of
// amplitude 0.01: the fit stays within about that of the shape, the code
// is kept and the coefficients are those of the shape.
TEST(Detrend2, ParametricCodesRecoverACurveOfTheirShape) {
  constexpr float kRipple = 0.01f;
  const struct Case {
    const char* name;
    RegionalCurveOption code;
    std::function<float(float)> shape;
    RegionalCurveCoefficients want;  // kAny: not checked
    float coefTolerance;
  } cases[] = {
      {"negative exponential", kRcNegExp, [](float t) { return 2.0f * std::exp(-0.03f * t) + 0.5f; },
       {2.0f, 0.03f, kAny, kAny, 0.5f, kAny, kAny}, 0.02f},
      {"general negative exponential", kRcGeneralNegExp, [](float t) { return 2.0f * std::exp(-0.03f * t) + 0.5f; },
       {2.0f, 0.03f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, 0.02f},
      {"line", kRcLine, [](float t) { return 2.0f - 0.004f * t; }, {0.0f, 0.0f, -0.004f, 0.0f, 2.0f, 0.0f, 0.0f}, 0.01f},
      {"Hugershoff", kRcHugershoff, [](float t) { return 2.0f * std::sqrt(t) * std::exp(-0.01f * t); },
       {kAny, kAny, kAny, 0.0f, kAny, kAny, 7.0f}, 0.0f},
      {"general exponential", kRcGeneralExponential, [](float t) { return 3.0f * t * std::exp(-0.02f * t) + 0.2f; },
       {kAny, 1.0f, kAny, 0.0f, kAny, kAny, 8.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    const std::vector<float> truth = shaped(200, c.shape);
    const Fitted f = fitCurve(shaped(200, c.shape, kRipple), {.option = c.code});
    EXPECT_EQ(f.settings.option, c.code) << c.name;
    EXPECT_LT(maxDifference(f.fit, truth), 0.02) << c.name;
    for (std::size_t j = 0; j < 7; ++j) {
      if (c.want[j] == kAny) continue;
      EXPECT_NEAR(f.coef[j], c.want[j], c.coefTolerance) << c.name << " coefficient " << j;
    }
    EXPECT_EQ(f.console, "") << c.name;
  }
}

// The fallbacks of codes 1, 2, 3 and 5 and the codes that name no fit:
// the curve made and the code written back.
TEST(Detrend2, FallbacksAndCodesWithoutAFitWriteBackTheCodeOfTheCurveMade) {
  enum class Made { kLine, kMean };
  const auto rising = shaped(200, [](float t) { return 0.5f + 0.004f * t; }, 0.01f);
  const auto falling = shaped(200, [](float t) { return 2.0f - 0.004f * t; }, 0.01f);
  const struct Case {
    const char* name;
    RegionalCurveOption code;
    const std::vector<float>* y;
    RegionalCurveOption written;
    Made made;
  } cases[] = {
      {"1 on a rising curve: any line", kRcNegExp, &rising, kRcLine, Made::kLine},
      {"2 on a rising curve: the mean, 5", kRcNegExpNonRising, &rising, kRcNonRisingLine, Made::kMean},
      {"3 on a rising curve: any line", kRcGeneralNegExp, &rising, kRcLine, Made::kLine},
      {"5 on a rising curve: the mean, 6", kRcNonRisingLine, &rising, kRcMean, Made::kMean},
      {"5 on a falling curve: the line", kRcNonRisingLine, &falling, kRcNonRisingLine, Made::kLine},
      {"4 on a rising curve: the line", kRcLine, &rising, kRcLine, Made::kLine},
      {"0 names no fit: the mean", 0, &falling, kRcMean, Made::kMean},
      {"9 names no fit: the mean", 9, &falling, kRcMean, Made::kMean},
      {"-6 names no fit: the mean", -6, &falling, kRcMean, Made::kMean},
      {"-9 names no fit: the mean", -9, &falling, kRcMean, Made::kMean},
  };
  for (const Case& c : cases) {
    const Fitted f = fitCurve(*c.y, {.option = c.code});
    EXPECT_EQ(f.settings.option, c.written) << c.name;
    std::vector<float> want(200);
    if (c.made == Made::kLine) {
      trend(*c.y, want);
    } else {
      float sum = 0.0f;
      for (float v : *c.y) sum += v;
      std::fill(want.begin(), want.end(), sum / 200.0f);
    }
    EXPECT_EQ(f.fit, want) << c.name;
  }
  // A second call with the written-back 5 makes the mean and sets 6.
  Fitted again = fitCurve(rising, {.option = kRcNonRisingLine});
  EXPECT_EQ(again.settings.option, kRcMean);
}

// The smoothers are the system's own with the parameters their codes
// give: a 20-year spline, 66 % of 200 ages (132 years), LOWESS of 30 %
// (written into alpha), the super smoother with alpha 4, running medians
// of 5.
TEST(Detrend2, SmoothersTakeTheParametersOfTheirCodes) {
  const auto y = shaped(200, [](float t) { return 1.5f * std::exp(-0.01f * t) + 0.6f; }, 0.1f);
  ScriptedConsole console;
  SmoothingSpline splines(batchProfile(), console);
  SuperSmoother smoother(6000);
  LowessSmoother lowess(BuildLimits{});
  const struct Case {
    const char* name;
    RegionalCurveSettings settings;
    std::function<void(std::span<float>)> expected;
  } cases[] = {
      {"spline of 20 years", {.option = 20}, [&](std::span<float> out) { splines.spline(y, out, 20); }},
      {"spline of 66 % of 200 ages", {.option = kRcOscillationFallback},
       [&](std::span<float> out) { splines.spline(y, out, 132); }},
      {"LOWESS of 30 %", {.option = kRcLowess, .smoothWindow = 30},
       [&](std::span<float> out) { lowess.lowess(y, out, 0.3f); }},
      {"LOWESS of -30 (percent of the ages)", {.option = kRcLowess, .smoothWindow = -30},
       [&](std::span<float> out) { lowess.lowess(y, out, 0.3f); }},
      {"super smoother", {.option = kRcSuperSmoother, .alpha = 4.0f},
       [&](std::span<float> out) { smoother.smoothSeries(y, 0.0f, 4.0f, out); }},
      {"running medians of 5", {.option = kRcRunningMedian, .smoothWindow = 5},
       [&](std::span<float> out) {
         std::vector<float> copy = y, w(5);
         int k = 5;
         msmoor(copy, out, w, k, 6000, console);
       }},
  };
  for (const Case& c : cases) {
    const Fitted f = fitCurve(y, c.settings);
    std::vector<float> want(200);
    c.expected(want);
    EXPECT_EQ(f.fit, want) << c.name;
    EXPECT_EQ(f.settings.option, c.settings.option) << c.name;
  }
  EXPECT_EQ(fitCurve(y, {.option = kRcLowess, .alpha = 7.0f, .smoothWindow = 30}).settings.alpha, 0.3f);
}

// Running-median windows: an even span is lowered by one and written
// back; a percentage of the ages and a span beyond them (which msmoor
// refuses, computing nothing) are used as the ages allow and leave the
// window as typed.
TEST(Detrend2, RunningMedianWindowsAsTheAgesAllow) {
  const auto y = shaped(200, [](float t) { return 1.0f + 0.002f * t; }, 0.2f);
  const struct {
    int window, span, writtenBack;
  } cases[] = {{4, 3, 3}, {7, 7, 7}, {-10, 19, -10}, {301, 199, 301}, {-100, 199, -100}};
  for (const auto& c : cases) {
    const Fitted f = fitCurve(y, {.option = kRcRunningMedian, .smoothWindow = c.window});
    ScriptedConsole console;
    std::vector<float> copy = y, want(200), w(200);
    int k = c.span;
    msmoor(copy, want, w, k, 6000, console);
    EXPECT_EQ(f.fit, want) << c.window;
    EXPECT_EQ(f.settings.smoothWindow, c.writtenBack) << c.window;
    EXPECT_EQ(f.console.find("input error"), std::string::npos) << c.window;
  }
}

// Code -2 flattens a rising old end and smooths again; a curve rising at
// every age is flattened to its first value.
TEST(Detrend2, AgeDependentSplineDoesNotRiseAtTheOldEnd) {
  const auto dip = shaped(200, [](float t) { return 1.0f + 0.00005f * (t - 140.0f) * (t - 140.0f); });
  const Fitted f = fitCurve(dip, {.option = kRcAgeDependentSpline, .stiffness = 10});
  ScriptedConsole console;
  SmoothingSpline splines(batchProfile(), console);
  std::vector<int> wavelengths(200);
  lsmake(200, 10, wavelengths);
  std::vector<float> plain(200);
  splines.spline2(dip, plain, wavelengths);
  const float plainRise = plain[199] - plain[139];
  const float fitRise = f.fit[199] - f.fit[139];
  EXPECT_GT(plainRise, 0.05f);
  EXPECT_LT(fitRise, 0.1f * plainRise) << fitRise << " " << plainRise;

  const Fitted rising = fitCurve(shaped(100, [](float t) { return 0.5f + 0.01f * t; }),
                                 {.option = kRcAgeDependentSpline, .stiffness = 10});
  for (float v : rising.fit) EXPECT_NEAR(v, rising.fit[0], 1e-5f);
}

// A spline of fewer than 4 ages has no curve (only a marker): such a
// short curve, a truncation at age 3 for instance, takes its mean.
TEST(Detrend2, SplineCodesOnFewerThanFourAgesTakeTheMean) {
  const auto y = shaped(10, [](float t) { return 2.0f - 0.1f * t; });
  for (RegionalCurveOption code : {20, -20, kRcAgeDependentSpline}) {
    const Fitted f = fitCurve(y, {.option = code}, 3);
    const float mean = (y[0] + y[1] + y[2]) / 3.0f;
    for (float v : f.fit) EXPECT_EQ(v, mean) << code;
    EXPECT_EQ(f.settings.option, code);
  }
}

// Code -1 rewrites the curve as its rescaled first differences from age
// 2, fits one age fewer, and holds the last age's fit.
TEST(Detrend2, DifferencesRewriteTheCurveAndHoldTheLastAge) {
  const Fitted f = fitCurve(shaped(200, [](float t) { return 1.0f + 0.5f * std::exp(-0.02f * t); }, 0.05f),
                            {.option = kRcDifferences});
  EXPECT_EQ(f.n, 199);
  EXPECT_EQ(f.y[0], kMissingValue);
  EXPECT_EQ(f.fit[199], f.fit[198]);
  for (std::size_t k = 1; k < 200; ++k) EXPECT_TRUE(std::isfinite(f.y[k])) << k;
  // A straight line has differences without spread: the rewritten curve
  // is the ratios' mean, not 0 / 0.
  const Fitted line = fitCurve(shaped(50, [](float t) { return 3.0f - 0.01f * t; }), {.option = kRcDifferences});
  for (std::size_t k = 1; k < 50; ++k) {
    EXPECT_TRUE(std::isfinite(line.y[k])) << k;
    EXPECT_NEAR(line.y[k], 1.0f, 1e-3f) << k;
  }
}

// Mended: the general exponential's simplex started from gexp's second
// coefficient as it is returned, minus the rate, so for a falling curve it
// began on a rising one. On gp.rwl's regional curve (ages as ring numbers)
// that start ends at about twice the sum of squares of the start from the
// rate itself.
TEST(Detrend2, GeneralExponentialStartsFromTheRateOfTheLogRegression) {
  const GusPearson gp;
  Builder b;
  b.rc.alignSeries(gp.set.series());
  RegionalCurveSettings settings{.option = kRcGeneralExponential};
  const RegionalCurve& rc = b.rc.rcurve(gp.set.values, settings, 0);
  ASSERT_EQ(rc.nage, 418);
  const double mended = sumOfSquares(rc.curve, rc.fit, 0, rc.nage);

  const std::vector<float> y(rc.curve.begin(), rc.curve.begin() + rc.nage);
  std::vector<float> ages(y.size()), fit(y.size());
  for (std::size_t k = 0; k < ages.size(); ++k) ages[k] = static_cast<float>(k + 1);
  ScriptedConsole console(std::vector<std::string>(5, ""));
  const GeneralExponentialFit g = gexp(y, rc.nage, 0.0f, fit, console);
  ASSERT_GT(g.decay, 0.0f) << "a falling curve";
  const GrowthModelProblem problem{GrowthModelMode::kLinearExponential, 6000, ages, y};
  const GamoebaResult literal = gamoeba({g.a, g.decay, 0.0f, 0.0f}, problem, fit, console);
  EXPECT_LT(mended, 0.6 * static_cast<double>(literal.best));
}

// On a curve without noise the simplex of code 8 reaches its evaluation
// limit: it pauses once ("itmax exceeded in amoeba", one console line
// read) and its best vertex is the curve itself.
TEST(Detrend2, GeneralExponentialOnANoiseFreeCurvePausesOnceAtTheSimplexLimit) {
  const auto truth = shaped(200, [](float t) { return 3.0f * t * std::exp(-0.02f * t); });
  Builder b;
  std::vector<float> y = truth, fit(200);
  int n = 200;
  RegionalCurveSettings settings{.option = kRcGeneralExponential};
  const RegionalCurveCoefficients coef = b.rc.detrend2(y, fit, n, settings);
  EXPECT_EQ(b.console.output(), "itmax exceeded in amoeba\n");
  EXPECT_EQ(b.console.answersLeft(), 19u);
  EXPECT_LT(maxDifference(fit, truth), 1e-4);
  EXPECT_NEAR(coef[kRcCoefA], 3.0f, 1e-4f);
  EXPECT_NEAR(coef[kRcCoefC], 0.02f, 1e-6f);
}

}  // namespace
}  // namespace tolv

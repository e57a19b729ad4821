#include "fitting/smoothing_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {
namespace {

// Spacing of floats at |v|.
float ulpOf(float v) {
  const float a = std::fabs(v);
  return std::nextafter(a, 2.0f * a + 1.0f) - a;
}

// A value the routines must leave alone where the markers say "untouched".
constexpr float kCallerValue = 123.25f;

std::vector<float> sinusoid(int n, double wavelength, double level) {
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    y[static_cast<std::size_t>(i)] =
        static_cast<float>(level + std::sin(2.0 * std::numbers::pi * (i + 1) / wavelength));
  }
  return y;
}

// Amplitude of the component of period `wavelength` in ys[from, to), the
// level removed; [from, to) spans whole periods so the projection is exact.
double amplitudeOf(const std::vector<float>& ys, double wavelength, double level, int from,
                   int to) {
  double sinPart = 0.0;
  double cosPart = 0.0;
  for (int i = from; i < to; ++i) {
    const double angle = 2.0 * std::numbers::pi * (i + 1) / wavelength;
    const double v = static_cast<double>(ys[static_cast<std::size_t>(i)]) - level;
    sinPart += v * std::sin(angle);
    cosPart += v * std::cos(angle);
  }
  const double count = static_cast<double>(to - from);
  return std::hypot(2.0 * sinPart / count, 2.0 * cosPart / count);
}

// Frequency response of the spline of wavelength s to a sinusoid of period
// `period`, for an infinite series.
double theoreticalResponse(int s, double period) {
  const double p = splineSmoothingParameter(s);
  const double c = std::cos(2.0 * std::numbers::pi / period);
  const double pass = p * (2.0 / 3.0) * (2.0 + c);
  return pass / ((2.0 - 2.0 * c) * (2.0 - 2.0 * c) + pass);
}

class SmoothingSplineTest : public ::testing::Test {
 protected:
  ScriptedConsole console_;
  SmoothingSpline splines_{batchProfile(), console_};
};

TEST_F(SmoothingSplineTest, SmoothingParameterMatchesKnownWavelengths) {
  std::vector<float> y{1.0f, 3.0f, 2.0f, 5.0f, 4.0f, 6.0f};
  std::vector<float> ys(y.size());
  struct Case {
    int wavelength;
    float expected;
  };
  // p(2) = 6*4/1 and p(3) = 6*2.25/1.5 exactly; p(20) computed independently.
  const Case cases[] = {{2, 24.0f}, {3, 9.0f}, {20, 0.0048703871f}};
  for (const Case& c : cases) {
    const SplineResult result = splines_.spline(y, ys, c.wavelength);
    ASSERT_TRUE(result.p.has_value());
    EXPECT_NEAR(*result.p, c.expected, 4.0f * ulpOf(c.expected)) << "wavelength " << c.wavelength;
  }
}

// The defining property: a sinusoid of the spline's wavelength keeps half its
// amplitude; other periods follow the infinite-series response. Measured
// three wavelengths away from either end, where the end effects have died out.
// Tolerance: inputs and outputs are floats near 10 (spacing 9.5e-7); their
// rounding, averaged by the projection, leaves up to ~5e-7 on the amplitude.
TEST_F(SmoothingSplineTest, PassesHalfTheAmplitudeAtItsWavelength) {
  constexpr double kAmplitudeTolerance = 2e-6;
  constexpr double kLevel = 10.0;
  for (int s : {10, 32, 100, 200}) {
    for (double factor : {0.5, 1.0, 2.0}) {
      const double period = s * factor;
      const int margin = 3 * static_cast<int>(std::max<double>(s, period));
      const int periods = std::max(2, static_cast<int>(2000.0 / period));
      const int inner = static_cast<int>(periods * period);
      const int n = 2 * margin + inner;
      const std::vector<float> y = sinusoid(n, period, kLevel);
      std::vector<float> ys(y.size());
      ASSERT_EQ(splines_.spline(y, ys, s).status, SplineStatus::kSmoothed);
      const double measured = amplitudeOf(ys, period, kLevel, margin, margin + inner);
      EXPECT_NEAR(measured, theoreticalResponse(s, period), kAmplitudeTolerance)
          << "wavelength " << s << " period " << period;
      if (factor == 1.0) {
        EXPECT_NEAR(measured, 0.5, kAmplitudeTolerance) << "wavelength " << s;
      }
    }
  }
}

// Second differences of a line are zero, so every spline returns it. Lines
// with inexact float values leave rounding-sized second differences; their
// smooth moves a value by about one ulp (2 ulps of the largest value allowed).
TEST_F(SmoothingSplineTest, EverySplineReproducesStraightLines) {
  struct Line {
    float intercept;
    float slope;
  };
  const Line lines[] = {{3.0f, 0.25f}, {150.7f, -0.1f}, {-2.3f, 0.037f}};
  for (const Line& line : lines) {
    for (int n : {4, 5, 57, 900}) {
      std::vector<float> y(static_cast<std::size_t>(n));
      float largest = 0.0f;
      for (int i = 0; i < n; ++i) {
        y[static_cast<std::size_t>(i)] = line.intercept + line.slope * static_cast<float>(i + 1);
        largest = std::max(largest, std::fabs(y[static_cast<std::size_t>(i)]));
      }
      const float tolerance = 2.0f * ulpOf(largest);
      std::vector<int> ages(static_cast<std::size_t>(n));
      lsmake(n, 50, ages);
      std::vector<float> ys(y.size());
      auto expectLine = [&](const char* routine, int s) {
        for (int i = 0; i < n; ++i) {
          ASSERT_NEAR(ys[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], tolerance)
              << routine << " wavelength " << s << " n " << n << " point " << i;
        }
      };
      for (int s : {1, 2, 8, 9, 20, 300, 100000}) {
        splines_.spline(y, ys, s);
        expectLine("spline", s);
        splines_.spline1(y, ys, s);
        expectLine("spline1", s);
      }
      splines_.spline2(y, ys, ages);
      expectLine("spline2", 50);
    }
  }
}

TEST_F(SmoothingSplineTest, CodeEightIsTheTwentyYearSpline) {
  const std::vector<float> y = sinusoid(75, 13.0, 4.0);
  std::vector<float> bySpline(y.size());
  std::vector<float> bySpline1(y.size());
  splines_.spline(y, bySpline, 20);
  splines_.spline1(y, bySpline1, kSplineCodeTwentyYears);
  EXPECT_EQ(bySpline1, bySpline);
}

// n = 30: rows 1 to 22 (1-based) use 9..30 years, rows 23 to 28 use 30.
TEST_F(SmoothingSplineTest, CodeNineGrowsTheWavelengthUpToTheLength) {
  const int n = 30;
  std::vector<float> y = sinusoid(n, 7.0, 2.0);
  std::vector<int> wavelengths(static_cast<std::size_t>(n - 2));
  for (int row = 1; row <= n - 2; ++row) {
    wavelengths[static_cast<std::size_t>(row - 1)] = std::min(row + 8, n);
  }
  EXPECT_EQ(wavelengths[21], 30);
  std::vector<float> growing(y.size());
  std::vector<float> bySpline2(y.size());
  std::vector<float> fixedNine(y.size());
  splines_.spline1(y, growing, kSplineCodeGrowing);
  splines_.spline2(y, bySpline2, wavelengths);
  EXPECT_EQ(growing, bySpline2);
  splines_.spline(y, fixedNine, 9);
  EXPECT_NE(growing, fixedNine);
}

TEST_F(SmoothingSplineTest, ConstantWavelengthArrayEqualsTheFixedSpline) {
  const std::vector<float> y = sinusoid(240, 37.0, 1.5);
  for (int s : {5, 67, 1000}) {
    std::vector<int> wavelengths(y.size(), s);
    std::vector<float> fixed(y.size());
    std::vector<float> varying(y.size());
    splines_.spline(y, fixed, s);
    splines_.spline2(y, varying, wavelengths);
    EXPECT_EQ(varying, fixed) << "wavelength " << s;
  }
}

// With a huge wavelength p is negligible against the second-difference
// matrix, and the smooth becomes the least-squares line of the series.
// Tolerance: the system's condition (~m^4 = 4e8) times double rounding,
// then float output: 2e-5 of values near 10.
TEST_F(SmoothingSplineTest, HugeWavelengthGivesTheLeastSquaresLine) {
  const int n = 140;
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    y[static_cast<std::size_t>(i)] =
        static_cast<float>(10.0 - 0.02 * i + std::sin(i * 1.7) + 0.5 * std::cos(i * 0.3));
  }
  double st = 0, stt = 0, sy = 0, sty = 0;
  for (int i = 0; i < n; ++i) {
    const double t = i + 1;
    st += t;
    stt += t * t;
    sy += y[static_cast<std::size_t>(i)];
    sty += t * y[static_cast<std::size_t>(i)];
  }
  const double slope = (n * sty - st * sy) / (n * stt - st * st);
  const double icpt = (sy - slope * st) / n;
  std::vector<float> ys(y.size());
  splines_.spline(y, ys, 1000000);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(ys[static_cast<std::size_t>(i)], icpt + slope * (i + 1), 2e-5) << "point " << i;
  }
}

TEST_F(SmoothingSplineTest, FewerThanFourPointsMarkOnlyTheFirstValue) {
  for (int n = 1; n <= 3; ++n) {
    std::vector<float> y(static_cast<std::size_t>(n), 5.0f);
    std::vector<float> ys(static_cast<std::size_t>(n), kCallerValue);
    const SplineResult result = splines_.spline(y, ys, 20);
    EXPECT_EQ(result.status, SplineStatus::kTooFewPoints);
    EXPECT_FALSE(result.p.has_value()) << "p is written only for 4 points or more";
    EXPECT_EQ(ys[0], kSplineTooFewMark);
    for (int i = 1; i < n; ++i) EXPECT_EQ(ys[static_cast<std::size_t>(i)], kCallerValue);
    std::fill(ys.begin(), ys.end(), kCallerValue);
    EXPECT_EQ(splines_.spline1(y, ys, 9), SplineStatus::kTooFewPoints);
    EXPECT_EQ(ys[0], kSplineTooFewMark);
    std::fill(ys.begin(), ys.end(), kCallerValue);
    const std::vector<int> wavelengths(4, 20);
    EXPECT_EQ(splines_.spline2(y, ys, wavelengths), SplineStatus::kTooFewPoints);
    EXPECT_EQ(ys[0], kSplineTooFewMark);
  }
  EXPECT_TRUE(console_.output().empty());

  // Four points are the smallest system (2 by 2).
  const std::vector<float> four{1.0f, 4.0f, 2.0f, 3.0f};
  std::vector<float> ys(4);
  EXPECT_EQ(splines_.spline(four, ys, 2).status, SplineStatus::kSmoothed);
  for (float v : ys) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(SmoothingSplineTest, IndefiniteSystemMarksTheFirstValueAndSaysSo) {
  const std::vector<float> y = sinusoid(12, 5.0, 3.0);
  std::vector<float> ys(y.size(), kCallerValue);
  // -30 makes the diagonal 6 - 40 negative: the first pivot is not positive.
  const std::vector<double> params(10, -30.0);
  EXPECT_EQ(splines_.smoothWithParameters(y, ys, params), SplineStatus::kNotPositiveDefinite);
  EXPECT_EQ(ys[0], kSplineNotPositiveDefiniteMark);
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_EQ(ys[i], kCallerValue);
  EXPECT_EQ(console_.output(), ">> SBR Spline: matrix not positive definite\n");

  ScriptedConsole singleConsole;
  SmoothingSpline single(singleProfile(), singleConsole);
  single.smoothWithParameters(y, ys, params);
  EXPECT_EQ(singleConsole.output(), ">> sbr spline: matrix not positive definite\n");
}

TEST(SmoothingSplineLimits, TooLongASeriesStopsWithTheBuildsMessage) {
  struct Case {
    const ProgramProfile* profile;
    int routine;  // 0 spline, 1 spline1, 2 spline2
    const char* expected;
  };
  const Case cases[] = {
      {&batchProfile(), 0,
       "\n *** Series too long for spline subroutine ***\n  *** enlarge mxy parameter in "
       "subroutine ***\n\n"},
      {&batchProfile(), 1,
       "\n *** Series too long for spline subroutine ***\n  *** Enlarge mxy parameter in "
       "subroutine ***\n\n"},
      {&batchProfile(), 2,
       "\n *** Series too long for spline subroutine ***\n  *** Enlarge mxy parameter in "
       "subroutine ***\n\n"},
      {&singleProfile(), 0,
       "\n *** series too long for spline subroutine ***\n  *** enlarge mxy parameter in "
       "subroutine ***\n\n"},
      {&singleProfile(), 2,
       "\n *** series too long for spline subroutine ***\n  *** enlarge mxy parameter in "
       "subroutine ***\n\n"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    SmoothingSpline splines(*c.profile, console);
    const int n = c.profile->limits.maxYears + 1;
    const std::vector<float> y(static_cast<std::size_t>(n), 1.0f);
    std::vector<float> ys(y.size());
    const std::vector<int> wavelengths(y.size(), 20);
    try {
      if (c.routine == 0) splines.spline(y, ys, 20);
      if (c.routine == 1) splines.spline1(y, ys, 20);
      if (c.routine == 2) splines.spline2(y, ys, wavelengths);
      ADD_FAILURE() << "no stop for " << n << " points";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.status(), kExitAbnormal);
    }
    EXPECT_EQ(console.output(), c.expected) << "routine " << c.routine;
  }
  // maxYears points are still smoothed.
  ScriptedConsole console;
  SmoothingSpline splines(singleProfile(), console);
  const std::vector<float> y = sinusoid(9000, 50.0, 1.0);
  std::vector<float> ys(y.size());
  EXPECT_EQ(splines.spline1(y, ys, 30), SplineStatus::kSmoothed);
}

// Wavelengths below one year (0 reaches the splines from some regional-curve
// codes) are smoothed as 2 years: finite, and the same as the 2-year spline.
TEST_F(SmoothingSplineTest, WavelengthBelowOneIsSmoothedAsTwoYears) {
  const std::vector<float> y = sinusoid(50, 6.0, 2.0);
  std::vector<float> twoYears(y.size());
  splines_.spline(y, twoYears, 2);
  for (int s : {0, -1, -40}) {
    std::vector<float> ys(y.size());
    const SplineResult result = splines_.spline(y, ys, s);
    ASSERT_TRUE(result.p.has_value());
    EXPECT_EQ(*result.p, 24.0f);
    EXPECT_EQ(ys, twoYears) << "wavelength " << s;
    splines_.spline1(y, ys, s);
    EXPECT_EQ(ys, twoYears) << "spline1 wavelength " << s;
  }
}

TEST(Lsmake, GrowsByOneYearPerRing) {
  std::vector<int> ls(3, 0);
  lsmake(3, 50, ls);
  EXPECT_EQ(ls, (std::vector<int>{50, 51, 52}));
  std::vector<int> one(1, 0);
  lsmake(0, 50, one);
  EXPECT_EQ(one[0], 50) << "the first element is written even for n = 0";
}

}  // namespace
}  // namespace tolv

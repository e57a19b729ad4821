#include "fitting/log_regression_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fitting/vector_mean.h"

namespace tolv {
namespace {

// The data are rounded to float (relative 6e-8); the double regression
// carries that through a 3x3 solve whose condition on 50 ages costs about
// two decimal digits, so a few parts in 10^6 is single-precision accuracy.
constexpr double kRegressionRelTol = 2e-5;

std::vector<float> ages(int n) {
  std::vector<float> t(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) t[i] = static_cast<float>(i + 1);
  return t;
}

std::vector<float> hugershoff(double a, double b, double g, int n) {
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) y[i] = static_cast<float>(a * std::pow(i + 1.0, b) * std::exp(g * (i + 1.0)));
  return y;
}

TEST(Hughdi, RecoversAnExactHugershoffCurve) {
  const int n = 50;
  const std::vector<float> t = ages(n), y = hugershoff(2.0, 0.5, -0.01, n);
  std::vector<float> fitted(n);
  const HugershoffFit f = hughdi(t, y, n, 0.0f, fitted);
  EXPECT_TRUE(f.determined);
  EXPECT_EQ(f.points, n);
  EXPECT_NEAR(f.a, 2.0, 2.0 * kRegressionRelTol);
  EXPECT_NEAR(f.b, 0.5, 0.5 * kRegressionRelTol);
  EXPECT_NEAR(f.g, -0.01, 0.01 * kRegressionRelTol);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(fitted[i], y[i], y[i] * kRegressionRelTol) << "age " << i + 1;
}

TEST(Hughdi, ValuesAtOrBelowZeroCountInTheRescalingOnly) {
  const int n = 50;
  const std::vector<float> t = ages(n), clean = hugershoff(2.0, 0.5, -0.01, n);
  std::vector<float> y = clean;
  y[9] = 0.0f;    // left out of the regression, counted in the sums
  y[19] = -1.0f;  // the same
  y[29] = -999.0f;  // the missing mark: left out of both
  std::vector<float> fitted(n);
  const HugershoffFit f = hughdi(t, y, n, -999.0f, fitted);
  EXPECT_EQ(f.points, n - 3);
  // The regression still sees an exact curve...
  EXPECT_NEAR(f.b, 0.5, 0.5 * kRegressionRelTol);
  EXPECT_NEAR(f.g, -0.01, 0.01 * kRegressionRelTol);
  // ...and the rescaling makes the fitted sum over the non-missing ages
  // equal the data's sum there, zero and negative values included.
  double sy = 0.0, sf = 0.0, sClean = 0.0;
  for (int i = 0; i < n; ++i) {
    if (i == 29) continue;
    sy += y[i];
    sf += fitted[i];
    sClean += clean[i];
  }
  EXPECT_NEAR(sf, sy, sy * 1e-6);
  // The unscaled curve is the clean one, so a = 2 v with v the sum ratio.
  EXPECT_NEAR(f.a, 2.0 * sy / sClean, 2.0 * kRegressionRelTol);
  EXPECT_LT(f.a, 2.0f);
}

TEST(Hughdi, FewerThanThreePointsGiveTheLevelOfTheData) {
  const std::vector<float> t = ages(6);
  const std::vector<float> y = {4.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  std::vector<float> fitted(6);
  // Usable: ages 1 and 3 (ages 4-6 lie beyond n); the level is then scaled
  // to the sum of every age (4 + 0 + 1 + 0 + 0 + 1 = 6 over 6 ages).
  const HugershoffFit f = hughdi(t, y, 3, -999.0f, fitted);
  EXPECT_FALSE(f.determined);
  EXPECT_EQ(f.points, 2);
  EXPECT_EQ(f.b, 0.0f);
  EXPECT_EQ(f.g, 0.0f);
  EXPECT_FLOAT_EQ(f.a, 1.0f);
  for (float v : fitted) EXPECT_FLOAT_EQ(v, 1.0f);
  // Without any usable point the curve is 0 and stays finite.
  const std::vector<float> none(6, 0.0f);
  const HugershoffFit z = hughdi(t, none, 6, -999.0f, fitted);
  EXPECT_EQ(z.points, 0);
  EXPECT_EQ(z.a, 0.0f);
  for (float v : fitted) EXPECT_EQ(v, 0.0f);
}

TEST(Gexp, RecoversAnExactGeneralExponential) {
  const int n = 100;
  std::vector<float> y(n), fitted(n + 10);
  for (int i = 0; i < n; ++i) y[i] = static_cast<float>(3.0 * (i + 1) * std::exp(-0.02 * (i + 1)));
  ScriptedConsole console;
  const GeneralExponentialFit f = gexp(y, n, 0.0f, fitted, console);
  EXPECT_TRUE(f.determined);
  EXPECT_NEAR(f.a, 3.0, 3.0 * kRegressionRelTol);
  EXPECT_NEAR(f.decay, 0.02, 0.02 * kRegressionRelTol);
  for (int i = 0; i < n + 10; ++i) {
    const double truth = 3.0 * (i + 1) * std::exp(-0.02 * (i + 1));
    EXPECT_NEAR(fitted[i], truth, truth * kRegressionRelTol) << "age " << i + 1;
  }
}

TEST(Gexp, OnePointGivesTheLineThroughTheOrigin) {
  const std::vector<float> y = {0.0f, 0.0f, 6.0f, -1.0f};
  std::vector<float> fitted(4);
  ScriptedConsole console;
  const GeneralExponentialFit f = gexp(y, 4, 0.0f, fitted, console);
  EXPECT_FALSE(f.determined);
  EXPECT_FLOAT_EQ(f.a, 2.0f);
  EXPECT_EQ(f.decay, 0.0f);
  EXPECT_FLOAT_EQ(fitted[0], 2.0f);
  EXPECT_FLOAT_EQ(fitted[3], 8.0f);
}

TEST(Gexp, WithoutPointsTheProgramEnds) {
  struct Case {
    std::vector<float> y;
    int n;
    const char* text;
  } cases[] = {
      {{1.0f}, 0, "*** n .le. 0 in sbr gexp ***"},
      {{0.0f, -2.0f, 0.0f}, 3, "*** n1 .le. 0 in sbr gexp ***"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console({""});
    std::vector<float> fitted(3);
    EXPECT_THROW(gexp(c.y, c.n, 0.0f, fitted, console), ProgramStop);
    EXPECT_EQ(console.output(), std::string("\n ") + c.text + "\n\n");
    EXPECT_EQ(console.answersLeft(), 0u);
  }
}

TEST(Xmean2, MeanOfOneValueIsThatValue) {
  ScriptedConsole console;
  const std::vector<float> one = {0.1f};
  EXPECT_EQ(xmean2(one, console), 0.1f);
  const std::vector<float> three = {1.0f, 2.0f, 4.5f};
  EXPECT_EQ(xmean2(three, console), 2.5f);
}

TEST(Xmean2, EmptyVectorEndsTheProgram) {
  ScriptedConsole console({""});
  EXPECT_THROW(xmean2({}, console), ProgramStop);
  EXPECT_EQ(console.output(), "\n error in xmean2: n=0\n");
  EXPECT_EQ(console.answersLeft(), 0u);
}

}  // namespace
}  // namespace tolv

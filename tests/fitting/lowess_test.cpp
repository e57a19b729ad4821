#include "fitting/lowess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolv {
namespace {

// Local fits in float of values near 1 over up to a few hundred points:
// a few float ulps per sum, so 1e-5 absolute is rounding, not method.
constexpr float kRoundingTol = 1e-5f;

const BuildLimits kLimits{6000, 3000};

std::vector<float> line(int n, float a, float b) {
  std::vector<float> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) y[i] = a + b * static_cast<float>(i + 1);
  return y;
}

TEST(Lowess, OneValueIsReturnedAsItIs) {
  LowessSmoother smoother(kLimits);
  const std::vector<float> y = {3.5f};
  std::vector<float> ys = {0.0f};
  smoother.lowess(y, ys, 0.5f);
  EXPECT_EQ(ys[0], 3.5f);
}

TEST(Lowess, TwoPointWindowsReproduceTheData) {
  // f n < 2: each window holds the point and one neighbour at distance h,
  // and a neighbour at the window's edge has weight 0.
  LowessSmoother smoother(kLimits);
  const std::vector<float> y = {1.0f, 4.0f, -2.0f, 7.0f, 0.5f, 3.0f, 3.0f, 9.0f};
  for (float f : {0.0f, 0.2f, -0.5f}) {
    std::vector<float> ys(y.size());
    smoother.lowess(y, ys, f);
    EXPECT_EQ(ys, y) << "f = " << f;
  }
}

TEST(Lowess, StraightLineIsReproducedAtAnyFraction) {
  LowessSmoother smoother(kLimits);
  const std::vector<float> y = line(150, 2.0f, -0.01f);
  for (float f : {0.05f, 0.3f, 1.0f}) {
    std::vector<float> ys(y.size());
    smoother.lowess(y, ys, f);
    for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(ys[i], y[i], kRoundingTol) << "f " << f << " age " << i + 1;
  }
}

TEST(Lowess, ExactLinesComeBackStraight) {
  // Lines whose first-pass residuals are pure float rounding: robustness
  // weights drawn from that noise once left single points carrying whole
  // windows, bending the line by whole slope steps (0.125 on the second).
  struct Case {
    int n;
    float a, b, f;
  } cases[] = {
      {150, 2.0f, -0.01f, 0.05f},
      {160, -0.25f, 0.025f, 0.08f},
      {275, 1.0f, -0.0125f, 0.033f},
      {286, 1.25662f, 0.0248661f, 0.0760652f},
  };
  // Local lines in float whose weights extrapolate at the window edges lose
  // up to about 1.6e-5 of the largest value (observed); the fault is 100
  // times that.
  constexpr float kLineRelTol = 1e-4f;
  LowessSmoother smoother(kLimits);
  for (const Case& c : cases) {
    const std::vector<float> y = line(c.n, c.a, c.b);
    std::vector<float> ys(y.size());
    smoother.lowess(y, ys, c.f);
    const float tol = kLineRelTol * std::max(std::fabs(y.front()), std::fabs(y.back()));
    for (int i = 0; i < c.n; ++i) EXPECT_NEAR(ys[i], y[i], tol) << "n " << c.n << " age " << i + 1;
  }
}

TEST(Lowess, CurveWithAnExactlyFlatMajorityIsStillSmoothed) {
  // A rippled decline over ages 1-100, then exactly 1.0 to age 300: more
  // than half the residuals are rounding, which must neither return the
  // ripple unsmoothed nor lift the flat tail.
  const int n = 300;
  std::vector<float> clean(n), y(n), ys(n);
  for (int i = 0; i < n; ++i) {
    const float age = static_cast<float>(i + 1);
    clean[i] = i < 100 ? 1.0f + 0.5f * std::exp(-0.03f * age) : 1.0f;
    y[i] = clean[i] + (i < 100 ? 0.05f * std::sin(1.3f * age) : 0.0f);
  }
  LowessSmoother smoother(kLimits);
  smoother.lowess(y, ys, 0.1f);
  // Local-line bias on this decline is about 0.005 (observed); the ripple
  // left in would be 0.05.
  constexpr float kSmoothedTol = 0.01f;
  for (int i = 15; i < 85; ++i) EXPECT_NEAR(ys[i], clean[i], kSmoothedTol) << "age " << i + 1;
  // The tail away from the decline is rounding of a constant (observed
  // 1.4e-5); erratic weights lifted it by 4e-4.
  constexpr float kFlatTol = 1e-4f;
  for (int i = 130; i < n; ++i) EXPECT_NEAR(ys[i], 1.0f, kFlatTol) << "age " << i + 1;
}

TEST(Lowess, FractionsFromOneUpUseEveryPoint) {
  LowessSmoother smoother(kLimits);
  std::vector<float> y(40);
  for (int i = 0; i < 40; ++i) y[i] = std::sin(0.3f * static_cast<float>(i)) + 0.01f * static_cast<float>(i);
  std::vector<float> ys1(40), ys3(40), ysHalf(40);
  smoother.lowess(y, ys1, 1.0f);
  smoother.lowess(y, ys3, 3.0f);
  smoother.lowess(y, ysHalf, 0.5f);
  EXPECT_EQ(ys1, ys3);
  EXPECT_NE(ys1, ysHalf);
}

TEST(Lowess, RobustnessIterationsDiscountOutliers) {
  // A regional-curve shape with a small ripple, smoothed with and without
  // four spikes of +3: the robust smooth hardly sees the spikes.
  const int n = 200;
  const float f = 0.2f;
  std::vector<float> clean(n), spiky(n), ysClean(n), ysSpiky(n);
  for (int i = 0; i < n; ++i) {
    const float age = static_cast<float>(i + 1);
    clean[i] = 1.0f + 2.0f * std::exp(-0.03f * age) + 0.05f * std::sin(1.7f * age);
  }
  spiky = clean;
  for (int s : {30, 31, 90, 150}) spiky[s] += 3.0f;
  LowessSmoother smoother(kLimits);
  smoother.lowess(clean, ysClean, f);
  smoother.lowess(spiky, ysSpiky, f);
  // The first pass still sees the spikes, so the robustness weights around
  // them differ a little (observed 0.008); 0.02 is under 1% of a spike.
  constexpr float kSpikeEffectTol = 0.02f;
  for (int i = 0; i < n; ++i) EXPECT_NEAR(ysSpiky[i], ysClean[i], kSpikeEffectTol) << "age " << i + 1;

  // The unweighted local fit (the first pass alone) is pulled by the pair
  // of spikes far beyond that.
  std::vector<float> xv(n), w(n), rw(n, 1.0f);
  for (int i = 0; i < n; ++i) xv[i] = static_cast<float>(i + 1);
  const LowestResult plain = lowest(xv, spiky, xv[31], 31 - 20, 31 + 19, w, false, rw);
  ASSERT_TRUE(plain.ok);
  EXPECT_GT(plain.ys - ysClean[31], 0.1f);
}

TEST(Lowest, NoPositiveWeightLeavesTheFitUndone) {
  const std::vector<float> xv = {1, 2, 3, 4, 5}, y = {1, 2, 3, 4, 5};
  std::vector<float> w(5), rw(5, 0.0f);
  const LowestResult r = lowest(xv, y, 3.0f, 0, 4, w, true, rw);
  EXPECT_FALSE(r.ok);
  const LowestResult plain = lowest(xv, y, 3.0f, 0, 4, w, false, rw);
  EXPECT_TRUE(plain.ok);
  EXPECT_NEAR(plain.ys, 3.0f, kRoundingTol);
}

}  // namespace
}  // namespace tolv

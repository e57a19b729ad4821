#include "fitting/ar_extension.h"
#include "support/normal_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolv {
namespace {

constexpr BuildLimits kLimits{.maxYears = 6000, .maxSeries = 10};


TEST(Arpad, RecoversTheCoefficientsOfAnAr2Series) {
  // x(t) = 0.75 x(t-1) - 0.5 x(t-2) + e(t) around a level of 10.
  constexpr int kN = 3000;
  testing::NormalNoise noise(2113);
  std::vector<float> x(kN);
  float x1 = 0.0f, x2 = 0.0f;
  for (int t = 0; t < kN; ++t) {
    const float v = 0.75f * x1 - 0.5f * x2 + noise.next();
    x2 = x1;
    x1 = v;
    x[t] = 10.0f + v;
  }
  ScriptedConsole console;
  ArPadder padder(kLimits, console);
  std::vector<float> out(kN + 4);
  const ArpadResult r = padder.arpad(x, 2, out);
  ASSERT_EQ(r.order, 2);
  ASSERT_EQ(r.npad, kN + 4);
  // Standard error of each estimate sqrt((1 - 0.25)/3000) = 0.016: 0.05 is
  // three of them.
  EXPECT_NEAR(padder.coefficients()[0], 0.75, 0.05);
  EXPECT_NEAR(padder.coefficients()[1], -0.5, 0.05);
  // The ends continue the series by the fitted recursion about its mean.
  const float mean = [&] {
    float s = 0.0f;
    for (float v : x) s += v;
    return s / kN;
  }();
  const double d1 = padder.coefficients()[0], d2 = padder.coefficients()[1];
  EXPECT_NEAR(out[kN + 2], mean + d1 * (x[kN - 1] - mean) + d2 * (x[kN - 2] - mean), 1e-4);
  EXPECT_NEAR(out[1], mean + d1 * (x[0] - mean) + d2 * (x[1] - mean), 1e-4);
}

TEST(Arpad, ExtendsASinusoidAlongItsCycle) {
  // A sinusoid is an exact AR(2): x(t) = 2 cos(w) x(t-1) - x(t-2).
  constexpr int kN = 240;  // ten whole 24-year cycles: mean is the level
  constexpr int kOrder = 6;
  auto wave = [](int t) {
    return 3.0f + std::sin(2.0f * 3.1415927f * static_cast<float>(t) / 24.0f);
  };
  std::vector<float> x(kN);
  for (int t = 0; t < kN; ++t) x[t] = wave(t);
  ScriptedConsole console;
  ArPadder padder(kLimits, console);
  std::vector<float> out(kN + 2 * kOrder + 5, -1.0f);
  const ArpadResult r = padder.arpad(x, kOrder, out);
  ASSERT_EQ(r.npad, kN + 2 * kOrder);
  // Float series and a Burg fit of a noiseless wave: 1e-3 of the amplitude.
  for (int j = 1; j <= kOrder; ++j) {
    EXPECT_NEAR(out[kOrder + kN + j - 1], wave(kN + j - 1), 1e-3f) << "after, step " << j;
    EXPECT_NEAR(out[kOrder - j], wave(-j), 1e-3f) << "before, step " << j;
  }
  // The middle is the series itself (mean taken off and put back).
  for (int t = 0; t < kN; ++t) EXPECT_NEAR(out[kOrder + t], x[t], 1e-6f);
  for (std::size_t i = r.npad; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST(Arpad, OrderIsLimitedToTwoThirdsOfTheSeriesAndToTheRoom) {
  struct Case {
    const char* name;
    int n, order, room, order_used;
  } cases[] = {
      {"0.67 n", 30, 25, 100, 20},
      {"as asked", 30, 5, 100, 5},
      {"room for 7 a side (mended overrun)", 30, 25, 44, 7},
      {"one value: order 0", 1, 3, 10, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> x(c.n);
    for (int i = 0; i < c.n; ++i) x[i] = 1.0f + static_cast<float>((i * 7) % 5);
    ScriptedConsole console({""});
    ArPadder padder(kLimits, console);
    std::vector<float> out(c.room);
    const ArpadResult r = padder.arpad(x, c.order, out);
    EXPECT_EQ(r.order, c.order_used) << c.name;
    EXPECT_EQ(r.npad, c.n + 2 * c.order_used) << c.name;
  }
}

TEST(Arpad, OneValueShowsThePauseAndAddsNothing) {
  ScriptedConsole console({""});
  ArPadder padder(kLimits, console);
  std::vector<float> x = {4.5f};
  std::vector<float> out(3, -1.0f);
  const ArpadResult r = padder.arpad(x, 2, out);
  EXPECT_EQ(r.npad, 1);
  EXPECT_EQ(out[0], 4.5f);
  EXPECT_EQ(console.output(), "never get here\n");
  EXPECT_EQ(console.answersLeft(), 0u);
}

TEST(Arpad, ConstantSeriesIsPaddedWithItsValue) {
  // Mended: the Burg ratio was 0/0 and every padded value not a number.
  std::vector<float> x(12, 2.5f);
  ScriptedConsole console;
  ArPadder padder(kLimits, console);
  std::vector<float> out(12 + 8);
  const ArpadResult r = padder.arpad(x, 4, out);
  ASSERT_EQ(r.npad, 20);
  for (float v : out) EXPECT_EQ(v, 2.5f);
}

TEST(Extend, OneDirectionLeavesZerosAtTheOtherEnd) {
  const std::vector<double> d = {0.5};
  // Series 4, 2 in the middle of two slots a side.
  std::vector<float> out = {9, 9, 4, 2, 9, 9};
  extend(out, 2, 2, d, ExtendDirection::kAfter);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 4, 2, 1, 0.5f}));
  out = {9, 9, 4, 2, 9, 9};
  extend(out, 2, 2, d, ExtendDirection::kBefore);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 4, 2, 0, 0}));
}

}  // namespace
}  // namespace tolv

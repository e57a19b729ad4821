#include "plots/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolv {
namespace {

// The routines work in float; the expected values are the decimal round
// numbers they aim at. A few float ulps of relative error come from the
// division and multiplication by the normalised step.
constexpr float kRelTol = 8.0f * std::numeric_limits<float>::epsilon();

void expectNear(float expected, float actual, const char* what) {
  EXPECT_NEAR(actual, expected, kRelTol * std::max(1.0f, std::fabs(expected))) << what;
}

struct ScaleCase {
  const char* name;
  float xmin, xmax;
  float newmin, dist, newmax;
};

TEST(Scale, GivesRoundRangesOfNineTableSteps) {
  const ScaleCase cases[] = {
      {"from zero", 0.0f, 9.3f, 0.0f, 1.2f, 10.8f},
      {"calendar years", 1700.0f, 1998.0f, 1680.0f, 40.0f, 2040.0f},
      {"wider calendar span", 1650.0f, 2011.0f, 1600.0f, 50.0f, 2050.0f},
      {"indices", 0.62f, 1.43f, 0.6f, 0.1f, 1.5f},
      {"crossing zero", -0.2f, 1.8f, -0.25f, 0.25f, 2.0f},
      {"falls short of the data maximum", 123.0f, 4567.0f, 0.0f, 500.0f, 4500.0f},
      {"single positive value", 1.0f, 1.0f, 0.0f, 0.12f, 1.08f},
      {"single zero", 0.0f, 0.0f, 0.0f, 0.12f, 1.08f},
      {"single negative value ends at zero", -3.0f, -3.0f, -3.6f, 0.4f, 0.0f},
      {"negative range", -5.0f, -1.0f, -5.5f, 0.5f, -1.0f},
  };
  for (const ScaleCase& c : cases) {
    const auto s = scale(c.xmin, c.xmax, 10);
    ASSERT_TRUE(s.has_value()) << c.name;
    expectNear(c.newmin, s->newmin, c.name);
    expectNear(c.dist, s->dist, c.name);
    expectNear(c.newmax, s->newmax, c.name);
    // The defining property: exactly n-1 steps.
    expectNear(s->newmax - s->newmin, 9.0f * s->dist, c.name);
  }
}

TEST(Scale, RefusesReversedRangesAndSingleTickPosition) {
  EXPECT_FALSE(scale(5.0f, 2.0f, 10).has_value());
  EXPECT_FALSE(scale(0.0f, 1.0f, 1).has_value());
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(scale(0.0f, inf, 10).has_value());
  EXPECT_FALSE(scale(-inf, 1.0f, 10).has_value());
}

PlotStyle rangeStyle(float xmin, float xmax, float ymin, float ymax) {
  PlotStyle s;
  s.xmin = xmin, s.xmax = xmax, s.ymin = ymin, s.ymax = ymax;
  s.zmin = 0.0f, s.zmax = 1.0f;
  return s;
}

struct XTickCase {
  float xmin, xmax;
  int minor;
  float major;
};

TEST(Ticit, PicksXTicksByRangeWidthClass) {
  const XTickCase cases[] = {
      {0.0f, 0.1f, 5, 0.02f},    {0.0f, 0.5f, 10, 0.1f},    {1.0f, 20.0f, 51, 5.0f},
      {0.0f, 50.0f, 10, 10.0f},  {0.0f, 100.0f, 5, 20.0f},  {1800.0f, 1950.0f, 10, 20.0f},
      {0.0f, 300.0f, 5, 50.0f},  {1000.0f, 1900.0f, 10, 100.0f}, {0.0f, 2000.0f, 5, 250.0f},
      {20.0f, 1.0f, 51, 5.0f},  // the width is a magnitude: reversed ranges count too
  };
  for (const XTickCase& c : cases) {
    PlotStyle s = rangeStyle(c.xmin, c.xmax, 0.0f, 1.0f);
    ticit(s);
    EXPECT_EQ(s.xminor, c.minor) << c.xmin << ".." << c.xmax;
    EXPECT_FLOAT_EQ(s.xmajor, c.major) << c.xmin << ".." << c.xmax;
    EXPECT_EQ(s.xmin, c.xmin);
    EXPECT_EQ(s.xmax, c.xmax);
  }
}

TEST(Ticit, TakesWideXRangesFromScale) {
  PlotStyle s = rangeStyle(0.0f, 4000.0f, 0.0f, 1.0f);
  ticit(s);
  const auto expected = scale(0.0f, 4000.0f, 10);
  EXPECT_EQ(s.xminor, 5);
  EXPECT_EQ(s.xmin, expected->newmin);
  EXPECT_EQ(s.xmax, expected->newmax);
  EXPECT_EQ(s.xmajor, expected->dist);
}

struct YRoundCase {
  float ymax;
  float rounded;
};

TEST(Ticit, RoundsTheYMaximumUpToTheNextHalfUnit) {
  const YRoundCase cases[] = {
      {2.34f, 2.5f}, {2.0f, 2.5f}, {2.5f, 2.5f}, {2.6f, 3.0f},   {47.0f, 50.0f},  {41.0f, 45.0f},
      {20.0f, 25.0f}, {25.0f, 25.0f}, {1234.0f, 1250.0f}, {1260.0f, 1300.0f}, {200.0f, 250.0f},
  };
  for (const YRoundCase& c : cases) {
    // A minimum near the maximum keeps the width within the tables, so the
    // rounded maximum stands (a width over 500 would go through scale).
    const float ymin = 0.9f * c.ymax;
    PlotStyle s = rangeStyle(0.0f, 10.0f, ymin, c.ymax);
    s.zmin = ymin, s.zmax = c.ymax;
    ticit(s);
    expectNear(c.rounded, s.ymax, "ymax");
    // The z range is rounded exactly as y.
    expectNear(c.rounded, s.zmax, "zmax");
  }
}

struct YTickCase {
  float ymin, ymax;
  int minor;
  float major;
};

TEST(Ticit, PicksYTicksByRoundedWidth) {
  const YTickCase cases[] = {
      {0.0f, 1.7f, 4, 0.5f},  {0.0f, 2.34f, 4, 1.0f},  {0.0f, 7.2f, 4, 2.0f},  {0.0f, 47.0f, 5, 5.0f},
      {0.0f, 91.0f, 2, 10.0f}, {0.0f, 420.0f, 5, 100.0f},
      {5.0f, 0.0f, 4, 0.5f},  // a negative width falls into the first class
  };
  for (const YTickCase& c : cases) {
    PlotStyle s = rangeStyle(0.0f, 10.0f, c.ymin, c.ymax);
    s.zmin = c.ymin, s.zmax = c.ymax;
    ticit(s);
    EXPECT_EQ(s.yminor, c.minor) << c.ymax;
    EXPECT_FLOAT_EQ(s.ymajor, c.major) << c.ymax;
    EXPECT_EQ(s.zminor, c.minor) << c.ymax;
    EXPECT_FLOAT_EQ(s.zmajor, c.major) << c.ymax;
  }
}

TEST(Ticit, TakesWideYRangesFromScaleAndKeepsTheXTable) {
  PlotStyle s = rangeStyle(0.0f, 300.0f, 0.0f, 1234.0f);
  ticit(s);
  const auto expected = scale(0.0f, 1250.0f, 10);  // after rounding the maximum up
  EXPECT_EQ(s.yminor, 5);
  EXPECT_EQ(s.ymin, expected->newmin);
  EXPECT_EQ(s.ymax, expected->newmax);
  EXPECT_EQ(s.ymajor, expected->dist);
  EXPECT_EQ(s.xminor, 5);
  EXPECT_EQ(s.xmajor, 50.0f);
}

TEST(Ticit, LeavesAnAxisWhoseWidthIsNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PlotStyle s = rangeStyle(0.0f, nan, 0.0f, 2.0f);
  s.xminor = 7, s.xmajor = 3.0f;
  ticit(s);
  EXPECT_EQ(s.xminor, 7);
  EXPECT_EQ(s.xmajor, 3.0f);
  EXPECT_EQ(s.yminor, 4);  // the other axes still get their ticks
}

}  // namespace
}  // namespace tolv

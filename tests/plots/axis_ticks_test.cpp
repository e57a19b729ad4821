#include "plots/axis_ticks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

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

// Mended: scale's range fell short of the data (4567 above 0..4500), and
// ticit passed that on for x ranges wider than 2000 years and y ranges
// wider than 500.
TEST(Ticit, WideRangesHoldTheirDataByWholeSteps) {
  PlotStyle s = rangeStyle(123.0f, 4567.0f, 0.0f, 1.0f);
  s.zmin = 123.0f, s.zmax = 4567.0f;
  ticit(s);
  expectNear(0.0f, s.xmin, "xmin");
  expectNear(500.0f, s.xmajor, "xmajor");
  expectNear(5000.0f, s.xmax, "xmax: one step more than scale's 4500");
  EXPECT_LE(s.zmin, 123.0f);
  EXPECT_GE(s.zmax, 4567.0f);
  // A long span of calendar years keeps scale's range where it holds.
  PlotStyle years = rangeStyle(-2649.0f, 2005.0f, 0.0f, 1.0f);
  ticit(years);
  expectNear(-3000.0f, years.xmin, "years: xmin");
  expectNear(2400.0f, years.xmax, "years: xmax");
  expectNear(600.0f, years.xmajor, "years: xmajor");
}

TEST(HoldRange, WidensByWholeStepsOnlyWhereTheValuesReachOut) {
  struct Case {
    const char* name;
    float min, max, step, lo, hi;
    float heldMin, heldMax;
  } cases[] = {
      // gp's signal-free running RBAR: scale(0.3505, 0.6996) gives 0.36..0.72.
      {"running RBAR below the minimum", 0.36f, 0.72f, 0.04f, 0.3505f, 0.6996f, 0.32f, 0.72f},
      {"a value above the maximum", 0.0f, 4500.0f, 500.0f, 123.0f, 4567.0f, 0.0f, 5000.0f},
      {"several steps at both ends", 0.0f, 1.0f, 0.25f, -0.6f, 1.3f, -0.75f, 1.5f},
      {"values inside", 0.6f, 1.5f, 0.1f, 0.62f, 1.43f, 0.6f, 1.5f},
      {"values on the ends", 0.6f, 1.5f, 0.1f, 0.6f, 1.5f, 0.6f, 1.5f},
      {"nothing drawn", 0.6f, 1.5f, 0.1f, 100000.0f, -100000.0f, 0.6f, 1.5f},
      {"no step", 0.6f, 1.5f, 0.0f, -5.0f, 5.0f, 0.6f, 1.5f},
  };
  for (const Case& c : cases) {
    float min = c.min, max = c.max;
    holdRange(min, max, c.step, c.lo, c.hi);
    expectNear(c.heldMin, min, c.name);
    expectNear(c.heldMax, max, c.name);
    if (c.lo <= c.hi && c.step > 0.0f) {
      EXPECT_LE(min, c.lo) << c.name;
      EXPECT_GE(max, c.hi) << c.name;
    }
  }
}

TEST(WholeNumberTicks, RaisesAFractionalSpacingToTheNextWholeNumber) {
  struct Case {
    float major;
    int minor;
    float wholeMajor;
    int wholeMinor;
  } cases[] = {
      {0.8f, 5, 1.0f, 1},     // scale(1, 8): eight iterations
      {2.5f, 5, 3.0f, 3},     // scale(1, 20)
      {1.6f, 5, 2.0f, 2},     {0.02f, 5, 1.0f, 1},   {0.1f, 10, 1.0f, 1},   {1.2f, 5, 2.0f, 2},
      {4.0f, 5, 4.0f, 5},     // whole spacings stay as they are
      {5.0f, 51, 5.0f, 51},   {250.0f, 5, 250.0f, 5},
      {40.0000038f, 5, 40.0f, 5},  // scale's float step of 40
      {0.0f, 5, 0.0f, 5},     // PLplot picks its own
  };
  for (const Case& c : cases) {
    float major = c.major;
    int minor = c.minor;
    wholeNumberTicks(major, minor);
    EXPECT_EQ(major, c.wholeMajor) << c.major;
    EXPECT_EQ(minor, c.wholeMinor) << c.major;
  }
}

TEST(TickDecimals, AreThoseOfTheSpacing) {
  struct Case {
    double spacing;
    int decimals;
  } cases[] = {
      {0.25, 2},   {0.5, 1},   {0.1f, 1},     {0.02f, 2},      {1.2f, 1},  {0.12f, 2},
      {0.04f, 2},  {2.5, 1},   {0.0016f, 4},  {0.00016f, 5},   {1.0, 0},   {50.0, 0},
      {600.0, 0},  {40.0000038f, 0},          {1.0e-12, kMaxTickDecimals},
      {0.0, kShortestTickLabel},              {-5.0, kShortestTickLabel},
  };
  for (const Case& c : cases) EXPECT_EQ(tickDecimals(c.spacing), c.decimals) << c.spacing;
}

TEST(TickLabel, WritesTheValueInFixedPointWithoutExponentOrNegativeZero) {
  EXPECT_EQ(tickLabel(0.75, 2), "0.75");
  EXPECT_EQ(tickLabel(0.5, 2), "0.50");
  EXPECT_EQ(tickLabel(0.30000000447034836, 1), "0.3");  // 3 times the float 0.1
  EXPECT_EQ(tickLabel(-1.0e-17, 2), "0.00");
  EXPECT_EQ(tickLabel(-0.25, 2), "-0.25");
  EXPECT_EQ(tickLabel(-2400.0, 0), "-2400");
  EXPECT_EQ(tickLabel(1999.9999, 0), "2000");
  EXPECT_EQ(tickLabel(123456789.0, 0), "123456789");
  EXPECT_EQ(tickLabel(0.00048, 5), "0.00048");
  EXPECT_EQ(tickLabel(1700.0, kShortestTickLabel), "1700");
  EXPECT_EQ(tickLabel(0.25, kShortestTickLabel), "0.25");
  EXPECT_EQ(tickLabel(-0.0, kShortestTickLabel), "0");
}

// Mended: a running-RBAR axis of 0.025 steps read "60.0 ... 85.0" under
// "(x10^-2)", easily taken for correlations of 60 to 85. Up to three
// decimals the labels are the values themselves.
TEST(ValueAxisLabels, TakeAPowerOfTenOnlyWhereFixedPointWouldNeedFourDecimals) {
  struct Case {
    double spacing;
    AxisLabels labels;
  } cases[] = {
      {0.25, {2, 0}},       {0.04f, {2, 0}},       {0.5, {1, 0}},         {500.0, {0, 0}},
      {0.025f, {3, 0}},     {0.005, {3, 0}},       {0.001f, {3, 0}},      {0.016f, {3, 0}},
      {0.0016f, {1, -3}},   {0.00016f, {1, -4}},   {0.0005, {0, -4}},
      {0.0099999f, {2, 0}},  {20000.0, {0, 4}},     {0.0, {kShortestTickLabel, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(valueAxisLabels(c.spacing), c.labels) << c.spacing;
  std::array<char, 24> buffer{};
  EXPECT_EQ(exponentNote(-3, buffer), "(x10#u-3#d)");
  EXPECT_EQ(exponentNote(4, buffer), "(x10#u4#d)");
}

// Every tick PLplot puts on an axis (the multiples of the spacing inside
// the window) is labelled with its own value, for the spacings scale and
// ticit give over a spread of data ranges.
TEST(TickLabel, EveryLabelNamesItsTicksValue) {
  const float ranges[][2] = {{-0.2f, 1.8f},     {0.3505f, 0.6996f}, {0.62f, 1.43f},    {0.0f, 9.3f},
                             {0.00001f, 0.0014f}, {-3.0f, -3.0f},   {1.0f, 8.0f},      {-2649.0f, 2005.0f},
                             {123.0f, 4567.0f},   {0.0f, 0.1f},     {-5.0f, -1.0f},    {0.07f, 0.21f}};
  for (const auto& r : ranges) {
    const auto s = scale(r[0], r[1], 10);
    ASSERT_TRUE(s.has_value());
    PlotStyle t = rangeStyle(r[0], r[1], r[0], r[1]);
    ticit(t);
    for (const double spacing : {double(s->dist), double(t.xmajor), double(t.ymajor)}) {
      const AxisLabels axis = valueAxisLabels(spacing);
      const double unit = std::pow(10.0, axis.exponent);
      const double lo = std::min(r[0], s->newmin), hi = std::max(r[1], s->newmax);
      for (double k = std::ceil(lo / spacing); k * spacing <= hi; ++k) {
        const double tick = k * spacing;
        const std::string label = tickLabel(tick / unit, axis.decimals);
        EXPECT_NEAR(std::strtod(label.c_str(), nullptr) * unit, tick, 1.0e-6 * std::max(unit, std::fabs(tick)))
            << label << " x 10^" << axis.exponent << " for the tick " << tick << " of spacing " << spacing;
        EXPECT_LE(label.size(), 5u) << label;
      }
    }
  }
}

}  // namespace
}  // namespace tolv

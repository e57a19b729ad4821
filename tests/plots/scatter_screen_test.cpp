#include "plots/scatter_screen.h"

#include <vector>

#include "common/build_limits.h"
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

TEST(FreeFormReal, SixSignificantDigitsInFixedOrExponentForm) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.123456789f, "0.123457"},   // 0.1 to 1: six decimals
      {-0.5f, "-0.500000"},
      {1.5f, "1.50000"},
      {12.3456789f, "12.3457"},     // 10 to 100: four decimals
      {123456.0f, "123456."},
      {0.0123456f, "1.23456E-02"},  // below 0.1: exponent form
      {2.5e6f, "2.50000E+06"},      // a million and above
      {0.0f, "0.00000E+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(freeFormReal(c.v), c.text) << c.v;
}

TEST(ScatterTitle, IsFiftyFiveCharactersAndFitsThreeExponentForms) {
  EXPECT_EQ(scatterTitle(-1.25f, 0.75f, 0.5f),
            fixedField("Y=-1.25000 + 0.750000(x)  Rho= 0.500000", kScatterTitleLength));
  const std::string wide = scatterTitle(-1.5e-7f, -2.5e-9f, -0.0123f);
  EXPECT_EQ(wide.size(), kScatterTitleLength);
  EXPECT_EQ(wide.rfind("Y=-1.50000E-07 + -2.50000E-09(x)  Rho= -1.23000E-02", 0), 0u);
}

TEST(ScatterRanges, EveryPointCountsAndTheFittedLinesDoNot) {
  YearMatrix x(10, 2, 0.0f), y(10, 2, 0.0f);
  const float lx[2][3] = {{1.0f, 2.0f, 3.0f}, {0.5f, 1.5f, 2.5f}};
  const float ly[2][3] = {{0.2f, 0.4f, 0.6f}, {-0.1f, 0.1f, kMissingValue}};
  for (int g = 0; g < 2; ++g) {
    for (int k = 0; k < 3; ++k) {
      x(k, g) = lx[g][k];
      y(k, g) = ly[g][k];
    }
  }
  x(3, 0) = 100.0f;  // past npts
  const float slope[] = {50.0f, 50.0f}, icpt[] = {0.0f, 0.0f};
  const int npts[] = {3, 3};
  const ScatterInput in{&x, &y, slope, icpt, npts, 2, 0.0f, 0.0f, 0.0f};
  const ScatterRanges r = scatterDataRanges(in, {99999.0f, -99999.0f}, {99999.0f, -99999.0f});
  EXPECT_EQ(r.x.min, 0.5f);
  EXPECT_EQ(r.x.max, 3.0f);
  EXPECT_EQ(r.y.min, kMissingValue) << "no missing-value test: every point counts";
  EXPECT_EQ(r.y.max, 0.6f);

  std::vector<double> fitted(3);
  scatterFittedLine(std::span<const float>(lx[1], 3), 0.3f, -0.2f, fitted);
  EXPECT_EQ(fitted[1], static_cast<double>(0.3f * 1.5f + -0.2f)) << "fitted in 32-bit arithmetic";
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

using testing::Drawing;
using testing::replay;

TEST(DrawScatterPanel, TwoGroupsGiveSixPointsAndTwoSegmentsOverTheirOwnLevels) {
  YearMatrix x(10, 2, 0.0f), y(10, 2, 0.0f);
  const float lx[2][3] = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
  for (int g = 0; g < 2; ++g) {
    for (int k = 0; k < 3; ++k) {
      x(k, g) = lx[g][k];
      y(k, g) = 0.5f * lx[g][k];
    }
  }
  const float slope[] = {0.5f, 0.25f}, icpt[] = {0.0f, 1.0f};
  const int npts[] = {3, 3};
  const ScatterInput in{&x, &y, slope, icpt, npts, 2, 0.9f, 0.1f, 0.5f};
  PointArrays pts(10);
  RecordingPlotter rec;
  drawScatterPanel(rec, in, CurvePens{15, 3, 1, 2}, pts);
  const Drawing d = replay(rec.calls());
  ASSERT_EQ(d.lines.size(), 4u);
  for (int g = 0; g < 2; ++g) {
    const testing::DrawnLine& p = d.lines[static_cast<std::size_t>(2 * g)];
    const testing::DrawnLine& l = d.lines[static_cast<std::size_t>(2 * g + 1)];
    EXPECT_TRUE(p.points);
    EXPECT_EQ(p.symbol, 1);
    EXPECT_EQ(p.colour, 15) << "points keep colour(1)";
    EXPECT_EQ(p.width, 2.0);
    EXPECT_EQ(p.x.size(), 3u);
    EXPECT_FALSE(l.points);
    EXPECT_EQ(l.colour, 3) << "lines take colour(2)";
    EXPECT_EQ(l.width, 2.0);
    EXPECT_EQ(l.x, p.x) << "each segment runs through its own group's levels only";
  }
  EXPECT_EQ(d.lines[3].y[2], static_cast<double>(0.25f * 6.0f + 1.0f));
  ASSERT_EQ(d.texts.size(), 1u);
  EXPECT_EQ(d.texts[0].texts[0], "log(LEVEL)");
  EXPECT_EQ(d.texts[0].texts[1], "log(SPREAD)");
  EXPECT_EQ(d.texts[0].texts[2], "Y=0.100000 + 0.500000(x)  Rho= 0.900000");
}

}  // namespace
}  // namespace tolv

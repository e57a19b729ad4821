#include "plots/curve_screens.h"

#include <vector>

#include <gtest/gtest.h>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

TEST(Plot1YRange, FollowsTheMarginEpsAndZeroFloorRules) {
  struct Case {
    const char* name;
    std::vector<float> y1, y2;
    float yref0;
    int iref;
    float min, max;
  } cases[] = {
      {"indices around one: no margin", {0.6f, 1.0f, 1.4f}, {0.9f, 1.1f, 1.0f}, 1.0f, 2, 0.6f, 1.4f},
      {"width 35: margin 3", {12.0f, 30.0f}, {20.0f, 47.0f}, kNoCurveMark, 2, 9.0f, 50.0f},
      {"EPS line raises the top to 1", {0.3f, 0.5f}, {0.4f, 0.6f}, kEpsLineMark, 2, 0.3f, 1.0f},
      {"EPS line lowers a top above 1 as well", {0.9f, 1.2f}, {0.95f, 1.1f}, kEpsLineMark, 2, 0.9f, 1.0f},
      {"iref 0 pins the bottom at 0 after the margin", {22.0f, 60.0f}, {40.0f, 80.0f}, 0.0f, 0, 0.0f, 85.0f},
      {"the reference curve does not count", {2.0f, 3.0f}, {2.5f, 2.5f}, 50.0f, 1, 2.0f, 3.0f},
  };
  for (const Case& c : cases) {
    std::vector<float> yref(c.y1.size(), c.yref0);
    Plot1Input in{.y1 = c.y1, .y2 = c.y2, .yref = yref, .first = 1900, .iref = c.iref};
    const DataRange r = plot1YRange(in);
    EXPECT_FLOAT_EQ(r.min, c.min) << c.name;
    EXPECT_FLOAT_EQ(r.max, c.max) << c.name;
  }
}

TEST(Plot1YRange, EmptyPlotKeepsItsStartingPoints) {
  const float none[] = {kNoCurveMark};
  Plot1Input in{.y1 = {}, .y2 = {}, .yref = none, .first = 1, .iref = 2};
  const DataRange r = plot1YRange(in);
  EXPECT_EQ(r.min, 100000.0f);
  EXPECT_EQ(r.max, -100000.0f);
}

TEST(LegendShown, OnlyTheFirstFiveCharactersDecide) {
  EXPECT_TRUE(legendShown(" Mean Segment Length"));
  EXPECT_TRUE(legendShown("    x"));
  EXPECT_FALSE(legendShown("     Mean Approx Tree Age"));
  EXPECT_FALSE(legendShown(""));
  EXPECT_FALSE(legendShown("   "));
}

// Two series in a series-aligned matrix, as the engine hands them over.
struct TwoSeries {
  YearMatrix x{200, 3, kMissingValue};
  YearTable years{3};
  Plt2Input input() const { return {&x, &years, 2, kMissingValue}; }
};

TEST(Plt2YearMeans, BridgesAGapBetweenSeriesWithOneStraightSegment) {
  TwoSeries d;
  d.years[0] = {1800, 1850, 51};
  d.years[1] = {1900, 1950, 51};
  for (int k = 0; k <= 50; ++k) {
    d.x(k, 0) = 1.0f + 0.01f * static_cast<float>(k);
    d.x(k, 1) = 2.0f;
  }
  const Plt2Ranges ranges = plt2DataRanges(d.input(), {99999.0f, -99999.0f}, {99999.0f, -99999.0f});
  EXPECT_EQ(ranges.x.min, 1800.0f);
  EXPECT_EQ(ranges.x.max, 1950.0f);
  EXPECT_FLOAT_EQ(ranges.y.min, 1.0f);
  EXPECT_FLOAT_EQ(ranges.y.max, 2.0f);

  std::vector<float> sum(200);
  std::vector<int> count(200);
  std::vector<double> years(200), means(200);
  const int points = plt2YearMeans(d.input(), 1800, 1950, {sum, count, years, means});
  ASSERT_EQ(points, 102);
  EXPECT_EQ(years[50], 1850.0);
  EXPECT_EQ(years[51], 1900.0);
  EXPECT_FLOAT_EQ(static_cast<float>(means[50]), d.x(50, 0));
  EXPECT_EQ(means[51], 2.0);
}

TEST(Plt2YearMeans, AveragesOverlappingSeriesAndKeepsTheMarkerAsAValue) {
  TwoSeries d;
  d.years[0] = {1800, 1804, 5};
  d.years[1] = {1802, 1806, 5};
  const float a[] = {1.0f, 1.0f, 1.0f, kMissingValue, 1.0f};
  const float b[] = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
  for (int k = 0; k < 5; ++k) {
    d.x(k, 0) = a[k];
    d.x(k, 1) = b[k];
  }
  // The marker inside a series stays out of the y range...
  const Plt2Ranges ranges = plt2DataRanges(d.input(), {99999.0f, -99999.0f}, {99999.0f, -99999.0f});
  EXPECT_EQ(ranges.y.min, 1.0f);
  EXPECT_EQ(ranges.y.max, 3.0f);
  // ...but is averaged as it stands.
  std::vector<float> sum(200);
  std::vector<int> count(200);
  std::vector<double> years(200), means(200);
  ASSERT_EQ(plt2YearMeans(d.input(), 1800, 1806, {sum, count, years, means}), 7);
  const double expected[] = {1.0, 1.0, 2.0, (kMissingValue + 3.0f) / 2.0f, 2.0, 3.0, 3.0};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(years[static_cast<std::size_t>(k)], 1800.0 + k);
    EXPECT_FLOAT_EQ(static_cast<float>(means[static_cast<std::size_t>(k)]), static_cast<float>(expected[k])) << k;
  }
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

using testing::Drawing;
using testing::replay;

// plot1's panel as the engine's EPS view and view 1 draw it.
TEST(DrawPlot1Panel, ReferenceLineLabelsAndSeriesTakeTheirPens) {
  struct Case {
    const char* name;
    float yref0;
    int iref;
    CurvePens pens;
    int refStyle;  // line style in force for the reference line (-1: not set)
  } cases[] = {
      {"ones, iref 2, reset pens", 1.0f, 2, {1, 9, 1, 2}, -1},
      {"EPS line takes width(1) as style", kEpsLineMark, 2, {1, 9, 1, 2}, 1},
      {"EPS after option 6 answer 2", kEpsLineMark, 2, {1, 9, 2, 2}, 2},
      {"zeros with pen width 0", 0.0f, 0, {1, 9, 1, 2}, -1},
  };
  for (const Case& c : cases) {
    const std::vector<float> y1 = {0.8f, 1.2f, 1.0f}, y2 = {0.9f, 1.1f, 1.3f};
    const std::vector<float> yref(3, c.yref0);
    const Plot1Input in{y1, y2, yref, 1901, "Years", "Indices", "A Title", " Legend One", "Legend Two", c.iref};
    PointArrays pts(10);
    RecordingPlotter rec;
    drawPlot1Panel(rec, in, c.pens, pts);
    const Drawing d = replay(rec.calls());
    ASSERT_EQ(d.lines.size(), 3u) << c.name;
    EXPECT_EQ(d.lines[0].x, (std::vector<double>{1901, 1902, 1903})) << c.name;
    EXPECT_EQ(d.lines[0].y[1], static_cast<double>(c.yref0)) << c.name;
    EXPECT_EQ(d.lines[0].colour, 15) << c.name;
    EXPECT_EQ(d.lines[0].width, c.iref) << c.name;
    EXPECT_EQ(d.lines[0].style, c.refStyle) << c.name;
    EXPECT_EQ(d.lines[1].colour, c.pens.lineColour) << c.name;
    EXPECT_EQ(d.lines[1].width, c.pens.lineWidth) << c.name;
    EXPECT_EQ(d.lines[1].style, 1) << c.name;
    EXPECT_EQ(d.lines[1].y[2], 1.0) << c.name;
    EXPECT_EQ(d.lines[2].colour, c.pens.curveColour) << c.name;
    EXPECT_EQ(d.lines[2].width, c.pens.curveWidth) << c.name;
    EXPECT_FLOAT_EQ(static_cast<float>(d.lines[2].y[2]), 1.3f) << c.name;

    ASSERT_EQ(d.texts.size(), 4u) << c.name;
    EXPECT_EQ(d.texts[0].texts, (std::vector<std::string>{"Years", "Indices", " "}));
    EXPECT_EQ(d.texts[1].texts, (std::vector<std::string>{"b", "A Title"}));
    EXPECT_EQ(d.texts[1].numbers, (std::vector<double>{-30, 0.5, 0.5}));
    EXPECT_EQ(d.texts[2].texts[1], " Legend One");
    EXPECT_EQ(d.texts[2].numbers, (std::vector<double>{-28, 0.06, 0.0}));
    EXPECT_EQ(d.texts[2].colour, c.pens.lineColour);
    EXPECT_EQ(d.texts[3].texts[1], "Legend Two");
    EXPECT_EQ(d.texts[3].numbers, (std::vector<double>{-28, 0.55, 0.0}));
    EXPECT_EQ(d.texts[3].colour, c.pens.curveColour);
  }
}

TEST(DrawPlot1Panel, NoReferenceCurveAndBlankLegendsDrawNeither) {
  const std::vector<float> y1 = {0.2f, 0.3f}, y2 = {0.25f, 0.35f};
  const float none[] = {kNoCurveMark, 0.0f};
  const Plot1Input in{y1, y2, none, 1950, "Years", "RBAR", "T", "     Running RBAR", "", 2};
  PointArrays pts(10);
  RecordingPlotter rec;
  drawPlot1Panel(rec, in, {}, pts);
  const Drawing d = replay(rec.calls());
  EXPECT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(rec.count("plmtex"), 1u) << "the title only";
}

TEST(DrawPlt2, TopPanelDrawsEachSeriesOverItsYearsAndBottomTheMean) {
  YearMatrix x(20, 2, kMissingValue);
  YearTable years(2);
  years[0] = {1800, 1802, 3};
  years[1] = {1801, 1804, 4};
  for (int k = 0; k < 4; ++k) x(k, 1) = 2.0f;
  for (int k = 0; k < 3; ++k) x(k, 0) = 1.0f;
  const Plt2Input in{&x, &years, 2, kMissingValue};
  PointArrays pts(20);
  RecordingPlotter rec;
  drawPlt2Series(rec, in, 15, pts);
  const double meanYears[] = {1800, 1801};
  const double means[] = {1.0, 1.5};
  drawPlt2Mean(rec, meanYears, means, 1);
  const Drawing d = replay(rec.calls());
  ASSERT_EQ(d.lines.size(), 3u);
  EXPECT_EQ(d.lines[0].x, (std::vector<double>{1800, 1801, 1802}));
  EXPECT_EQ(d.lines[1].x, (std::vector<double>{1801, 1802, 1803, 1804}));
  EXPECT_EQ(d.lines[1].y, (std::vector<double>{2, 2, 2, 2}));
  EXPECT_EQ(d.lines[0].colour, 15);
  EXPECT_EQ(d.lines[2].colour, 1);
  EXPECT_EQ(d.texts[0].texts, (std::vector<std::string>{"Calendar Year", "Y", "First Detrending"}));
  EXPECT_EQ(d.texts[1].texts, (std::vector<std::string>{"Calendar Year", "Y", "Average Indices"}));
}

}  // namespace
}  // namespace tolv

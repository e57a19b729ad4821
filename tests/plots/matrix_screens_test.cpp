#include "plots/matrix_screens.h"

#include <vector>

#include <gtest/gtest.h>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

constexpr DataRange kReset{99999.0f, -99999.0f};

TEST(SpaghettiColumnColour, FirstBlueLastCurveColourBetweenLineColour) {
  EXPECT_EQ(spaghettiColumnColour(0, 1, 15, 1), 9) << "a single column is blue, not the curve colour";
  const int three[] = {spaghettiColumnColour(0, 3, 15, 1), spaghettiColumnColour(1, 3, 15, 1),
                       spaghettiColumnColour(2, 3, 15, 1)};
  EXPECT_EQ(three[0], 9);
  EXPECT_EQ(three[1], 15);
  EXPECT_EQ(three[2], 1);
  EXPECT_EQ(spaghettiColumnColour(2, 3, 15, 3), 3) << "an edited curve colour recolours the last column";
}

TEST(SpaghettiYRange, SkipsTheMissingValueAndTheReferenceCurve) {
  YearMatrix x(50, 4, 0.5f);
  x(3, 1) = kMissingValue;
  x(7, 2) = 2.0f;
  x(20, 0) = -0.25f;
  x(30, 3) = 9.0f;  // beyond ncol: not drawn, not scanned
  x(40, 0) = 7.0f;  // beyond n
  const float yref[] = {100.0f};
  const SpaghettiInput in{.x = &x, .yref = yref, .n = 30, .ncol = 3, .first = 1700};
  const DataRange r = spaghettiYRange(in, kReset);
  EXPECT_EQ(r.min, -0.25f);
  EXPECT_EQ(r.max, 2.0f);
}

struct TwoMatrices {
  YearMatrix x1{100, 2, kMissingValue};
  YearMatrix x2{100, 2, kMissingValue};
  YearTable years{2};
  Linguine2Input input() { return {.x1 = &x1, .x2 = &x2, .yref = {}, .nser = 2, .years = &years}; }
};

TEST(Linguine2Ranges, WidenByATenthAndFloorAtZero) {
  struct Case {
    float lo, hi;        // lowest value in x1, highest in x2
    float min, max;      // range handed to ticit
  } cases[] = {
      {0.2f, 2.2f, 0.0f, 2.4f},  // d = 0.2: 0.2 - 0.2 is 0
      {0.5f, 1.5f, 0.4f, 1.6f},
      {0.1f, 2.1f, 0.0f, 2.3f},  // 0.1 - 0.2 < 0 becomes 0
  };
  for (const Case& c : cases) {
    TwoMatrices d;
    d.years[0] = {1800, 1850, 51};
    d.years[1] = {1900, 1950, 51};
    d.years[2] = {1800, 1950, 151};
    for (int k = 0; k <= 50; ++k) {
      for (int s = 0; s < 2; ++s) {
        d.x1(k, s) = 1.0f;
        d.x2(k, s) = 1.0f;
      }
    }
    d.x1(10, 1) = c.lo;
    d.x2(40, 0) = c.hi;
    d.x1(51, 0) = -50.0f;  // past series 0's rows: not scanned
    const Linguine2Ranges r = linguine2DataRanges(d.input());
    EXPECT_EQ(r.x.min, 1800.0f);
    EXPECT_EQ(r.x.max, 1950.0f);
    EXPECT_FLOAT_EQ(r.y.min, c.min) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(r.y.max, c.max) << c.lo << ".." << c.hi;
  }
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

using testing::Drawing;
using testing::replay;

TEST(DrawSpaghettiPanel, ReferenceAndColumnsShareTheYearsOfTheirRows) {
  constexpr int kYears = 4000;  // over 2000 years: ticit widens the axis, rows stay at their years
  YearMatrix x(kYears + 5, 3, 0.0f);
  for (int r = 0; r < kYears; ++r) {
    for (int j = 0; j < 3; ++j) x(r, j) = static_cast<float>(j) + 0.001f * static_cast<float>(r);
  }
  const std::vector<float> yref(kYears, 1.0f);
  const SpaghettiInput in{&x, yref, kYears, 3, -2000, "Years", "Indices", "Title",
                          " Iteration:   0", "  Iteration:   2", 4};
  PointArrays pts(kYears + 5);
  RecordingPlotter rec;
  drawSpaghettiPanel(rec, in, CurvePens{15, 3, 1, 2}, pts);
  const Drawing d = replay(rec.calls());
  ASSERT_EQ(d.lines.size(), 4u);
  const int colours[] = {15, 9, 15, 3};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(d.lines[k].colour, colours[k]) << k;
    EXPECT_EQ(d.lines[k].style, 1) << k;
    ASSERT_EQ(d.lines[k].x.size(), static_cast<std::size_t>(kYears));
    EXPECT_EQ(d.lines[k].x.front(), -2000.0);
    EXPECT_EQ(d.lines[k].x[1234], -2000.0 + 1234.0);
  }
  EXPECT_EQ(d.lines[3].y[10], static_cast<double>(2.0f + 0.001f * 10.0f));
  ASSERT_EQ(d.texts.size(), 4u);
  EXPECT_EQ(d.texts[2].colour, 9);
  EXPECT_EQ(d.texts[2].numbers, (std::vector<double>{-28, 0.2, 0.0}));
  EXPECT_EQ(d.texts[3].colour, 1) << "the second legend stays red whatever the curve colour";
  EXPECT_EQ(d.texts[3].numbers, (std::vector<double>{-28, 0.55, 0.0}));
}

TEST(DrawSpaghettiPanel, WithoutReferenceCurveOneColumnIsBlue) {
  YearMatrix x(10, 1, 0.5f);
  const float none[] = {kNoCurveMark};
  const SpaghettiInput in{&x, none, 5, 1, 1990, "Years", "Absolute Differences", "T", "First", "Final", 3};
  PointArrays pts(10);
  RecordingPlotter rec;
  drawSpaghettiPanel(rec, in, {}, pts);
  const Drawing d = replay(rec.calls());
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].colour, 9);
}

TEST(DrawLinguine2Panel, FixedColoursEachSeriesOverItsOwnYearsReferenceOverTheSpan) {
  YearMatrix x1(100, 2, kMissingValue), x2(100, 2, kMissingValue);
  YearTable years(2);
  years[0] = {1800, 1850, 51};
  years[1] = {1900, 1950, 51};
  years[2] = {1800, 1950, 151};
  for (int k = 0; k <= 50; ++k) {
    x1(k, 0) = x1(k, 1) = 1.0f;
    x2(k, 0) = x2(k, 1) = 2.0f;
  }
  const std::vector<float> yref(151, 1.0f);
  const Linguine2Input in{&x1, &x2, yref, 2, &years, "Years", "Measurements",
                          "Original and Final Signal Free Indices", "Iteration:   0", "Iteration:   7"};
  PointArrays pts(200);
  RecordingPlotter rec;
  drawLinguine2Panel(rec, in, pts);
  const Drawing d = replay(rec.calls());
  ASSERT_EQ(d.lines.size(), 5u);
  const int colours[] = {9, 9, 1, 1, 15};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(d.lines[k].colour, colours[k]) << k;
  EXPECT_EQ(d.lines[1].x.front(), 1900.0);
  EXPECT_EQ(d.lines[1].x.back(), 1950.0);
  EXPECT_EQ(d.lines[3].y.front(), 2.0);
  EXPECT_EQ(d.lines[4].x.size(), 151u);
  EXPECT_EQ(d.lines[4].x.front(), 1800.0);
  EXPECT_EQ(d.lines[4].width, 2.0);
  EXPECT_EQ(d.texts[2].colour, 9);
  EXPECT_EQ(d.texts[2].numbers, (std::vector<double>{-28, 0.12, 0.0}));
  EXPECT_EQ(d.texts[3].colour, 1);
  EXPECT_EQ(d.texts[3].numbers, (std::vector<double>{-28, 0.65, 0.0}));
}

}  // namespace
}  // namespace tolv

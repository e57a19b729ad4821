/*
 * Tests the spaghetti and two-series (linguine2) screens, first through their colour and range
 * helpers and then through whole screen runs. Each run is driven by scripted console answers, and
 * the recorded drawings are checked for windows, axes, line colours and points, and legend texts.
 * The fixtures fill large year matrices with kMissingValue and set only the rows and columns a
 * case needs. Values past the stated rows or columns stay out of both the scan and the drawing.
 */
#include "plots/matrix_screens.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::ScreenRun;

// Each recorded double is cast to float before the comparison, so values the screen computed in
// single precision compare at float precision. A size mismatch ends the check before any element
// is read.
void expectNear(const std::vector<double>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(static_cast<float>(got[k]), want[k]) << what << " " << k;
}

// Column 0 is always blue (9), even when it is the only column. The last of several columns takes
// the curve colour, and any column between them takes the line colour.
TEST(SpaghettiColumnColour, FirstBlueLastCurveColourBetweenLineColour) {
  PlotStyle style;  // reset colours: line 15, curve 1
  EXPECT_EQ(spaghettiColumnColour(0, 1, style), 9) << "a single column is blue, not the curve colour";
  EXPECT_EQ(spaghettiColumnColour(0, 3, style), 9);
  EXPECT_EQ(spaghettiColumnColour(1, 3, style), 15);
  EXPECT_EQ(spaghettiColumnColour(2, 3, style), 1);
}

TEST(SpaghettiYRange, SkipsTheMissingValueAndTheReferenceCurve) {
  YearMatrix x(50, 4, 0.5f);
  x(3, 1) = kMissingValue;
  x(7, 2) = 2.0f;
  x(20, 0) = -0.25f;
  x(30, 3) = 9.0f;  // beyond ncol: not drawn, not scanned
  x(40, 0) = 7.0f;  // beyond n
  // A reference value of 100 would become the max if it were scanned; the expected max of 2.0
  // shows it is not.
  const float yref[] = {100.0f};
  const SpaghettiInput in{.x = &x, .yref = yref, .n = 30, .ncol = 3, .first = 1700};
  const DataRange r = spaghettiYRange(in, kResetRangeStart);
  EXPECT_EQ(r.min, -0.25f);
  EXPECT_EQ(r.max, 2.0f);
}

// Iteration chronologies: three columns over 1801-1900 around 1, with the
// reference curve of ones.
struct IterationMatrix {
  YearMatrix x{6000, 101, kMissingValue};
  std::vector<float> ones = std::vector<float>(100, 1.0f);
  IterationMatrix() {
    for (int r = 0; r < 100; ++r) {
      // Column j at row r holds 0.8 + 0.1j + 0.001r. Column 0 at row 0 gives 0.8 and column 2 at
      // row 99 gives 1.099, the range the window check below rounds.
      for (int j = 0; j < 3; ++j) x(r, j) = 0.8f + 0.1f * static_cast<float>(j) + 0.001f * static_cast<float>(r);
    }
  }
  SpaghettiInput input() const {
    // After the matrix, reference, row count, column count and first year come the axis labels,
    // the title, the two legend texts and a final integer.
    return {&x, ones, 100, 3, 1801, "Years", "Indices", "Signal Free Chronology Iterations: 30-Yr Splines",
            " Iteration:   0", "  Iteration:   2", 4};
  }
};

TEST(SpaghettiScreen, ColumnsBlueLineCurveAndAnEditedCurveColourLeavesTheLegendRed) {
  const IterationMatrix m;
  SpaghettiScreen screen(BuildLimits{});
  // Item 5 sets the curve colour to 3, then 0 replots, so exactly two drawings are recorded.
  ScreenRun run({"5", "3", "0", ""});
  screen.spaghetti(m.input(), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  // The reference curve comes first in the line colour, then columns 0..2 as blue, line colour and
  // curve colour. Only the last column follows the edited curve colour.
  const int before[] = {15, 9, 15, 1};
  const int after[] = {15, 9, 15, 3};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(d[0].lines.at(k).colour, before[k]) << k;
    EXPECT_EQ(d[1].lines.at(k).colour, after[k]) << k;
    EXPECT_EQ(d[0].lines[k].style, 1);
    EXPECT_EQ(d[0].lines[k].width, 1.0);
    EXPECT_EQ(d[0].lines[k].x.front(), 1801.0);
    EXPECT_EQ(d[0].lines[k].x.back(), 1900.0);
  }
  EXPECT_EQ(d[0].lines[0].y.front(), 1.0) << "the reference curve comes first";
  // lines[3] is column 2, and row 10 holds 0.8 + 0.2 + 0.01 = 1.01.
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].lines[3].y[10]), 1.0f + 0.01f);
  ASSERT_EQ(d[1].texts.size(), 4u);
  EXPECT_EQ(d[1].texts[2].texts[1], " Iteration:   0");
  EXPECT_EQ(d[1].texts[2].colour, 9);
  EXPECT_EQ(d[1].texts[2].numbers, (std::vector<double>{-28, 0.2, 0.0}));
  EXPECT_EQ(d[1].texts[3].colour, 1) << "the second legend stays red";
  EXPECT_EQ(d[1].texts[3].numbers, (std::vector<double>{-28, 0.55, 0.0}));
  // ticit: 99 years give 20 with 5 minor; 0.8..1.099 rounds the top to 1.5.
  expectNear(d[0].windows.at(0), {1801.0f, 1900.0f, 0.8f, 1.5f}, "window");
  expectNear(d[0].axes.at(0), {1801.0f, 0.8f, 20.0f, 5.0f, 0.5f, 4.0f}, "axes");
}

TEST(SpaghettiScreen, DifferencesClipAtTheTopButKeepTheTicksOfTheirOwnRange) {
  YearMatrix x(6000, 4, kMissingValue);
  for (int r = 0; r < 50; ++r) {
    // Column 0 rises from 0 to 0.05 over 50 rows and column 1 stays at 0.001, so the scanned range
    // is 0..0.05.
    x(r, 0) = 0.05f * static_cast<float>(r) / 49.0f;
    x(r, 1) = 0.001f;
  }
  const float none[] = {kNoCurveMark};
  const SpaghettiInput in{&x, none, 50, 2, 1950, "Years", "Absolute Differences",
                          "Signal Free Chronology Iteration Differences", "First Iteration",
                          "   Final Iteration", kSpaghettiClipKind};
  SpaghettiScreen screen(BuildLimits{});
  ScreenRun run({""});
  screen.spaghetti(in, run.session);
  const Drawing d = run.drawings().at(0);
  // The window top is clipped to 0.01 while the axis keeps the ticks ticit gave the whole 0..0.05
  // range.
  EXPECT_FLOAT_EQ(static_cast<float>(d.windows.at(0)[3]), 0.01f);
  // 0..0.05 rounds up to 0.5 in ticit: spacing 0.5 with 4 minor intervals.
  EXPECT_FLOAT_EQ(static_cast<float>(d.axes.at(0)[4]), 0.5f);
  EXPECT_EQ(d.axes[0][5], 4.0);
  ASSERT_EQ(d.lines.size(), 2u) << "no reference curve";
  EXPECT_EQ(d.lines[0].colour, 9);
  EXPECT_EQ(d.lines[1].colour, 1);
}

TEST(SpaghettiScreen, FourThousandYearsWidenTheXAxisAndKeepEveryRowAtItsYear) {
  constexpr int kYears = 4000;
  YearMatrix x(6000, 1, kMissingValue);
  // With first year 1, row r belongs to year r + 1, so the x values must run from 1 to 4000.
  for (int r = 0; r < kYears; ++r) x(r, 0) = 1.0f + 0.0001f * static_cast<float>(r);
  const std::vector<float> ones(kYears, 1.0f);
  const SpaghettiInput in{&x, ones, kYears, 1, 1, "Years", "Indices", "Long", "a", "b", 1};
  SpaghettiScreen screen(BuildLimits{});
  ScreenRun run({""});
  screen.spaghetti(in, run.session);
  const Drawing d = run.drawings().at(0);
  // Over 2000 years ticit takes scale(1, 4000) = 0, 500, 4500 with 5 minor.
  expectNear(d.windows.at(0), {0.0f, 4500.0f, 1.0f, 1.5f}, "window");
  EXPECT_EQ(d.axes[0][2], 500.0);
  EXPECT_EQ(d.axes[0][3], 5.0);
  ASSERT_EQ(d.lines.size(), 2u);
  for (const auto& line : d.lines) {
    ASSERT_EQ(line.x.size(), static_cast<std::size_t>(kYears));
    EXPECT_EQ(line.x[0], 1.0);
    EXPECT_EQ(line.x[3999], 4000.0);
  }
}

struct TwoMatrices {
  YearMatrix x1{6000, 2, kMissingValue};
  YearMatrix x2{6000, 2, kMissingValue};
  YearTable years{2};
  std::vector<float> ones = std::vector<float>(151, 1.0f);
  TwoMatrices(float lo, float hi) {
    // Series 0 covers 1800-1850 and series 1 covers 1900-1950, each 51 years, and entry 2 holds
    // their joint span of 151 years. That span is why ones has 151 entries.
    years[0] = {1800, 1850, 51};
    years[1] = {1900, 1950, 51};
    years[2] = {1800, 1950, 151};
    for (int k = 0; k <= 50; ++k) {
      for (int s = 0; s < 2; ++s) {
        x1(k, s) = 1.0f;
        x2(k, s) = 1.1f;
      }
    }
    x1(10, 1) = lo;
    x2(40, 0) = hi;
    x1(51, 0) = -50.0f;  // past series 0's rows: neither scanned nor drawn
  }
  Linguine2Input input(bool reference) const {
    // The array is static because the returned span points into it and must outlive this call.
    static const float none[] = {kNoCurveMark};
    return {&x1, &x2, reference ? std::span<const float>(ones) : std::span<const float>(none), 2, &years,
            "Years", "Measurements", "Original and Final Signal Free Indices", "Iteration:   0",
            "Iteration:   7"};
  }
};

TEST(Linguine2Ranges, WidenByATenthAndFloorAtZero) {
  struct Case {
    float lo, hi;    // lowest value in x1, highest in x2
    float min, max;  // range handed to ticit
  } cases[] = {
      {0.2f, 2.2f, 0.0f, 2.4f},  // d = 0.2: 0.2 - 0.2 is 0
      {0.5f, 1.5f, 0.4f, 1.6f},
      {0.1f, 2.1f, 0.0f, 2.3f},  // 0.1 - 0.2 < 0 becomes 0
  };
  // The widening is a tenth of hi - lo: 0.2..2.2 gives d = 0.2, so 0.0..2.4. A lower bound that
  // drops below zero is raised to 0. The x range matches the joint span 1800..1950.
  for (const Case& c : cases) {
    const TwoMatrices m(c.lo, c.hi);
    const Linguine2Ranges r = linguine2DataRanges(m.input(false));
    EXPECT_EQ(r.x.min, 1800.0f);
    EXPECT_EQ(r.x.max, 1950.0f);
    EXPECT_FLOAT_EQ(r.y.min, c.min) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(r.y.max, c.max) << c.lo << ".." << c.hi;
  }
}

TEST(Linguine2Screen, FixedColoursOwnYearsPerSeriesReferenceOverTheSpan) {
  const TwoMatrices m(0.2f, 2.2f);
  Linguine2Screen screen(BuildLimits{});
  ScreenRun run({"4", "3", "5", "4", "0", ""});  // line and curve colours edited, then replot
  screen.linguine2(m.input(true), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  // 0..2.4 before ticit, which raises the top to 2.5.
  expectNear(d[0].windows.at(0), {1800.0f, 1950.0f, 0.0f, 2.5f}, "window");
  for (const Drawing& drawing : d) {
    ASSERT_EQ(drawing.lines.size(), 5u);
    // Both drawings expect the same colours, though the line and curve colours were edited to 3
    // and 4 before the replot. x1's series are blue, x2's take colour 1, and the reference is last
    // in colour 15.
    const int colours[] = {9, 9, 1, 1, 15};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(drawing.lines[k].colour, colours[k]) << k;
    // lines[1] is x1's series 1, drawn over its own years, not over the joint span.
    EXPECT_EQ(drawing.lines[1].x.front(), 1900.0);
    EXPECT_EQ(drawing.lines[1].x.back(), 1950.0);
    EXPECT_EQ(drawing.lines[0].x.size(), 51u);
    EXPECT_EQ(drawing.lines[4].x.size(), 151u) << "the reference runs through every year of the span";
    EXPECT_EQ(drawing.lines[4].x.front(), 1800.0);
    EXPECT_EQ(drawing.lines[4].width, 2.0);
    EXPECT_EQ(drawing.texts[2].colour, 9);
    EXPECT_EQ(drawing.texts[2].numbers, (std::vector<double>{-28, 0.12, 0.0}));
    EXPECT_EQ(drawing.texts[3].colour, 1);
    EXPECT_EQ(drawing.texts[3].numbers, (std::vector<double>{-28, 0.65, 0.0}));
  }
}

TEST(Linguine2Screen, WithoutAReferenceCurveDrawsTheSeriesOnlyAndOffersNoExtraItems) {
  const TwoMatrices m(0.5f, 1.5f);
  Linguine2Screen screen(BuildLimits{});
  // Item 22 is not offered by this screen, so it must produce the unknown-option line instead of
  // an edit.
  ScreenRun run({"22", ""});
  screen.linguine2(m.input(false), run.session);
  EXPECT_EQ(run.drawings().at(0).lines.size(), 4u);
  EXPECT_NE(run.console.output().find("unknown option re-enter a valid request"), std::string::npos);
}

}  // namespace
}  // namespace tolv

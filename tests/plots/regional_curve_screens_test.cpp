/*
 * Drives the regional curve screens plt1 and plt3 through ScreenRun, which feeds scripted console
 * answers and records each drawing, then checks the recorded windows, axes, lines, texts and menu
 * output. RegionalCurveData and OneSeries build engine-shaped input vectors padded with
 * kMissingValue. The expected windows are recomputed from that same data through ticked and ticit
 * rather than written as fixed numbers. Each answer list is read in order: a menu item number,
 * then its value where it takes one, "0" to replot, and a last answer that leaves the screen, so
 * each replot adds one recorded drawing.
 */
#include "plots/regional_curve_screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plots/axis_ticks.h"
#include "plots/drawn_items.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::ScreenRun;
using testing::ticked;

// A regional curve over `ages` ages with its fit, as the engine holds
// them: maxYears-long vectors, kMissingValue past the curve and at ages
// 1..minpith.
struct RegionalCurveData {
  std::vector<float> rc, fit;
  // Only indices minpith..min(ages, storage)-1 get values and the rest keep the missing mark; at
  // age 1 with minpith 0, t is 1, fit is about 1.985 and rc about 1.985 + 0.084 = 2.069.
  RegionalCurveData(int ages, int minpith = 0, std::size_t storage = 6000)
      : rc(storage, kMissingValue), fit(storage, kMissingValue) {
    for (int a = minpith + 1; a <= ages && a <= static_cast<int>(storage); ++a) {
      const float t = static_cast<float>(a - minpith);
      fit[static_cast<std::size_t>(a - 1)] = 1.5f * std::exp(-0.01f * t) + 0.5f;
      rc[static_cast<std::size_t>(a - 1)] = fit[static_cast<std::size_t>(a - 1)] + 0.1f * std::sin(t);
    }
  }
  // Highest curve or fit value over the first `ages` entries, missing marks skipped; it stays -1e9
  // when every entry is missing.
  float top(int ages) const {
    float m = -1e9f;
    for (int a = 0; a < ages; ++a) {
      if (rc[static_cast<std::size_t>(a)] != kMissingValue) m = std::max(m, rc[static_cast<std::size_t>(a)]);
      if (fit[static_cast<std::size_t>(a)] != kMissingValue) m = std::max(m, fit[static_cast<std::size_t>(a)]);
    }
    return m;
  }
};

// The recorded window holds xmin, xmax, ymin and ymax as doubles; they are narrowed to float
// because the style fields are float.
void expectWindow(const std::vector<double>& window, const PlotStyle& s, const char* what) {
  ASSERT_EQ(window.size(), 4u) << what;
  EXPECT_FLOAT_EQ(static_cast<float>(window[0]), s.xmin) << what;
  EXPECT_FLOAT_EQ(static_cast<float>(window[1]), s.xmax) << what;
  EXPECT_FLOAT_EQ(static_cast<float>(window[2]), s.ymin) << what;
  EXPECT_FLOAT_EQ(static_cast<float>(window[3]), s.ymax) << what;
}

// ---- plt1 ----------------------------------------------------------------

TEST(Plt1Screen, DrawsTheCurveInBlackAndTheFitInRedOverTheAgesFromZero) {
  const RegionalCurveData d(200);
  Plt1Screen screen(BuildLimits{});
  ScreenRun run({""});
  // The title is 33 characters long; the expected third label is its first 30, so "t" and the "e"
  // before it are cut.
  screen.plt1({d.rc, d.fit, 1, 200, kMissingValue, "Initial RC and MVF fit and more t", 0}, run.session);
  const std::vector<Drawing> drawn = run.drawings();
  // The single empty answer leaves the screen after the first drawing, so exactly one drawing is
  // recorded.
  ASSERT_EQ(drawn.size(), 1u);
  const Drawing& p = drawn[0];
  EXPECT_EQ(p.subpages, (std::vector<double>{1, 1}));
  // From 9999 / -9999 the y range is the data's; ticit rounds the top up.
  float bottom = 1e9f;
  // The lowest value of either series over all 200 ages goes into ticked, so the expected window
  // follows the generated data.
  for (int a = 0; a < 200; ++a) bottom = std::min({bottom, d.rc[static_cast<std::size_t>(a)], d.fit[static_cast<std::size_t>(a)]});
  expectWindow(p.windows.at(0), ticked(0.0f, 200.0f, bottom, d.top(200)), "window");
  EXPECT_EQ(p.axes.at(0)[2], 20.0) << "x width 200: major 20";
  EXPECT_EQ(p.axes.at(0)[3], 10.0);

  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].colour, 15);
  EXPECT_EQ(p.lines[0].width, 1.0);
  EXPECT_EQ(p.lines[1].colour, 1);
  EXPECT_EQ(p.lines[1].width, 2.0);
  for (const auto& line : p.lines) {
    ASSERT_EQ(line.x.size(), 200u);
    EXPECT_EQ(line.x.front(), 1.0);
    EXPECT_EQ(line.x.back(), 200.0);
  }
  // Index 9 is age 10 in both the line and the data vectors, so the values reach the drawing
  // unscaled.
  EXPECT_EQ(p.lines[0].y[9], static_cast<double>(d.rc[9]));
  EXPECT_EQ(p.lines[1].y[9], static_cast<double>(d.fit[9]));
  ASSERT_EQ(p.texts.size(), 1u);
  EXPECT_EQ(p.texts[0].texts, (std::vector<std::string>{"Biological Year", "Y", "Initial RC and MVF fit and mor"}));
  // The menu is checked through one line of its box, which spells "curve  color" with two spaces.
  EXPECT_NE(run.console.output().find("| curve  color       [5]  max. y          [16] |"), std::string::npos);
}

TEST(Plt1Screen, BothLinesStopAtTheLastAgeWithAFit) {
  RegionalCurveData d(200);
  // Index 150 onward is age 151 onward, so the last fitted age is 150 and the curve's line is cut
  // there too, though the curve still has values.
  std::fill(d.fit.begin() + 150, d.fit.end(), kMissingValue);
  Plt1Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt1({d.rc, d.fit, 1, 200, kMissingValue, "Iteration    3  Regional Curve MVF ", 0}, run.session);
  const Drawing p = run.drawings().at(0);
  for (const auto& line : p.lines) {
    ASSERT_EQ(line.x.size(), 150u);
    EXPECT_EQ(line.x.back(), 150.0);
  }
  // The 35-character title loses " MVF " past its 30th character.
  EXPECT_EQ(p.texts[0].texts[2], "Iteration    3  Regional Curve");
}

// Ages that no series reaches keep the missing mark in the curve while the
// fit bridges them: the curve's line passes them over instead of diving to
// the mark; the fit's line goes on through them.
TEST(Plt1Screen, AgesWithoutACurveValueAreLeftOutOfTheCurveLineOnly) {
  RegionalCurveData d(200);
  // Eleven curve values go missing, so the curve's line keeps 200 - 11 = 189 points.
  std::fill(d.rc.begin() + 99, d.rc.begin() + 110, kMissingValue);  // ages 100..110
  Plt1Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt1({d.rc, d.fit, 1, 200, kMissingValue, "Initial RC and MVF fit", 0}, run.session);
  const Drawing p = run.drawings().at(0);
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].x.size(), 189u);
  for (const double y : p.lines[0].y) EXPECT_NE(y, static_cast<double>(kMissingValue));
  EXPECT_EQ(p.lines[1].x.size(), 200u);
}

// With a smallest pith offset the engine passes the whole age count as
// i2, so the screen reads up to i2 + minpith ages: here past the end of
// the storage it was given, which it must not read. The range scan is not
// shifted; the points are.
TEST(Plt1Screen, ShiftedAgesAreReadOnlyWithinTheStorage) {
  constexpr int kMinpith = 5, kAges = 205;
  // Storage is exactly 205 long and only ages 6..205 hold values; reading i2 + minpith = 210 ages
  // would go five entries past the end.
  const RegionalCurveData d(kAges, kMinpith, kAges);
  Plt1Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt1({d.rc, d.fit, 1, kAges, kMissingValue, "Initial RC and MVF fit", kMinpith}, run.session);
  const Drawing p = run.drawings().at(0);
  // The window's x maximum still moves to 205 + 5 = 210, while the points stop at the storage end:
  // ages 6..205, 200 of them.
  EXPECT_FLOAT_EQ(static_cast<float>(p.windows.at(0)[1]), 210.0f);
  for (const auto& line : p.lines) {
    ASSERT_EQ(line.x.size(), 200u);
    EXPECT_EQ(line.x.front(), 6.0);
    EXPECT_EQ(line.x.back(), 205.0);
  }
}

TEST(Plt1Screen, OffersTheSecondZItemsOnlyAndRedrawsWithEditedColours) {
  const RegionalCurveData d(100);
  Plt1Screen screen(BuildLimits{});
  // Item 22 sets the z2 maximum to 2.5, 24 is refused, 4 and 5 set the curve and fit colours to 3
  // and 11, 0 replots and c leaves, giving two drawings.
  ScreenRun run({"22", "2.5", "24", "4", "3", "5", "11", "0", "c"});
  screen.plt1({d.rc, d.fit, 1, 100, kMissingValue, "Initial RC and MVF fit", 0}, run.session);
  EXPECT_EQ(screen.z2Max(), 2.5f);
  const std::string& out = run.console.output();
  // The prompt shows the z2 maximum's starting value of 0 before the edit takes it to 2.5.
  EXPECT_NE(out.find("change z2 axis max value from:    0.000"), std::string::npos);
  EXPECT_NE(out.find("unknown option re-enter a valid request"), std::string::npos);
  const std::vector<Drawing> drawn = run.drawings();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].lines[0].colour, 3);
  EXPECT_EQ(drawn[1].lines[1].colour, 11);
  EXPECT_EQ(drawn[1].lines[1].width, 2.0) << "the fit's width is fixed";
}

// ---- plt3 ----------------------------------------------------------------

// A series of 120 rings from 1850 with pith offset 15 on a regional curve
// of 200 ages.
struct OneSeries {
  static constexpr int kRings = 120;
  RegionalCurveData curve{200};
  std::vector<float> byYear = std::vector<float>(6000, kMissingValue);
  YearTable years{3};
  std::vector<std::string> ids = {"GP01A   ", "GP02B   "};
  std::vector<int> pith = {0, 15};
  OneSeries() {
    // The values cycle with period 50, so the series spans 0.8 to 0.8 + 0.004 * 49 = 0.996.
    for (int k = 0; k < kRings; ++k) byYear[static_cast<std::size_t>(k)] = 0.8f + 0.004f * static_cast<float>(k % 50);
    // Row 0 belongs to the other id; the tests expect the drawing to use the second entries
    // throughout: row 1 (1850..1969, 120 rings), id "GP02B" and pith offset 15.
    years[0] = {1800, 1900, 101};
    years[1] = {1850, 1850 + kRings - 1, kRings};
  }
  Plt3Input input() const {
    return {byYear, byYear, curve.fit, &years, kMissingValue, 200, 1, kRings, ids, "Iteration #  12", pith, 0};
  }
};

TEST(Plt3Screen, SeriesByAgeWithTheFitAboveAndByCalendarYearBelow) {
  const OneSeries s;
  Plt3Screen screen(BuildLimits{});
  ScreenRun run({""});
  bool keep = true;
  screen.plt3(s.input(), keep, run.session);
  const std::vector<Drawing> drawn = run.drawings();
  ASSERT_EQ(drawn.size(), 1u);
  const Drawing& p = drawn[0];
  // Two subpages stacked: the top panel by age, the bottom one by calendar year.
  EXPECT_EQ(p.subpages, (std::vector<double>{1, 2}));
  ASSERT_EQ(p.windows.size(), 2u);
  // Top: ages 0..200, y from 0 to the highest of series and fit.
  float top = -1e9f;
  // As in plt1 the top is the highest of series and fit over the first 200 ages, but here the
  // expected y minimum is fixed at 0.
  for (int k = 0; k < 200; ++k) top = std::max({top, s.byYear[static_cast<std::size_t>(k)], s.curve.fit[static_cast<std::size_t>(k)]});
  expectWindow(p.windows[0], ticked(0.0f, 200.0f, 0.0f, top), "top");
  // Bottom: the series' own years, its values' range with the top rounded.
  float lo = 1e9f, hi = -1e9f;
  for (int k = 0; k < OneSeries::kRings; ++k) {
    lo = std::min(lo, s.byYear[static_cast<std::size_t>(k)]);
    hi = std::max(hi, s.byYear[static_cast<std::size_t>(k)]);
  }
  // The z range is set to the series' own range and then rounded by ticit; the window keeps lo
  // unrounded as its floor and takes the rounded zmax as its top.
  PlotStyle bottom = ticked(1850.0f, 1969.0f, 0.0f, 100.0f);
  bottom.zmin = lo;
  bottom.zmax = hi;
  ticit(bottom);
  EXPECT_EQ(p.windows[1], (std::vector<double>{1850, 1969, lo, bottom.zmax}));
  EXPECT_EQ(p.axes[1], (std::vector<double>{1850, lo, bottom.xmajor, static_cast<double>(bottom.xminor),
                                            bottom.zmajor, static_cast<double>(bottom.zminor)}));

  ASSERT_EQ(p.lines.size(), 3u);
  EXPECT_EQ(p.lines[0].colour, 1);
  // Ring 1 sits at age 15 + 1 = 16 and ring 120 at 135.
  EXPECT_EQ(p.lines[0].x.front(), 16.0) << "ring 1 at pith offset + 1";
  EXPECT_EQ(p.lines[0].x.back(), 135.0);
  EXPECT_EQ(p.lines[1].colour, 9);
  EXPECT_EQ(p.lines[1].width, 2.0);
  EXPECT_EQ(p.lines[1].x.size(), 200u);
  EXPECT_EQ(p.lines[2].colour, 1);
  EXPECT_EQ(p.lines[2].width, 1.0);
  EXPECT_EQ(p.lines[2].x.front(), 1850.0);
  EXPECT_EQ(p.lines[2].x.back(), 1969.0);
  ASSERT_EQ(p.texts.size(), 2u);
  EXPECT_EQ(p.texts[0].texts, (std::vector<std::string>{"Biological Year", "Y", "Iteration #  12"}));
  // The id "GP02B   " reaches the bottom title without its trailing spaces.
  EXPECT_EQ(p.texts[1].texts, (std::vector<std::string>{"Calendar Year", "Y", "GP02B"}));

  const std::string& out = run.console.output();
  // The header, first row, last rows and prompt are matched exactly, spaces included, since the
  // box is printed in fixed columns.
  EXPECT_NE(out.find("\n               |******************** plot options menu *******************|\n"
                     "               | replot                 [0]  minor ticks y (top)     [11] |\n"),
            std::string::npos);
  EXPECT_NE(out.find("               |           [s]ave   <[c]ontinue>  [n]o more plots         |\n"
                     "               |__________________________________________________________|\n\n"
                     "                enter option number > "),
            std::string::npos);
  EXPECT_TRUE(keep);
}

TEST(Plt3Screen, OnlyNoMorePlotsClearsTheKeepPlottingFlag) {
  const OneSeries s;
  const struct {
    const char* answer;
    bool keep;
  } cases[] = {{"n", false}, {"N", false}, {"c", true}, {"y", true}, {"", true}};
  for (const auto& c : cases) {
    Plt3Screen screen(BuildLimits{});
    ScreenRun run({c.answer});
    bool keep = true;
    screen.plt3(s.input(), keep, run.session);
    EXPECT_EQ(keep, c.keep) << "answer '" << c.answer << "'";
  }
}

TEST(Plt3Screen, CalendarAxisItemsRedrawTheBottomPanelAndResetRestoresIt) {
  const OneSeries s;
  Plt3Screen screen(BuildLimits{});
  // Bottom x maximum 1900, replot; ticks 25 and 4, replot; reset.
  ScreenRun run({"22", "1900", "0", "24", "25", "25", "4", "0", "99", ""});
  bool keep = true;
  screen.plt3(s.input(), keep, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[1].windows[1][1], 1900.0);
  EXPECT_EQ(d[1].windows[0], d[0].windows[0]) << "the top panel keeps its window";
  EXPECT_EQ(d[2].axes[1][2], 25.0);
  EXPECT_EQ(d[2].axes[1][3], 4.0);
  EXPECT_EQ(d[3].windows[1][1], 1969.0) << "99 restores the series' last year";
  const std::string& out = run.console.output();
  // Item 22's prompt carries the current bottom x maximum, 1969, before it is changed.
  EXPECT_NE(out.find("\n               change Z(bottom) axis max value from: 1969.000\n             to > "),
            std::string::npos);
  EXPECT_NE(out.find("change X(bottom) axis min tick value from:   "), std::string::npos);
}

// Left open by the method: menu items 4 and 5 colour the series of the top
// and of the bottom panel; the fit stays blue.
TEST(Plt3Screen, LineColourItemsColourTheSeriesOfEachPanel) {
  const OneSeries s;
  Plt3Screen screen(BuildLimits{});
  ScreenRun run({"4", "3", "5", "11", "0", ""});
  bool keep = true;
  screen.plt3(s.input(), keep, run.session);
  // Drawing 1 is the replot after both edits; neither item touches the fit's colour 9.
  const Drawing p = run.drawings().at(1);
  EXPECT_EQ(p.lines[0].colour, 3);
  EXPECT_EQ(p.lines[1].colour, 9);
  EXPECT_EQ(p.lines[2].colour, 11);
}

}  // namespace
}  // namespace tolv

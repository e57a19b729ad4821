/*
 * Tests for the curve screens, from the y-range and legend rules that plot1 builds on to whole
 * Plot1Screen and Plt2Screen sessions. Each screen test builds input views over float series, runs
 * the screen inside a ScreenRun whose scripted console answers pick menu items, and then reads the
 * recorded drawings: subpages, windows, axes, lines and texts. Expected windows and tick spacings
 * are worked out from scale, ticit and the label routines, so a change to those routines shows up
 * here as well. The Plt2 tests first check the range scan and the year means on their own, and
 * then the two-panel screen.
 */
#include "plots/curve_screens.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plots/axis_ticks.h"
#include "plots/drawn_items.h"
#include "plots/nm046_fixture.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::ScreenRun;

// Short alias for the starting range that every plt2DataRanges call here passes for both axes, so
// each scan starts from the reset state and not from an earlier screen's range.
constexpr DataRange kReset = kResetRangeStart;

// Each case gives both series and one yref value that is copied to every year, along with iref and
// the expected range. The width-35 case, for example, spans 12..47, gains a margin of 3 at each
// end and becomes 9..50. With the EPS mark in yref the top is set to exactly 1, whether the data
// end below 1 or above it.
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
    // Filling yref with a single value puts the marker (or a constant reference) at every
    // position. The 50.0 case shows that such a reference never stretches the range.
    std::vector<float> yref(c.y1.size(), c.yref0);
    Plot1Input in{.y1 = c.y1, .y2 = c.y2, .yref = yref, .first = 1900, .iref = c.iref};
    const DataRange r = plot1YRange(in);
    EXPECT_FLOAT_EQ(r.min, c.min) << c.name;
    EXPECT_FLOAT_EQ(r.max, c.max) << c.name;
  }
}

// With both series empty nothing is scanned, so the range keeps its inverted starting points: min
// 100000 above max -100000. Later range code can treat that as "nothing drawn".
TEST(Plot1YRange, EmptyPlotKeepsItsStartingPoints) {
  const float none[] = {kNoCurveMark};
  Plot1Input in{.y1 = {}, .y2 = {}, .yref = none, .first = 1, .iref = 2};
  const DataRange r = plot1YRange(in);
  EXPECT_EQ(r.min, 100000.0f);
  EXPECT_EQ(r.max, -100000.0f);
}

// A legend is shown when any of its first five characters is not a blank. An empty string, or one
// that is blank as far as it goes, is hidden, whatever comes after the fifth character.
TEST(LegendShown, OnlyTheFirstFiveCharactersDecide) {
  EXPECT_TRUE(legendShown(" Mean Segment Length"));
  EXPECT_TRUE(legendShown("    x"));
  EXPECT_FALSE(legendShown("     Mean Approx Tree Age"));
  EXPECT_FALSE(legendShown(""));
  EXPECT_FALSE(legendShown("   "));
}

// An index series over 1700-1998 from 0.62 to 1.43: the axes the text
// gives for it are scale(1700, 1998) = 1680, 40, 2040 and
// scale(0.62, 1.43) = 0.6, 0.1, 1.5.
struct IndexViews {
  std::vector<float> y1, y2, ones, eps;
  // The 299 years 1700..1998 are mostly flat. The one low point, 0.62 at index 50 (1750), and the
  // one high point, 1.43 at index 150 (1850), set the y range. Those indices are checked again on
  // the drawn lines.
  IndexViews() {
    for (int year = 1700; year <= 1998; ++year) {
      y1.push_back(year == 1750 ? 0.62f : 1.0f);
      y2.push_back(year == 1850 ? 1.43f : 1.1f);
    }
    ones.assign(y1.size(), 1.0f);
    eps.assign(y1.size(), kEpsLineMark);
  }
  // Builds a Plot1Input positionally. The second legend starts with five blanks, so legendShown
  // hides it. The caller picks the reference curve and iref.
  Plot1Input view(std::span<const float> yref, int iref) const {
    return {y1, y2, yref, 1700, "Years", "Indices",
            "Original Non-Variance Stabilized Standard Indices", " Legend One", "     hidden legend", iref};
  }
};

// The recorder keeps doubles, but the screen computes in float. Narrowing each value back to float
// lets an exact float comparison hold. The sizes must match before any element is read.
void expectNear(const std::vector<double>& got, const std::vector<float>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_FLOAT_EQ(static_cast<float>(got[k]), want[k]) << what << " " << k;
}

// A single blank answer ends the session after one drawing. The axes numbers are, in order: origin
// x, origin y, x spacing, x minor count, y spacing, y minor count. Here they come from scale(1700,
// 1998) and scale(0.62, 1.43).
TEST(Plot1Screen, IndicesWithOnesDrawRedBlueAndABlackReferenceOfWidthTwo) {
  const IndexViews v;
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({""});
  const PlotCycleResult result = screen.plot1(v.view(v.ones, 2), run.session);
  EXPECT_FALSE(result.noMorePlots);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].subpages, (std::vector<double>{1, 1}));
  expectNear(d[0].windows.at(0), {1680.0f, 2040.0f, 0.6f, 1.5f}, "window");
  expectNear(d[0].axes.at(0), {1680.0f, 0.6f, 40.0f, 5.0f, 0.1f, 5.0f}, "axes");

  // The three lines are drawn in order: the reference curve first, then y1, then y2. Each one has
  // a point for every year.
  ASSERT_EQ(d[0].lines.size(), 3u);
  const struct {
    int colour;
    double width;
  } pens[] = {{15, 2.0}, {1, 1.0}, {9, 2.0}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(d[0].lines[k].colour, pens[k].colour) << k;
    EXPECT_EQ(d[0].lines[k].width, pens[k].width) << k;
    EXPECT_EQ(d[0].lines[k].x.size(), 299u);
    EXPECT_EQ(d[0].lines[k].x.front(), 1700.0);
    EXPECT_EQ(d[0].lines[k].x.back(), 1998.0);
  }
  // Point k of each line is year 1700+k, and the float data reach the plotter unchanged.
  EXPECT_EQ(d[0].lines[1].y[50], static_cast<double>(0.62f));
  EXPECT_EQ(d[0].lines[2].y[150], static_cast<double>(1.43f));

  // Labels, the title inside the frame, the first legend only (the second
  // starts with five blanks).
  ASSERT_EQ(d[0].texts.size(), 3u);
  EXPECT_EQ(d[0].texts[0].texts, (std::vector<std::string>{"Years", "Indices", " "}));
  EXPECT_EQ(d[0].texts[1].texts,
            (std::vector<std::string>{"b", "Original Non-Variance Stabilized Standard Indices"}));
  // Side "b" with a displacement of -30 places the main title inside the frame, centred.
  EXPECT_EQ(d[0].texts[1].numbers, (std::vector<double>{-30, 0.5, 0.5}));
  EXPECT_EQ(d[0].texts[2].texts[1], " Legend One");
  // The first legend is written at position 0.06, left-justified. The second legend, when shown,
  // uses 0.55, as the segment-length test checks.
  EXPECT_EQ(d[0].texts[2].numbers, (std::vector<double>{-28, 0.06, 0.0}));
  EXPECT_EQ(d[0].texts[2].colour, 1) << "a legend takes its line's colour";
}

TEST(Plot1Screen, EpsLineTakesWidthOneAsItsStyleAndFollowsItsEdit) {
  std::vector<float> eps1, eps2;
  // eps1 rises from 0.7 to 0.895 and eps2 stays at 0.8. Both lie below 1, yet the top of the range
  // is still set to 1.
  for (int k = 0; k < 40; ++k) {
    eps1.push_back(0.7f + 0.005f * static_cast<float>(k));
    eps2.push_back(0.8f);
  }
  const std::vector<float> line(eps1.size(), kEpsLineMark);
  const Plot1Input in{eps1, eps2, line, 1901, "Years", "EPS", "Standard Indices Running Average Correlations",
                      " Running EPS ( 50 Yrs)", "  Constant Sample EPS", 2};
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({"6", "2", "0", ""});  // line width 2, replot, leave
  screen.plot1(in, run.session);
  const std::vector<Drawing> d = run.drawings();
  // Two drawings: the first before the edit and the second after the replot.
  ASSERT_EQ(d.size(), 2u);
  // The top is 1.0 before scale whatever the data: scale(0.7, 1.0).
  const std::optional<AxisScale> y = scale(0.7f, 1.0f, 10);
  ASSERT_TRUE(y.has_value());
  EXPECT_FLOAT_EQ(static_cast<float>(d[0].windows[0][3]), y->newmax);
  EXPECT_EQ(d[0].lines[0].style, 1) << "solid after a reset";
  // The reference line is drawn at the marker value itself, so the marker doubles as the EPS
  // line's data.
  EXPECT_EQ(d[0].lines[0].y.front(), static_cast<double>(kEpsLineMark));
  EXPECT_EQ(d[0].lines[1].width, 1.0);
  // The width of 2 entered in the editor turns up as the EPS line's style in the second drawing,
  // while the series take it as their width.
  EXPECT_EQ(d[1].lines[0].style, 2);
  EXPECT_EQ(d[1].lines[1].width, 2.0);
  EXPECT_EQ(d[1].lines[1].style, 1) << "the series are solid again";
  EXPECT_EQ(d[1].windows, d[0].windows) << "a replot recomputes nothing";
}

// iref 0 pins the bottom of the y range at 0, and the zero reference is drawn with width 0. The
// second legend starts with a letter within its first five characters, so both legends are
// written. The second one takes y2's colour and position 0.55.
TEST(Plot1Screen, SegmentLengthViewStartsAtZeroWithAReferenceOfWidthZero) {
  const std::vector<float> seg = {12.0f, 30.0f, 47.0f}, age = {20.0f, 35.0f, 40.0f}, zeros(3, 0.0f);
  const Plot1Input in{seg, age, zeros, 1, "Years", "Years", "Mean Segment Length And Mean Tree Age",
                      " Mean Segment Length", "Mean Approx Tree Age", 0};
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({"c"});
  screen.plot1(in, run.session);
  const Drawing d = run.drawings().at(0);
  // x: scale(1, 3) = 0.75, 0.25, 3. y: 12..47 widens by 3 to 9..50, then
  // iref 0 pins 0: scale(0, 50) = 0, 6, 54.
  expectNear(d.windows.at(0), {0.75f, 3.0f, 0.0f, 54.0f}, "window");
  EXPECT_EQ(d.lines.at(0).width, 0.0);
  EXPECT_EQ(d.texts.size(), 4u) << "both legends shown";
  EXPECT_EQ(d.texts[3].colour, 9);
  EXPECT_EQ(d.texts[3].numbers, (std::vector<double>{-28, 0.55, 0.0}));
}

// Item 22 sets the z2 maximum to 3.5 and item 23 sets the z2 minimum to -1. Item 24 is rejected as
// unknown, and "n" ends the plots. Only one drawing is recorded, which shows that these items
// cause no redraw. The prompts show the previous values, 0.000.
TEST(Plot1Screen, ExtraItemsKeepTheirValuesWithoutRedrawingAndOthersAreUnknown) {
  const IndexViews v;
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({"22", "3.5", "23", "-1", "24", "n"});
  EXPECT_TRUE(screen.plot1(v.view(v.ones, 2), run.session).noMorePlots);
  EXPECT_EQ(run.drawings().size(), 1u);
  EXPECT_EQ(screen.z2Max(), 3.5f);
  EXPECT_EQ(screen.z2Min(), -1.0f);
  const std::string& out = run.console.output();
  EXPECT_NE(out.find("\n               change z2 axis max value from:    0.000\n             to > "), std::string::npos);
  EXPECT_NE(out.find("change z2 axis min. value from:    0.000"), std::string::npos);
  EXPECT_NE(out.find("\n             unknown option re-enter a valid request\n"), std::string::npos);
}

// The answers "4" and "3" set y1's colour to 3, then "0" replots. "99" resets the style and the
// last blank answer leaves. The third drawing shows y1 back at its default colour.
TEST(Plot1Screen, ResetBringsBackTheColourOverrides) {
  const IndexViews v;
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({"4", "3", "0", "99", ""});
  screen.plot1(v.view(v.ones, 2), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1].lines[1].colour, 3);
  EXPECT_EQ(d[2].lines[1].colour, 1);
}

// The labels PLplot writes on a recorded axis: the multiples of the
// spacing from `lo` to `hi`, each through the label function with the
// decimals and power of ten the screen passed.
std::vector<std::string> tickLabels(double lo, double hi, double spacing, AxisLabels axis) {
  std::vector<std::string> labels;
  // The window's ends are floats: a tick a few float ulps past an end counts.
  for (double k = std::ceil(lo / spacing - 1e-6); k * spacing <= hi + 1e-6 * std::fabs(hi); ++k) {
    // Divides by 10^exponent as the screen's label function does. With exponent -4, the tick
    // 0.00032 becomes 3.2, which is then written with one decimal.
    labels.push_back(tickLabel(k * spacing / std::pow(10.0, axis.exponent), axis.decimals));
  }
  return labels;
}

// Mended: the convergence screen of a run of eight iterations ticked its
// x axis at 0.8, 1.6, 2.4, ...; and PLplot wrote the 0.25 steps of an
// index axis with one decimal ("0.3, 0.5, 0.8"). Steps of 0.00016 are
// written in units of 10^-4 with the note PLplot gives its own such axes.
TEST(Plot1Screen, IterationsAreTickedAtWholeNumbersAndEveryLabelNamesItsTick) {
  // Both series fall from at most 0.0014, so scale gives a y window of 0 to 0.00144 in steps of
  // 0.00016. Those steps need an exponent to stay within five characters.
  const std::vector<float> mean = {0.0014f, 0.0005f, 0.0003f, 0.0002f, 0.0001f, 0.00008f, 0.00006f, 0.00005f};
  const std::vector<float> median = {0.0009f, 0.0003f, 0.0002f, 0.0001f, 0.00008f, 0.00006f, 0.00004f, 0.00003f};
  const std::vector<float> zeros(8, 0.0f);
  const Plot1Input in{mean, median, zeros, 1, "Iterations", "Absolute Differences",
                      "Iteration Convergence Statistics, Iter =  8", "   Mean ABS Diff Test", "Median ABS Diff Test", 2};
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plot1(in, run.session);
  const Drawing d = run.drawings().at(0);
  // x: scale(1, 8) = 0.8, 0.8, 8.0, its step raised to 1 with no minor ticks between.
  expectNear(d.windows.at(0), {0.8f, 8.0f, 0.0f, 0.00144f}, "window");
  // wholeNumberTicks turns the x spacing of 0.8 with 5 minor intervals into spacing 1 with 1 minor
  // interval, so the ticks fall on the iteration numbers.
  EXPECT_EQ(d.axes.at(0)[2], 1.0);
  EXPECT_EQ(d.axes.at(0)[3], 1.0);
  EXPECT_FLOAT_EQ(static_cast<float>(d.axes.at(0)[4]), 0.00016f);
  const std::vector<PlotCall> labels = run.plotter.named("plslabelfunc");
  ASSERT_EQ(labels.size(), 1u);
  // The label setup passes the x decimals and exponent (0, 0), then the y ones (1, -4), which is
  // what valueAxisLabels gives for a spacing of 0.00016.
  EXPECT_EQ(labels[0].numbers, (std::vector<double>{0, 0, 1, -4}));
  const std::vector<double>& w = d.windows[0];
  EXPECT_EQ(tickLabels(w[0], w[1], d.axes[0][2], {0, 0}),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  // Each y label is the tick divided by 10^-4. Tick k, at 0.00016k, is written as 1.6k with one
  // decimal.
  EXPECT_EQ(tickLabels(w[2], w[3], d.axes[0][4], {1, -4}),
            (std::vector<std::string>{"0.0", "1.6", "3.2", "4.8", "6.4", "8.0", "9.6", "11.2", "12.8", "14.4"}));
  const std::vector<PlotCall> notes = run.plotter.named("plmtex");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].texts, (std::vector<std::string>{"t", "(x10#u-4#d)"}));
  // The power-of-ten note is written on the top side. These are its displacement, position and
  // justification numbers as recorded.
  EXPECT_EQ(notes[0].numbers, (std::vector<double>{2.0, 0.0, 1.0}));

  std::vector<float> indices;
  // k stays below 50, so k % 51 never wraps: the values run from -0.2 to 1.76 in steps of 0.04.
  for (int k = 0; k < 50; ++k) indices.push_back(-0.2f + 0.04f * static_cast<float>(k % 51));
  const std::vector<float> ones(indices.size(), 1.0f);
  const Plot1Input quarters{indices, indices, ones, 1901, "Years", "Indices", "Quarter steps", "", "", 2};
  ScreenRun run2({""});
  screen.plot1(quarters, run2.session);
  // y: scale(-0.2, 1.76) = -0.25, 0.25, 2.0.
  const Drawing d2 = run2.drawings().at(0);
  expectNear({d2.windows[0][2], d2.windows[0][3], d2.axes[0][4]}, {-0.25f, 2.0f, 0.25f}, "y axis");
  // A spacing of 0.25 gives two decimals and no exponent, so every quarter is written out in full.
  EXPECT_EQ(run2.plotter.named("plslabelfunc").at(0).numbers, (std::vector<double>{0, 0, 2, 0}));
  EXPECT_EQ(tickLabels(d2.windows[0][2], d2.windows[0][3], d2.axes[0][4], {2, 0}),
            (std::vector<std::string>{"-0.25", "0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00"}));

  // Mended: a running RBAR of nm046's range (steps of 0.025) was written
  // "60.0 ... 85.0" under "(x10^-2)"; three decimals need no power of ten.
  std::vector<float> rbar;
  // Values from 0.62 to about 0.8265, in steps of 0.0035. With no reference curve, only the two
  // series set the y range.
  for (int k = 0; k < 60; ++k) rbar.push_back(0.62f + 0.0035f * static_cast<float>(k));
  const std::vector<float> none = {kNoCurveMark};
  const Plot1Input correlations{rbar, rbar, none, 1700, "Years", "RBAR", "Standard Indices Running Average Correlations",
                                "Running RBAR (50 Yrs)", " Constant Sample RBAR", 2};
  ScreenRun run3({""});
  screen.plot1(correlations, run3.session);
  // y: scale(0.62, 0.8265) = 0.6, 0.025, 0.825, held to 0.85.
  const Drawing d3 = run3.drawings().at(0);
  expectNear({d3.windows[0][2], d3.windows[0][3], d3.axes[0][4]}, {0.6f, 0.85f, 0.025f}, "RBAR axis");
  EXPECT_EQ(run3.plotter.named("plslabelfunc").at(0).numbers, (std::vector<double>{0, 0, 3, 0}));
  EXPECT_EQ(tickLabels(d3.windows[0][2], d3.windows[0][3], d3.axes[0][4], {3, 0}),
            (std::vector<std::string>{"0.600", "0.625", "0.650", "0.675", "0.700", "0.725", "0.750", "0.775", "0.800",
                                      "0.825", "0.850"}));
  // No text the screen writes carries a power-of-ten note for this axis.
  for (const PlotCall& text : run3.plotter.named("plmtex")) {
    EXPECT_EQ(text.texts.at(1).find("x10"), std::string::npos) << text.str();
  }
}

// Mended: on a data set reaching back to -2649 (ca667) the x minimum of
// -3000 was offered for editing as "********"; the prompt shows it, and
// the extra items' values likewise.
TEST(Plot1Screen, TheStyleEditorShowsAnXMinimumOfMinus3000) {
  // 4655 years from -2649 end at 2005. The x range then starts at -3000, which the first edit
  // prompt must print as a number.
  std::vector<float> y(4655, 1.0f);
  const Plot1Input in{y, y, y, -2649, "Years", "Indices", "Long Chronology", "", "", 2};
  Plot1Screen screen(BuildLimits{});
  // Item 15 lowers the x minimum to -2000. The first item 22 sets the z2 maximum to -12345.5, and
  // the second item 22 prompt shows that value as the current one.
  ScreenRun run({"15", "-2000", "22", "-12345.5", "22", ",", ""});
  screen.plot1(in, run.session);
  const std::string& out = run.console.output();
  EXPECT_NE(out.find("change x axis min value from: -3000.000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("change z2 axis max value from: -12345.500\n"), std::string::npos) << out;
  // No prompt prints a field of asterisks in place of a value.
  EXPECT_EQ(out.find("from: *"), std::string::npos) << out;
  EXPECT_EQ(screen.style().xmin, -2000.0f);
}

// Mended: scale's range can fall short of the data by up to half a step;
// gp's signal-free running RBAR from 0.3505 lay below the axis's 0.36. The
// range now reaches one step further, the ticks where they were.
TEST(Plot1Screen, RangeHoldsEveryValueItDraws) {
  std::vector<float> rbar1, rbar2;
  for (int k = 0; k < 421; ++k) {
    // rbar1 climbs from 0.3505 over its first 36 years and then alternates between 0.5 and 0.6996.
    // rbar2 stays between 0.36 and 0.6291. The years run from 1570 to 1990.
    rbar1.push_back(k < 36 ? 0.3505f + 0.001f * static_cast<float>(k) : 0.5f + 0.1996f * static_cast<float>(k % 2));
    rbar2.push_back(0.36f + 0.0009f * static_cast<float>(k % 300));
  }
  const std::vector<float> none = {kNoCurveMark};
  const Plot1Input in{rbar1, rbar2, none, 1570, "Years", "RBAR",
                      "Signal Free Indices Running Correlations", "Running RBAR ( 51 Yrs)", "Constant Sample RBAR", 2};
  Plot1Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plot1(in, run.session);
  const Drawing d = run.drawings().at(0);
  // scale(0.3505, 0.6996) = 0.36, 0.04, 0.72: one step lower holds 1570-1605.
  expectNear(d.windows.at(0), {1550.0f, 2000.0f, 0.32f, 0.72f}, "window");
  EXPECT_FLOAT_EQ(static_cast<float>(d.axes.at(0)[4]), 0.04f);
  // Every drawn point of every line lies inside the window, including the lowest values, which sit
  // below scale's own minimum.
  for (const testing::DrawnLine& line : d.lines) {
    for (const double y : line.y) {
      EXPECT_GE(y, d.windows[0][2]);
      EXPECT_LE(y, d.windows[0][3]);
    }
  }
}

// Two series in a series-aligned matrix, as the engine hands them over.
struct TwoSeries {
  // A matrix of 200 year rows by 3 series columns, filled with the missing marker. input() passes
  // a count of 2, so the third column is never read.
  YearMatrix x{200, 3, kMissingValue};
  YearTable years{3};
  Plt2Input input() const { return {&x, &years, 2, kMissingValue}; }
};

TEST(Plt2YearMeans, BridgesAGapBetweenSeriesWithOneStraightSegment) {
  TwoSeries d;
  // Each years entry is the first year, the last year and the count of values. Row k of a series
  // is year first+k.
  d.years[0] = {1800, 1850, 51};
  d.years[1] = {1900, 1950, 51};
  for (int k = 0; k <= 50; ++k) {
    d.x(k, 0) = 1.0f + 0.01f * static_cast<float>(k);
    d.x(k, 1) = 2.0f;
  }
  // The x range runs from the earliest first year to the latest last year. The y range covers the
  // stored values of both series.
  const Plt2Ranges ranges = plt2DataRanges(d.input(), kReset, kReset);
  EXPECT_EQ(ranges.x.min, 1800.0f);
  EXPECT_EQ(ranges.x.max, 1950.0f);
  EXPECT_FLOAT_EQ(ranges.y.min, 1.0f);
  EXPECT_FLOAT_EQ(ranges.y.max, 2.0f);

  std::vector<float> sum(200);
  std::vector<int> count(200);
  PlotPoints mean(200);
  // The sum and count buffers are scratch space of 200 rows. A year where no series has a value
  // gets no point, so the 102 points jump straight from 1850 to 1900 in a single segment.
  plt2YearMeans(d.input(), 1800, 1950, {sum, count}, mean);
  ASSERT_EQ(mean.size(), 102);
  EXPECT_EQ(mean.x()[50], 1850.0);
  EXPECT_EQ(mean.x()[51], 1900.0);
  EXPECT_FLOAT_EQ(static_cast<float>(mean.y()[50]), d.x(50, 0));
  EXPECT_EQ(mean.y()[51], 2.0);
}

TEST(Plt2YearMeans, AveragesOverlappingSeriesAndKeepsTheMarkerAsAValue) {
  TwoSeries d;
  d.years[0] = {1800, 1804, 5};
  d.years[1] = {1802, 1806, 5};
  // Series 0 holds the marker at 1803. Series 1 covers 1802..1806 with a constant 3.
  const float a[] = {1.0f, 1.0f, 1.0f, kMissingValue, 1.0f};
  for (int k = 0; k < 5; ++k) {
    d.x(k, 0) = a[k];
    d.x(k, 1) = 3.0f;
  }
  // The marker inside a series stays out of the y range...
  const Plt2Ranges ranges = plt2DataRanges(d.input(), kReset, kReset);
  EXPECT_EQ(ranges.y.min, 1.0f);
  EXPECT_EQ(ranges.y.max, 3.0f);
  // ...but is averaged as it stands.
  std::vector<float> sum(200);
  std::vector<int> count(200);
  PlotPoints mean(200);
  plt2YearMeans(d.input(), 1800, 1806, {sum, count}, mean);
  ASSERT_EQ(mean.size(), 7);
  // In 1800 and 1801 only series 0 counts, giving 1. Then 1802 gives (1+3)/2 = 2. In 1803 the
  // marker itself is averaged with 3. 1804 gives 2 again, and 1805..1806 are series 1 alone,
  // giving 3.
  const float expected[] = {1.0f, 1.0f, 2.0f, (kMissingValue + 3.0f) / 2.0f, 2.0f, 3.0f, 3.0f};
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(mean.x()[k], 1800.0 + static_cast<double>(k));
    EXPECT_FLOAT_EQ(static_cast<float>(mean.y()[k]), expected[k]) << k;
  }
}

// The answers set the bottom panel's mean colour to 3 and then replot, giving two drawings.
TEST(Plt2Screen, TwoPanelsShareOneWindowSeriesAboveMeanBelow) {
  TwoSeries s;
  s.years[0] = {1800, 1850, 51};
  s.years[1] = {1900, 1950, 51};
  for (int k = 0; k <= 50; ++k) {
    s.x(k, 0) = 0.5f;
    s.x(k, 1) = 1.5f;
  }
  Plt2Screen screen(BuildLimits{});
  ScreenRun run({"5", "3", "0", ""});  // bottom colour green, replot
  screen.plt2(s.input(), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].subpages, (std::vector<double>{1, 2}));
  // ticit: x width 150 gives 20 with 10 minor; y 0.5..1.5 keeps 1.5 and gives 0.5 with 4 minor.
  ASSERT_EQ(d[0].windows.size(), 2u);
  // Both panels get the same window, so the series above and their mean below line up year for
  // year.
  for (const auto& w : d[0].windows) expectNear(w, {1800.0f, 1950.0f, 0.5f, 1.5f}, "window");
  expectNear(d[0].axes[1], {1800.0f, 0.5f, 20.0f, 10.0f, 0.5f, 4.0f}, "axes");
  ASSERT_EQ(d[0].lines.size(), 3u);
  EXPECT_EQ(d[0].lines[0].colour, 15);
  EXPECT_EQ(d[0].lines[1].x.front(), 1900.0);
  EXPECT_EQ(d[0].lines[2].colour, 1);
  // The mean line again has 51+51 points and bridges the gap between the series.
  EXPECT_EQ(d[0].lines[2].x.size(), 102u);
  EXPECT_EQ(d[1].lines[2].colour, 3);
  EXPECT_EQ(d[0].texts[0].texts, (std::vector<std::string>{"Calendar Year", "Y", "First Detrending"}));
  EXPECT_EQ(d[0].texts[1].texts, (std::vector<std::string>{"Calendar Year", "Y", "Average Indices"}));
}

// nm046.rwl: eight series over 1681-1969 with different spans. The mean
// panel is checked against an independent double-precision mean of the
// same indices; the screen sums in float, so the tolerance is a few ULPs
// of 32-bit values near 1 summed over at most 8 series.
TEST(Plt2Screen, RealDataSetDrawsEverySeriesOverItsYearsAndTheirMean) {
  const testing::Nm046 nm;
  ASSERT_EQ(nm.count, 8);
  Plt2Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt2({&nm.indices, &nm.years, nm.count, kMissingValue}, run.session);
  const Drawing d = run.drawings().at(0);

  // x: 288 years give 50 with 5 minor intervals, the range as scanned.
  ASSERT_EQ(d.windows.size(), 2u);
  EXPECT_EQ(d.windows[0], d.windows[1]);
  EXPECT_EQ(d.windows[0][0], 1681.0);
  EXPECT_EQ(d.windows[0][1], 1969.0);
  EXPECT_EQ(d.axes[0][2], 50.0);
  EXPECT_EQ(d.axes[0][3], 5.0);
  // An independent scan of each series over its own count of values, for comparison with the
  // window's y ends.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < nm.count; ++i) {
    for (int k = 0; k < nm.years[i].count; ++k) {
      lo = std::min(lo, nm.indices(k, i));
      hi = std::max(hi, nm.indices(k, i));
    }
  }
  // The bottom of the window is the exact data minimum, since ticit rounds only the top.
  EXPECT_EQ(static_cast<float>(d.windows[0][2]), lo);
  EXPECT_GE(static_cast<float>(d.windows[0][3]), hi) << "ticit rounds the top up";

  ASSERT_EQ(d.lines.size(), 9u);
  for (int i = 0; i < nm.count; ++i) {
    const auto& line = d.lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(line.colour, 15);
    ASSERT_EQ(line.x.size(), static_cast<std::size_t>(nm.years[i].count)) << i;
    EXPECT_EQ(line.x.front(), nm.years[i].first) << i;
    EXPECT_EQ(line.x.back(), nm.years[i].last) << i;
  }
  const auto& mean = d.lines[8];
  EXPECT_EQ(mean.colour, 1);
  ASSERT_EQ(mean.x.size(), 289u);
  constexpr double kMeanTolerance = 8.0 * 4.0 * 1.2e-7;  // 8 float additions of values up to ~4
  // Each year's mean is taken over only the series that cover that year. n > 0 confirms that no
  // year from 1681 to 1969 lacks data.
  for (std::size_t k = 0; k < mean.x.size(); ++k) {
    const int year = 1681 + static_cast<int>(k);
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < nm.count; ++i) {
      if (year < nm.years[i].first || year > nm.years[i].last) continue;
      sum += static_cast<double>(nm.indices(year - nm.years[i].first, i));
      ++n;
    }
    ASSERT_GT(n, 0);
    EXPECT_EQ(mean.x[k], year);
    EXPECT_NEAR(mean.y[k], sum / n, kMeanTolerance) << year;
  }
}

}  // namespace
}  // namespace tolv

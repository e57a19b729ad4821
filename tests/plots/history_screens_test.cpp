#include "plots/history_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plots/drawn_items.h"

namespace tolv {
namespace {

using testing::Drawing;
using testing::ScreenRun;
using testing::ticked;

constexpr int kAges = 150;

// A history of `curves` regional curves over 150 ages, curve c lying c/10
// above the first, each fit a little below its curve.
struct History {
  RegionalCurveHistory h{400};
  explicit History(int curves) {
    std::vector<float> rc(kAges), fit(kAges);
    for (int c = 0; c < curves; ++c) {
      for (int a = 1; a <= kAges; ++a) {
        const float t = static_cast<float>(a);
        fit[static_cast<std::size_t>(a - 1)] = 1.5f * std::exp(-0.01f * t) + 0.5f + 0.1f * static_cast<float>(c);
        rc[static_cast<std::size_t>(a - 1)] = fit[static_cast<std::size_t>(a - 1)] + 0.05f * std::sin(t);
      }
      h.add(rc, fit, 1, kAges);
    }
  }
  HistoryInput input() const { return {&h, kAges, h.count(), 0, kMissingValue}; }
};

TEST(Plt4Grid, FollowsTheNumberOfCurves) {
  const struct {
    int ncurve, across, down;
  } cases[] = {{1, 2, 2}, {4, 2, 2}, {5, 2, 4}, {8, 2, 4}, {9, 2, 5},
               {10, 2, 5}, {11, 3, 5}, {15, 3, 5}, {16, 4, 5}, {20, 4, 5}};
  for (const auto& c : cases) {
    const PanelGrid g = plt4Grid(c.ncurve);
    EXPECT_EQ(g.across, c.across) << c.ncurve;
    EXPECT_EQ(g.down, c.down) << c.ncurve;
  }
}

// Mended: from three rows of panels down the x labels ("Biological Year"
// and the tick labels below the frame) were cut at each panel's lower
// edge. PLplot's characters shrink with the square root of the rows, the
// panels with the rows, so the room below the frame grows with that ratio.
TEST(Plt4Viewport, RoomBelowTheFrameGrowsWithTheRowsOfTheGrid) {
  const struct {
    int across, down;
    double bottom;
  } cases[] = {{2, 2, 0.2}, {2, 4, 0.2 * std::sqrt(2.0)}, {2, 5, 0.2 * std::sqrt(2.5)},
               {3, 5, 0.2 * std::sqrt(2.5)}, {4, 5, 0.2 * std::sqrt(2.5)}};
  for (const auto& c : cases) {
    const Viewport v = plt4Viewport({c.across, c.down});
    EXPECT_EQ(v.xmin, 0.125);
    EXPECT_EQ(v.xmax, 0.85);
    EXPECT_DOUBLE_EQ(v.ymin, c.bottom) << c.across << " by " << c.down;
    EXPECT_EQ(v.ymax, 0.7);
  }
  const History hist(9);
  Plt4Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt4(hist.input(), run.session);
  const std::vector<PlotCall> viewports = run.plotter.named("plvpor");
  ASSERT_EQ(viewports.size(), 9u);
  for (const PlotCall& v : viewports) EXPECT_EQ(v.numbers, (std::vector<double>{0.125, 0.85, 0.2 * std::sqrt(2.5), 0.7}));
}

TEST(Plt4Screen, OneCurveIsTheInitialPanelOfATwoByTwoGrid) {
  const History hist(1);
  Plt4Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt4(hist.input(), run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].subpages, (std::vector<double>{2, 2}));
  EXPECT_EQ(run.plotter.count("pladv"), 1u) << "the other three places stay empty";
  EXPECT_EQ(run.plotter.named("plvpor").at(0).numbers, (std::vector<double>{0.125, 0.85, 0.2, 0.7}));
  ASSERT_EQ(d[0].lines.size(), 2u);
  EXPECT_EQ(d[0].lines[0].colour, 15);
  EXPECT_EQ(d[0].lines[1].colour, 1);
  for (const auto& line : d[0].lines) {
    EXPECT_EQ(line.width, 1.0);
    EXPECT_EQ(line.x.size(), static_cast<std::size_t>(kAges));
  }
  EXPECT_EQ(d[0].texts.at(0).texts, (std::vector<std::string>{"Biological Year", "Y", "Initial RC and Fit"}));
  // x from 0 to nage, y from 0 to the highest value of any curve or fit.
  float top = -1e9f;
  for (int a = 0; a < kAges; ++a) top = std::max({top, hist.h.curve(0)[static_cast<std::size_t>(a)], hist.h.fit(0)[static_cast<std::size_t>(a)]});
  const PlotStyle s = ticked(0.0f, static_cast<float>(kAges), 0.0f, top);
  EXPECT_EQ(d[0].windows.at(0), (std::vector<double>{0, kAges, 0, s.ymax}));
}

// Five curves: panels titled by iteration, the fifth "Iteration #" with
// four blanks and 4; a curve value missing at an age leaves that point
// out of both lines of its panel.
TEST(Plt4Screen, PanelsAreTitledByIterationAndSkipMissingAges) {
  History hist(5);
  std::vector<float> rc(hist.h.curve(4).begin(), hist.h.curve(4).begin() + kAges);
  std::vector<float> fit(hist.h.fit(4).begin(), hist.h.fit(4).begin() + kAges);
  rc[49] = kMissingValue;
  RegionalCurveHistory h(400);
  for (int c = 0; c < 4; ++c) h.add(hist.h.curve(c), hist.h.fit(c), 1, kAges);
  h.add(rc, fit, 1, kAges);
  Plt4Screen screen(BuildLimits{});
  ScreenRun run({"5", "3", "0", ""});  // curve colour green, replot
  screen.plt4({&h, kAges, 5, 0, kMissingValue}, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].subpages, (std::vector<double>{2, 4}));
  ASSERT_EQ(d[0].texts.size(), 5u);
  EXPECT_EQ(d[0].texts[1].texts[2], "Iteration #    1");
  EXPECT_EQ(d[0].texts[4].texts[2], "Iteration #    4");
  ASSERT_EQ(d[0].lines.size(), 10u);
  EXPECT_EQ(d[0].lines[8].x.size(), static_cast<std::size_t>(kAges - 1));
  EXPECT_EQ(d[0].lines[9].x.size(), static_cast<std::size_t>(kAges - 1));
  EXPECT_EQ(d[0].lines[9].x[49], 51.0);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(d[1].lines[static_cast<std::size_t>(2 * c + 1)].colour, 3) << "every fit in the new colour";
    EXPECT_EQ(d[1].lines[static_cast<std::size_t>(2 * c + 1)].width, 1.0);
  }
}

TEST(Plt4Screen, MoreThanTwentyCurvesGiveAMessageAndAPauseAndNoWindow) {
  const History hist(21);
  Plt4Screen screen(BuildLimits{});
  ScreenRun run({"", "left for the caller"});
  screen.plt4(hist.input(), run.session);
  EXPECT_TRUE(run.plotter.calls().empty());
  EXPECT_EQ(run.console.output(),
            "\n Too many Regional curves to plot. Try \n"
            " plotting them outside this program.\n"
            " Hit RETURN to Continue\n");
  EXPECT_EQ(run.console.answersLeft(), 1u);
}

TEST(Plt5Screen, OneCurveIsDrawnInTheFinalColour) {
  const History hist(1);
  Plt5Screen screen(BuildLimits{});
  ScreenRun run({""});
  screen.plt5(hist.input(), run.session);
  const Drawing d = run.drawings().at(0);
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].colour, 9);
}

// Three curves: the first red, the middle black, the last blue, with the
// legend in the same colours; a value of 0 is left out of the line and
// of the y minimum, a missing one out of the line; ten ages of room on
// the right of the window, also after xmax is edited to 300.
TEST(Plt5Screen, FirstAndLastCurvesInTheirColoursWithRoomOnTheRight) {
  History hist(3);
  std::vector<float> rc(hist.h.curve(1).begin(), hist.h.curve(1).begin() + kAges);
  const std::vector<float> fit(hist.h.fit(1).begin(), hist.h.fit(1).begin() + kAges);
  rc[9] = 0.0f;
  rc[19] = kMissingValue;
  RegionalCurveHistory h(400);
  h.add(hist.h.curve(0), hist.h.fit(0), 1, kAges);
  h.add(rc, fit, 1, kAges);
  h.add(hist.h.curve(2), hist.h.fit(2), 1, kAges);
  Plt5Screen screen(BuildLimits{});
  ScreenRun run({"14", "300", "0", "5", "13", "0", ""});
  screen.plt5({&h, kAges, 3, 0, kMissingValue}, run.session);
  const std::vector<Drawing> d = run.drawings();
  ASSERT_EQ(d.size(), 3u);
  const Drawing& p = d[0];
  ASSERT_EQ(p.lines.size(), 3u);
  EXPECT_EQ(p.lines[0].colour, 1);
  EXPECT_EQ(p.lines[1].colour, 15);
  EXPECT_EQ(p.lines[2].colour, 9);
  EXPECT_EQ(p.lines[1].x.size(), static_cast<std::size_t>(kAges - 2));
  ASSERT_EQ(p.texts.size(), 3u);
  EXPECT_EQ(p.texts[0].texts, (std::vector<std::string>{"Biological Year", "Y", "Regional Curves"}));
  EXPECT_EQ(p.texts[1].texts[1], "Initial");
  EXPECT_EQ(p.texts[1].numbers, (std::vector<double>{-26.5, 0.41, 0.0}));
  EXPECT_EQ(p.texts[1].colour, 1);
  EXPECT_EQ(p.texts[2].texts[1], "/Final");
  EXPECT_EQ(p.texts[2].colour, 9);
  // y: the lowest value other than 0 and the highest, ticit rounding the top.
  float lo = 1e9f, hi = -1e9f;
  for (int c = 0; c < 3; ++c) {
    for (int a = 0; a < kAges; ++a) {
      for (const float v : {h.curve(c)[static_cast<std::size_t>(a)], h.fit(c)[static_cast<std::size_t>(a)]}) {
        if (v == kMissingValue) continue;
        hi = std::max(hi, v);
        if (v != 0.0f) lo = std::min(lo, v);
      }
    }
  }
  const PlotStyle s = ticked(0.0f, static_cast<float>(kAges), lo, hi);
  EXPECT_EQ(p.windows.at(0), (std::vector<double>{0, kAges + 10, lo, s.ymax}));
  EXPECT_EQ(d[1].windows.at(0)[1], 310.0);
  EXPECT_EQ(d[2].lines[2].colour, 13);
  EXPECT_EQ(d[2].texts[2].colour, 13);
}

// A regional-curve value of 0 is a point of plt4, in its curve line and
// with its fit in the fit line, but plt5 leaves it out (and out of its y
// minimum, which the other values set).
TEST(HistoryScreens, ZeroValueIsDrawnByThePanelsButNotByTheOverlay) {
  const History hist(1);
  std::vector<float> rc(hist.h.curve(0).begin(), hist.h.curve(0).begin() + kAges);
  const std::vector<float> fit(hist.h.fit(0).begin(), hist.h.fit(0).begin() + kAges);
  rc[9] = 0.0f;
  RegionalCurveHistory h(400);
  h.add(rc, fit, 1, kAges);
  const HistoryInput in{&h, kAges, 1, 0, kMissingValue};
  Plt4Screen plt4(BuildLimits{});
  Plt5Screen plt5(BuildLimits{});
  ScreenRun run4({""}), run5({""});
  plt4.plt4(in, run4.session);
  plt5.plt5(in, run5.session);

  const Drawing panels = run4.drawings().at(0);
  ASSERT_EQ(panels.lines.size(), 2u);
  ASSERT_EQ(panels.lines[0].x.size(), static_cast<std::size_t>(kAges));
  EXPECT_EQ(panels.lines[0].y[9], 0.0);
  EXPECT_EQ(panels.lines[1].y[9], static_cast<double>(fit[9]));
  EXPECT_EQ(panels.windows.at(0)[2], 0.0) << "plt4's y axis starts at 0 whatever the data";

  const Drawing overlay = run5.drawings().at(0);
  ASSERT_EQ(overlay.lines.size(), 1u);
  ASSERT_EQ(overlay.lines[0].x.size(), static_cast<std::size_t>(kAges - 1));
  EXPECT_EQ(overlay.lines[0].x[9], 11.0) << "age 10 left out";
  float lowest = 1e9f;
  for (int a = 0; a < kAges; ++a) {
    if (a != 9) lowest = std::min(lowest, rc[static_cast<std::size_t>(a)]);
    lowest = std::min(lowest, fit[static_cast<std::size_t>(a)]);
  }
  EXPECT_EQ(overlay.windows.at(0)[2], static_cast<double>(lowest));
}

// The history's ages run to the build's maxYears; a smallest pith offset
// that takes nage + minpith past them reads nothing beyond.
TEST(HistoryScreens, AgesPastTheTableAreNotRead) {
  RegionalCurveHistory h(160);
  std::vector<float> rc(160, 1.0f);
  h.add(rc, rc, 11, 160);
  const HistoryInput in{&h, 160, 1, 10, kMissingValue};
  Plt4Screen plt4(BuildLimits{});
  Plt5Screen plt5(BuildLimits{});
  ScreenRun run4({""}), run5({""});
  plt4.plt4(in, run4.session);
  plt5.plt5(in, run5.session);
  EXPECT_EQ(run4.drawings().at(0).lines.at(0).x.size(), 150u);
  EXPECT_EQ(run5.drawings().at(0).lines.at(0).x.back(), 160.0);
}

}  // namespace
}  // namespace tolv

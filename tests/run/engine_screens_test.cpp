#include "run/engine_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.h"
#include "engine/engine_fixture.h"
#include "engine/signal_free_engine.h"
#include "plots/axis_ticks.h"
#include "plots/recording_plotter.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

constexpr BuildLimits kLimits{.maxYears = 200, .maxSeries = 4};
constexpr BuildLimits kRcsLimits{.maxYears = 200, .maxSeries = 128};

bool withDisplay() { return true; }

bool drew(const RecordingPlotter& plotter, std::string_view text) {
  for (const PlotCall& c : plotter.calls()) {
    for (const std::string& t : c.texts) {
      if (t.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// An engine whose stage views are drawn on the plot screens of a
// recording plotter, every window there, its menus answered by `answers`.
struct ScreenedRun {
  ScreenedRun(const BuildLimits& limits, std::vector<std::string> answers)
      : profile(testing::smallProfile(batchProfile(), limits.maxYears, limits.maxSeries)),
        console(std::move(answers)), session{plotter, console, profile, &withDisplay}, screens(limits, session),
        engine(profile, console, screens, 1) {
    report.open("report.txt");
  }
  void run(SeriesSet& set, RunSettings& settings, std::string_view base) {
    const std::vector<int> pith(static_cast<std::size_t>(profile.limits.maxSeries), 0);
    engine.sigfree(EngineRun{set, settings, pith, base, report}, rerun, out);
  }

  ProgramProfile profile;
  RecordingPlotter plotter;
  ScriptedConsole console;
  PlotSession session;
  EngineScreens screens;
  SignalFreeEngine engine;
  TextOutput report;
  EngineOutputs out;
  EngineRerun rerun;
};

// A whole engine run shown on the plot screens: every stage view becomes a
// drawing with its title and legends, followed by its menu.
TEST(EngineScreens, EngineRunDrawsEveryStageOnItsScreen) {
  testing::ScratchDir dir("engine_screens");
  ScreenedRun r(kLimits, std::vector<std::string>(40, ""));  // leave every menu
  SeriesSet set(kLimits);
  set.count = 3;
  set.values.reshape(100, 3, kMissingValue);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 100; ++j) {
      set.values(j, i) = 1.0f + 0.3f * static_cast<float>((j * (i + 3)) % 7) / 7.0f + 0.01f * static_cast<float>(100 - j);
    }
    set.years[i] = {1901, 2000, 100};
  }
  set.years[3] = {1901, 2000, 100};
  RunSettings settings;
  settings.rbarWindow = 0;
  settings.curveOption = kCurveLine;
  r.run(set, settings, "screens");
  ASSERT_EQ(r.rerun.retry, 0);
  const RecordingPlotter& plotter = r.plotter;
  const ScriptedConsole& console = r.console;

  // plot1: set-up, standard chronology, final chronologies, convergence;
  // linguine2: three comparisons; spaghetti: differences and splines.
  EXPECT_TRUE(drew(plotter, "Mean Segment Length And Mean Tree Age"));
  EXPECT_TRUE(drew(plotter, "Original Non-Variance Stabilized Standard Indices"));
  EXPECT_TRUE(drew(plotter, "Original and Final Signal Free Curvefits"));
  EXPECT_TRUE(drew(plotter, "Signal Free Chronology Iteration Differences"));
  EXPECT_TRUE(drew(plotter, "Signal Free Chronology Iterations: 10-Yr Splines"));
  EXPECT_TRUE(drew(plotter, "Iteration Convergence Statistics, Iter ="));
  EXPECT_TRUE(drew(plotter, " Mean Segment Length"));
  EXPECT_TRUE(drew(plotter, "Signal Free STD Chron"));
  EXPECT_EQ(plotter.count("plinit"), 9u);
  EXPECT_EQ(console.answersLeft(), 40u - 9u);
}

// Three series of 60, 70 and 80 rings, each falling with age.
SeriesSet decliningSet(int nseries) {
  SeriesSet set(kRcsLimits);
  set.count = nseries;
  for (int i = 0; i < nseries; ++i) {
    const int n = 60 + 10 * (i % 3);
    (void)set.valuesFor(i, n);
    for (int j = 0; j < n; ++j) {
      set.values(j, i) = (1.0f + 0.01f * static_cast<float>(i)) *
                         (1.0f + std::exp(-0.03f * static_cast<float>(j))) *
                         (1.0f + 0.2f * static_cast<float>((j * (i % 5 + 3)) % 7) / 7.0f);
    }
    set.years[i] = {1901 + i % 7, 1901 + i % 7 + n - 1, n};
    set.ids[static_cast<std::size_t>(i)] = fmt::format("RC{:<6}", i + 1);
  }
  int last = 0;
  for (int i = 0; i < nseries; ++i) last = std::max(last, set.years[i].last);
  set.years[nseries] = {1901, last, last - 1900};
  return set;
}

RunSettings rcsSettings(RegionalCurveOption code) {
  RunSettings settings;
  settings.rcsMode = true;
  settings.regionalCurveOption = code;
  settings.stiffness = 10;
  settings.rbarWindow = 0;
  return settings;
}

// A run in regional-curve mode on the screens: the curve (plt1), the first
// indices (plt2), the iteration's curve and a series by age (plt3, where
// "n" stops the plots of the run), then the history (plt4, one panel per
// curve, and plt5).
TEST(EngineScreens, RegionalCurveRunDrawsItsCurvesAndHistory) {
  testing::ScratchDir dir("engine_screens_rcs");
  // Menus of: segment lengths, the initial curve; the set-up questions
  // ("t": plot lots of tree rings); menus of the first indices, the
  // standard chronology, the curve of iteration 1 and series 1 by age
  // ("n"); then every menu left.
  std::vector<std::string> answers = {"", "", "", "", "t", "", "", "", "n"};
  answers.resize(40, "");
  ScreenedRun r(kRcsLimits, answers);
  SeriesSet set = decliningSet(3);
  RunSettings settings = rcsSettings(kRcAgeDependentSpline);
  r.run(set, settings, "rcs");
  ASSERT_EQ(r.rerun.retry, 0);
  const int curves = r.out.iterations + 1;
  ASSERT_LE(curves, 20);

  EXPECT_TRUE(drew(r.plotter, "Initial RC and MVF fit"));
  EXPECT_TRUE(drew(r.plotter, "First Detrending"));
  EXPECT_TRUE(drew(r.plotter, "Average Indices"));
  EXPECT_TRUE(drew(r.plotter, "Iteration    1  Regional Cur"));  // the first 30 characters
  EXPECT_TRUE(drew(r.plotter, "RC1"));                            // series 1 by calendar year
  EXPECT_FALSE(drew(r.plotter, "RC2"));                           // none after "n"
  EXPECT_FALSE(drew(r.plotter, "Iteration    2  Regional Cur"));
  EXPECT_TRUE(drew(r.plotter, "Initial RC and Fit"));             // plt4's first panel
  ASSERT_GE(curves, 3);
  EXPECT_TRUE(drew(r.plotter, "Iteration #    2"));  // plt4's third panel (plt3 stopped in iteration 1)
  EXPECT_TRUE(drew(r.plotter, "Regional Curves"));                // plt5
  // Segment lengths, the initial curve, first indices, the standard
  // chronology, iteration 1's curve, series 1, the chronologies, plt4,
  // plt5, convergence, differences and iteration splines.
  EXPECT_EQ(r.plotter.count("plinit"), 12u);
  EXPECT_EQ(r.console.answersLeft(), 40u - 3u - 12u);
  EXPECT_TRUE(dir.exists("rcs_RCScurves.txt"));
}

// The mean line falls back for every series from the fifth iteration on,
// each refit stored: 100 series pass the history's 100 curves. The table
// keeps the first 99 and the latest; plt4 declines to draw more than 20
// and plt5 draws them all.
TEST(EngineScreens, RegionalCurveHistoryBeyondItsCapacity) {
  testing::ScratchDir dir("engine_screens_rcs_many");
  ScreenedRun r(kRcsLimits, std::vector<std::string>(2000, ""));
  SeriesSet set = decliningSet(100);
  RunSettings settings = rcsSettings(kRcMean);
  settings.tolerance = 0.0f;
  r.run(set, settings, "rcs");
  ASSERT_EQ(r.rerun.retry, 0);
  ASSERT_GE(r.out.iterations, 5);
  EXPECT_NE(r.console.output().find("\n Too many Regional curves to plot. Try \n"
                                    " plotting them outside this program.\n"
                                    " Hit RETURN to Continue\n"),
            std::string::npos);
  EXPECT_TRUE(drew(r.plotter, "Regional Curves"));
  EXPECT_FALSE(drew(r.plotter, "Initial RC and Fit"));
  std::size_t lines = 0;
  for (const PlotCall& c : r.plotter.calls()) lines += c.name == "plline" ? 1 : 0;
  EXPECT_GE(lines, 100u);
  const std::string table = dir.read("rcs_RCScurves.txt");
  const std::string header = table.substr(0, table.find('\n'));
  EXPECT_EQ(header.size(), 10u + 100u * 16u);
}

// What a recorded run drew outside its windows, and axes whose labels or
// ticks misstate their values; empty when every picture tells the truth.
std::vector<std::string> untruthfulDrawings(const RecordingPlotter& plotter) {
  std::vector<std::string> faults;
  std::string title;  // the drawing's number until its title comes
  std::vector<double> window;
  std::vector<double> labels;
  int drawing = 0;
  for (const PlotCall& c : plotter.calls()) {
    if (c.name == "plinit") title = fmt::format("drawing {}", ++drawing);
    // A screen's title: pllab's third text, or the text centred inside the frame.
    if (c.name == "pllab" && c.texts[2] != " " && title.starts_with("drawing ")) title = c.texts[2];
    if (c.name == "plmtex" && c.numbers[0] == -30.0) title = c.texts[1];
    if (c.name == "plwind") window = c.numbers;
    if (c.name == "plslabelfunc") labels = c.numbers;
    if (c.name == "plaxes") {
      const double xtick = c.numbers[2], ytick = c.numbers[4];
      const AxisLabels y = valueAxisLabels(ytick);
      if (labels != std::vector<double>{double(tickDecimals(xtick)), 0, double(y.decimals), double(y.exponent)}) {
        faults.push_back(title + ": labels of " + c.str());
      }
      // Every x axis here counts years, ages or iterations.
      if (xtick != std::round(xtick)) faults.push_back(title + ": x ticks between whole numbers " + c.str());
    }
    if (c.name != "plline" || c.x.empty()) continue;
    const auto [xlo, xhi] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [ylo, yhi] = std::minmax_element(c.y.begin(), c.y.end());
    if (*xlo < window[0] || *xhi > window[1] || *ylo < window[2] || *yhi > window[3]) {
      faults.push_back(fmt::format("{}: line over {}..{} x {}..{} outside window {}..{} x {}..{}", title, *xlo,
                                   *xhi, *ylo, *yhi, window[0], window[1], window[2], window[3]));
    }
  }
  return faults;
}

// Mended faults: gp's running RBAR of 1570-1605 lay below its screen's
// minimum (scale's range fell short of the data), the convergence screen
// ticked its iterations at 0.8, 1.6, ..., and 0.25 spacings were labelled
// with one decimal. A whole regional-curve run on gp now draws every value
// inside its windows (but for the iteration differences, which the screen
// cuts at 0.01 by design) with labels exact for every spacing.
TEST(EngineScreens, GpRunDrawsEveryValueInsideItsWindowsWithExactLabels) {
  testing::ScratchDir dir("engine_screens_gp");
  ScreenedRun r(BuildLimits{.maxYears = 500, .maxSeries = 64}, std::vector<std::string>(200, ""));
  SeriesSet set = testing::makeSeriesSet(r.profile.limits, testing::tucsonSeries("gp.rwl"));
  ASSERT_EQ(set.count, 58);
  RunSettings settings;
  settings.indexMode = IndexMode::kRatios;
  settings.curveOption = kCurveRegional;
  settings.rcsMode = true;
  settings.regionalCurveOption = kCurveRegional;
  settings.stiffness = 10;
  r.run(set, settings, "gp");
  ASSERT_EQ(r.rerun.retry, 0);
  const RecordingPlotter& plotter = r.plotter;
  ASSERT_TRUE(drew(plotter, "Signal Free Indices Running Correlations"));
  ASSERT_TRUE(drew(plotter, "Iteration Convergence Statistics, Iter ="));

  std::vector<std::string> faults = untruthfulDrawings(plotter);
  std::erase_if(faults, [](const std::string& f) {
    return f.starts_with("Signal Free Chronology Iteration Differences: line");
  });
  EXPECT_TRUE(faults.empty()) << fmt::format("{}", fmt::join(faults, "\n"));
}

}  // namespace
}  // namespace tolv

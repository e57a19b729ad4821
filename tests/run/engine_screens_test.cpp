#include "run/engine_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "engine/signal_free_engine.h"
#include "plots/recording_plotter.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

constexpr BuildLimits kLimits{.maxYears = 200, .maxSeries = 4};

bool withDisplay() { return true; }

bool drew(const RecordingPlotter& plotter, std::string_view text) {
  for (const PlotCall& c : plotter.calls()) {
    for (const std::string& t : c.texts) {
      if (t.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// A whole engine run shown on the plot screens: every stage view becomes a
// drawing with its title and legends, followed by its menu.
TEST(EngineScreens, EngineRunDrawsEveryStageOnItsScreen) {
  testing::ScratchDir dir("engine_screens");
  ProgramProfile profile = batchProfile();
  profile.limits = kLimits;
  RecordingPlotter plotter;
  ScriptedConsole console(std::vector<std::string>(40, ""));  // leave every menu
  PlotSession session{plotter, console, profile, &withDisplay};
  EngineScreens screens(kLimits, session);
  SignalFreeEngine engine(profile, console, screens, 1);

  SeriesSet set(kLimits);
  set.count = 3;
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
  TextOutput report;
  report.open("report.txt");
  EngineOutputs out(kLimits);
  EngineRerun rerun;
  const std::vector<int> pith(4, 0);
  engine.sigfree(EngineRun{set, settings, pith, "screens.rwl", report}, rerun, out);
  ASSERT_EQ(rerun.retry, 0);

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

}  // namespace
}  // namespace tolv

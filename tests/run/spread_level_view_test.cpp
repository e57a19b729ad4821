#include "run/spread_level_view.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "plots/recording_plotter.h"

namespace tolv {
namespace {

constexpr BuildLimits kLimits{.maxYears = 100, .maxSeries = 4};

bool withDisplay() { return true; }

// The single-file program's power transformation shows its spread-level
// pairs on the scatter screen: every usable pair becomes one point.
TEST(SpreadLevelView, PowerTransformDrawsItsPairsOnTheScatterScreen) {
  ProgramProfile profile = singleProfile();
  profile.limits = kLimits;
  RecordingPlotter plotter;
  ScriptedConsole console({""});  // leave the plot menu
  PlotSession session{plotter, console, profile, &withDisplay};
  ScatterScreen screen(kLimits);
  PowerTransform power(profile, spreadLevelScreenFor(screen, session));

  SeriesSet set(kLimits);
  set.count = 2;
  const float a[] = {1, 2, 4, 8, 16};
  const float b[] = {3, 5, 6, 9};
  std::ranges::copy(a, set.valuesFor(0, 5).begin());
  std::ranges::copy(b, set.valuesFor(1, 4).begin());
  set.years[0] = {1001, 1005, 5};
  set.years[1] = {1001, 1004, 4};
  power.slpt1(set, 0);

  EXPECT_NE(console.output().find(std::string(kScatterSetUpNote)), std::string::npos);
  // One point set per series, at the log levels and log spreads of its
  // usable steps (series 2 steps 3->5->6->9: three pairs).
  std::vector<const PlotCall*> points;
  for (const PlotCall& call : plotter.calls()) {
    if (call.name == "plpoin") points.push_back(&call);
  }
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(points[0]->x.size(), 4u);
  ASSERT_EQ(points[1]->x.size(), 3u);
  EXPECT_NEAR(points[0]->x[0], std::log(2.0), 1e-6);
  EXPECT_NEAR(points[0]->y[0], std::log(1.0), 1e-6);
  EXPECT_NEAR(points[1]->x[2], std::log(9.0), 1e-6);
  EXPECT_NEAR(points[1]->y[2], std::log(3.0), 1e-6);
  EXPECT_EQ(console.answersLeft(), 0u);
}

}  // namespace
}  // namespace tolv

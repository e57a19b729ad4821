/*
 * Tests DrawingCheck, which is given the same adv, wind and axes calls a screen makes to PLplot
 * and reports through problem() why a panel cannot be drawn, or nullopt when it can. The first
 * test checks one panel per case through problemOf. The second draws two panels on one check and
 * expects the message to name panel 2.
 */
#include "plots/drawing_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace tolv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One panel: its window and axes as the screens draw them.
std::optional<std::string> problemOf(double xmin, double xmax, double ymin, double ymax, double xtick, int xminor,
                                     double ytick, int yminor) {
  DrawingCheck check;
  // A panel is started before its window and axes, as a screen does it.
  check.adv(0);
  check.wind(xmin, xmax, ymin, ymax);
  check.axes(xmin, ymin, "abitnr", xtick, xminor, "abinstv", ytick, yminor);
  return check.problem();
}

// Values a screen's data can bring (a logarithm of 0, a division by 0)
// as much as an edit: none reaches the library.
TEST(DrawingCheck, FindsWhatPlplotCannotDraw) {
  struct Case {
    double xmin, xmax, ymin, ymax, xtick;
    int xminor;
    double ytick;
    int yminor;
    std::optional<std::string> problem;
  };
  // The x range is 300, so a tick spacing of 0.03 gives exactly 10000 major ticks, the most
  // allowed. A spacing of 0.0299 gives 300 / 0.0299 ≈ 10033. The x options "abitnr" lack "s", so
  // an x minor count of INT_MIN is not checked. The y options "abinstv" include it, so a y minor
  // count of INT_MIN fails.
  const Case cases[] = {
      {1700, 2000, 0, 2.5, 50, 5, 0.5, 4, std::nullopt},
      {1700, 2000, 0, 2.5, 0, 0, 0, 0, std::nullopt},  // PLplot's own spacing
      {1700, 2000, -kInf, 2.5, 50, 5, 0.5, 4, "the y axis has a range that is not a number"},
      {kNaN, 2000, 0, 2.5, 50, 5, 0.5, 4, "the x axis has a range that is not a number"},
      {1700, 2000, 0, 2.5, kInf, 5, 0.5, 4, "the x axis has a tick spacing that is not a number"},
      {1700, 2000, 0, 2.5, 50, 5, kNaN, 4, "the y axis has a tick spacing that is not a number"},
      {1700, 2000, 0, 2.5, 0.03, 5, 0.5, 4, std::nullopt},  // 10,000 ticks
      {1700, 2000, 0, 2.5, 0.0299, 5, 0.5, 4, "the x axis would have 10033 major ticks; at most 10000 can be drawn"},
      {1700, 2000, 0, 2.5, 50, -2147483647 - 1, 0.5, 4, std::nullopt},  // no minor ticks on x
      {1700, 2000, 0, 2.5, 50, 5, 0.5, -2147483647 - 1,
       "the y axis would have 15032385536 tick marks; at most 1000000 can be drawn"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problemOf(c.xmin, c.xmax, c.ymin, c.ymax, c.xtick, c.xminor, c.ytick, c.yminor), c.problem)
        << c.xmin << " " << c.xmax << " " << c.ymin << " " << c.ymax << " " << c.xtick << " " << c.ytick;
  }
}

TEST(DrawingCheck, KeepsTheFirstProblemAndNamesThePanelOfAScreenWithSeveral) {
  DrawingCheck check;
  check.adv(0);
  check.wind(1700, 2000, 0, 2.5);
  check.axes(1700, 0, "abitnr", 50, 5, "abinstv", 0.5, 4);
  check.adv(0);
  // A y range from 1e20 to 1e20 has no width. The check reports this from wind, before the axes
  // call, whose 1e-9 x spacing would also fail. The expected message therefore shows that the
  // first problem found is the one kept.
  check.wind(1700, 2000, 1e20, 1e20);
  check.axes(1700, 1e20, "abitnr", 1e-9, 5, "abinstv", 0.5, 4);
  EXPECT_EQ(check.problem(), "the y axis of panel 2 runs from 1e+20 to 1e+20; it has no width that can be drawn");
}

}  // namespace
}  // namespace tolv

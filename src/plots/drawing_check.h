#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plots/plotter.h"

namespace tolv {

// Ticks one axis may have. PLplot ends the process when a tick spacing
// is below 1e-4 of the one it would choose itself (from about 30,000
// ticks on the axis), and draws minor ticks by the million, for minutes,
// into a PostScript file of gigabytes. A million marks take about a
// second and 40 MB; far fewer can no longer be told apart.
inline constexpr double kMaxMajorTicks = 10'000.0;
inline constexpr double kMaxTickMarks = 1'000'000.0;  // major and minor together

// A plotter that draws nothing and finds what PLplot cannot draw in the
// windows and axes a screen asks for: a range or tick that is not a
// number, a range of no width even after PLplot widens an empty one, or
// more ticks than the limits above. The plot cycle lets each screen draw on it before the real
// drawing, so such a style never reaches the library.
class DrawingCheck final : public NullPlotter {
 public:
  // The first problem found, as the end of a sentence ("the x axis would
  // have 2e+28 major ticks; at most 10000 can be drawn").
  const std::optional<std::string>& problem() const { return problem_; }

  void adv(int) override { ++panel_; }
  void wind(double xmin, double xmax, double ymin, double ymax) override;
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
            double ytick, int nysub) override;

 private:
  struct Range {
    double min = 0.0;
    double max = 1.0;
  };
  void checkRange(char axis, Range& range);
  void checkTicks(char axis, Range range, std::string_view options, double tick, int minor);
  std::string axisName(char axis) const;
  void found(std::string text);

  int panel_ = 0;  // the panel drawn, from 1
  Range x_;        // the window of the panel
  Range y_;
  std::optional<std::string> problem_;
};

}  // namespace tolv

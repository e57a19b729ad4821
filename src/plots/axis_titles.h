#pragma once

// Axis titles clear of the tick labels.
//
// PLplot's pllab stands the x axis's title 3.2 character heights under
// the frame and the y axis's 5 left of it, whatever room the tick labels
// take. Labels of five characters (0.725, in the window's stroke font)
// reach past 5 character heights, and the title is drawn over them. Here
// each title keeps that place where the widest label of its axis leaves
// a gap of kTitleGap, measured in the font the device draws with, and
// otherwise moves out from the frame just far enough to leave it; a
// moved title stays inside its panel, never nearer the frame than
// pllab's place.

#include <limits>
#include <string_view>

#include "plots/plotter.h"
#include "plots/text_fonts.h"

namespace tolv {

// The gap, in character heights, between an axis's labels and its title.
inline constexpr double kTitleGap = 0.4;

// What plaxes's options of one axis say of its labels on the lower or
// left side: whether it writes them ("n" with ticks "t" or "x"), ticks
// outward ("i", which moves the labels out), labels upright on the left
// axis ("v").
struct AxisLabelOptions {
  bool labelled = false;
  bool outwardTicks = false;
  bool perpendicular = false;
  static AxisLabelOptions of(std::string_view options);
};

// A panel's axes as plaxes labels them: the window (plwind), the major
// tick spacings and options of the x and y axes, and the labels the
// label function writes.
struct LabelledAxes {
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  double xtick = 0.0, ytick = 0.0;
  AxisLabelOptions x, y;
  TickLabelFormat labels;
};

// The titles' distances outward from the frame, in character heights
// (plmtex's displacement): the x title's under the frame, the y title's
// left of it.
struct AxisTitlePlaces {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const AxisTitlePlaces&) const = default;
};
inline constexpr AxisTitlePlaces kLabelPlaces{3.2, 5.0};  // pllab's

// The room between the frame and its panel's left and lower edges, in
// character heights.
struct PanelRoom {
  double left = std::numeric_limits<double>::infinity();
  double bottom = std::numeric_limits<double>::infinity();
};

// The tick labels' reach outward from the frame: the left axis's, and
// the lower axis's, in character heights (0 for an axis without labels).
struct TickLabelReach {
  double left = 0.0;
  double bottom = 0.0;
};
TickLabelReach tickLabelReach(const LabelledAxes& axes, const DeviceFont& font);

// Where the titles `xlabel` and `ylabel` stand: at `usual`, or, where
// that comes nearer than kTitleGap to the labels reaching `reach`, just
// far enough out, but no farther than `room` holds them.
AxisTitlePlaces clearAxisTitles(const TickLabelReach& reach, const DeviceFont& font, std::string_view xlabel,
                                std::string_view ylabel, AxisTitlePlaces usual, PanelRoom room = {});
// The same for the labels of `axes`.
AxisTitlePlaces clearAxisTitles(const LabelledAxes& axes, const DeviceFont& font, std::string_view xlabel,
                                std::string_view ylabel, AxisTitlePlaces usual, PanelRoom room = {});

// Draws on `target` with every pllab's titles clear of the labels of the
// panel's axes (plvpor, plwind, plslabelfunc and plaxes are watched for
// them). The screens count displacements in characters `characterScale`
// times the size of the device's: pllab's places are divided by it.
// A pllab whose titles stay goes on as it is; else it is drawn as the
// three plmtex calls PLplot's pllab makes, the titles moved.
class AxisTitlePlotter : public ForwardingPlotter {
 public:
  explicit AxisTitlePlotter(Plotter& target, double characterScale = 1.0)
      : ForwardingPlotter(target), characterScale_(characterScale) {}
  void adv(int page) override;
  void vpor(double xmin, double xmax, double ymin, double ymax) override;
  void wind(double xmin, double xmax, double ymin, double ymax) override;
  void slabelfunc(TickLabelFormat format) override;
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
            double ytick, int nysub) override;
  void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) override;

 protected:
  double characterScale() const { return characterScale_; }

 private:
  PanelRoom panelRoom();

  double characterScale_;
  double viewportLeft_ = 0.0;    // plvpor's fractions of the panel
  double viewportBottom_ = 0.0;
  LabelledAxes axes_;
  bool labelled_ = false;  // plaxes since the panel began
};

}  // namespace tolv

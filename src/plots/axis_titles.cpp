#include "plots/axis_titles.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "plots/axis_ticks.h"

namespace tolv {

namespace {

// PLplot 5.15's label_box: labels of the lower axis stand 1.5 character
// heights under the frame (1.75 with outward ticks), their middle line
// there; upright labels of the left axis end 0.5 left of it (1.0), those
// along it stand as the lower axis's.
constexpr double kAlongLabelDisp = 1.5;
constexpr double kAlongLabelDispOutward = 1.75;
constexpr double kUprightLabelDisp = 0.5;
constexpr double kUprightLabelDispOutward = 1.0;

// More labels than this on one axis are no drawing to measure (the
// drawing check refuses them before any drawing).
constexpr int kMaxLabels = 10000;

// The longest label PLplot writes on an axis from `vmin` to `vmax` with
// ticks `tick` apart: label_box's loop over the window as plwind
// widens it (by 1e-5 of its width each way), from the first multiple
// of the tick inside it. 0 when no label is written.
double longestLabel(double vmin, double vmax, double tick, AxisLabels labels, const TextFont& font) {
  const double lo = std::min(vmin, vmax), hi = std::max(vmin, vmax);
  const double widen = (hi - lo) * 1.0e-5;
  const double first = lo - widen, last = hi + widen;
  if (!(tick > 0.0) || !std::isfinite(first) || !std::isfinite(last) || !std::isfinite(tick)) return 0.0;
  double longest = 0.0;
  int count = 0;
  for (double t = tick * (1.0 + std::floor(first / tick)); t >= first && t <= last; t += tick) {
    if (++count > kMaxLabels) return 0.0;
    longest = std::max(longest, font.length(axisTickLabel(t, labels)));
  }
  return longest;
}

// How far the ink of a title reaches from its line toward the frame
// and away from it. On the lower side (upright) the capitals face the
// frame; on the left side (turned to read upward) the baseline does.
double lowerTextInner(const DeviceFont& f) { return f.font->above * f.up; }
double lowerTextOuter(const DeviceFont& f, std::string_view text) { return f.font->reachBelow(text) * f.up; }
double leftTextInner(const DeviceFont& f, std::string_view text) { return f.font->reachBelow(text) * f.across; }
double leftTextOuter(const DeviceFont& f) { return f.font->above * f.across; }

// `usual` where it leaves the gap, else the place that just leaves it,
// held inside `limit` but never nearer the frame than `usual`.
double clearPlace(double usual, double needed, double limit) {
  // A tolerance for displacements worked out from sums of fractions.
  constexpr double kTolerance = 1e-9;
  if (usual + kTolerance >= needed) return usual;
  return std::max(usual, std::min(needed, limit));
}

}  // namespace

AxisLabelOptions AxisLabelOptions::of(std::string_view options) {
  const auto has = [options](char c) { return options.find(c) != std::string_view::npos; };
  return {.labelled = has('n') && (has('t') || has('x')), .outwardTicks = has('i'), .perpendicular = has('v')};
}

TickLabelReach tickLabelReach(const LabelledAxes& axes, const DeviceFont& font) {
  TickLabelReach reach;
  if (axes.x.labelled) {
    const double disp = axes.x.outwardTicks ? kAlongLabelDispOutward : kAlongLabelDisp;
    // Numbers have no descenders; the labels' baseline is their lowest ink.
    reach.bottom = disp + font.font->below * font.up;
  }
  if (axes.y.labelled) {
    if (axes.y.perpendicular) {
      const double disp = axes.y.outwardTicks ? kUprightLabelDispOutward : kUprightLabelDisp;
      reach.left = disp + longestLabel(axes.ymin, axes.ymax, axes.ytick, axes.labels.y, *font.font) * font.across;
    } else {
      const double disp = axes.y.outwardTicks ? kAlongLabelDispOutward : kAlongLabelDisp;
      reach.left = disp + leftTextOuter(font);
    }
  }
  return reach;
}

AxisTitlePlaces clearAxisTitles(const TickLabelReach& reach, const DeviceFont& font, std::string_view xlabel,
                                std::string_view ylabel, AxisTitlePlaces usual, PanelRoom room) {
  // An axis without labels reaches nowhere: its title keeps its place.
  return {clearPlace(usual.x, reach.bottom + kTitleGap + lowerTextInner(font), room.bottom - lowerTextOuter(font, xlabel)),
          clearPlace(usual.y, reach.left + kTitleGap + leftTextInner(font, ylabel), room.left - leftTextOuter(font))};
}

AxisTitlePlaces clearAxisTitles(const LabelledAxes& axes, const DeviceFont& font, std::string_view xlabel,
                                std::string_view ylabel, AxisTitlePlaces usual, PanelRoom room) {
  return clearAxisTitles(tickLabelReach(axes, font), font, xlabel, ylabel, usual, room);
}

void AxisTitlePlotter::adv(int page) {
  ForwardingPlotter::adv(page);
  labelled_ = false;
}

void AxisTitlePlotter::vpor(double xmin, double xmax, double ymin, double ymax) {
  ForwardingPlotter::vpor(xmin, xmax, ymin, ymax);
  viewportLeft_ = xmin;
  viewportBottom_ = ymin;
}

void AxisTitlePlotter::wind(double xmin, double xmax, double ymin, double ymax) {
  ForwardingPlotter::wind(xmin, xmax, ymin, ymax);
  axes_.xmin = xmin, axes_.xmax = xmax, axes_.ymin = ymin, axes_.ymax = ymax;
}

void AxisTitlePlotter::slabelfunc(TickLabelFormat format) {
  ForwardingPlotter::slabelfunc(format);
  axes_.labels = format;
}

void AxisTitlePlotter::axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
                            std::string_view yopt, double ytick, int nysub) {
  ForwardingPlotter::axes(x0, y0, xopt, xtick, nxsub, yopt, ytick, nysub);
  axes_.xtick = xtick, axes_.ytick = ytick;
  axes_.x = AxisLabelOptions::of(xopt);
  axes_.y = AxisLabelOptions::of(yopt);
  labelled_ = true;
}

PanelRoom AxisTitlePlotter::panelRoom() {
  const double character = gchr().current;
  const SubpageBox panel = gspa();
  if (!(character > 0.0)) return {0.0, 0.0};
  return {viewportLeft_ * (panel.xmax - panel.xmin) / character,
          viewportBottom_ * (panel.ymax - panel.ymin) / character};
}

void AxisTitlePlotter::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  const double scale = characterScale_;
  const AxisTitlePlaces usual{kLabelPlaces.x / scale, kLabelPlaces.y / scale};
  AxisTitlePlaces places = usual;
  if (labelled_) {
    const DeviceFont font = textFont();
    const TickLabelReach reach = tickLabelReach(axes_, font);
    places = clearAxisTitles(reach, font, xlabel, ylabel, usual);
    // The panel's room is asked only of a title that moves.
    if (places != usual) places = clearAxisTitles(reach, font, xlabel, ylabel, usual, panelRoom());
  }
  if (places == usual && scale == 1.0) {
    ForwardingPlotter::lab(xlabel, ylabel, title);
    return;
  }
  // PLplot 5.15's pllab: the title 2 character heights over the frame,
  // the x title under it and the y title left of it, each centred.
  constexpr double kTitleDisp = 2.0;
  ForwardingPlotter::mtex("t", kTitleDisp / scale, 0.5, 0.5, title);
  ForwardingPlotter::mtex("b", places.x, 0.5, 0.5, xlabel);
  ForwardingPlotter::mtex("l", places.y, 0.5, 0.5, ylabel);
}

}  // namespace tolv

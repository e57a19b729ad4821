#include "plots/drawing_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tolv {

namespace {

// A tick count as a reader takes it: whole, up to any size worth writing out.
std::string countText(double count) {
  return count < 1e15 ? fmt::format("{:.0f}", count) : fmt::format("{:.3g}", count);
}

}  // namespace

void DrawingCheck::found(std::string text) {
  if (!problem_) problem_ = std::move(text);
}

std::string DrawingCheck::axisName(char axis) const {
  return panel_ > 1 ? fmt::format("the {} axis of panel {}", axis, panel_) : fmt::format("the {} axis", axis);
}

void DrawingCheck::checkRange(char axis, Range& range) {
  if (!std::isfinite(range.min) || !std::isfinite(range.max)) {
    found(axisName(axis) + " has a range that is not a number");
    return;
  }
  // PLplot draws a reversed range as it stands and widens an empty one by
  // 1 on each side (with a warning of its own); only a range that stays
  // empty then, at magnitudes where 1 is lost, cannot be drawn.
  if (range.min == range.max) {
    const double at = range.min;
    range.min -= 1.0;
    range.max += 1.0;
    if (range.min == range.max) {
      found(fmt::format("{} runs from {:g} to {:g}; it has no width that can be drawn", axisName(axis), at, at));
    }
  }
}

void DrawingCheck::checkTicks(char axis, Range range, std::string_view options, double tick, int minor) {
  if (!std::isfinite(tick)) {
    found(axisName(axis) + " has a tick spacing that is not a number");
    return;
  }
  // A spacing of 0 is PLplot's own choice.
  if (tick == 0.0 || range.min == range.max) return;
  const double majors = std::fabs(range.max - range.min) / std::fabs(tick);
  if (majors > kMaxMajorTicks) {
    found(fmt::format("{} would have {} major ticks; at most {:.0f} can be drawn", axisName(axis),
                      countText(majors), kMaxMajorTicks));
    return;
  }
  // Minor ticks are drawn only on an axis whose options ask for them.
  if (options.find('s') == std::string_view::npos) return;
  const double marks = (majors + 2.0) * static_cast<double>(std::max(std::llabs(minor), 1LL));
  if (marks > kMaxTickMarks) {
    found(fmt::format("{} would have {} tick marks; at most {:.0f} can be drawn", axisName(axis), countText(marks),
                      kMaxTickMarks));
  }
}

void DrawingCheck::wind(double xmin, double xmax, double ymin, double ymax) {
  x_ = {xmin, xmax};
  y_ = {ymin, ymax};
  checkRange('x', x_);
  checkRange('y', y_);
}

void DrawingCheck::axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
                        double ytick, int nysub) {
  if (!std::isfinite(x0) || !std::isfinite(y0)) found("the axes cross at a point that is not a number");
  checkTicks('x', x_, xopt, xtick, nxsub);
  checkTicks('y', y_, yopt, ytick, nysub);
}

}  // namespace tolv

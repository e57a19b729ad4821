#pragma once

#include <optional>

#include "plots/plot_style.h"

namespace tolv {

// A round axis range of n-1 equal steps.
struct AxisScale {
  float newmin = 0.0f;
  float dist = 0.0f;  // the step: a table mantissa (1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10) times a power of ten
  float newmax = 0.0f;
};

// Turns the data range [xmin, xmax] into a round range of n-1 steps of a
// table size, placed around the data to the nearest whole step (so it can
// fall short of the data by up to half a step at one end). A range of a
// single value is widened to reach 0 (or 0 to 1 for the value 0). Returns
// nullopt (the old error flag 1) when xmin > xmax or n <= 1. All steps in
// 32-bit arithmetic.
std::optional<AxisScale> scale(float xmin, float xmax, int n);

// Picks the major-tick spacing and minor-tick count of the x, y and z axes
// of a style from fixed classes of each range's width, rounds ymax and zmax
// up to the next multiple of 0.5, 5 or 50, and takes ranges wider than its
// tables (x over 2000, y and z over 500) from scale(.., 10). Works on the
// fields xmin..zmax, xminor..zminor and xmajor..zmajor of `style`; an axis
// whose width is not a number keeps its fields.
void ticit(PlotStyle& style);

}  // namespace tolv

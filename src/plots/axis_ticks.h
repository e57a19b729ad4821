#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plots/plot_style.h"
#include "plots/plotter.h"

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

// Mended: scale can fall short of the data by up to half a step at one
// end, so a screen left part of its curve outside the window. Widens
// [min, max] by whole steps of `step` (the ticks stay where they were)
// until it holds [drawnMin, drawnMax]. Nothing to hold (drawnMin >
// drawnMax) or a step that is not a positive number widens nothing.
void holdRange(float& min, float& max, float step, float drawnMin, float drawnMax);

// Mended: on an axis of whole numbers (years, ages, iterations) a
// fractional spacing from scale or ticit put ticks between the numbers
// (0.8, 1.6, 2.4 iterations). A whole spacing stays; a fractional one is
// raised to the next whole number, the least change that puts every major
// tick on a whole number, and the minor count becomes its largest divisor
// not above the old count, so that the minor ticks do as well. A spacing
// that is not a positive number (PLplot then picks its own) stays.
void wholeNumberTicks(float& major, int& minor);

// Decimals that write every multiple of a tick spacing exactly (0.25: 2,
// 0.1: 1, 50: 0), at most kMaxTickDecimals. PLplot chooses its own from
// the spacing's leading digit only and wrote 0.25, 0.5, 0.75 as "0.3,
// 0.5, 0.8". kShortestTickLabel for a spacing that is not a positive
// number, which PLplot replaces by one of its own.
inline constexpr int kMaxTickDecimals = 9;
inline constexpr int kShortestTickLabel = -1;
int tickDecimals(double spacing);

// The labels of a value (y) axis: fixed point with the spacing's
// decimals (a correlation axis of 0.025 steps reads 0.600, 0.625, ...);
// where that takes four or more decimals (0.0016) or the spacing reaches
// 10^4, in units of the spacing's power of ten ("1.6, 3.2, ..." under an
// "(x10^-3)" note, as PLplot's own labels), so that no label grows into
// the axis's title beside it.
AxisLabels valueAxisLabels(double spacing);

// The note over a y axis labelled in units of 10^exponent, in PLplot's
// text escapes ("(x10#u-3#d)"), written into `buffer`.
std::string_view exponentNote(int exponent, std::span<char> buffer);

// A tick label: `value` in fixed point with `decimals` decimals, without
// an exponent and never "-0"; kShortestTickLabel: at most six significant
// digits, trailing zeros dropped.
std::string tickLabel(double value, int decimals);

// The label of the tick at `value` on an axis labelled as `labels` says.
std::string axisTickLabel(double value, AxisLabels labels);

// Picks the major-tick spacing and minor-tick count of the x, y and z axes
// of a style from fixed classes of each range's width, rounds ymax and zmax
// up to the next multiple of 0.5, 5 or 50, and takes ranges wider than its
// tables (x over 2000, y and z over 500) from scale(.., 10), widened by
// whole steps where scale falls short of the range given. Works on the
// fields xmin..zmax, xminor..zminor and xmajor..zmajor of `style`; an axis
// whose width is not a number keeps its fields.
void ticit(PlotStyle& style);

}  // namespace tolv

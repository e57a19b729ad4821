#pragma once

#include <span>
#include <string_view>

#include "common/build_limits.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "plots/plot_cycle.h"
#include "plots/plotter.h"

namespace tolv {

// Pieces the time-series screens (plot1, plt2, spaghetti, linguine2,
// scatplt) share when they prepare and draw their panels.

// A running minimum and maximum as a plot screen scans its data for an
// axis, before the axis routines round it.
struct DataRange {
  float min = 0.0f;
  float max = 0.0f;

  void widen(float v) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
  // Each of `values` other than the marker `miss`.
  void widen(std::span<const float> values, float miss) {
    for (const float v : values) {
      if (v != miss) widen(v);
    }
  }
};

// The starting points of the screens that scan from the style's reset values.
inline constexpr DataRange kResetRangeStart{kRangeMinStart, kRangeMaxStart};
// The starting points of the screens that scan from +-100000 instead.
inline constexpr DataRange kOwnRangeStart{100000.0f, -100000.0f};

// The first `count` of `values`: a series' own rows, a matrix's drawn
// rows, a reference curve's points. The callers never ask for more than
// the storage holds (asserted); the view ends with the storage regardless,
// and a count below 1 gives no values.
std::span<const float> leadingValues(std::span<const float> values, int count);
// The same for column `col` of a matrix.
std::span<const float> leadingRows(const YearMatrix& m, int col, int rows);

// The value of age `age` (1-based) of a curve by biological age, whose
// element age - 1 holds it; false for an age outside the curve's storage.
bool ageValue(std::span<const float> curve, int age, float& value);

// Whether a screen's reference curve is to be drawn: the engine hands an
// empty one, or one whose first value is kNoCurveMark, for none.
bool referenceCurveGiven(std::span<const float> yref);

// Series `series` of a series-aligned matrix (column i holds series i
// from row 0 = its first year) over its own years.
std::span<const float> seriesRows(const YearMatrix& m, const YearTable& years, int series);

// The first `nser` series' years widen `r`: each first year its minimum,
// each last year its maximum.
void widenBySeriesYears(DataRange& r, const YearTable& years, int nser);
// The values other than `miss` of the first `nser` series of a
// series-aligned matrix, each over its own years, widen `r`.
void widenBySeriesValues(DataRange& r, const YearMatrix& m, const YearTable& years, int nser,
                         float miss);

// One series as a line: the 32-bit values at consecutive x values from
// `first` on, into the screen's point array.
void fillRun(PlotPoints& points, int first, std::span<const float> values);

// Each of the first `nser` series of a series-aligned matrix as its own
// line over its own years, in the current colour; series without values
// draw nothing.
void drawSeriesLines(Plotter& p, const YearMatrix& m, const YearTable& years, int nser,
                     PlotPoints& points);

// A fixed-length text argument as the library gets it: cut to its field
// length, trailing blanks dropped (they would shift centred text).
std::string_view fieldText(std::string_view text, std::size_t length);

// Field lengths of the screens' text arguments.
inline constexpr std::size_t kAxisLabelLength = 20;
inline constexpr std::size_t kTitleTextLength = 60;
inline constexpr std::size_t kLegendLength = 36;

// The labels of the one-panel time-series screens: font 1, the axis labels
// with a single blank as pllab's title, and the title centred inside the
// frame 30 character heights above its bottom edge.
void drawLabelsAndInnerTitle(Plotter& p, std::string_view xlab, std::string_view ylab,
                             std::string_view title);

// A legend inside the frame, 28 character heights above its bottom edge,
// left-aligned at `pos` of the frame's width.
void drawLegend(Plotter& p, double pos, std::string_view legend);

// Lines 6 to 9 of the standard menu box of the screens that offer line and
// curve colours but no widths (spaghetti, linguine2, scatplt).
inline constexpr std::string_view kColourMenuLine6 = "| line color         [4]  min. x          [15] |";
inline constexpr std::string_view kColourMenuLine7 = "| curve color        [5]  max. y          [16] |";
inline constexpr std::string_view kColourMenuLine8 = "| line style         [-]  min. y          [17] |";
inline constexpr std::string_view kColourMenuLine9 = "| curve width        [-]  max. z           [-] |";
// Their whole menu box, built once.
std::span<const std::string_view> colourMenuBox();

}  // namespace tolv

#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "plots/plotter.h"

namespace tolv {

// Pieces the plot screens share when they prepare and draw their panels.

// A running minimum and maximum as a plot screen scans its data for an
// axis, before the axis routines round it. Starting points are the
// screen's own (the style's reset values, or +-100000 where a screen
// starts from those).
struct DataRange {
  float min = 0.0f;
  float max = 0.0f;

  void widen(float v) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
};

// The starting points that the screens with a range of their own use in
// place of the style's reset values.
inline constexpr DataRange kOwnRangeStart{100000.0f, -100000.0f};

// Colour-map entries the screens draw with by number: 15 is the frame and
// text colour (black on white, white on black), 9 blue, 1 red.
inline constexpr int kFrameColour = 15;
inline constexpr int kBlue = 9;
inline constexpr int kRed = 1;

// Copies 32-bit values into a screen's point array (the plotting library
// takes double); returns the filled part.
inline std::span<const double> fillPoints(std::span<const float> values, std::span<double> points) {
  for (std::size_t k = 0; k < values.size(); ++k) points[k] = static_cast<double>(values[k]);
  return points.first(values.size());
}

// Consecutive x values first, first+1, ... for `n` points.
inline std::span<const double> fillRun(int first, int n, std::span<double> points) {
  for (int k = 0; k < n; ++k) points[static_cast<std::size_t>(k)] = static_cast<double>(first + k);
  return points.first(static_cast<std::size_t>(n));
}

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

}  // namespace tolv

namespace tolv {

// The style values a screen's lines take: colour(1), colour(2), width(1),
// width(2) of its PlotStyle.
struct CurvePens {
  int lineColour = 15;
  int curveColour = 1;
  int lineWidth = 1;
  int curveWidth = 2;
};

// A screen's fixed point arrays, each maxYears long, sized once: the x and
// y values of the line being drawn, and a third for fitted values.
struct PointArrays {
  explicit PointArrays(int maxYears)
      : x(static_cast<std::size_t>(maxYears)), y(static_cast<std::size_t>(maxYears)),
        z(static_cast<std::size_t>(maxYears)) {}
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> z;
};

}  // namespace tolv

#pragma once

#include <span>

namespace tolv {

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

// Copies 32-bit values into a screen's point array (the plotting library
// takes double); returns the filled part.
inline std::span<const double> fillPoints(std::span<const float> values, std::span<double> points) {
  for (std::size_t k = 0; k < values.size(); ++k) points[k] = static_cast<double>(values[k]);
  return points.first(values.size());
}

}  // namespace tolv

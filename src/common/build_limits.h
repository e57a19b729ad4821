#pragma once

namespace tolv {

// Storage limits of one build: every year-by-series matrix has maxYears
// rows and maxSeries columns and is sized once at start-up.
struct BuildLimits {
  int maxYears = 6000;   // rows: years of a data set's span
  int maxSeries = 3000;  // columns: series of a data set
};

// A year without data in any year matrix; routines that gather values
// across series skip it.
inline constexpr float kMissingValue = -999.0f;

// First element of a plot's reference-curve argument: no reference curve.
inline constexpr float kNoCurveMark = -999.9f;

}  // namespace tolv

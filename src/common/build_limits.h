#pragma once

namespace tolv {

// The limits of one build: a data set spans at most maxYears years and
// holds at most maxSeries series; the loaders report one beyond them. They
// are limits only: working storage takes the size of the data set in hand.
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

#pragma once

namespace tolv {

// RegionalCurveOption: the code of the fit applied to the regional curve in
// regional-curve (RCS) mode. It lives in the same variable as the per-series
// CurveOption once RCS is chosen, but its codes mean other fits (3 is a
// general negative exponential here, a straight line per series), and it
// carries a spline wavelength (>= 10 years) or a percentage of the number of
// ages (<= -10) in its number, so it stays an int; what a code means is
// decided in one place, classifyRegionalCurveOption.
using RegionalCurveOption = int;

inline constexpr RegionalCurveOption kRcNegExp = 1;                // a e^(-b t) + k, else any line (4)
inline constexpr RegionalCurveOption kRcNegExpNonRising = 2;       // a e^(-b t) + k, else falling line or mean (5)
inline constexpr RegionalCurveOption kRcGeneralNegExp = 3;         // A e^(r t) + D by simplex, else any line (4)
inline constexpr RegionalCurveOption kRcLine = 4;                  // straight line, any slope
inline constexpr RegionalCurveOption kRcNonRisingLine = 5;         // straight line, the mean when it rises (6)
inline constexpr RegionalCurveOption kRcMean = 6;                  // horizontal line through the mean
inline constexpr RegionalCurveOption kRcHugershoff = 7;            // A (t+o)^q e^(r (t+o)) + D by simplex
inline constexpr RegionalCurveOption kRcGeneralExponential = 8;    // A (t+o) e^(r (t+o)) + D by simplex
inline constexpr RegionalCurveOption kRcDifferences = -1;          // rescaled first differences (no menu line)
inline constexpr RegionalCurveOption kRcAgeDependentSpline = -2;   // spline stiffening with age, rising end flattened
inline constexpr RegionalCurveOption kRcRunningMedian = -3;        // repeated running medians
inline constexpr RegionalCurveOption kRcLowess = -4;               // robust LOWESS
inline constexpr RegionalCurveOption kRcSuperSmoother = -5;        // Friedman's variable-span smoother
inline constexpr RegionalCurveOption kRcSplineYearsMin = 10;       // spline of `code` years from here up
inline constexpr RegionalCurveOption kRcSplinePercentMax = -10;    // spline of |code| % of the ages from here down
// The engine's refit after oscillating codes: a spline of 66 % of the ages.
inline constexpr RegionalCurveOption kRcOscillationFallback = -66;

enum class RegionalCurveKind {
  kNoMethod,             // 0, 9, -6 to -9: accepted by the menu, naming no fit
  kNegExp,               // 1
  kNegExpNonRising,      // 2
  kGeneralNegExp,        // 3
  kLine,                 // 4
  kNonRisingLine,        // 5
  kMean,                 // 6
  kHugershoff,           // 7
  kGeneralExponential,   // 8
  kDifferences,          // -1
  kAgeDependentSpline,   // -2
  kRunningMedian,        // -3
  kLowess,               // -4
  kSuperSmoother,        // -5
  kSplineYears,          // >= 10
  kSplinePercent,        // <= -10
};

RegionalCurveKind classifyRegionalCurveOption(RegionalCurveOption code);

}  // namespace tolv

#pragma once

namespace tolv {

// CurveOption: the integer code of the per-series growth curve. Besides the
// named codes it carries a wavelength in years (>= 10) or a percentage of
// the series length (<= -10) in its number, so it stays an int; what a code
// means is decided in one place, classifyCurveOption.
using CurveOption = int;

inline constexpr CurveOption kCurveRawData = 0;               // the engine uses the raw values
inline constexpr CurveOption kCurveNegExp = 1;                // negative exponential, any line
inline constexpr CurveOption kCurveNegExpNonRising = 2;       // negative exponential, no rising line
inline constexpr CurveOption kCurveLine = 3;                  // straight line of any slope
inline constexpr CurveOption kCurveNonRisingLine = 4;         // straight line, the mean when it rises
inline constexpr CurveOption kCurveMean = 6;                  // horizontal line through the mean
inline constexpr CurveOption kCurveSuperSmoother = -5;        // Friedman variable-span smoother
inline constexpr CurveOption kCurveRegional = -2;             // regional curve (RCS)
inline constexpr CurveOption kCurveAgeDependentSpline = 8;
inline constexpr CurveOption kCurveMedianSegmentSpline = 9;   // replaced by the median length in years
inline constexpr CurveOption kCurveSplineYearsMin = 10;       // spline of `code` years from here up
inline constexpr CurveOption kCurveSplinePercentMax = -10;    // spline of |code| % of n from here down

enum class CurveKind {
  kNoCurve,                  // 5, 7, -1, -3, -4, -6 to -9: codes that name no method
  kRawData,                  // 0
  kRegionalCurve,            // -2
  kMedianSegmentSpline,      // 9
  kNegativeExponential,      // 1
  kNegExpNonRising,          // 2
  kLine,                     // 3
  kNonRisingLine,            // 4
  kMean,                     // 6
  kSuperSmoother,            // -5
  kAgeDependentSpline,       // 8
  kSplineYears,              // >= 10
  kSplinePercent,            // <= -10
};

CurveKind classifyCurveOption(CurveOption code);

// Wavelength in years of a spline code: the code itself (>= 10), or
// trunc(|code| / 100 * n) in 32-bit arithmetic (<= -10). A percentage that
// truncates to 8 or 9 takes the spline's special meanings of those codes.
int splineWavelengthYears(CurveOption code, int n);

}  // namespace tolv

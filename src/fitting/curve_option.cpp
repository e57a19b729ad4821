/*
 * Maps a curve code to its kind, testing the open-ended spline ranges before the named codes, and
 * turns a spline code into a wavelength in years.
 */
#include "fitting/curve_option.h"

#include <cmath>
#include <cstdlib>

namespace tolv {

CurveKind classifyCurveOption(CurveOption code) {
  // The range tests come first, so codes of 10 and up or -10 and down never reach the switch.
  if (code >= kCurveSplineYearsMin) return CurveKind::kSplineYears;
  if (code <= kCurveSplinePercentMax) return CurveKind::kSplinePercent;
  switch (code) {
    case kCurveRawData: return CurveKind::kRawData;
    case kCurveRegional: return CurveKind::kRegionalCurve;
    case kCurveMedianSegmentSpline: return CurveKind::kMedianSegmentSpline;
    case kCurveNegExp: return CurveKind::kNegativeExponential;
    case kCurveNegExpNonRising: return CurveKind::kNegExpNonRising;
    case kCurveLine: return CurveKind::kLine;
    case kCurveNonRisingLine: return CurveKind::kNonRisingLine;
    case kCurveMean: return CurveKind::kMean;
    case kCurveSuperSmoother: return CurveKind::kSuperSmoother;
    case kCurveAgeDependentSpline: return CurveKind::kAgeDependentSpline;
    default: return CurveKind::kNoCurve;
  }
}

int splineWavelengthYears(CurveOption code, int n) {
  if (code >= 0) return code;
  // Example: code -67 with n = 150 gives 0.67 * 150 = 100.5, truncated to 100 years.
  const float years = static_cast<float>(std::abs(code)) / 100.0f * static_cast<float>(n);
  return static_cast<int>(std::trunc(years));
}

}  // namespace tolv

/*
 * Maps a regional-curve option code to the kind of fit it names. Two range tests first catch the
 * spline codes: 10 and up give a wavelength in years, and -10 and below give a percentage of the
 * ages. A switch then names each single code, and any other value comes back as kNoMethod.
 */
#include "engine/regional_curve_option.h"

namespace tolv {

RegionalCurveKind classifyRegionalCurveOption(RegionalCurveOption code) {
  // The range tests run before the switch because these codes have no case labels: for example,
  // -66 (the oscillation fallback) passes the first test, is caught by the second, and gives
  // kSplinePercent.
  if (code >= kRcSplineYearsMin) return RegionalCurveKind::kSplineYears;
  if (code <= kRcSplinePercentMax) return RegionalCurveKind::kSplinePercent;
  switch (code) {
    case kRcNegExp: return RegionalCurveKind::kNegExp;
    case kRcNegExpNonRising: return RegionalCurveKind::kNegExpNonRising;
    case kRcGeneralNegExp: return RegionalCurveKind::kGeneralNegExp;
    case kRcLine: return RegionalCurveKind::kLine;
    case kRcNonRisingLine: return RegionalCurveKind::kNonRisingLine;
    case kRcMean: return RegionalCurveKind::kMean;
    case kRcHugershoff: return RegionalCurveKind::kHugershoff;
    case kRcGeneralExponential: return RegionalCurveKind::kGeneralExponential;
    case kRcDifferences: return RegionalCurveKind::kDifferences;
    case kRcAgeDependentSpline: return RegionalCurveKind::kAgeDependentSpline;
    case kRcRunningMedian: return RegionalCurveKind::kRunningMedian;
    case kRcLowess: return RegionalCurveKind::kLowess;
    case kRcSuperSmoother: return RegionalCurveKind::kSuperSmoother;
    default: return RegionalCurveKind::kNoMethod;
  }
}

}  // namespace tolv

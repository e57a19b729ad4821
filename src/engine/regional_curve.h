#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "engine/regional_curve_option.h"
#include "fitting/lowess.h"
#include "fitting/simplex_fit.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"

namespace tolv {

// Regional Curve Standardization (RCS; Briffa et al. 1992, Esper et al.
// 2003): every series is detrended with one growth curve, the mean ring
// width by biological age over all series, fitted by the code of a
// RegionalCurveOption. Biological age: ring k (1-based) of a series with
// pith offset p has age p + k.

// Parameters of a regional-curve fit in the notation of the fit menu's
// formulas, (a, b, c, -, d, p, code); a parameter a fit does not have is 0.
// The negative exponential keeps its own layout (growth_curves.h: a, b,
// -, -, k, passes, sum of the curve).
using RegionalCurveCoefficients = std::array<float, 7>;
inline constexpr std::size_t kRcCoefA = 0;     // scale
inline constexpr std::size_t kRcCoefB = 1;     // decay of the exponentials, power of the Hugershoff curve
inline constexpr std::size_t kRcCoefC = 2;     // a line's slope, the decay of codes 7 and 8
inline constexpr std::size_t kRcCoefD = 4;     // level: asymptote, a line's intercept, the mean
inline constexpr std::size_t kRcCoefP = 5;     // age shift o of codes 7 and 8
inline constexpr std::size_t kRcCoefCode = 6;  // 7 or 8 for those codes

// The regional curve's fit settings, carried by the engine from call to
// call; each call may change them, and the engine passes them on as they
// come back.
struct RegionalCurveSettings {
  // In: the code to fit. Out: the code whose curve was actually made (the
  // fallbacks of codes 1, 2, 3 and 5; 6 for codes that name no fit).
  RegionalCurveOption option = kRcAgeDependentSpline;
  // Super smoother bass control (code -5); code -4 writes its LOWESS
  // fraction here.
  float alpha = 7.0f;
  // Window of codes -4 (percent of the ages in each LOWESS window) and -3
  // (running-median span, years); a negative window is a percentage of
  // the number of ages for both. Code -3 lowers an even span by one and
  // writes it back.
  int smoothWindow = 0;
  // Start wavelength of the age-dependent spline (code -2), years.
  int stiffness = 10;
};

// The series of a data set as the regional curve aligns them.
struct RegionalCurveSeries {
  const YearTable* years = nullptr;    // first and last year of every series
  std::span<const std::string> ids;    // series identifiers, for messages
  int nseries = 0;
  std::span<const int> pith;           // pith offset of every series
  bool pithFlag = false;               // the offsets are in use
};

// The regional curve of the last rcurve call, by biological age: element
// a - 1 holds age a. Both vectors are maxYears long.
struct RegionalCurve {
  // Mean value of each age; kMissingValue at ages no series reaches
  // (always at ages 1 to minpith).
  std::span<const float> curve;
  // The fit at every age from minpith + 1 to nage, held flat beyond the
  // truncation age; kMissingValue elsewhere.
  std::span<const float> fit;
  int nage = 0;     // the largest age of any series (0 without series)
  int minpith = 0;  // the smallest pith offset in use, 0 without offsets
  int fittedAges = 0;  // ages minpith + 1 .. minpith + fittedAges entered the fit
  RegionalCurveCoefficients coef{};
};

// Builds the regional curve of a data set and fits it. Owns all of its
// working storage, sized once from the build's limits; nothing is
// allocated per call.
//
// The engine calls alignSeries once per run of a data set, then rcurve for
// the initial curve (again after every truncation answer), once per
// signal-free iteration, and for each oscillation fallback with a
// substitute code. The console receives what the fitting routines report
// (the simplex's evaluation limit, the negative exponential's failures)
// and the refusals of alignSeries.
class RegionalCurveBuilder {
 public:
  RegionalCurveBuilder(const ProgramProfile& profile, Console& console);

  // Takes the series' spans and biological ages for the following rcurve
  // calls. The offsets count only when `pithFlag` is set (without it every
  // age is the ring number). A series whose offset is negative, or puts
  // its last ring beyond the maxYears ages the curve holds, is refused
  // with a console message naming it and is left out of the curve; the
  // rest is kept. Returns the number of refused series.
  int alignSeries(const RegionalCurveSeries& series);

  // The largest biological age of the admitted series (0 without one).
  int ages() const { return maxAge_; }

  // Whether series i (0-based) enters the curve, and its offset in use
  // (0 without pithFlag): ring j (1-based) of it has age offset + j.
  bool admitted(int series) const;
  int pithOffset(int series) const;

  // rcurve: the regional curve of `values` (series-aligned: series i's
  // values in rows 0 .. last - first of column i) and its fit by
  // `settings` (written back as detrend2 says). `ageLimit` is the number of
  // ages, from minpith + 1 on, that the fit is made from (0: all); the fit
  // is held at its value there for the older ages. A limit beyond the
  // curve's ages fits all of them; a negative one counts as 0.
  const RegionalCurve& rcurve(const YearMatrix& values, RegionalCurveSettings& settings,
                              int ageLimit);
  const RegionalCurve& last() const { return result_; }

  // detrend2: fits the curve `y` (nfull = y.size() ages, element k - 1
  // being age minpith + k) from its first `n` ages by the code in
  // `settings` into `fit` (at least nfull values). Parametric fits are
  // evaluated at every age; the smoothers' fits, made on ages 1..n, are
  // held at their value of age n beyond it. Code -1 rewrites `y` and `n`
  // (see the table in the .cpp file). Ages of `y` holding kMissingValue
  // (no series reaches them) take, for the fit only, the value on the line
  // between their nearest neighbours with values.
  RegionalCurveCoefficients detrend2(std::span<float> y, std::span<float> fit, int& n,
                                     RegionalCurveSettings& settings);

 private:
  // The fits by kind; each writes fit[0..nfull) (smoothers [0..n)) and the
  // coefficients, and may change the code.
  void negativeExponential(std::span<const float> x, std::span<float> fit,
                           RegionalCurveSettings& settings, RegionalCurveCoefficients& coef);
  void generalNegativeExponential(std::span<const float> x, std::span<float> fit,
                                  RegionalCurveSettings& settings, RegionalCurveCoefficients& coef);
  void hugershoff(std::span<const float> x, std::span<float> fit, RegionalCurveCoefficients& coef);
  void generalExponential(std::span<const float> x, std::span<float> fit,
                          RegionalCurveCoefficients& coef);
  // gamoeba's fit of the model of `mode` to x at ages 1..x.size() from
  // `start`, written to fit.
  GamoebaResult simplexFit(GrowthModelMode mode, const SimplexVertex& start, std::span<const float> x,
                           std::span<float> fit);
  void ageDependentSpline(std::span<const float> x, std::span<float> fit, int stiffness,
                          RegionalCurveCoefficients& coef);
  void runningMedian(std::span<const float> x, std::span<float> fit, int& smoothWindow);
  void differences(std::span<float> y, std::span<float> fit, int& n, RegionalCurveCoefficients& coef);
  // A spline of one wavelength; with fewer than 4 ages, the mean line.
  void splineOrMean(std::span<const float> x, std::span<float> fit, int wavelength,
                    RegionalCurveCoefficients& coef);
  // Straight line of any slope; its slope and intercept go to coef.
  float line(std::span<const float> x, std::span<float> fit, RegionalCurveCoefficients& coef);
  // The straight line, or where it rises the horizontal line at the mean
  // with only the mean in coef; true for the mean.
  bool nonRisingLine(std::span<const float> x, std::span<float> fit, RegionalCurveCoefficients& coef);
  // Horizontal line at the mean of x; the mean goes to coef.
  void meanLine(std::span<const float> x, std::span<float> fit, RegionalCurveCoefficients& coef);

  Console& console_;
  int maxYears_;
  SmoothingSpline splines_;
  SuperSmoother smoother_;
  LowessSmoother lowess_;

  // Per series, from alignSeries.
  int nseries_ = 0;
  int maxAge_ = 0;
  bool pithFlag_ = false;
  std::vector<int> offset_;
  std::vector<int> length_;
  std::vector<std::uint8_t> admitted_;

  // Per age.
  std::vector<float> sum_;
  std::vector<float> count_;
  std::vector<float> curve_;        // regional curve by age
  std::vector<float> fit_;          // its fit by age
  std::vector<float> shifted_;      // the curve from age minpith + 1 on
  std::vector<float> shiftedFit_;
  std::vector<float> filled_;       // the shifted curve with its gaps bridged: what the fits see
  std::vector<float> work_;         // start curves, a flattened spline, ratios
  std::vector<float> work2_;        // running-median window, differences
  std::vector<float> ages_;         // 1, 2, ..., maxYears
  std::vector<int> wavelengths_;    // of the age-dependent spline

  RegionalCurve result_;
};

}  // namespace tolv

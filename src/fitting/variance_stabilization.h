#pragma once

#include <span>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"

namespace tolv {

// stabit: years of at least this depth define the mean and spread, when
// they are more than a third of the span.
inline constexpr int kStabilizationDepth = 5;
// stabit: bass control of the super smoother of the absolute deviations.
inline constexpr float kStabilizationAlpha = 3.0f;
// stabit: the age-dependent spline starts at this wavelength (years) and
// grows by one year per year.
inline constexpr int kStabilizationStiffness = 20;
// stabit1: a wavelength below this is a percentage of the span.
inline constexpr int kPercentWavelengthBelow = -9;

struct StabilizationResult {
  // stabit1: the wavelength in years the spline used. A percentage code
  // comes back converted; the caller stores it back so later calls see
  // the number of years.
  int wavelength = 0;
};

// Variance stabilization of a chronology: its absolute deviations from the
// mean are smoothed into a curve of local spread, the deviations divided
// by it and rescaled to the chronology's mean and standard deviation, so
// that the local spread is even along the span (cf. Osborn, Briffa and
// Jones 1997; Frank, Esper and Cook 2007).
//
// Both routines take the chronology crn (on return it holds the absolute
// deviations |crn − m|), return the smoothed deviations in `smooth` and
// the stabilized chronology in `stab`; all spans hold at least
// n = crn.size() values, with cnt the sample depth of each year. A
// stabilized value below 0 becomes 0.
//
// Chosen where the smoothed deviation of a year is 0 or below (a spline
// undershoot, or no spread at all): that year's stabilized deviation is 0,
// so it takes the mean level rather than an infinite or sign-flipped
// value; and where the stabilized deviations have no spread left to
// rescale, every year takes the mean m.
class VarianceStabilizer {
 public:
  VarianceStabilizer(const ProgramProfile& profile, Console& console);

  // Super smoother (span by cross-validation, 0.3 when fewer than 40
  // years have depth >= 5; alpha 3) followed by the age-dependent spline
  // from 20 years, the rising end flattened and the spline applied again.
  StabilizationResult stabit(std::span<float> crn, std::span<float> smooth, std::span<float> stab,
                             std::span<const int> cnt);

  // One smoothing spline of `wavelength` years, or of a percentage of the
  // span when wavelength <= -10; only the years with cnt > 0 count, and
  // stab is written for those years only.
  StabilizationResult stabit1(std::span<float> crn, std::span<float> smooth, std::span<float> stab,
                              std::span<const int> cnt, int wavelength);

 private:
  SmoothingSpline splines_;
  SuperSmoother smoother_;
  std::vector<float> work_;       // gathered values; the flattened copy
  std::vector<int> wavelengths_;  // the age-dependent spline's
  std::vector<char> negative_;    // the sign of each year's deviation
};

}  // namespace tolv

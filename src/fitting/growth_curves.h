#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/curve_option.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"

namespace tolv {

// Parameters of the negative-exponential fit y = a e^(-b t) + k, also the
// layout of the regional-curve coefficients (a line keeps its slope and
// intercept in the slope and k places).
using NegExpParams = std::array<float, 7>;
inline constexpr std::size_t kParA = 0;
inline constexpr std::size_t kParB = 1;
inline constexpr std::size_t kParSlope = 2;   // slope of a fallback line
inline constexpr std::size_t kParK = 4;       // asymptote k, or a line's intercept
inline constexpr std::size_t kParPasses = 5;  // search passes
inline constexpr std::size_t kParSum = 6;     // sum of the series

// Written to crv[0] and par[kParB] by a failed negative exponential.
inline constexpr float kCurveFailMark = -999.0f;

// Fewest values the negative exponential is fitted to.
inline constexpr int kNegExpMinValues = 20;
// Most search passes before the fit is given up.
inline constexpr int kNegExpMaxPasses = 34;

// Modified negative exponential a e^(-b t) + k fitted to x (t = 1..n) by a
// one-dimensional search on b with, for each trial b, the least-squares a
// and k (Fritts 1976; Cook & Kairiukstis 1990). 64-bit arithmetic, 32-bit
// values. Writes the curve on t = 1..crv.size() (crv.size() >= n; crv also
// serves as the search's storage) and par. Returns false on failure, with
// crv[0] = par[kParB] = kCurveFailMark; fewer than 20 values and more than
// 34 passes also write a console line.
bool curve(std::span<const float> x, std::span<float> crv, NegExpParams& par, Console& console);

struct TrendLine {
  float slope = 0.0f;
  float intercept = 0.0f;
};

// Least-squares line of x on t = 1..n (sums in 64-bit), written to
// crv[i] = slope (i + 1) + intercept for every element of crv. Fewer than
// two values have no slope: the line is then horizontal through their mean
// (0 without values).
TrendLine trend(std::span<const float> x, std::span<float> crv);

// crv[*] = the mean of x (32-bit sum and division). Without values the
// program stops after the build's message and a pause.
float xmean(std::span<const float> x, std::span<float> crv, const ProgramProfile& profile,
            Console& console);

// Flattens the rising end of a curve: r counts the consecutive strict rises
// at its end (a comparison with a value that is not a number is no rise) and
// the last r values take the value at the turning point. A curve that rises
// over its whole length is flattened to its first value. Returns r.
int flattenRisingEnd(std::span<float> curve);

// A curve fitted to its first n points continues flat at its value of point
// n to its end; n of 0 or beyond the curve leaves it as it is.
void extendFlat(std::span<float> crv, std::size_t n);

struct CurveFitOptions {
  float alpha = 7.0f;       // super smoother bass control (RunSettings alpha)
  int ageStiffness = 50;    // start wavelength of the age-dependent spline, years
  bool noEndRise = false;   // the age-dependent spline's end may not rise
};

// The per-series growth curve of a CurveOption, with the fallbacks of the
// negative exponential and the rising lines. Owns the storage of every
// curve it fits, grown to the longest curve (at most the build's maxYears).
class CurveFitter {
 public:
  CurveFitter(const ProgramProfile& profile, Console& console);

  // Storage for curves of n points, grown ahead of the fits that need it.
  void reserve(int n);

  // Fits x (n values) and writes crv (nfull >= n values; codes that name
  // no curve leave it untouched). Returns the code of the curve actually
  // used: 3 after code 1's fallback line, 4 after code 2's, 6 where a
  // rising line became the mean; every other code comes back unchanged.
  [[nodiscard]] CurveOption curvefits(std::span<const float> x, std::span<float> crv,
                                      CurveOption code, const CurveFitOptions& options);

  // The negative-exponential parameters of the last call, cleared at its
  // start (zeros when its code fitted none); after a fallback line they hold
  // its slope (kParSlope) and intercept (kParK).
  const NegExpParams& lastParams() const { return par_; }

 private:
  void superSmoother(std::span<const float> x, std::span<float> crv, float alpha);
  void ageDependentSpline(std::span<const float> x, std::span<float> crv,
                          const CurveFitOptions& options);

  const ProgramProfile& profile_;
  Console& console_;
  SmoothingSpline splines_;
  SuperSmoother smoother_;
  NegExpParams par_{};
  std::vector<float> work_;        // series or curve copy
  std::vector<int> wavelengths_;   // of the age-dependent spline
};

}  // namespace tolv

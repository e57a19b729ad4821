#pragma once

#include <optional>
#include <span>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

// Markers written to ys[0] only; the rest of ys keeps the caller's values.
inline constexpr float kSplineTooFewMark = -9998.0f;           // fewer than 4 points
inline constexpr float kSplineNotPositiveDefiniteMark = -9999.0f;

inline constexpr int kSplineMinPoints = 4;

// spline1's two special wavelength codes. They hold whatever the source of
// the value, so a percentage wavelength that truncates to 8 or 9 takes them.
inline constexpr int kSplineCodeTwentyYears = 8;
inline constexpr int kSplineCodeGrowing = 9;     // s_i = min(i + 8, n), 1-based row i
inline constexpr int kSplineTwentyYears = 20;

// Wavelengths below one year have no defined stiffness (cos(2*pi/0) is not
// a number); they are smoothed as the shortest period yearly data resolve.
inline constexpr int kSplineShortestWavelength = 2;

enum class SplineStatus {
  kSmoothed,
  kTooFewPoints,         // ys[0] = kSplineTooFewMark
  kNotPositiveDefinite,  // ys[0] = kSplineNotPositiveDefiniteMark
};

struct SplineResult {
  SplineStatus status = SplineStatus::kSmoothed;
  // The smoothing parameter of the wavelength, present when 4 <= n <= maxYears.
  std::optional<float> p;
};

// Smoothing parameter whose spline has a frequency response of exactly 0.5 at
// `wavelength` years (Reinsch spline on unit spacing, unit weights; 64-bit):
// p = 6 (c - 1)^2 / (c + 2), c = cos(2 pi / wavelength).
double splineSmoothingParameter(int wavelength);

// Wavelengths of the age-dependent spline: ls[i] = ls0 + i for i = 0..n-1.
// ls[0] = ls0 is written also when n < 1 (ls must then hold one element).
void lsmake(int n, int ls0, std::span<int> ls);

// Cubic smoothing splines with 50% frequency response at a chosen wavelength
// (Reinsch 1967; the stiffness convention of Cook & Peters 1981), solved as a
// symmetric band system of half-bandwidth 2 by band Cholesky: linear in n.
// Working storage grows to the longest series smoothed and is reused.
// y holds the n input values; ys (at least n elements, separate from y)
// receives the smooth. All arithmetic inside is 64-bit; results are rounded
// to 32 bits when stored. A series longer than maxYears writes the build's
// "too long" lines and throws ProgramStop.
class SmoothingSpline {
 public:
  SmoothingSpline(const ProgramProfile& profile, Console& console);

  // Working storage for series of n <= maxYears points (grown ahead of
  // the calls that need it, so that they allocate nothing).
  void reserve(int n);

  // One fixed wavelength for the whole series.
  SplineResult spline(std::span<const float> y, std::span<float> ys, int wavelength);

  // As spline, with the special codes 8 (20 years) and 9 (growing wavelength).
  SplineStatus spline1(std::span<const float> y, std::span<float> ys, int wavelength);

  // Row i (centred on point i + 1, 0-based) uses wavelengths[i], i = 0..n-3;
  // wavelengths must hold at least n - 2 values (the rest is not read).
  SplineStatus spline2(std::span<const float> y, std::span<float> ys,
                       std::span<const int> wavelengths);

  // The system all three routines reduce to, with the smoothing parameter of
  // each row given directly (n - 2 values). A negative parameter can make the
  // band matrix indefinite, which is reported as kNotPositiveDefinite.
  SplineStatus smoothWithParameters(std::span<const float> y, std::span<float> ys,
                                    std::span<const double> rowParameters);


 private:
  enum class Caller { kSpline, kSpline1, kSpline2 };

  // Steps common to every routine before the stiffness: the too-few marker
  // and the length limit. Returns false when ys[0] got the too-few marker.
  bool admit(std::span<const float> y, std::span<float> ys, Caller caller);
  // Decomposes, solves and writes ys from rowParam_[0..n-3].
  SplineStatus solve(std::span<const float> y, std::span<float> ys);

  struct BandRow {
    double sub2 = 0.0;   // L(i, i-2)
    double sub1 = 0.0;   // L(i, i-1)
    double rdiag = 0.0;  // 1 / L(i, i)
  };

  const ProgramProfile& profile_;
  Console& console_;
  int maxPoints_;
  std::vector<double> rowParam_;  // p of each row
  std::vector<BandRow> band_;
  std::vector<double> rhs_;       // second differences, then L^-1 b
  std::vector<double> coef_;      // solution with two zeros padded at each end
};

}  // namespace tolv

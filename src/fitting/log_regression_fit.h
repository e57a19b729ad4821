#pragma once

#include <span>

#include "common/console.h"

namespace tolv {

// Closed-form growth curves by linear regression on logarithms. They give
// the simplex fits of the regional curve their start points.

struct HugershoffFit {
  float a = 0.0f;  // scale, after the rescaling to the data's sum
  float b = 0.0f;  // power of age
  float g = 0.0f;  // exponential rate per year
  int points = 0;  // points that entered the regression
  // False when fewer than three points (or a singular design) leave the
  // regression undetermined; the curve is then the level a (b = g = 0).
  bool determined = false;
};

// Hugershoff curve a * t^b * exp(g t): least squares of
// ln y = ln a + b ln t + g t over the points 0..n-1 with y != miss, y > 0
// and t > 0 (normal equations solved by determinants, in double). The
// curve is written at t[0..fitted.size()-1] and then rescaled so that its
// sum equals the sum of y over the same ages where y != miss (values of 0
// or below count there, though not in the regression). t and y must hold
// at least fitted.size() and n values.
HugershoffFit hughdi(std::span<const float> t, std::span<const float> y, int n, float miss,
                     std::span<float> fitted);

struct GeneralExponentialFit {
  float a = 0.0f;      // scale
  float decay = 0.0f;  // minus the exponential rate: positive for a decaying curve
  int points = 0;      // points that entered the regression
  // False when a single point leaves the slope undetermined; the rate is
  // then 0 and a the ratio of that point's value to its age.
  bool determined = false;
};

// General exponential a * t * exp(b t) at the ages t = 1, 2, ...: least
// squares of ln(y/t) on t over the points 0..n-1 with y > 0 and y != miss
// (in double); the curve is written at the ages 1..fitted.size(). Without
// points (n < 1) or without a usable point the program ends (message,
// pause, ProgramStop).
GeneralExponentialFit gexp(std::span<const float> y, int n, float miss, std::span<float> fitted,
                           Console& console);

}  // namespace tolv

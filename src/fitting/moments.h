#pragma once

#include <span>

namespace tolv {

// Marks a moment that cannot be computed (too few values, no variance).
inline constexpr float kNoMoment = -99.0f;

struct MeanSd {
  float mean = 0.0f;
  float sd = 0.0f;
};

// Mean and standard deviation (n - 1 divisor), 32-bit sums. Fewer than two
// values have no spread: sd 0 (and mean 0 for none).
MeanSd mnsd(std::span<const float> x);

// The moments of a series (cf. Press et al., "Numerical Recipes", routine
// moment), 32-bit. Every field is kNoMoment where it cannot be computed.
struct Moments {
  float mean = kNoMoment;
  float adev = kNoMoment;   // mean absolute deviation
  float sd = kNoMoment;
  float var = kNoMoment;    // n - 1 divisor
  float skew = kNoMoment;
  float kurt = kNoMoment;   // excess kurtosis
  float msens = kNoMoment;  // mean sensitivity: mean of |2 (x(i) - x(i-1)) / (x(i) + x(i-1))|
  float ar1 = kNoMoment;    // lag-1 autocorrelation
};

Moments moment(std::span<const float> x);

// The same over the positions with cnt(i) > 0 (years with a sample depth);
// neighbours for msens and ar1 are the consecutive positions kept.
Moments moment1(std::span<const float> x, std::span<const int> cnt);

struct PearsonResult {
  float r = 0.0f;  // correlation coefficient
  float a = 0.0f;  // regression line y = a + b x
  float b = 0.0f;
};

// Pearson correlation and regression line, 32-bit. A constant series (or
// fewer than two pairs) has no correlation: r = 0, b = 0, a = mean of y.
PearsonResult pearsn(std::span<const float> x, std::span<const float> y);

}  // namespace tolv

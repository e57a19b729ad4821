#pragma once

#include <span>
#include <vector>

#include "common/build_limits.h"

namespace tolv {

// LOWESS: Cleveland's robust locally weighted linear regression
// (W. S. Cleveland, "Robust locally weighted regression and smoothing
// scatterplots", JASA 74, 1979; the published routines lowess/lowest)
// of an equally spaced curve on the abscissae 1..n, with two robustness
// iterations and every abscissa fitted. Single precision throughout.

struct LowestResult {
  float ys = 0.0f;  // fitted value at xs
  bool ok = false;  // false: no point of the window had positive weight
};

// The weighted local line at abscissa xs from the window [nleft, nright]
// (0-based indices into xv and y): tricube weights in w (from nleft on,
// ties beyond the window's right end picked up), multiplied by the
// robustness weights rw when userw.
LowestResult lowest(std::span<const float> xv, std::span<const float> y, float xs, int nleft, int nright,
                    std::span<float> w, bool userw, std::span<const float> rw);

// Holds the abscissae, residuals and robustness weights, sized once for
// the build's maxYears.
class LowessSmoother {
 public:
  explicit LowessSmoother(const BuildLimits& limits);

  // Smooths y into ys (as many values); f is the fraction of the points in
  // each local window (at least 2 points, at most all).
  void lowess(std::span<const float> y, std::span<float> ys, float f);

 private:
  std::vector<float> xv_;   // abscissae 1..n
  std::vector<float> res_;  // residuals; the local weights during a pass
  std::vector<float> rw_;   // robustness weights
};

}  // namespace tolv

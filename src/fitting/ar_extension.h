#pragma once

#include <span>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"

namespace tolv {

// Autoregressive end extension: a series is lengthened at both ends by
// values that an AR model fitted with Burg's maximum-entropy method
// predicts (Burg 1967; Press et al., Numerical Recipes, sec. 13.6), so a
// smoother has data beyond the series' ends.

// Burg's three working vectors, sized once for series of up to maxValues.
struct BurgWorkspace {
  explicit BurgWorkspace(int maxValues);
  std::vector<double> forward;   // forward prediction errors
  std::vector<double> backward;  // backward prediction errors
  std::vector<double> previous;  // coefficients of the previous order
};

struct MemcofResult {
  double meanSquare = 0.0;  // mean-square residual after the last order
  bool fitted = false;      // false: order below 1, no coefficients
};

// Burg coefficients d[0..m-1] of data (d[k-1] weighs the value k steps
// back). With m < 1 the pause "never get here" is shown and nothing is
// fitted.
MemcofResult memcof(std::span<const float> data, int m, std::span<double> d, BurgWorkspace& work,
                    Console& console);

enum class ExtendDirection { kBoth = 0, kAfter = 1, kBefore = -1 };

// Fills m predicted values at the ends of the series that occupies
// out[m .. m+n-1], each new value taking part in the next prediction; the
// end not asked for gets zeros. The model order is d.size().
void extend(std::span<float> out, int n, int m, std::span<const double> d, ExtendDirection direction);

struct ArpadResult {
  int order = 0;  // the order used: the one asked, lowered to 0.67 n and to the room in out
  int npad = 0;   // length of the padded series, n + 2 order
};

// arpad: removes the mean, fits Burg coefficients, predicts `order` values
// before and after the series, restores the mean. out.size() is the room
// for the padded series; everything in it beyond npad is 0.
class ArPadder {
 public:
  ArPadder(const BuildLimits& limits, Console& console);
  ArpadResult arpad(std::span<const float> x, int order, std::span<float> out);
  // The coefficients of the last arpad call, d[0..order-1].
  std::span<const double> coefficients() const { return {coefficients_.data(), order_}; }

 private:
  Console& console_;
  BurgWorkspace work_;
  std::vector<double> coefficients_;
  std::size_t order_ = 0;
};

}  // namespace tolv

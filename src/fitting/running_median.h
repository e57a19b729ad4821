#pragma once

#include <span>

#include "common/console.h"

namespace tolv {

// Repeated running medians of a fixed odd span (Tukey's smoothing by
// running medians, repeated until the curve no longer changes), with the
// ends held at the first and last full-window medians.

// Result codes; a pass's own input error inside the repetition is
// reported as its code plus 10.
enum class RunningMedianStatus : int {
  kOk = 0,
  kLengthShorterThanSpan = 1,  // n < k, or n above the limit
  kSpanOutOfRange = 2,         // k < 1 or above the limit
  kSpanNotOdd = 3,             // k still not odd after lowering by one
  kPassLengthShorterThanSpan = 11,
  kPassSpanOutOfRange = 12,
  kPassSpanNotOdd = 13,
  kNoConvergence = 20,         // still changing after 10 passes
};

inline constexpr int kRunningMedianMaxPasses = 10;
inline constexpr float kRunningMedianConvergence = 1e-6f;  // on the sum of absolute changes

struct RunningMedianResult {
  int iter = 0;  // passes made (11 without convergence, 0 on an input error)
  RunningMedianStatus status = RunningMedianStatus::kOk;
};

// Smooths x into y (as many values) by running medians of span k until a
// pass changes the curve by less than 1e-6 in all (at most 10 passes).
// x is overwritten by the passes; w is a work vector of at least k values.
// An even or non-positive k is lowered by one and written back. Input
// errors (n < k, n or k above maxn, k < 1, k not odd) are reported on the
// console with a pause and leave y untouched.
RunningMedianResult msmoor(std::span<float> x, std::span<float> y, std::span<float> w, int& k, int maxn,
                           Console& console);

// One running-median pass of the odd span k from x into y; w is a work
// vector of at least k values. Same input checks as msmoor, k unchanged.
RunningMedianStatus msmoo(std::span<const float> x, std::span<float> y, std::span<float> w, int k, int maxn,
                          Console& console);

}  // namespace tolv

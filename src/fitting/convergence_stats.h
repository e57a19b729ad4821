#pragma once

#include <span>

namespace tolv {

// The convergence statistics of one signal-free iteration: mean and median
// of the absolute chronology changes over the years with a positive sample
// depth, unweighted and weighted by sqrt(depth / largest depth).
struct ConvergenceStats {
  float mn1 = 0.0f;  // unweighted mean
  float md1 = 0.0f;  // unweighted median
  float mn2 = 0.0f;  // depth-weighted mean
  float md2 = 0.0f;  // depth-weighted median
};

// sftest: v the absolute changes of the years, cnt their sample depths
// (as long as v), work scratch of at least v.size() values (overwritten).
// Chosen where no year has a positive depth (no change to measure): all
// four statistics 0.
ConvergenceStats sftest(std::span<const float> v, std::span<float> work, std::span<const int> cnt);

}  // namespace tolv

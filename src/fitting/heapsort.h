#pragma once

#include <span>

namespace tolv {

// Sorts ra ascending in place by heapsort (Press et al., Numerical
// Recipes, "sort"). Fewer than two values are left as they are.
void sort(std::span<float> ra);

}  // namespace tolv

#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace tolv {

// Working storage follows the data set in hand: it grows to the largest
// size a run asks for and is kept after that, so that a smaller data set,
// a re-run or the next iteration allocates nothing. Grows `v` to `n`
// elements, the new ones `fill`; what it holds stays.
template <class T>
void growTo(std::vector<T>& v, std::size_t n, const std::type_identity_t<T>& fill = T()) {
  if (v.size() < n) v.resize(n, fill);
}

}  // namespace tolv

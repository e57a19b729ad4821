#pragma once

#include <cstdint>

namespace tolv::testing {

// Portable standard-normal deviates (Irwin-Hall sum of 12 uniforms from a
// 64-bit LCG, Knuth's MMIX constants), so noise tests see the same numbers
// with every standard library.
class NormalNoise {
 public:
  explicit NormalNoise(std::uint64_t seed) : state_(seed) {}
  float next() {
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) {
      state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      sum += static_cast<double>(state_ >> 11) / 9007199254740992.0;  // 2^53
    }
    return static_cast<float>(sum - 6.0);
  }

 private:
  std::uint64_t state_;
};

}  // namespace tolv::testing

#pragma once

// The benchmarks' synthetic ring widths, the same numbers on every
// platform and in every benchmark that uses them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolv::bench {

// Uniform numbers on [0, 1) from a 64-bit linear congruential generator
// (Knuth's MMIX constants), 53 bits each.
class BenchRandom {
 public:
  explicit BenchRandom(std::uint64_t seed) : state_(seed) {}
  double uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_;
};

// The common signal of `years` years: a centred sum of three uniforms,
// times 0.25, for every year.
inline std::vector<double> commonSignal(BenchRandom& random, int years) {
  std::vector<double> common(static_cast<std::size_t>(years));
  for (double& c : common) c = 0.25 * (random.uniform() + random.uniform() + random.uniform() - 1.5);
  return common;
}

// `series` series of 300 to 1,500 rings spread evenly over `years` years:
// a negative-exponential age trend of each series' own times the common
// signal and noise. emit(i, id, start, values) receives series i, its
// identifier, the row of its first year in the span and its values.
template <class Emit>
void spreadSeries(int series, int years, std::uint64_t seed, Emit&& emit) {
  BenchRandom random(seed);
  const std::vector<double> common = commonSignal(random, years);
  std::vector<float> values;
  for (int i = 0; i < series; ++i) {
    const int n = 300 + static_cast<int>(random.uniform() * 1200.0);
    const int start = static_cast<int>(static_cast<long long>(i) * (years - n) / (series - 1));
    const double a = 1.0 + random.uniform(), b = 0.002 + 0.01 * random.uniform();
    values.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
      const double trend = a * std::exp(-b * j) + 0.3;
      const double noise = 0.2 * (random.uniform() - 0.5);
      values[static_cast<std::size_t>(j)] =
          static_cast<float>(trend * std::max(0.05, 1.0 + common[static_cast<std::size_t>(start + j)] + noise));
    }
    emit(i, "S" + std::to_string(1000000 + i).substr(1), start, std::span<const float>(values));
  }
}

}  // namespace tolv::bench

/*
 * Checks that the library sort on a float span gives the same order as std::sort, on fixed short
 * inputs with ties and signed zeros and on random vectors, and that spans of one or zero values
 * pass through unchanged.
 */
#include "fitting/heapsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tolv {
namespace {

TEST(Heapsort, AgreesWithTheStandardSortOnAwkwardInputs) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> uniform(-100.0f, 100.0f);
  std::vector<std::vector<float>> inputs = {
      {2.0f, 1.0f},
      {1.0f, 2.0f, 3.0f, 4.0f, 5.0f},
      {5.0f, 4.0f, 3.0f, 2.0f, 1.0f},
      {3.0f, 3.0f, 1.0f, 3.0f, 1.0f, -0.0f, 0.0f},
  };
  for (int n : {3, 10, 101, 1000}) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = uniform(gen);
    inputs.push_back(v);
  }
  for (const auto& in : inputs) {
    std::vector<float> ours = in, expected = in;
    sort(ours);
    std::sort(expected.begin(), expected.end());
    // Vector equality compares floats with ==, so -0.0 and 0.0 match and their relative order is
    // not checked.
    EXPECT_EQ(ours, expected) << "n = " << in.size();
  }
}

TEST(Heapsort, FewerThanTwoValuesAreLeftAlone) {
  std::vector<float> one = {7.0f};
  sort(one);
  EXPECT_EQ(one, std::vector<float>{7.0f});
  sort(std::span<float>());
}

}  // namespace
}  // namespace tolv

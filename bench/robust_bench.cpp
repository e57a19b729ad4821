// Times the year-by-year biweight chronology: robsum over 1000 series and
// 1000 years, the size of a large data set in every signal-free iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/console.h"
#include "fitting/robust_means.h"

namespace {

constexpr int kYears = 1000;
constexpr int kSeries = 1000;

// Every cell starts missing; each series then fills only its own span of years.
tolv::YearMatrix indexMatrix() {
  tolv::YearMatrix x(kYears, kSeries, tolv::kMissingValue);
  std::uint32_t seed = 12345u;
  for (int s = 0; s < kSeries; ++s) {
    // Staggered series of 300 to 700 years, indices around 1.
    const int first = (s * 37) % 300;
    // Spans start within the first 300 years and last 300 to 699 years, cut off at 1000. For
    // example, series 1 covers indices 37 to 389.
    const int last = std::min(kYears, first + 300 + (s * 53) % 400);
    for (int y = first; y < last; ++y) {
      seed = seed * 1664525u + 1013904223u;
      // Values are uniform in [0.5, 1.5), so the biweight means sit near 1.
      x(y, s) = 0.5f + static_cast<float>(seed >> 8) / 16777216.0f;
    }
  }
  // Every year covered.
  for (int y = 0; y < kYears; ++y) x(y, 0) = 1.0f;
  // Series 0 alone would end after 300 years; the column of ones fills every year, so no year has
  // an empty sample.
  return x;
}

void BM_RobsumBiweight(benchmark::State& state) {
  const tolv::YearMatrix x = indexMatrix();
  tolv::ScriptedConsole console;
  tolv::RobustMeans means(tolv::robustMeansLimits(tolv::batchProfile()), console);
  // stat holds four year-long blocks, which are handed out as the four spans of the weight
  // summary.
  std::vector<float> mean(kYears), sd(kYears), ratio(kYears), stat(4 * kYears);
  std::vector<int> count(kYears);
  const tolv::RobsumOutputs out{
      .mean = mean,
      .sd = sd,
      .count = count,
      .ratio = ratio,
      .weightSummary = {std::span<float>(stat).subspan(0, kYears), std::span<float>(stat).subspan(kYears, kYears),
                        std::span<float>(stat).subspan(2 * kYears, kYears),
                        std::span<float>(stat).subspan(3 * kYears, kYears)}};
  const tolv::RobsumOptions options{.choice = tolv::MeanChoice::kBiweight, .firstYear = 1000};
  for (auto _ : state) {
    means.robsum(x, kYears, kSeries, options, out);
    benchmark::DoNotOptimize(mean.data());
  }
  // Counting years as items reports years of chronology per second.
  state.SetItemsProcessed(state.iterations() * kYears);
}
BENCHMARK(BM_RobsumBiweight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

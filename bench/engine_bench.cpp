// The signal-free engine end to end in per-series mode (engine_runs.h).
// Settings: residuals, biweight means, running RBAR with a 51-year window,
// a spline of 67 % of each series' length. Data: the repository's
// ca533.rwl, and a synthetic set of 300 series over 4,600 years; on 1 and
// 8 threads.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_runs.h"

namespace {

using namespace tolv;
using tolv::bench::loadTucsonSet;
using tolv::bench::runEngine;

// 300 series of 300 to 1,500 rings spread evenly over 4,600 years: a
// negative-exponential age trend times a common signal and noise.
SeriesSet synthetic(const BuildLimits& limits) {
  constexpr int kSeries = 300;
  constexpr int kYears = 4600;
  constexpr int kFirstYear = -2599;
  SeriesSet set(limits);
  std::uint64_t state = 20240601;
  auto uniform = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  std::vector<double> common(kYears);
  for (double& c : common) c = 0.25 * (uniform() + uniform() + uniform() - 1.5);
  for (int i = 0; i < kSeries; ++i) {
    const int n = 300 + static_cast<int>(uniform() * 1200.0);
    const int start = static_cast<int>(static_cast<long long>(i) * (kYears - n) / (kSeries - 1));
    const double a = 1.0 + uniform(), b = 0.002 + 0.01 * uniform();
    for (int j = 0; j < n; ++j) {
      const double trend = a * std::exp(-b * j) + 0.3;
      const double noise = 0.2 * (uniform() - 0.5);
      set.values(j, i) = static_cast<float>(trend * std::max(0.05, 1.0 + common[static_cast<std::size_t>(start + j)] + noise));
    }
    set.ids[static_cast<std::size_t>(i)] = "S" + std::to_string(1000000 + i).substr(1);
    set.years[i] = {kFirstYear + start, kFirstYear + start + n - 1, n};
  }
  set.count = kSeries;
  set.summary() = {kFirstYear, kFirstYear + kYears - 1, kYears};
  return set;
}

// Residuals, biweight means, running RBAR with a 51-year window, a spline
// of 67 % of each series' length.
RunSettings perSeriesSettings() {
  RunSettings settings;
  settings.curveOption = -67;
  return settings;
}

void BM_EngineCa533(benchmark::State& state) {
  static const SeriesSet set = loadTucsonSet(batchProfile().limits, "ca533.rwl");
  runEngine(state, set, perSeriesSettings(), {}, "ca533.rwl");
}
void BM_EngineSynthetic300x4600(benchmark::State& state) {
  static const SeriesSet set = synthetic(batchProfile().limits);
  runEngine(state, set, perSeriesSettings(), {}, "synthetic.rwl");
}

// On a machine shared with other work the fastest repetition
// (--benchmark_repetitions) comes closest to the engine's own time.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_EngineCa533)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);
BENCHMARK(BM_EngineSynthetic300x4600)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();

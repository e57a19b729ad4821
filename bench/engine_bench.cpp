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
#include "synthetic_series.h"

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
  tolv::bench::spreadSeries(kSeries, kYears, 20240601, [&](int i, std::string id, int start, std::span<const float> values) {
    const int n = static_cast<int>(values.size());
    std::ranges::copy(values, set.valuesFor(i, n).begin());
    set.ids[static_cast<std::size_t>(i)] = std::move(id);
    set.years[i] = {kFirstYear + start, kFirstYear + start + n - 1, n};
  });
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

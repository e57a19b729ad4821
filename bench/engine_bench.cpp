// The signal-free engine end to end in per-series mode (engine_runs.h).
// Settings: residuals, biweight means, running RBAR with a 51-year window,
// a spline of 67 % of each series' length. Data: the repository's
// ca533.rwl, and a synthetic set of 300 series over 4,600 years; on 1 and
// 8 threads. A synthetic set at the batch program's limits (3,000 series
// over 6,000 years) shows that such a set runs, and at what cost.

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

// `series` series of 300 to 1,500 rings spread evenly over `years` years
// from `firstYear`: a negative-exponential age trend times a common signal
// and noise.
SeriesSet synthetic(const BuildLimits& limits, int series, int years, int firstYear) {
  SeriesSet set(limits);
  tolv::bench::spreadSeries(series, years, 20240601, [&](int i, std::string id, int start, std::span<const float> values) {
    const int n = static_cast<int>(values.size());
    std::ranges::copy(values, set.valuesFor(i, n).begin());
    set.ids[static_cast<std::size_t>(i)] = std::move(id);
    set.years[i] = {firstYear + start, firstYear + start + n - 1, n};
  });
  set.count = series;
  set.summary() = {firstYear, firstYear + years - 1, years};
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
  static const SeriesSet set = synthetic(batchProfile().limits, 300, 4600, -2599);
  runEngine(state, set, perSeriesSettings(), {}, "synthetic.rwl");
}
void BM_EngineAtBuildLimits(benchmark::State& state) {
  const BuildLimits limits = batchProfile().limits;
  static const SeriesSet set = synthetic(limits, limits.maxSeries, limits.maxYears, -3999);
  runEngine(state, set, perSeriesSettings(), {}, "limits.rwl");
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
// Some ten seconds and over a gigabyte (1.3 GB at its peak): one run.
BENCHMARK(BM_EngineAtBuildLimits)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

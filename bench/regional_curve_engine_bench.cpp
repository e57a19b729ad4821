// The signal-free engine end to end in regional-curve mode
// (engine_runs.h): the settings of a program run that chose the
// regional curve with the default answers (age-dependent spline of
// stiffness 10, residuals, biweight means, running RBAR with a 51-year
// window; no truncation, no per-iteration plots, no final detrending).
// Data: the repository's gp.rwl by ring number (pith offsets 0, as the
// programs are wired) and by biological age with its pith offsets, and a
// synthetic set of 1,000 series of up to 500 rings; on 1 and 8 threads.
// The counters give the time per signal-free iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine_runs.h"
#include "synthetic_series.h"

namespace {

using namespace tolv;
using tolv::bench::loadTucsonSet;
using tolv::bench::runEngine;

// The convergence tolerance is 10^-range(1): a run of more iterations
// against the default 10^-4 gives the cost of one more iteration.
RunSettings regionalCurveSettings(const benchmark::State& state, bool pithFlag) {
  RunSettings settings;
  settings.tolerance = std::pow(10.0f, -static_cast<float>(state.range(1)));
  settings.rcsMode = true;
  settings.regionalCurveOption = kRcAgeDependentSpline;
  settings.stiffness = 10;
  settings.pithFlag = pithFlag;
  return settings;
}

std::vector<int> gpPithOffsets() {
  std::vector<int> pith(static_cast<std::size_t>(batchProfile().limits.maxSeries), 0);
  std::ifstream in(std::string(TOLV_TEST_DATA_DIR) + "/gp_pith_offsets.txt");
  for (std::size_t i = 0; i < pith.size() && in >> pith[i]; ++i) {
  }
  return pith;
}

// 1,000 series of 250 to 500 rings starting over 1,000 years: one
// negative-exponential age trend, a level of each tree's own, a common
// signal of the year and noise.
SeriesSet synthetic(const BuildLimits& limits) {
  constexpr int kSeries = 1000;
  constexpr int kMaxRings = 500;
  constexpr int kStarts = 1000;
  constexpr int kFirstYear = 1001;
  SeriesSet set(limits);
  tolv::bench::BenchRandom random(20240917);
  const auto uniform = [&] { return random.uniform(); };
  const std::vector<double> common = tolv::bench::commonSignal(random, kStarts + kMaxRings);
  int last = kFirstYear;
  for (int i = 0; i < kSeries; ++i) {
    const int n = kMaxRings / 2 + static_cast<int>(uniform() * (kMaxRings / 2 + 1));
    const int start = static_cast<int>(static_cast<long long>(i) * kStarts / kSeries);
    const double level = 0.5 + uniform();
    (void)set.valuesFor(i, n);
    for (int k = 0; k < n; ++k) {
      const double trend = level * (1.5 * std::exp(-0.01 * (k + 1)) + 0.4);
      const double noise = 0.3 * (uniform() - 0.5);
      set.values(k, i) = static_cast<float>(trend * std::max(0.05, 1.0 + common[static_cast<std::size_t>(start + k)] + noise));
    }
    set.ids[static_cast<std::size_t>(i)] = "R" + std::to_string(10000000 + i).substr(2);
    set.years[i] = {kFirstYear + start, kFirstYear + start + n - 1, n};
    last = std::max(last, kFirstYear + start + n - 1);
  }
  set.count = kSeries;
  set.summary() = {kFirstYear, last, last - kFirstYear + 1};
  return set;
}

void BM_RegionalCurveEngineGp(benchmark::State& state) {
  static const SeriesSet set = loadTucsonSet(batchProfile().limits, "gp.rwl");
  runEngine(state, set, regionalCurveSettings(state, false), {}, "gp.rwl");
}
void BM_RegionalCurveEngineGpPithOffsets(benchmark::State& state) {
  static const SeriesSet set = loadTucsonSet(batchProfile().limits, "gp.rwl");
  static const std::vector<int> pith = gpPithOffsets();
  runEngine(state, set, regionalCurveSettings(state, true), pith, "gp.rwl");
}
void BM_RegionalCurveEngineSynthetic1000x500(benchmark::State& state) {
  static const SeriesSet set = synthetic(batchProfile().limits);
  runEngine(state, set, regionalCurveSettings(state, false), {}, "synthetic.rwl");
}

void threadsAndTolerances(benchmark::internal::Benchmark* b) {
  b->ArgNames({"threads", "tolerance_exp"});
  for (const int threads : {1, 8}) {
    for (const int exponent : {4, 6}) b->Args({threads, exponent});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_RegionalCurveEngineGp)->Apply(threadsAndTolerances);
BENCHMARK(BM_RegionalCurveEngineGpPithOffsets)->Apply(threadsAndTolerances);
BENCHMARK(BM_RegionalCurveEngineSynthetic1000x500)->Apply(threadsAndTolerances);

}  // namespace

BENCHMARK_MAIN();

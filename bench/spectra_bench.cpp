// Lag-window spectrum of a chronology as long as the single-file build
// allows: 9000 years, M = N/5 = 1800 lags as the main programs choose it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fitting/spectral_estimation.h"

namespace {

void BM_FtfreqNineThousandYears(benchmark::State& state) {
  constexpr int kYears = 9000;
  constexpr int kLags = kYears / 5;
  std::vector<float> chronology(kYears);
  float ar = 0.0f;
  for (int t = 0; t < kYears; ++t) {
    // A red-noise-like index series around 1 with a 60-year cycle.
    ar = 0.5f * ar + 0.1f * std::sin(static_cast<float>(t) * 1.7f) * std::cos(static_cast<float>(t) * 0.31f);
    chronology[t] = 1.0f + ar + 0.2f * std::sin(2.0f * tolv::kSpectrumPi * static_cast<float>(t) / 60.0f);
  }
  tolv::SpectrumStorage storage(kYears);
  const tolv::FtfreqOutputs out = storage.outputs();
  std::vector<float> x(kYears);
  const tolv::FtfreqOptions options{.n = kYears, .lags = kLags};
  for (auto _ : state) {
    x = chronology;  // ftfreq centres its input in place
    benchmark::DoNotOptimize(tolv::ftfreq(x, options, out));
    benchmark::DoNotOptimize(out.density[kLags / 60]);
  }
}
BENCHMARK(BM_FtfreqNineThousandYears)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

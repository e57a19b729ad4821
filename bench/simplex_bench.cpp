// Simplex fit of the general growth model to a regional curve of 1000
// ages: the cost of one regional-curve fit per signal-free iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "answering_console.h"
#include "fitting/log_regression_fit.h"
#include "fitting/simplex_fit.h"

namespace {

using namespace tolv;
using tolv::bench::AnsweringConsole;

constexpr int kAges = 1000;

// A Hugershoff-shaped curve in ring-width units with a deterministic
// ripple standing in for the noise of a real regional curve.
struct Curve {
  std::vector<float> t, x;
  Curve() : t(kAges), x(kAges) {
    for (int i = 0; i < kAges; ++i) {
      const double age = i + 1.0;
      t[i] = static_cast<float>(age);
      x[i] = static_cast<float>(1.5 * std::pow(age, 0.4) * std::exp(-0.004 * age) + 0.2 +
                                0.05 * std::sin(0.7 * age));
    }
  }
};

void BM_GamoebaNegativeExponential(benchmark::State& state) {
  const Curve c;
  AnsweringConsole console;
  std::vector<float> fitted(kAges);
  const GrowthModelProblem problem{GrowthModelMode::kExponential, 6000, c.t, c.x};
  for (auto _ : state) {
    GamoebaResult r = gamoeba(SimplexVertex{}, problem, fitted, console);
    benchmark::DoNotOptimize(r);
    state.counters["nfunk"] = r.nfunk;
  }
}
BENCHMARK(BM_GamoebaNegativeExponential)->Unit(benchmark::kMillisecond);

void BM_GamoebaHugershoff(benchmark::State& state) {
  const Curve c;
  AnsweringConsole console;
  std::vector<float> fitted(kAges);
  const HugershoffFit h = hughdi(c.t, c.x, kAges, 0.0f, fitted);
  const GrowthModelProblem problem{GrowthModelMode::kGeneral, 6000, c.t, c.x};
  for (auto _ : state) {
    GamoebaResult r = gamoeba(SimplexVertex{h.a, h.b, h.g, 0.0f, 0.0f}, problem, fitted, console);
    benchmark::DoNotOptimize(r);
    state.counters["nfunk"] = r.nfunk;
  }
}
BENCHMARK(BM_GamoebaHugershoff)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

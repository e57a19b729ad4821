// Per-series curves on the engine's hot path: every series, every
// signal-free iteration. Each should grow linearly with the series length;
// the lengths run up to the single-file build's 9000 years.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/growth_curves.h"
#include "fitting/smoothing_spline.h"
#include "fitting/super_smoother.h"

namespace {

// A ring-width-like series: a negative-exponential decline with a slow
// cycle and deterministic year-to-year noise.
std::vector<float> ringWidths(int n) {
  // The trend and noise below use t from 1 to n, stored at index t - 1.
  std::vector<float> x(static_cast<std::size_t>(n));
  // A fixed seed gives every benchmark and every length the same noise sequence, so the timings
  // compare like with like.
  unsigned state = 12345u;
  for (int t = 1; t <= n; ++t) {
    state = state * 1664525u + 1013904223u;
    // Unsigned arithmetic wraps modulo 2^32; the top 24 bits over 2^24 are uniform in [0, 1), so
    // the noise spans -0.2 to 0.2.
    const double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.4;
    // Because the decline is scaled by t / n, it has the same shape at every length: about 2.0 at
    // the first ring and 1.5 * e^-3 + 0.5 ≈ 0.57 at the last.
    const double trend = 1.5 * std::exp(-3.0 * t / n) + 0.5;
    x[static_cast<std::size_t>(t - 1)] =
        static_cast<float>(trend * (1.0 + noise + 0.1 * std::sin(t * 0.21)));
  }
  return x;
}

void lengths(benchmark::internal::Benchmark* b) {
  // Complexity(oN) fits the times at the three lengths against the N that each benchmark reports
  // through SetComplexityN.
  b->Arg(100)->Arg(1000)->Arg(9000)->Complexity(benchmark::oN);
}

void BM_Spline(benchmark::State& state) {
  tolv::ScriptedConsole console;
  tolv::SmoothingSpline splines(tolv::singleProfile(), console);
  // The series is built before the timed loop, so only the fit is measured; DoNotOptimize keeps
  // both the result and the output buffer live.
  const std::vector<float> x = ringWidths(static_cast<int>(state.range(0)));
  std::vector<float> ys(x.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(splines.spline(x, ys, 50));
    benchmark::DoNotOptimize(ys.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Spline)->Apply(lengths);

void curvefitsWithCode(benchmark::State& state, tolv::CurveOption code) {
  tolv::ScriptedConsole console;
  tolv::CurveFitter fitter(tolv::singleProfile(), console);
  const std::vector<float> x = ringWidths(static_cast<int>(state.range(0)));
  std::vector<float> crv(x.size());
  // Every code gets the same options, so the three curve benchmarks differ only in the code
  // passed.
  const tolv::CurveFitOptions options{.alpha = 7.0f, .ageStiffness = 50, .noEndRise = true};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fitter.curvefits(x, crv, code, options));
    benchmark::DoNotOptimize(crv.data());
  }
  state.SetComplexityN(state.range(0));
}

void BM_CurvefitsNegativeExponential(benchmark::State& state) { curvefitsWithCode(state, 1); }
BENCHMARK(BM_CurvefitsNegativeExponential)->Apply(lengths);

void BM_CurvefitsAgeDependentSpline(benchmark::State& state) { curvefitsWithCode(state, 8); }
BENCHMARK(BM_CurvefitsAgeDependentSpline)->Apply(lengths);

void BM_CurvefitsSuperSmoother(benchmark::State& state) { curvefitsWithCode(state, -5); }
BENCHMARK(BM_CurvefitsSuperSmoother)->Apply(lengths);

void BM_Supsmu(benchmark::State& state) {
  // The smoother is sized once from the profile's year limit, outside the timed loop.
  tolv::SuperSmoother smoother(tolv::singleProfile().limits.maxYears);
  const std::vector<float> x = ringWidths(static_cast<int>(state.range(0)));
  std::vector<float> smo(x.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(smoother.smoothSeries(x, 0.0f, 7.0f, smo));
    benchmark::DoNotOptimize(smo.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Supsmu)->Apply(lengths);

}  // namespace

BENCHMARK_MAIN();

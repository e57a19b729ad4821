// Running RBAR of a data set: every pair of series in every window. 600
// years, 51-year window moving one year at a time (550 windows), series
// covering the whole span (the most pairs per window).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "common/series_set.h"
#include "common/text_file.h"
#include "common/year_matrix.h"
#include "fitting/running_rbar.h"

namespace {

using namespace tolv;

constexpr int kYears = 600;
constexpr int kFirstYear = 1401;

struct Fixture {
  // stat is built from limits, so limits must already be set; members are initialised in
  // declaration order, and limits is declared first.
  explicit Fixture(int series)
      : limits{kYears, series}, x(kYears, series, kMissingValue), years(series),
        chron(kYears, kRbarChronologyColumns, 1.0f), stat(limits) {
    std::uint64_t state = 12345;
    auto uniform = [&] {
      // This is a 64-bit linear congruential step; the top 53 bits over 2^53 give [0, 1), shifted
      // here to [-0.5, 0.5).
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    };
    for (int t = 0; t < kYears; ++t) {
      // One common term per year is shared by every series, so the pairs correlate. Each value
      // stays within 1 ± 0.6, because six terms of ±0.5 are scaled by 0.2.
      const double common = uniform() + uniform() + uniform();
      for (int s = 0; s < series; ++s) {
        x(t, s) = static_cast<float>(1.0 + 0.2 * (common + uniform() + uniform() + uniform()));
      }
      // Depth equals the series count in every year, since every series covers the whole span.
      stat.column(RunningRbar::kDepth)[t] = static_cast<float>(series);
    }
    for (int s = 0; s < series; ++s) years[s] = {kFirstYear, kFirstYear + kYears - 1, kYears};
    years[series] = {kFirstYear, kFirstYear + kYears - 1, kYears - 1};
  }

  BuildLimits limits;
  YearMatrix x;
  YearTable years;
  YearMatrix chron;
  RunningRbar stat;
};

void runbarBench(benchmark::State& state, RunbarMethod method, int threads) {
  const int series = static_cast<int>(state.range(0));
  Fixture f(series);
  RunningRbarCalculator calc(f.limits, threads);
  TextOutput unopened;  // the file rows are not part of the measurement
  RunbarOptions options;
  // A window of 51 with an overlap of 50 moves one year at a time: 600 - 51 + 1 = 550 windows.
  options.window = 51;
  options.overlap = 50;
  options.method = method;
  for (auto _ : state) {
    const RunbarResult r = calc.runbar(f.x, f.years, series, f.chron, f.stat, unopened, options);
    benchmark::DoNotOptimize(r.segments);
  }
  // With 100 series there are 4,950 pairs × 550 windows = 2,722,500 pair-windows per iteration.
  // The invariant-rate flag multiplies this by the iterations and divides by the time, giving
  // pair-windows per second.
  const double pairs = static_cast<double>(series) * (series - 1) / 2.0;
  state.counters["pair_windows"] = benchmark::Counter(
      pairs * (kYears - 51 + 1), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunbarSliding(benchmark::State& state) { runbarBench(state, RunbarMethod::kSliding, 0); }
void BM_RunbarSlidingOneThread(benchmark::State& state) {
  runbarBench(state, RunbarMethod::kSliding, 1);
}
void BM_RunbarLiteral(benchmark::State& state) { runbarBench(state, RunbarMethod::kLiteral, 1); }

// Each argument is the series count, which runbarBench reads back as state.range(0).
BENCHMARK(BM_RunbarSliding)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunbarSlidingOneThread)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunbarLiteral)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

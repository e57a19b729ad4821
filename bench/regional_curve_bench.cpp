// The regional curve of a synthetic data set of 1000 series over 500
// ages, built and fitted by each regional-curve code: the cost of one
// rcurve call, which the engine makes once per signal-free iteration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "answering_console.h"
#include "common/program_profile.h"
#include "engine/regional_curve.h"

namespace {

using namespace tolv;
using tolv::bench::AnsweringConsole;

constexpr int kSeries = 1000;
constexpr int kAges = 500;

// Series of 250 to 500 rings: a negative-exponential growth trend of its
// own level times a deterministic pseudo-random ring-to-ring factor.
struct SyntheticSet {
  YearMatrix values{kAges, kSeries, kMissingValue};
  YearTable years{kSeries};
  std::vector<std::string> ids;
  SyntheticSet() {
    std::uint32_t state = 12345u;
    auto uniform = [&state]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < kSeries; ++i) {
      const int length = kAges / 2 + (i * 7919) % (kAges / 2 + 1);
      const float level = 0.5f + uniform();
      for (int k = 0; k < length; ++k) {
        const float trend = level * (1.5f * std::exp(-0.01f * static_cast<float>(k + 1)) + 0.4f);
        values(k, i) = trend * (0.6f + 0.8f * uniform());
      }
      years[i] = {1500, 1500 + length - 1, length};
      ids.push_back("SYN" + std::to_string(i));
    }
  }
};

void BM_RcurveByCode(benchmark::State& state) {
  static const SyntheticSet set;
  AnsweringConsole console;
  RegionalCurveBuilder builder(batchProfile(), console);
  builder.alignSeries({&set.years, set.ids, kSeries, {}, false});
  const RegionalCurveSettings start{.option = static_cast<RegionalCurveOption>(state.range(0)),
                                    .alpha = 7.0f, .smoothWindow = 31, .stiffness = 10};
  for (auto _ : state) {
    RegionalCurveSettings settings = start;
    const RegionalCurve& rc = builder.rcurve(set.values, settings, 0);
    benchmark::DoNotOptimize(rc.fit.data());
  }
}
BENCHMARK(BM_RcurveByCode)
    ->ArgName("code")
    ->Args({1})
    ->Args({3})
    ->Args({4})
    ->Args({7})
    ->Args({8})
    ->Args({20})
    ->Args({-2})
    ->Args({-3})
    ->Args({-4})
    ->Args({-5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

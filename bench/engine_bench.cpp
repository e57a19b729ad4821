// The signal-free engine end to end: every stage, every iteration, every
// file (to a scratch directory), the views drawn on the recording plotter
// and every question answered with an empty line. Settings: residuals,
// biweight means, running RBAR with a 51-year window, a spline of 67 % of
// each series' length. Data: the repository's ca533.rwl, and a synthetic
// set of 300 series over 4,600 years. Reported: time per run (with its
// re-runs) and per signal-free iteration, on 1 and 8 threads.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "engine/signal_free_engine.h"
#include "plots/recording_plotter.h"
#include "run/engine_screens.h"
#include "series/tucson.h"

namespace {

using namespace tolv;

// Every question and plot menu answered with an empty line.
class EmptyAnswers final : public Console {
 public:
  std::optional<std::string> readLine() override { return std::string(); }
  void write(std::string_view) override {}
  void writeError(std::string_view) override {}
};

bool withDisplay() { return true; }

SeriesSet ca533(const BuildLimits& limits) {
  SeriesSet set(limits);
  TextInput in;
  in.open(std::string(TOLV_TEST_DATA_DIR) + "/ca533.rwl");
  TucsonReader reader(limits);
  TucsonReadState state;
  EmptyAnswers console;
  int first = 1 << 30, last = -(1 << 30);
  for (;;) {
    const TucsonSeriesIn s = reader.trrw(in, console, {}, state);
    if (s.count == kEndOfData) break;
    const int i = set.count++;
    std::copy(s.values.begin(), s.values.end(), set.values.column(i).begin());
    set.ids[static_cast<std::size_t>(i)] = s.id;
    set.years[i] = {s.firstYear, s.firstYear + s.count - 1, s.count};
    first = std::min(first, s.firstYear);
    last = std::max(last, s.firstYear + s.count - 1);
  }
  set.summary() = {first, last, last - first + 1};
  return set;
}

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

void engineRun(benchmark::State& state, SeriesSet (*load)(const BuildLimits&), const char* name) {
  const int threads = static_cast<int>(state.range(0));
  const ProgramProfile& profile = batchProfile();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolv_engine_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  EmptyAnswers console;
  RecordingPlotter plotter;
  PlotSession session{plotter, console, profile, &withDisplay};
  EngineScreens screens(profile.limits, session);
  SignalFreeEngine engine(profile, console, screens, threads);
  EngineOutputs outputs(profile.limits);
  const SeriesSet original = load(profile.limits);
  SeriesSet set = original;
  const std::vector<int> pith(static_cast<std::size_t>(profile.limits.maxSeries), 0);
  const int nyrs = original.summary().count;
  TextOutput report;
  report.open("report.txt");

  long long iterations = 0;
  long long calls = 0;
  for (auto _ : state) {
    RunSettings settings;
    settings.curveOption = -67;
    EngineRerun rerun;
    do {
      // The main program's fresh copy of the values plus the constant.
      rerun.constant = 0.1f * static_cast<float>(rerun.retry);
      for (int i = 0; i < original.count; ++i) {
        const auto from = original.values.column(i).first(static_cast<std::size_t>(nyrs));
        const auto to = set.values.column(i);
        for (std::size_t j = 0; j < from.size(); ++j) to[j] = from[j] == kMissingValue ? from[j] : from[j] + rerun.constant;
      }
      engine.sigfree(EngineRun{set, settings, pith, name, report}, rerun, outputs);
      iterations += outputs.iterations;
      ++calls;
      plotter.clear();
    } while (rerun.retry >= 1 && rerun.retry <= kMaxReruns);
  }
  state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  state.counters["iterations"] =
      benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kAvgIterations);
  state.counters["s_per_iteration"] = benchmark::Counter(
      static_cast<double>(iterations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineCa533(benchmark::State& state) { engineRun(state, &ca533, "ca533.rwl"); }
void BM_EngineSynthetic300x4600(benchmark::State& state) { engineRun(state, &synthetic, "synthetic.rwl"); }

BENCHMARK(BM_EngineCa533)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineSynthetic300x4600)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

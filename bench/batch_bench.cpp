// The batch program end to end, from a scripted console: the list file's
// name, then an empty line at every prompt (every default: residuals of
// power-transformed series, biweight means, a running-RBAR window of 51
// years with age-dependent stabilization, the age-dependent spline
// starting at 50 years; every plot menu continued without a display; no
// other fit; the same way for the next data set). Data: the repository's
// largest data set (ca533.rwl, 34 series over 1,358 years) and a synthetic
// list of 10 data sets of 300 series over 2,000 years each.
//
// Three benchmarks tell where a data set's time goes:
//   BM_BatchProgram     the whole program on the list (start-up included);
//   BM_BatchStartUp     the whole program on an empty list: start-up and
//                       the end;
//   BM_BatchEngineRuns  only the engine calls the program makes for the
//                       same data sets (the values copied back and
//                       power-transformed before each call, untimed); the
//                       power transformation's own time per data set is
//                       the counter s_power_per_data_set.
// Per data set: s_per_data_set. Outside the engine per data set:
// (BM_BatchProgram - BM_BatchStartUp - BM_BatchEngineRuns) / data sets,
// of which the power transformation takes s_power_per_data_set.
// The argument is the engine's number of threads.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answering_console.h"
#include "synthetic_series.h"
#include "batch/batch_program.h"
#include "common/console.h"
#include "common/output_names.h"
#include "common/program_profile.h"
#include "common/text_file.h"
#include "engine/signal_free_engine.h"
#include "fitting/power_transform.h"
#include "plots/recording_plotter.h"
#include "run/engine_screens.h"
#include "series/loaddat.h"
#include "series/tucson.h"

namespace {

using namespace tolv;

bool noDisplay() { return false; }

// The list file's name, then an empty line at every prompt.
class ListThenDefaults final : public Console {
 public:
  explicit ListThenDefaults(std::string list) : list_(std::move(list)) {}
  std::optional<std::string> readLine() override {
    if (listGiven_) return std::string();
    listGiven_ = true;
    return list_;
  }

 private:
  void show(std::string_view) override {}
  void showError(std::string_view) override {}

  std::string list_;
  bool listGiven_ = false;
};

const std::filesystem::path& benchDir() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = std::filesystem::temp_directory_path() / "tolv_batch_bench";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// 300 series of 300 to 1,500 rings spread over 2,000 years (1001-2000): a
// negative-exponential age trend times a common signal and noise, in a
// Tucson ring-width file.
void writeSynthetic(const std::string& name, std::uint64_t seed) {
  constexpr int kSeries = 300;
  constexpr int kYears = 2000;
  constexpr int kFirstYear = 1001;
  TextOutput out;
  out.create(name);
  tolv::bench::spreadSeries(kSeries, kYears, seed, [&](int, const std::string& id, int start, std::span<const float> values) {
    trrw(out, TucsonLayout::kRingWidths, {.id = id, .firstYear = kFirstYear + start, .values = values, .tag = ""});
  });
  out.close();
}

struct DataList {
  std::string listFile;
  std::vector<std::string> dataFiles;
};

// The lists, written once into the benchmark's folder.
const DataList& dataList(const std::string& which) {
  static const DataList ca533 = [] {
    std::filesystem::copy_file(std::string(TOLV_TEST_DATA_DIR) + "/ca533.rwl", benchDir() / "ca533.rwl",
                               std::filesystem::copy_options::overwrite_existing);
    return DataList{"ca533.lst", {"ca533.rwl"}};
  }();
  static const DataList synthetic = [] {
    DataList list{"synthetic.lst", {}};
    for (int k = 0; k < 10; ++k) {
      list.dataFiles.push_back("synthetic" + std::to_string(k) + ".rwl");
      writeSynthetic((benchDir() / list.dataFiles.back()).string(), 20240601 + static_cast<std::uint64_t>(k));
    }
    return list;
  }();
  static const DataList empty{"empty.lst", {}};
  const DataList& list = which == "ca533" ? ca533 : which == "synthetic" ? synthetic : empty;
  TextOutput out;
  out.create((benchDir() / list.listFile).string());
  for (const std::string& f : list.dataFiles) out.writeLine(f);
  out.close();
  return list;
}

void setDataSetCounter(benchmark::State& state, std::size_t dataSets) {
  if (dataSets == 0) return;
  state.counters["s_per_data_set"] = benchmark::Counter(static_cast<double>(dataSets),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void batchProgram(benchmark::State& state, const std::string& which) {
  const DataList& list = dataList(which);
  std::filesystem::current_path(benchDir());
  RecordingPlotter plotter;
  for (auto _ : state) {
    ListThenDefaults console(list.listFile);
    const PlotSession session{plotter, console, batchProfile(), &noDisplay};
    if (runBatchProgram(session, static_cast<int>(state.range(0))) != kExitNormal) {
      state.SkipWithError("the batch program did not end normally");
      break;
    }
  }
  setDataSetCounter(state, list.dataFiles.size());
}

// The engine calls of the program's runs, as its re-run loop makes them.
void engineRuns(benchmark::State& state, const std::string& which) {
  const DataList& list = dataList(which);
  std::filesystem::current_path(benchDir());
  const ProgramProfile& profile = batchProfile();
  bench::AnsweringConsole console;
  RecordingPlotter plotter;
  PlotSession session{plotter, console, profile, &noDisplay};
  EngineScreens screens(profile.limits, session);
  SignalFreeEngine engine(profile, console, screens, static_cast<int>(state.range(0)));
  PowerTransform power(profile);
  EngineOutputs outputs;
  DataSetLoader loader(loadOptionsFor(profile));
  std::vector<SeriesSet> loaded;
  for (const std::string& file : list.dataFiles) {
    loaded.emplace_back(profile.limits);
    TextInput in;
    in.open(file);
    loader.loaddat(console, in, loaded.back());
  }
  SeriesSet set(profile.limits);
  const std::vector<int> pith(static_cast<std::size_t>(profile.limits.maxSeries), 0);
  TextOutput report;
  report.create("engine_report.txt");
  std::chrono::duration<double> powerTime{0};
  for (auto _ : state) {
    for (std::size_t d = 0; d < loaded.size(); ++d) {
      RunSettings settings;
      settings.powered = true;
      EngineRerun rerun;
      do {
        state.PauseTiming();
        set = loaded[d];
        rerun.constant = 0.1f * static_cast<float>(rerun.retry);
        startFromValues(set, loaded[d].values, rerun.constant);  // as the programs do
        const auto start = std::chrono::steady_clock::now();
        power.slpt1(set, rerun.retry);
        powerTime += std::chrono::steady_clock::now() - start;
        settings.curveOption = 8;
        state.ResumeTiming();
        engine.sigfree(EngineRun{set, settings, pith, dataFileBase(list.dataFiles[d]), report}, rerun, outputs);
      } while (rerun.retry >= 1 && rerun.retry <= kMaxReruns);
    }
  }
  setDataSetCounter(state, list.dataFiles.size());
  state.counters["s_power_per_data_set"] =
      powerTime.count() / static_cast<double>(state.iterations() * static_cast<long long>(list.dataFiles.size()));
}

void BM_BatchProgram(benchmark::State& state, const char* which) { batchProgram(state, which); }
void BM_BatchStartUp(benchmark::State& state) { batchProgram(state, "empty"); }
void BM_BatchEngineRuns(benchmark::State& state, const char* which) { engineRuns(state, which); }

BENCHMARK_CAPTURE(BM_BatchProgram, ca533, "ca533")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BatchEngineRuns, ca533, "ca533")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BatchProgram, synthetic10, "synthetic")
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_BatchEngineRuns, synthetic10, "synthetic")
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_BatchStartUp)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

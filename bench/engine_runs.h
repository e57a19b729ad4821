#pragma once

// Whole engine runs for the benchmarks: a data set read from the
// repository's test data, and the main program's loop of engine calls
// (a fresh copy of the values plus the re-run constant for every call)
// with every view drawn on the recording plotter, every file written to a
// scratch directory and every question answered with an empty line.
// Reported: time per run (with its re-runs) and per signal-free
// iteration; the benchmark's argument is the number of threads.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answering_console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/output_names.h"
#include "common/text_file.h"
#include "engine/signal_free_engine.h"
#include "plots/recording_plotter.h"
#include "run/engine_screens.h"
#include "series/loaddat.h"

namespace tolv::bench {

inline bool withDisplay() { return true; }

// A Tucson ring-width file of tests/data, loaded through the batch
// program's menu (the empty answer: Tucson ring widths).
inline SeriesSet loadTucsonSet(const BuildLimits& limits, std::string_view file) {
  SeriesSet set(limits);
  TextInput in;
  in.open(std::string(TOLV_TEST_DATA_DIR) + "/" + std::string(file));
  AnsweringConsole console;
  loaddat(console, in, set, LoadOptions{.menu = LoadMenu::kBatch, .limits = limits});
  return set;
}

// Runs `original` with `settings` (and the pith offsets) once per
// benchmark iteration, re-runs included, on state.range(0) threads.
inline void runEngine(benchmark::State& state, const SeriesSet& original, const RunSettings& settings,
                      std::span<const int> pith, const char* name) {
  const int threads = static_cast<int>(state.range(0));
  const ProgramProfile& profile = batchProfile();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tolv_engine_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  AnsweringConsole console;
  RecordingPlotter plotter;
  PlotSession session{plotter, console, profile, &withDisplay};
  EngineScreens screens(profile.limits, session);
  SignalFreeEngine engine(profile, console, screens, threads);
  EngineOutputs outputs;
  SeriesSet set = original;
  TextOutput report;
  report.open("report.txt");

  long long iterations = 0;
  long long calls = 0;
  for (auto _ : state) {
    RunSettings run = settings;
    EngineRerun rerun;
    do {
      rerun.constant = 0.1f * static_cast<float>(rerun.retry);
      startFromValues(set, original.values, rerun.constant);  // as the programs do
      engine.sigfree(EngineRun{set, run, pith, dataFileBase(name), report}, rerun, outputs);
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

}  // namespace tolv::bench

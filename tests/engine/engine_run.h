#pragma once

// One engine call as a main program makes it: a fresh copy of the data
// set's values plus the re-run constant, the report file open.

#include <optional>
#include <string>
#include <vector>

#include "common/output_names.h"
#include "common/text_file.h"
#include "engine/signal_free_engine.h"
#include "engine_fixture.h"

namespace tolv::testing {

struct EngineHarness {
  explicit EngineHarness(const ProgramProfile& profile, std::vector<std::string> answers = {}, int threads = 1)
      : profile(profile), console(std::move(answers)), engine(this->profile, console, views, threads),
        pith(static_cast<std::size_t>(profile.limits.maxSeries), 0) {}

  // One call with the values of `original` plus 0.1 x retry (or plus
  // `constant` when given).
  void call(const SeriesSet& original, const std::string& dataFileName = "test.rwl",
            std::optional<float> constant = std::nullopt) {
    set = original;
    rerun.constant = constant.value_or(0.1f * static_cast<float>(rerun.retry));
    for (int i = 0; i < set.count; ++i) {
      for (int j = 0; j < set.years[i].count; ++j) set.values(j, i) += rerun.constant;
    }
    if (!report.isOpen()) report.open("report.txt");
    engine.sigfree(EngineRun{set, settings, pith, dataFileBase(dataFileName), report}, rerun, outputs);
  }

  // Calls again while the engine asks for a re-run; returns the calls made.
  int runToEnd(const SeriesSet& original, const std::string& dataFileName = "test.rwl") {
    int calls = 0;
    do {
      call(original, dataFileName);
      ++calls;
    } while (rerun.retry >= 1 && rerun.retry <= kMaxReruns);
    return calls;
  }

  ProgramProfile profile;
  ScriptedConsole console;
  RecordingViews views;
  SignalFreeEngine engine;
  EngineOutputs outputs;
  EngineRerun rerun;
  RunSettings settings;
  SeriesSet set;
  TextOutput report;
  std::vector<int> pith;
};

}  // namespace tolv::testing

#pragma once

// A small run state, a scripted console and a report file in a scratch
// directory, for tests of one data set's dialogue.

#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/text_file.h"
#include "plots/plot_cycle.h"
#include "plots/recording_plotter.h"
#include "run/batch_run_state.h"
#include "support/output_text.h"
#include "run/run_context.h"
#include "support/scratch_dir.h"

namespace tolv::testing {

inline constexpr BuildLimits kSmallLimits{.maxYears = 400, .maxSeries = 8};

inline ProgramProfile smallProfile(const ProgramProfile& base) {
  ProgramProfile profile = base;
  profile.limits = kSmallLimits;
  return profile;
}

// Appends a series of `count` values from `firstYear`, the k-th value
// start + k/100 mm, and rewrites the summary row.
inline void addSeries(SeriesSet& set, std::string_view id, int firstYear, int count, float start = 1.0f) {
  const int s = set.count++;
  const std::span<float> values = set.valuesFor(s, count);
  for (int k = 0; k < count; ++k) values[static_cast<std::size_t>(k)] = start + static_cast<float>(k) / 100.0f;
  set.ids[static_cast<std::size_t>(s)] = std::string(id) + std::string(8 - id.size(), ' ');
  set.years[s] = {firstYear, firstYear + count - 1, count};
  YearTable::Row summary{9999, -9999, 0};
  for (int i = 0; i < set.count; ++i) {
    summary.first = std::min(summary.first, set.years[i].first);
    summary.last = std::max(summary.last, set.years[i].last);
  }
  summary.count = summary.last - summary.first + 1;
  set.summary() = summary;
}

class DialogueRun {
 public:
  explicit DialogueRun(std::string_view name, const ProgramProfile& base = batchProfile())
      : profile(smallProfile(base)), dir(name), state(profile) {
    state.dataFileName = "site.rwl" + std::string(42, ' ');
    state.outputBase = "site";
    state.dataSetNumber = 1;
    report.open("report.txt");
  }

  RunContext context() { return {profile, state, console, report}; }
  void answer(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) console.addAnswer(line);
  }
  std::string reportText() {
    report.flush();
    return dir.read("report.txt");
  }

  ProgramProfile profile;
  ScratchDir dir;
  BatchRunState state;
  ScriptedConsole console;
  TextOutput report;
};

// Window tests for a PlotSession: a window to draw on (with a recording
// plotter), or none, as without an X display (only the plot menus come).
inline bool windowShown() { return true; }
inline bool noWindow() { return false; }

struct ProgramResult {
  int status = 0;
  std::string stopMessage;
};

// Runs a program's frame, `run(session)`, as its main does, on a test's
// console: a stop becomes the status (and message) the program would end
// with. The plots are recorded on `plotter` when one is given; otherwise
// no window is drawn (as without an X display) and only the plot menus
// are asked.
template <typename Run>
ProgramResult runProgramFrame(Run run, Console& console, const ProgramProfile& profile, RecordingPlotter* plotter) {
  RecordingPlotter unused;
  const PlotSession session{plotter != nullptr ? *plotter : unused, console, profile,
                            plotter != nullptr ? &windowShown : &noWindow};
  try {
    return {run(session), ""};
  } catch (const ProgramStop& stop) {
    return {stop.status(), stop.message()};
  }
}

}  // namespace tolv::testing

#pragma once

// Runs the batch program as its main does, on a test's console: a stop
// becomes the status (and message) the program would end with. The plots
// are recorded on `plotter` when one is given; otherwise no window is
// drawn (as without an X display) and only the plot menus are asked.

#include "batch/batch_program.h"
#include "common/console.h"
#include "common/program_profile.h"
#include "plots/recording_plotter.h"
#include "run/dialogue_fixture.h"
#include "support/cued_console.h"

namespace tolv::testing {

// The batch program with limits small enough to be set up in a moment
// (400 years, 8 series): enough for the frames' own small data sets.
inline const ProgramProfile& smallBatchProfile() {
  static const ProgramProfile profile = smallProfile(batchProfile());
  return profile;
}

// Limits that hold every data set of tests/data (ca533: 34 series over
// 1358 years) and are set up in a moment.
inline const ProgramProfile& dataProfile() {
  static const ProgramProfile profile = [] {
    ProgramProfile p = batchProfile();
    p.limits = BuildLimits{.maxYears = 1400, .maxSeries = 64};
    return p;
  }();
  return profile;
}

// Answers for a run in which every data set takes every default: the list
// file, then an empty line at every prompt (ring widths, the dialogue's
// defaults, every plot menu continued, no other fit, the same way).
inline std::vector<CuedConsole::Answer> defaultAnswers() { return {{"list file name", "run.lst"}}; }

inline ProgramResult runBatch(Console& console, const ProgramProfile& profile = smallBatchProfile(),
                              RecordingPlotter* plotter = nullptr) {
  return runProgramFrame([](const PlotSession& session) { return runBatchProgram(session, 1); }, console, profile,
                         plotter);
}

}  // namespace tolv::testing

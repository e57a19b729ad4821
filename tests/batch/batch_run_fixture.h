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

namespace tolv::testing {

// The batch program with limits small enough to be set up in a moment
// (400 years, 8 series): enough for the frames' own small data sets.
inline const ProgramProfile& smallBatchProfile() {
  static const ProgramProfile profile = smallProfile(batchProfile());
  return profile;
}

inline ProgramResult runBatch(Console& console, const ProgramProfile& profile = smallBatchProfile(),
                              RecordingPlotter* plotter = nullptr) {
  return runProgramFrame([](const PlotSession& session) { return runBatchProgram(session, 1); }, console, profile,
                         plotter);
}

}  // namespace tolv::testing

#pragma once

// Runs the single-file program as its main does, on a test's console: a
// stop becomes the status (and message) the program would end with.

#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "plots/recording_plotter.h"
#include "run/dialogue_fixture.h"
#include "single/single_program.h"
#include "support/scratch_dir.h"

namespace tolv::testing {

inline const std::string kNameFieldPrompt = " Enter data file name to process (/ to exit)     ==> ";

// The single-file program with limits small enough to be set up in a
// moment (400 years, 8 series): enough for nm046 and the frames' own
// small data sets.
inline const ProgramProfile& smallSingleProfile() {
  static const ProgramProfile profile = smallProfile(singleProfile());
  return profile;
}

// The run on `console`; returns the exit status main would give, with the
// stop's message (if any) written to the console's error output. The
// plots are recorded on `plotter` when one is given; otherwise no window
// is drawn (as without an X display) and only the plot menus are asked.
inline int runSingleOn(Console& console, const ProgramProfile& profile = smallSingleProfile(),
                       RecordingPlotter* plotter = nullptr) {
  const ProgramResult result = runProgramFrame(
      [](const PlotSession& session) { return runSingleProgram(session, 1); }, console, profile, plotter);
  if (!result.stopMessage.empty()) console.writeError(result.stopMessage + "\n");
  return result.status;
}

struct SingleResult {
  int status = 0;             // the exit status main would give
  std::string out;            // standard output
  std::string err;            // standard error
  std::size_t answersLeft = 0;
};

inline SingleResult runSingle(std::vector<std::string> answers, const ProgramProfile& profile = smallSingleProfile(),
                              RecordingPlotter* plotter = nullptr) {
  ScriptedConsole console(std::move(answers));
  SingleResult result;
  result.status = runSingleOn(console, profile, plotter);
  result.out = console.output();
  result.err = console.errors();
  result.answersLeft = console.answersLeft();
  return result;
}

}  // namespace tolv::testing

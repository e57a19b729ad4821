#pragma once

#include "common/console.h"
#include "common/program_profile.h"
#include "plots/plot_cycle.h"

namespace tolv {

// The single-file program's run: banner, the data file's name (asked until
// a file opens and loads), its report, the dialogue, the engine's runs,
// the chronology files and the spectra. Returns the exit status; a stop
// travels up as ProgramStop. Its plots go to PLplot.
int runSingleProgram(const ProgramProfile& profile, Console& console);

// The same with the plots, the console and the profile of `plots`, and the
// engine on `threads` threads (<= 0: workerThreads(), the processors the run may use).
int runSingleProgram(const PlotSession& plots, int threads = 0);

}  // namespace tolv

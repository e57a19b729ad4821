#pragma once

#include "common/console.h"
#include "common/program_profile.h"
#include "plots/plot_cycle.h"

namespace tolv {

// The batch program's run: banner, collection files, the list-file loop.
// Returns the exit status; a stop travels up as ProgramStop.
// Its plots go to PLplot.
int runBatchProgram(const ProgramProfile& profile, Console& console);

// The same with the plots, the console and the profile of `plots`, and the
// engine on `threads` threads (<= 0: workerThreads(), the processors the run may use).
int runBatchProgram(const PlotSession& plots, int threads = 0);

}  // namespace tolv

#pragma once

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

// The single-file program's run for one data file. Returns the exit
// status; a stop travels up as ProgramStop.
int runSingleProgram(const ProgramProfile& profile, Console& console);

}  // namespace tolv

#pragma once

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

// The batch program's run: banner, collection files, the list-file loop.
// Returns the exit status; a stop travels up as ProgramStop.
int runBatchProgram(const ProgramProfile& profile, Console& console);

}  // namespace tolv

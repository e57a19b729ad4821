#pragma once

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

using ProgramRun = int (*)(const ProgramProfile& profile, Console& console);

// The body of both programs' main: the run on the standard streams, a
// stop turned into its message on standard error and the exit status.
int programMain(const ProgramProfile& profile, ProgramRun run);

}  // namespace tolv

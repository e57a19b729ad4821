#pragma once

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

// The single-file program's run: banner, the data file's name (asked until
// a file opens and loads), its report, the dialogue, the engine's runs,
// the chronology files and the spectra. Returns the exit status; a stop
// travels up as ProgramStop.
int runSingleProgram(const ProgramProfile& profile, Console& console);

}  // namespace tolv

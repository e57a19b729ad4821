#pragma once

#include <span>

#include "common/text_file.h"
#include "run/run_context.h"
#include "run/run_tools.h"

namespace tolv {

// A data set from the end of its dialogue to its last output, in the
// program's order (ProgramProfile::runs):
//   batch:  the re-run loop, the spectra of its chronologies, "Want to try
//           a different curve fit option?" (a yes chooses another fit and
//           runs again, spectra included); then the chronology files with
//           the data set's entries in the four collection files, the
//           report closed, and "Detrend the next data set in the same way?";
//   single: the re-run loop, the chronology files, then the spectra.
// `collections` holds the open collection files of a batch run, or none.
void runDataSet(RunContext& ctx, RunTools& tools, std::span<TextOutput> collections);

}  // namespace tolv

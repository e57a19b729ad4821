#pragma once

#include "run/run_context.h"

namespace tolv {

// The dialogue of one data set after its series counts, in order: index
// mode, series processing (statistics, censoring, censored-data file,
// censored copy), curve fit, and the run-level questions, each with its
// report lines. The RunSettings in the run state are then complete for the
// engine. Stops travel up as ProgramStop; an abnormal end as AbnormalEnd.
void runDataSetDialogue(RunContext& ctx);

}  // namespace tolv

#pragma once

#include "run/run_context.h"

namespace tolv {

// The series-processing step of a data set: the segment-length statistics
// of the set as loaded, the series-processing menu with its censoring or
// truncation and report line, the censored-data file, the censored copy of
// the values that every engine run starts from, and the statistics of the
// censored set. The latest statistics are kept in the run state (their
// median serves the median-segment-length spline).
//
// Mended: a censoring that would keep no series, an unreadable number at
// the truncation prompts and a common period ending before it starts no
// longer go through: the menu (or the prompt) comes again, and the data
// set is left as it was.
void seriesProcessingStep(RunContext& ctx);

}  // namespace tolv

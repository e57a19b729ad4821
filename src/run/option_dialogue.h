#pragma once

#include "run/run_context.h"

namespace tolv {

// The run-level questions of a data set and their report lines.
//
// The index mode is asked until it is answered once in a run; every data
// set's report then names it. The mean, running-RBAR window, additional
// stabilization and convergence tolerance are asked in the pass of the
// first data set (and again for a different curve fit of that data set);
// later data sets keep those answers, and their report lines say what is
// used.
//
// Mended: later data sets used to run with the tolerance 0.0001 and the
// additional stabilization 1 whatever the first data set had answered,
// while their report lines could name the answer; and a pass re-entered
// after a failed index-mode read, being numbered above 1, asked none of
// the questions and ran with no mean chosen. The answers now carry over,
// and questions not yet answered in the run are asked.

// Index mode and power transformation (first answer of the run), then the
// index-mode report lines.
void indexModeStep(RunContext& ctx);

// Mean, window, additional stabilization, fixed switches, tolerance and
// convergence criteria, each with its report lines. An inadmissible mean
// answer ends the run (AbnormalEnd) where the profile says so.
void runLevelStep(RunContext& ctx);

}  // namespace tolv

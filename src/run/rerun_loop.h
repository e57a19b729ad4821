#pragma once

#include "run/chronology_results.h"
#include "run/run_context.h"
#include "run/run_tools.h"

namespace tolv {

// The engine's runs of one data set with the settings of its dialogue:
// every run starts from the censored values plus a constant of 0.1 times
// the re-runs made (power-transformed when chosen), with the constant's
// lines on the console and in the report. The loop runs again while the
// engine asks for a re-run (up to 10), and after the RCS curve-fit menu
// when it asks for other regional-curve options. It ends when the
// engine's results stand: converged, at the iteration limit, or given up.
//
// Mended: the engine writes 6 back for the raw data average (0) and, in
// regional-curve mode, the code it fitted; the codes are now restored
// after every run, so that a re-run starts with the choice the user made
// (a raw data average no longer re-ran as a horizontal line).
//
// After "x" in the RCS menu the General menu has been answered: for a
// per-series curve the curve-option lines go to the report and the
// run-level part of the dialogue follows, as for a different curve fit;
// RCS chosen there again led to the RCS menu, whose choice runs at once
// (with the curve-option lines first where the profile reports them
// before the regional-curve questions).
void rerunLoop(RunContext& ctx, RunTools& tools);

// The kept run's results: the first run's standard chronology, the
// signal-free and stabilized ones with the sample depth, and the choices
// they were made with.
ChronologyResults keptResults(const BatchRunState& state);

}  // namespace tolv

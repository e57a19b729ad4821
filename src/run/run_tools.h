#pragma once

#include "engine/signal_free_engine.h"
#include "fitting/power_transform.h"
#include "plots/plot_cycle.h"
#include "plots/scatter_screen.h"
#include "plots/spectra_screen.h"
#include "run/chronology_spectra.h"
#include "run/engine_screens.h"

namespace tolv {

// What a program runs its data sets with, built once at start-up with all
// their storage: the engine, the power transformation and the spectra,
// each connected to its plot screens through one plot session.
struct RunTools {
  // `threads` as for SignalFreeEngine (<= 0: workerThreads(), the processors the run may use).
  explicit RunTools(const PlotSession& plots, int threads = 0);
  RunTools(const RunTools&) = delete;
  RunTools& operator=(const RunTools&) = delete;

  PlotSession session;
  EngineScreens engineScreens;
  ScatterScreen scatterScreen;
  SpectraScreen spectraScreen;
  SignalFreeEngine engine;
  PowerTransform power;
  ChronologySpectra spectra;
};

}  // namespace tolv

#pragma once

#include "plots/plot_cycle.h"
#include "plots/spectra_screen.h"
#include "run/chronology_spectra.h"

namespace tolv {

// The spectra of the chronologies shown on the spectra screen (plt6)
// through the plot cycle. `screen` and `session` must outlive the
// returned callback.
SpectraScreenView spectraScreenFor(SpectraScreen& screen, PlotSession& session);

}  // namespace tolv

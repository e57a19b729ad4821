#pragma once

#include "fitting/power_transform.h"
#include "plots/plot_cycle.h"
#include "plots/scatter_screen.h"

namespace tolv {

// The power transformation's spread-level view, shown on the scatter plot
// screen through the plot cycle. `screen` and `session` must outlive the
// returned callback.
SpreadLevelScreen spreadLevelScreenFor(ScatterScreen& screen, PlotSession& session);

}  // namespace tolv

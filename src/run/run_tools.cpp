/*
 * Builds the tools that a program runs its data sets with, linking the engine, the power
 * transformation and the spectra to plot screens and a plot session held in this same object.
 */
#include "run/run_tools.h"

#include "run/spectra_view.h"
#include "run/spread_level_view.h"

namespace tolv {

// Members are built in declaration order, so the screens and callbacks bind to this object's own
// `session` and screens, not to `plots`; this is why the copy operations are deleted.
RunTools::RunTools(const PlotSession& plots, int threads)
    : session(plots),
      engineScreens(plots.profile.limits, session),
      scatterScreen(plots.profile.limits),
      spectraScreen(plots.profile.limits),
      engine(plots.profile, plots.console, engineScreens, threads),
      power(plots.profile, spreadLevelScreenFor(scatterScreen, session)),
      spectra(plots.profile, spectraScreenFor(spectraScreen, session)) {}

}  // namespace tolv

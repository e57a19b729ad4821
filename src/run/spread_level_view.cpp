/*
 * Passes the power transformation's spread-level data to the scatter plot screen.
 */
#include "run/spread_level_view.h"

namespace tolv {

SpreadLevelScreen spreadLevelScreenFor(ScatterScreen& screen, PlotSession& session) {
  // Levels go on x and spreads on y, together with the fit's slope, intercept, point and series
  // counts, and r, a, b.
  return [&screen, &session](const SpreadLevelPlotData& data) {
    ScatterInput in;
    in.x = data.levels;
    in.y = data.spreads;
    in.slope = data.slope;
    in.icpt = data.intercept;
    in.npts = data.count;
    in.ngrp = data.nseries;
    in.r = data.r;
    in.a = data.a;
    in.b = data.b;
    screen.scatplt(in, session);
  };
}

}  // namespace tolv

#pragma once

#include "engine/engine_views.h"
#include "plots/curve_screens.h"
#include "plots/matrix_screens.h"
#include "plots/plot_cycle.h"

namespace tolv {

// The engine's stage views on the plot screens: curve pairs on plot1,
// year columns on spaghetti, series pairs on linguine2, each through the
// plot cycle of `session`, which must outlive this object. Every screen
// keeps its own style from one view to the next.
class EngineScreens final : public EngineViews {
 public:
  EngineScreens(const BuildLimits& limits, PlotSession& session);

  void showCurves(const CurvePairView& v) override;
  void showYearColumns(const YearColumnsView& v) override;
  void showSeriesPairs(const SeriesPairsView& v) override;

 private:
  PlotSession& session_;
  Plot1Screen plot1_;
  SpaghettiScreen spaghetti_;
  Linguine2Screen linguine2_;
};

}  // namespace tolv

#pragma once

#include "engine/engine_views.h"
#include "plots/curve_screens.h"
#include "plots/history_screens.h"
#include "plots/matrix_screens.h"
#include "plots/plot_cycle.h"
#include "plots/regional_curve_screens.h"

namespace tolv {

// The engine's stage views on the plot screens: curve pairs on plot1,
// year columns on spaghetti, series pairs on linguine2; in regional-curve
// mode the curve on plt1, the first indices on plt2, a series by age on
// plt3 and the curve history on plt4 and plt5. Each runs through the plot
// cycle of `session`, which must outlive this object. Every screen keeps
// its own style from one view to the next.
class EngineScreens final : public EngineViews {
 public:
  EngineScreens(const BuildLimits& limits, PlotSession& session);

  void showCurves(const CurvePairView& v) override;
  void showYearColumns(const YearColumnsView& v) override;
  void showSeriesPairs(const SeriesPairsView& v) override;
  void showRegionalCurve(const RegionalCurveView& v) override;
  void showFirstIndices(const FirstIndicesView& v) override;
  bool showSeriesByAge(const SeriesByAgeView& v) override;
  void showCurveHistory(const CurveHistoryView& v) override;

 private:
  PlotSession& session_;
  Plot1Screen plot1_;
  SpaghettiScreen spaghetti_;
  Linguine2Screen linguine2_;
  Plt1Screen plt1_;
  Plt2Screen plt2_;
  Plt3Screen plt3_;
  Plt4Screen plt4_;
  Plt5Screen plt5_;
};

}  // namespace tolv

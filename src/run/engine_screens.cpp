#include "run/engine_screens.h"

namespace tolv {

static_assert(kEpsThreshold == kEpsLineMark, "the engine's EPS line is the one plot1 draws");

EngineScreens::EngineScreens(const BuildLimits& limits, PlotSession& session)
    : session_(session), plot1_(limits), spaghetti_(limits), linguine2_(limits) {}

void EngineScreens::showCurves(const CurvePairView& v) {
  plot1_.plot1(Plot1Input{.y1 = v.y1,
                          .y2 = v.y2,
                          .yref = v.ref,
                          .first = v.first,
                          .xlab = v.xlab,
                          .ylab = v.ylab,
                          .title = v.title,
                          .leg1 = v.leg1,
                          .leg2 = v.leg2,
                          .iref = v.refWidth},
               session_);
}

void EngineScreens::showYearColumns(const YearColumnsView& v) {
  spaghetti_.spaghetti(SpaghettiInput{.x = v.x,
                                      .yref = v.ref,
                                      .n = v.n,
                                      .ncol = v.ncol,
                                      .first = v.first,
                                      .xlab = v.xlab,
                                      .ylab = v.ylab,
                                      .title = v.title,
                                      .leg1 = v.leg1,
                                      .leg2 = v.leg2,
                                      .kind = v.kind},
                       session_);
}

void EngineScreens::showSeriesPairs(const SeriesPairsView& v) {
  linguine2_.linguine2(Linguine2Input{.x1 = v.x1,
                                      .x2 = v.x2,
                                      .yref = v.ref,
                                      .nser = v.nseries,
                                      .years = v.years,
                                      .xlab = v.xlab,
                                      .ylab = v.ylab,
                                      .title = v.title,
                                      .leg1 = v.leg1,
                                      .leg2 = v.leg2},
                       session_);
}

}  // namespace tolv

/*
 * Forwards each engine view to its plot screen: every show method copies the view's fields into
 * that screen's input struct and calls the screen with the shared plot session. The eight screens
 * are built once from the same build limits and are held as members for the object's lifetime, so
 * each keeps its state from one call to the next. Only showSeriesByAge returns a value, the flag
 * that plt3 leaves after its call.
 */
#include "run/engine_screens.h"

namespace tolv {

// Compile-time check that the engine's EPS threshold and the line mark plot1 draws are equal;
// changing either constant alone stops the build.
static_assert(kEpsThreshold == kEpsLineMark, "the engine's EPS line is the one plot1 draws");

// Every screen gets the same build limits, and the session is held by reference, not copied.
EngineScreens::EngineScreens(const BuildLimits& limits, PlotSession& session)
    : session_(session),
      plot1_(limits),
      spaghetti_(limits),
      linguine2_(limits),
      plt1_(limits),
      plt2_(limits),
      plt3_(limits),
      plt4_(limits),
      plt5_(limits) {}

// refWidth goes to plot1 as iref and ref as yref; the other fields pass under their own names.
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

// The view's kind passes through to the spaghetti screen together with the column counts n and
// ncol.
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

// nseries becomes nser; years and the labels pass unchanged.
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

// The plotted range always starts at 1 and ends at the view's nage.
void EngineScreens::showRegionalCurve(const RegionalCurveView& v) {
  plt1_.plt1(Plt1Input{.rc = v.curve, .fit = v.fit, .i1 = 1, .i2 = v.nage, .title = v.title, .minpith = v.minpith},
             session_);
}

void EngineScreens::showFirstIndices(const FirstIndicesView& v) {
  plt2_.plt2(Plt2Input{.x = v.x, .years = v.years, .nser = v.nseries}, session_);
}

// The only view that reports back to the engine.
bool EngineScreens::showSeriesByAge(const SeriesByAgeView& v) {
  // Starts true, so true is returned unless plt3 sets it to false.
  bool keepPlotting = true;
  // The same values go in as both ycal and yage.
  plt3_.plt3(Plt3Input{.ycal = v.values,
                       .yage = v.values,
                       .fit = v.fit,
                       .years = v.years,
                       .nage = v.nage,
                       .iser = v.series,
                       .nval = v.count,
                       .ids = v.ids,
                       .title = v.title,
                       .pith = v.pith,
                       .minpith = v.minpith},
             keepPlotting, session_);
  return keepPlotting;
}

void EngineScreens::showCurveHistory(const CurveHistoryView& v) {
  // ncurve is read from the history itself, so history must point to a valid object when this is
  // called.
  const HistoryInput in{.history = v.history, .nage = v.nage, .ncurve = v.history->count(), .minpith = v.minpith};
  // kCurveHistoryPanels goes to plt4; every other view value goes to plt5.
  if (v.view == EngineView::kCurveHistoryPanels) {
    plt4_.plt4(in, session_);
  } else {
    plt5_.plt5(in, session_);
  }
}

}  // namespace tolv

// The final stage: the final signal-free chronology from the last
// iteration's rescaled indices, how the series changed, the outcome, the
// common scale of the standard and signal-free chronologies, the
// signal-free stabilization and the history of the iterations.

#include <algorithm>
#include <string>

#include "common/fixed_format.h"
#include "engine/signal_free_engine.h"
#include "fitting/moments.h"

namespace tolv {

namespace {

// (x - mean) / sd x targetSd + targetMean over the whole span. Chosen: a
// chronology without spread has no standardized value; it takes the target
// mean throughout.
void rescaleTo(std::span<float> x, MeanSd from, float targetSd, float targetMean) {
  // Worked example: from mean 2 and sd 0.5 with target sd 0.2 and target mean 1, a value of 2.5
  // becomes (0.5 / 0.5) x 0.2 + 1 = 1.2. A `from.sd` of 0 or below writes the target mean
  // everywhere.
  for (float& v : x) v = from.sd > 0.0f ? (v - from.mean) / from.sd * targetSd + targetMean : targetMean;
}

// Rescaling can push values below 0. The callers apply this after `rescaleTo` so that no
// chronology or stabilized curve is negative.
void floorAtZero(std::span<float> x) {
  for (float& v : x) v = std::max(v, 0.0f);
}

// Wavelength of the splines that smooth the iteration chronologies.
int iterationSplineYears(int nyrs) {
  // The thresholds are strict. For example, 100 years give 10, 101 give 30, 2000 give 50 and 2001
  // give 100.
  if (nyrs < 101) return 10;
  if (nyrs < 501) return 30;
  if (nyrs < 2001) return 50;
  return 100;
}

}  // namespace

// The order matters. `yearMeans` fills the signal-free chronology first. `finalScale` then brings
// both chronologies to their common scale before they are plotted, and copies the signal-free one
// into `rbarcrn_` before `stabilize` runs.
void SignalFreeEngine::finalStage(Outcome outcome) {
  const RunSettings& s = settings();
  const bool showBiweights = biweightPlots() && !s.rcsMode;
  // The biweight columns are filled only when they will be shown. Regional-curve mode never fills
  // them.
  yearMeans(rescaled_, out_->signalFree, showBiweights);

  if (s.rcsMode) {
    // Regional-curve mode: the regional-curve file and the history plots.
    regionalCurveResults();
  } else {
    if (showBiweights) showBiweightSummary(Stage::kSignalFree);
    showSeriesChanges();
  }

  reportOutcome(outcome);
  finalScale();

  const std::span<float> stdcrn = years(out_->standard.values.column(0));
  const std::span<float> ssfcrn = years(out_->signalFree.values.column(0));
  const bool robust = s.meanChoice == MeanChoice::kBiweight;
  const std::string title = robust ? Line()
                                         .text("Robust Original & Signal Free Chronology, Iter =")
                                         .at(49)
                                         .i(iterations_, 3)
                                         .str()
                                   : Line().text("Original & Signal Free Chronology, Iter =").at(42).i(iterations_, 3).str();
  // `ones_` is drawn as the reference line at 1. A `refWidth` of 2 draws it without pinning the y
  // axis at 0. Raw data gets the RAW legends instead of the STD ones.
  showCurves(EngineView::kChronologies, stdcrn, ssfcrn, ones_, 2, "Indices", title,
             rawData() ? "Original RAW Chronology" : "Original STD Chronology",
             rawData() ? "Mean Adjust RAW Chron" : "Signal Free STD Chron");

  if (rbarOn_) {
    stabilize(Stage::kSignalFree);
    // Only the regional and mean curve options get the extra detrending. The stabilized pair is
    // rescaled after it in either case.
    if (option() == kCurveRegional || option() == kCurveMean) finalDetrending();
    rescaleStabilized();
  }
  // The iteration history is shown whether or not running RBAR is on.
  showIterationHistory();
}

void SignalFreeEngine::showSeriesChanges() {
  const std::string iterationLegend = Line().text("Iteration: ").i(iterations_, 3).str();
  const auto comparison = [&](EngineView view, const YearMatrix& before, const YearMatrix& after,
                              std::span<const float> ref, std::string_view title) {
    views_.showSeriesPairs(SeriesPairsView{.view = view,
                                           .x1 = &before,
                                           .x2 = &after,
                                           .ref = ref,
                                           .nseries = nseries_,
                                           .years = &data().years,
                                           .xlab = "Years",
                                           .ylab = "Measurements",
                                           .title = title,
                                           .leg1 = "Iteration:   0",
                                           .leg2 = iterationLegend});
  };
  // Raw data and curve fits have no natural reference level, so they get `noCurve_`. Indices lie
  // around 1, so they get `ones_` below.
  comparison(EngineView::kRawDataComparison, firstRaw_, lastRaw_, noCurve_,
             "Original and Final Signal Free Raw Data");
  comparison(EngineView::kCurveComparison, firstCurve_, lastCurve_, noCurve_,
             "Original and Final Signal Free Curvefits");
  comparison(EngineView::kIndexComparison, firstIndex_, lastIndex_, years(ones_),
             "Original and Final Signal Free Indices");
}

void SignalFreeEngine::reportOutcome(Outcome outcome) {
  const float tolerance = settings().tolerance;
  const auto both = [&](std::string_view text, std::string_view caps, int width) {
    const auto line = [&](std::string_view t, std::string_view change) {
      // Each line puts the text at column 2, the tolerance in 6 characters with 4 decimals, and
      // the iteration count in `width` characters.
      return Line().at(2).text(t).f(tolerance, 6, 4).text(change).i(iterations_, width).str();
    };
    // Every message goes to `say` as written and to `report` in capitals, each preceded by an
    // empty line.
    say("");
    say(line(text, " change): "));
    report("");
    report(line(caps, " CHANGE): "));
  };
  switch (outcome) {
    case Outcome::kConverged:
      // The message goes by the count: a run that converges in its last
      // allowed iteration has used them all.
      if (iterations_ < kMaxIterations) {
        // A converged count below `kMaxIterations` fits in 2 characters. The limit and give-up
        // messages use 3.
        both("Final iteration with convergence (<", "FINAL ITERATION WITH CONVERGENCE (<", 2);
        break;
      }
      [[fallthrough]];
    case Outcome::kIterationLimit:
      both("Maximum iterations used without converging (<", "MAXIMUM ITERATIONS USED WITHOUT CONVERGING (<", 3);
      say("");
      say(" If you are not satisfied, try a simpler (more monotonic) curve fit like a negative");
      say(" exponential curve, or if you were computing ratios, try computing power transformed");
      say(" residuals instead with the same curvefit option that did not converge. Often works.");
      report("");
      report(" IF YOU ARE NOT SATISFIED, TRY A SIMPLER (MORE MONOTONIC) CURVE FIT LIKE A NEGATIVE");
      report(" EXPONENTIAL CURVE, OR IF YOU WERE COMPUTING RATIOS, TRY COMPUTING POWER TRANSFORMED");
      report(" RESIDUALS INSTEAD WITH THE SAME CURVEFIT OPTION THAT DID NOT CONVERGE. OFTEN WORKS.");
      break;
    case Outcome::kGaveUp:
      // Chosen: after giving up the run neither converged nor used every
      // iteration; the report says where it stopped.
      both("Iterations ended without converging (<", "ITERATIONS ENDED WITHOUT CONVERGING (<", 3);
      break;
    // A re-run writes no outcome message.
    case Outcome::kRerun:
      break;
  }
}

void SignalFreeEngine::finalScale() {
  const std::span<float> stdcrn = years(out_->standard.values.column(0));
  const std::span<float> ssfcrn = years(out_->signalFree.values.column(0));
  const std::span<float> first = years(firstcrn_);
  // On the first run, `stdcrn` is rebuilt from `firstcrn_` rather than from its own values. Both
  // chronologies are shifted to mean 1 with their spread kept. For example, a first chronology
  // with mean 0.97 has 0.03 added to every year.
  if (savedRetry_ == 0) {
    const float m = mnsd(range(first)).mean;
    for (int j = 0; j < nyrs_; ++j) stdcrn[j] = first[j] - m + 1.0f;
    const float ms = mnsd(range(ssfcrn)).mean;
    for (float& v : ssfcrn) v = v - ms + 1.0f;
  } else {
    // Re-runs carry a constant: both chronologies take the spread of the
    // first run's chronology.
    const float sd = mnsd(range(first)).sd;
    rescaleTo(stdcrn, mnsd(range(stdcrn)), sd, 1.0f);
    rescaleTo(ssfcrn, mnsd(range(ssfcrn)), sd, 1.0f);
    // Only the signal-free chronology is floored. The standard one may keep values below 0.
    floorAtZero(ssfcrn);
  }
  // Running RBAR's input in the signal-free stage.
  std::copy(ssfcrn.begin(), ssfcrn.end(), rbarcrn_.column(kRbarChronology).begin());
}

// On ratio re-runs, both stabilized curves take the spread of `firstcrn_`. Otherwise each takes
// the spread of its own chronology: column 0 follows the standard chronology and column 1 the
// signal-free one. Both are centred on 1 and then floored at 0.
void SignalFreeEngine::rescaleStabilized() {
  const std::span<float> stb0 = years(out_->stabilized.values.column(0));
  const std::span<float> stb1 = years(out_->stabilized.values.column(1));
  const MeanSd from0 = mnsd(range(stb0));
  const MeanSd from1 = mnsd(range(stb1));
  if (ratios() && savedRetry_ > 0) {
    const float sd = mnsd(range(std::span<float>(firstcrn_))).sd;
    rescaleTo(stb0, from0, sd, 1.0f);
    rescaleTo(stb1, from1, sd, 1.0f);
  } else {
    rescaleTo(stb0, from0, mnsd(range(out_->standard.values.column(0))).sd, 1.0f);
    rescaleTo(stb1, from1, mnsd(range(out_->signalFree.values.column(0))).sd, 1.0f);
  }
  floorAtZero(stb0);
  floorAtZero(stb1);
}

void SignalFreeEngine::showIterationHistory() {
  // Row 2 of `statHistory_` is the mean test and row 3 the median test. Only the first
  // `iterations_` entries are plotted, with x starting at 1 for the first iteration.
  const std::span<const float> wtMean = std::span<const float>(statHistory_[2]).first(static_cast<std::size_t>(iterations_));
  const std::span<const float> wtMedian = statHistory_[3];
  views_.showCurves(CurvePairView{
      .view = EngineView::kConvergence,
      .y1 = wtMean,
      .y2 = wtMedian.first(wtMean.size()),
      .ref = std::span<const float>(zeros_).first(wtMean.size()),
      .first = 1,
      .xlab = "Iterations",
      .ylab = "Absolute Differences",
      .title = Line().text("Iteration Convergence Statistics, Iter =").at(41).i(iterations_, 3).str(),
      .leg1 = "   Mean ABS Diff Test",
      .leg2 = "Median ABS Diff Test",
      .refWidth = 2});

  // The final iteration's differences around 0, each earlier one 0.1 lower.
  for (int k = 1; k <= iterations_; ++k) {
    // The columns are walked from the last one back. With `iterations_` = 3, column 2 is centred
    // at 0, column 1 sits 0.1 lower and column 0 sits 0.2 lower. The shift is made in place, so
    // the differences are only valid for the plot that follows.
    const std::span<float> d = years(differences_.column(iterations_ - k));
    const float m = mnsd(d).mean;
    const float drop = 0.1f * static_cast<float>(k - 1);
    for (float& v : d) v = v - m - drop;
  }
  views_.showYearColumns(YearColumnsView{.view = EngineView::kIterationDifferences,
                                         .x = &differences_,
                                         .ref = noCurve_,
                                         .n = nyrs_,
                                         .ncol = iterations_,
                                         .first = first_,
                                         .xlab = "Years",
                                         .ylab = "Absolute Differences",
                                         .title = "Signal Free Chronology Iteration Differences",
                                         .leg1 = "First Iteration",
                                         .leg2 = "   Final Iteration",
                                         .kind = 3});

  // The iteration chronologies, on re-runs brought to the spread of
  // iteration 0, each smoothed by a spline; the splines replace the
  // differences in their storage.
  YearMatrix& itercrn = out_->iterationChronologies;
  // The target mean and spread come from iteration 0. That column is never rescaled itself,
  // because the loop skips k = 0.
  const MeanSd base = mnsd(range(itercrn.column(0)));
  const int wavelength = iterationSplineYears(nyrs_);
  // There are `iterations_` + 1 chronologies, numbered 0 to `iterations_`. Column k of
  // `differences_` is overwritten by the spline of chronology k, so the differences plot above
  // must come first.
  for (int k = 0; k <= iterations_; ++k) {
    const std::span<float> y = years(itercrn.column(k));
    if (k > 0 && savedRetry_ > 0) {
      rescaleTo(y, mnsd(range(y)), base.sd, base.mean);
      floorAtZero(y);
    }
    (void)splines_.spline1(y, years(differences_.column(k)), wavelength);
  }
  const std::string title =
      Line().text("Signal Free Chronology Iterations: ").i(wavelength, wavelength < 100 ? 2 : 3).text("-Yr Splines").str();
  const std::string leg2 = Line().text("  Iteration:").text(" ").i(iterations_, 3).str();
  views_.showYearColumns(YearColumnsView{.view = EngineView::kIterationSplines,
                                         .x = &differences_,
                                         .ref = ones_,
                                         .n = nyrs_,
                                         .ncol = iterations_ + 1,
                                         .first = first_,
                                         .xlab = "Years",
                                         .ylab = "Indices",
                                         .title = title,
                                         .leg1 = " Iteration:   0",
                                         .leg2 = leg2,
                                         .kind = 4});
}

}  // namespace tolv

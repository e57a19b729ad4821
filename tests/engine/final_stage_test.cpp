// The final stage: the outcome messages and the plots of a converged run,
// the splines of the iteration chronologies by span, no final detrending
// without running RBAR, chronologies without spread, and the stabilized
// pair and the iteration chronologies brought to their reference scales.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fitting/moments.h"
#include "fitting/smoothing_spline.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

// Two series over the same `nyrs` years from 1001 on, mean-line curves:
// the first iteration converges.
SeriesSet twoSeries(const BuildLimits& limits, int nyrs) {
  return makeSeriesSet(limits, {{"A", 1001, alternating(nyrs, 1.0f, 3.0f)}, {"B", 1001, alternating(nyrs, 2.0f, 6.0f)}});
}

// nm046 (289 years) converges in the seventh iteration with the defaults:
// the message, the titles with the count in three characters, the
// convergence statistics of every iteration, one difference curve per
// iteration and one spline per iteration chronology (iterations 0 to 7).
TEST(ConvergedRun, ShowsItsIterationsInTheMessagesAndPlots) {
  ScratchDir dir("engine_final_nm046");
  const ProgramProfile profile = smallProfile(batchProfile());
  const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries("nm046.rwl"));
  EngineHarness h(profile);
  h.settings.rbarWindow = 0;
  h.call(set, "nm046.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  ASSERT_EQ(h.outputs.iterations, 7);
  EXPECT_EQ(h.console.output(), "\n Final iteration with convergence (<0.0001 change):  7\n");
  h.report.flush();
  EXPECT_NE(dir.read("report.txt").find("\n\n FINAL ITERATION WITH CONVERGENCE (<0.0001 CHANGE):  7\n"),
            std::string::npos);

  // The final stage's views, in their order.
  const std::vector<EngineView> order = {EngineView::kRawDataComparison, EngineView::kCurveComparison,
                                         EngineView::kIndexComparison,   EngineView::kChronologies,
                                         EngineView::kConvergence,       EngineView::kIterationDifferences,
                                         EngineView::kIterationSplines};
  ASSERT_GE(h.views.shown.size(), order.size());
  const std::size_t at = h.views.shown.size() - order.size();
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(h.views.shown[at + k].view, order[k]) << k;
  EXPECT_EQ(h.views.shown[at].leg2, "Iteration:   7");

  const RecordedView& chronologies = h.views.shown[at + 3];
  EXPECT_EQ(chronologies.title, "Robust Original & Signal Free Chronology, Iter =  7");
  EXPECT_EQ(chronologies.n, 289);
  EXPECT_EQ(chronologies.first, 1681);

  const RecordedView& convergence = h.views.shown[at + 4];
  EXPECT_EQ(convergence.title, "Iteration Convergence Statistics, Iter =  7");
  EXPECT_EQ(convergence.n, 7);
  EXPECT_EQ(convergence.first, 1);
  EXPECT_EQ(convergence.refWidth, 2);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(convergence.y1[k - 1], h.engine.iterationStatistics(k).mn2) << k;
    EXPECT_EQ(convergence.y2[k - 1], h.engine.iterationStatistics(k).md2) << k;
  }

  const RecordedView& differences = h.views.shown[at + 5];
  EXPECT_EQ(differences.ncol, 7);
  EXPECT_EQ(differences.n, 289);
  EXPECT_EQ(differences.first, 1681);
  EXPECT_EQ(differences.kind, 3);

  const RecordedView& splines = h.views.shown[at + 6];
  EXPECT_EQ(splines.ncol, 8);
  EXPECT_EQ(splines.title, "Signal Free Chronology Iterations: 30-Yr Splines");
  EXPECT_EQ(splines.leg1, " Iteration:   0");
  EXPECT_EQ(splines.leg2, "  Iteration:   7");
  EXPECT_EQ(splines.kind, 4);

  // The differences of iteration k (the change from iteration k - 1's
  // chronology) about their mean, the last one's around 0 and each earlier
  // one 0.1 lower; the 30-year splines of the iteration chronologies.
  const YearMatrix& itercrn = h.outputs.iterationChronologies;
  const std::vector<std::vector<float>>& differenceColumns = h.views.yearColumns[EngineView::kIterationDifferences];
  ASSERT_EQ(differenceColumns.size(), 7u);
  for (int k = 1; k <= 7; ++k) {
    std::vector<float> change(289);
    for (int j = 0; j < 289; ++j) change[static_cast<std::size_t>(j)] = itercrn(j, k - 1) - itercrn(j, k);
    const float mean = mnsd(change).mean;
    const float drop = 0.1f * static_cast<float>(7 - k);
    for (int j = 0; j < 289; ++j) {
      ASSERT_NEAR(differenceColumns[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j)],
                  change[static_cast<std::size_t>(j)] - mean - drop, 1e-5f)
          << "iteration " << k << " year " << j;
    }
  }
  ScriptedConsole console;
  SmoothingSpline spline(profile, console);
  std::vector<float> smooth(289);
  const std::vector<std::vector<float>>& splineColumns = h.views.yearColumns[EngineView::kIterationSplines];
  ASSERT_EQ(splineColumns.size(), 8u);
  for (int k = 0; k <= 7; ++k) {
    ASSERT_EQ(spline.spline1(itercrn.column(k).first(289), smooth, 30), SplineStatus::kSmoothed);
    EXPECT_EQ(splineColumns[static_cast<std::size_t>(k)], smooth) << "iteration " << k;
  }
}

// Four overlapping series that share a rising signal: with the
// age-dependent spline and the mean test the chronology's change shrinks
// in every iteration up to the hundredth. A tolerance of that last
// change converges in the hundredth iteration, which is reported as the
// iteration limit it reached (it was reported as a convergence in
// iteration "**").
// Four overlapping series of `rings` rings that share a rising signal,
// each starting `stagger` years after the one before.
std::vector<TestSeries> risingSeries(int rings, int stagger) {
  std::vector<TestSeries> series;
  for (int i = 0; i < 4; ++i) {
    TestSeries s{"S" + std::to_string(i + 1), 1801 + stagger * i, {}};
    for (int k = 0; k < rings; ++k) {
      const float year = static_cast<float>(s.firstYear + k);
      s.values.push_back((1.0f + 0.3f * static_cast<float>(i) + 0.01f * static_cast<float>(k)) *
                         (1.0f + (year - 1800.0f) / 200.0f) *
                         (1.0f + 0.1f * std::sin(0.7f * year + static_cast<float>(i))));
    }
    series.push_back(std::move(s));
  }
  return series;
}

TEST(ConvergedRun, InTheHundredthIterationReportsTheIterationLimit) {
  const ProgramProfile profile = smallProfile(batchProfile(), 400, 8);
  const SeriesSet set = makeSeriesSet(profile.limits, risingSeries(150, 10));
  const auto run = [&](float tolerance) {
    auto h = std::make_unique<EngineHarness>(profile);
    h->settings.indexMode = IndexMode::kRatios;
    h->settings.meanChoice = MeanChoice::kArithmetic;
    h->settings.rbarWindow = 0;
    h->settings.highPass = false;
    h->settings.medianTest = false;
    h->settings.tolerance = tolerance;
    h->call(set, "slow.rwl");
    return h;
  };
  ScratchDir dir("engine_hundredth");
  const auto limit = run(-1.0f);
  ASSERT_EQ(limit->outputs.iterations, kMaxIterations);
  const float last = limit->engine.iterationStatistics(kMaxIterations).mn2;  // the criterion: WT MN
  ASSERT_LT(last, limit->engine.iterationStatistics(kMaxIterations - 1).mn2);

  const auto h = run(last);
  EXPECT_EQ(h->rerun.retry, 0);
  EXPECT_EQ(h->outputs.iterations, kMaxIterations);
  const std::string& console = h->console.output();
  EXPECT_NE(console.find("\n Maximum iterations used without converging (<0.0000 change): 100\n\n"
                         " If you are not satisfied, try a simpler (more monotonic) curve fit like a negative\n"
                         " exponential curve, or if you were computing ratios, try computing power transformed\n"
                         " residuals instead with the same curvefit option that did not converge. Often works.\n"),
            std::string::npos);
  EXPECT_EQ(console.find("Final iteration with convergence"), std::string::npos);
  h->report.flush();
  EXPECT_NE(dir.read("report.txt")
                .find("\n\n MAXIMUM ITERATIONS USED WITHOUT CONVERGING (<0.0000 CHANGE): 100\n\n"
                      " IF YOU ARE NOT SATISFIED, TRY A SIMPLER (MORE MONOTONIC) CURVE FIT LIKE A NEGATIVE\n"
                      " EXPONENTIAL CURVE, OR IF YOU WERE COMPUTING RATIOS, TRY COMPUTING POWER TRANSFORMED\n"
                      " RESIDUALS INSTEAD WITH THE SAME CURVEFIT OPTION THAT DID NOT CONVERGE. OFTEN WORKS.\n"),
            std::string::npos);
}

// Mended: the convergence view's reference line of zeros, one per
// iteration, was read past the engine's zeros (one per year) when a short
// data set ran more iterations than it has years.
TEST(ConvergenceView, ReferenceHoldsAZeroForEveryIterationOfAShortDataSet) {
  ScratchDir dir("engine_short_many_iterations");
  const ProgramProfile profile = smallProfile(batchProfile(), 400, 8);
  const SeriesSet set = makeSeriesSet(profile.limits, risingSeries(5, 1));  // 8 years
  EngineHarness h(profile);
  h.settings.indexMode = IndexMode::kRatios;
  h.settings.meanChoice = MeanChoice::kArithmetic;
  h.settings.rbarWindow = 0;
  h.settings.highPass = false;
  h.settings.medianTest = false;
  h.settings.tolerance = -1.0f;  // never reached: every iteration runs
  h.call(set, "short.rwl");
  ASSERT_GT(h.outputs.iterations, set.summary().count);
  EXPECT_EQ(h.views.references.at(EngineView::kConvergence),
            std::vector<float>(static_cast<std::size_t>(h.outputs.iterations), 0.0f));
}

TEST(IterationSplines, WavelengthFollowsTheSpan) {
  struct Case {
    int nyrs;
    const char* title;
  };
  const Case cases[] = {
      {100, "Signal Free Chronology Iterations: 10-Yr Splines"},
      {101, "Signal Free Chronology Iterations: 30-Yr Splines"},
      {500, "Signal Free Chronology Iterations: 30-Yr Splines"},
      {501, "Signal Free Chronology Iterations: 50-Yr Splines"},
      {2000, "Signal Free Chronology Iterations: 50-Yr Splines"},
      {2001, "Signal Free Chronology Iterations: 100-Yr Splines"},
  };
  for (const Case& c : cases) {
    ScratchDir dir("engine_iteration_splines");
    EngineHarness h(smallProfile(batchProfile(), 2100, 8));
    h.settings = meanLineSettings();
    h.call(twoSeries(h.profile.limits, c.nyrs), "span.rwl");
    const RecordedView* splines = h.views.find(EngineView::kIterationSplines);
    ASSERT_NE(splines, nullptr) << c.nyrs;
    EXPECT_EQ(splines->title, c.title) << c.nyrs;
    EXPECT_EQ(splines->n, c.nyrs);
  }
}

// Without a running-RBAR window the signal-free stage does not run, so
// the mean line's final detrending question is not asked.
TEST(WithoutRunningRbar, NoFinalDetrendingQuestion) {
  ScratchDir dir("engine_no_rbar");
  EngineHarness h(smallProfile(batchProfile(), 200, 8));
  h.settings = meanLineSettings();
  h.call(twoSeries(h.profile.limits, 100), "norbar.rwl");
  EXPECT_EQ(h.console.output().find("Final RCS chronology detrending?"), std::string::npos);
  EXPECT_FALSE(dir.exists("norbar_Ssf_RBAR.txt"));
}

// A raw data average (entry option 0) with running RBAR: both stages name
// the raw data (the standard stage's RBAR file too), and the option, now
// the mean line, brings the final detrending question.
TEST(RawDataAverage, StabilizationStagesNameTheRawDataAndTheFinalDetrendingIsAsked) {
  ScratchDir dir("engine_raw_rbar");
  EngineHarness h(smallProfile(batchProfile(), 400, 8), {"", "", ""});
  h.settings = meanLineSettings();
  h.settings.curveOption = kCurveRawData;
  h.settings.rbarWindow = 51;
  h.settings.extraSpline = 1;
  h.settings.tolerance = 1.0f;
  std::vector<TestSeries> series;
  for (int i = 0; i < 8; ++i) {
    series.push_back({"S" + std::to_string(i), 1701, cycleValues(100u + static_cast<unsigned>(i), 300)});
  }
  h.call(makeSeriesSet(h.profile.limits, series), "raw.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  EXPECT_EQ(h.settings.curveOption, kCurveMean);
  EXPECT_TRUE(dir.exists("raw_Raw_RBAR.txt"));
  EXPECT_TRUE(dir.exists("raw_Ssf_RBAR.txt"));
  EXPECT_FALSE(dir.exists("raw_Std_RBAR.txt"));
  const std::string& console = h.console.output();
  EXPECT_NE(console.find("\n Perform raw data indices running rbar calculations\n"), std::string::npos);
  EXPECT_NE(console.find("\n Perform signal free indices running rbar calculations\n"), std::string::npos);
  EXPECT_NE(console.find("\n Final RCS chronology detrending? Y/<N>"), std::string::npos);
  EXPECT_EQ(h.console.answersLeft(), 0u);

  struct Shown {
    EngineView view;
    const char* title;
    const char* leg1;
    const char* leg2;
  };
  const Shown expected[] = {
      {EngineView::kRunningRbar, "Raw Data Indices Running Average Correlations", "Running RBAR (51 Yrs)",
       " Constant Sample RBAR"},
      {EngineView::kStabilizedComparison, "Original Vs. Running RBAR Stabilized Raw Data Indices",
       "Original RAW Chronology", "Stable RAW Chronology"},
      {EngineView::kStabilizationChoice, "RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices",
       "RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"},
      {EngineView::kChronologies, "Original & Signal Free Chronology, Iter =  1", "Original RAW Chronology",
       "Mean Adjust RAW Chron"},
      {EngineView::kRunningRbar, "Signal Free Indices Running Correlations", "Running RBAR (51 Yrs)",
       "Constant Sample RBAR"},
      {EngineView::kStabilizedComparison, "Original vs. Running RBAR Stabilized Signal Free Indices",
       "Orig Mean-Adjust RAW", "Stab Mean-Adjust RAW"},
      {EngineView::kStabilizationChoice, "RBAR Only Vs. Detrended RBAR Stabilized Sig Free Indices",
       "RBAR Stablized RAW Crn", "DETR Stablized RAW Crn"},
  };
  std::size_t at = 0;
  for (const Shown& e : expected) {
    while (at < h.views.shown.size() && h.views.shown[at].view != e.view) ++at;
    ASSERT_LT(at, h.views.shown.size()) << e.title;
    EXPECT_EQ(h.views.shown[at].title, e.title);
    EXPECT_EQ(h.views.shown[at].leg1, e.leg1) << e.title;
    EXPECT_EQ(h.views.shown[at].leg2, e.leg2) << e.title;
    ++at;
  }
}

// Series of constant measurements: every index is 1, every index series
// and every chronology is without spread (up to the rounding of the
// re-run's constant). A first run and its re-run (of ratios, whose
// spreads go to the first run's) give chronologies of 1 and files of
// indices of 1, never a division by a spread of 0.
TEST(WithoutSpread, ConstantSeriesGiveChronologiesOfOne) {
  constexpr float kRounding = 1e-5f;
  for (const MeanChoice mean : {MeanChoice::kArithmetic, MeanChoice::kBiweight}) {
    ScratchDir dir("engine_without_spread");
    EngineHarness h(smallProfile(batchProfile(), 200, 8), {"", ""});  // no final detrending, twice
    h.settings = meanLineSettings();
    h.settings.meanChoice = mean;
    h.settings.rbarWindow = 21;
    h.settings.extraSpline = 0;
    const SeriesSet set = makeSeriesSet(h.profile.limits, {{"A", 1801, std::vector<float>(60, 1.5f)},
                                                           {"B", 1811, std::vector<float>(70, 2.5f)},
                                                           {"C", 1821, std::vector<float>(80, 0.5f)}});
    for (const int retry : {0, 1}) {
      const std::string what = std::string(mean == MeanChoice::kArithmetic ? "mean" : "biweight") + " retry " +
                               std::to_string(retry);
      h.rerun.retry = retry;
      h.call(set, "flat.rwl");
      ASSERT_EQ(h.rerun.retry, 0) << what;
      for (const Chronology* c : {&h.outputs.standard, &h.outputs.signalFree, &h.outputs.stabilized}) {
        for (int col = 0; col < 2; ++col) {
          // Column 2 of the standard and signal-free chronologies: their spread.
          const float expected = col == 0 || c == &h.outputs.stabilized ? 1.0f : 0.0f;
          for (int j = 0; j < 100; ++j) {
            EXPECT_NEAR(c->values(j, col), expected, kRounding) << what << " year " << j << " column " << col;
          }
        }
      }
      for (int k = 0; k <= h.outputs.iterations; ++k) {
        for (int j = 0; j < 100; ++j) {
          EXPECT_NEAR(h.outputs.iterationChronologies(j, k), 1.0f, kRounding) << what << " iteration " << k;
        }
      }
      for (const TucsonFileSeries& s : readTucsonFile((dir.path() / "flat_SSF_RAW_Ratios.txt").string())) {
        for (const float v : s.values) EXPECT_EQ(v, 1.0f) << what << " " << s.id;
      }
    }
  }
}

// With running RBAR (no additional spline, so no question) the stabilized
// pair ends with mean 1 over the years after the low-depth lead, and the
// spread of the first run's chronology for ratios after a re-run, else the
// spreads of the final standard and signal-free chronologies. After a
// re-run the iteration chronologies take the mean and spread of iteration
// 0 as well.
TEST(FinalScale, StabilizedPairAndIterationsTakeTheirReferenceSpread) {
  struct Case {
    IndexMode mode;
    bool rerun;
  };
  const ProgramProfile profile = smallProfile(batchProfile());
  const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries("nm046.rwl"));
  const int nyrs = set.summary().count;
  for (const Case c : {Case{IndexMode::kRatios, false}, Case{IndexMode::kRatios, true},
                       Case{IndexMode::kResiduals, true}}) {
    ScratchDir dir("engine_final_scale");
    EngineHarness h(profile);
    h.settings.indexMode = c.mode;
    h.settings.extraSpline = 0;
    h.settings.tolerance = 0.001f;  // a few iterations
    h.call(set, "nm046.rwl");
    if (c.rerun) {
      h.rerun.retry = 1;
      h.call(set, "nm046.rwl");
    }
    ASSERT_EQ(h.rerun.retry, 0);
    const std::string what = std::string(c.mode == IndexMode::kRatios ? "ratios" : "residuals") +
                             (c.rerun ? " re-run" : " first run");
    const int lead6 = lowDepthLead(h.outputs.signalFree);
    const auto range = [&](std::span<const float> x) { return mnsd(x.subspan(lead6, nyrs - lead6)); };
    const MeanSd first = range(h.outputs.iterationChronologies.column(0));
    const bool firstSpread = c.mode == IndexMode::kRatios && c.rerun;
    const float targets[2] = {firstSpread ? first.sd : range(h.outputs.standard.values.column(0)).sd,
                              firstSpread ? first.sd : range(h.outputs.signalFree.values.column(0)).sd};
    for (int col = 0; col < 2; ++col) {
      const MeanSd stabilized = range(h.outputs.stabilized.values.column(col));
      EXPECT_NEAR(stabilized.mean, 1.0f, 1e-5f) << what << " column " << col;
      EXPECT_NEAR(stabilized.sd, targets[col], 1e-5f) << what << " column " << col;
    }
    if (c.rerun) {
      ASSERT_GT(h.outputs.iterations, 1) << what;
      for (int k = 1; k <= h.outputs.iterations; ++k) {
        const MeanSd iteration = range(h.outputs.iterationChronologies.column(k));
        EXPECT_NEAR(iteration.mean, first.mean, 1e-5f) << what << " iteration " << k;
        EXPECT_NEAR(iteration.sd, first.sd, 1e-5f) << what << " iteration " << k;
      }
    }
  }
}

}  // namespace
}  // namespace tolv

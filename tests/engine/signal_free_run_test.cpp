// Whole engine runs on real data (tests/data): the convergence decision,
// the re-run contract and its final scale, the stabilization dialogue,
// chronologies a dendrochronologist would accept, and the same results on
// any number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fitting/moments.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

// ca533 (Campito Mountain, 34 series over 1358 years) with the default
// settings and no running RBAR: the statistics rise at iteration 7 on the
// first run, and the re-run with constant 0.2 converges.
RunSettings withoutRbar() {
  RunSettings s;
  s.rbarWindow = 0;
  return s;
}

class Ca533 : public ::testing::Test {
 protected:
  Ca533() : dir_("engine_ca533"), profile_(smallProfile(batchProfile())),
            set_(makeSeriesSet(profile_.limits, tucsonSeries("ca533.rwl"))) {}

  // Years of depth 5 or less at the start of the span.
  static int lead6(const Chronology& c) {
    int lead = 0;
    while (c.sampleDepth[static_cast<std::size_t>(lead)] <= 5) ++lead;
    return lead;
  }

  ScratchDir dir_;
  ProgramProfile profile_;
  SeriesSet set_;
};

TEST_F(Ca533, RisingStatisticsAskForReRunsUntilConvergence) {
  EngineHarness h(profile_, std::vector<std::string>(2, ""));
  h.call(set_, "ca533.rwl");
  EXPECT_EQ(h.rerun.retry, 1);
  EXPECT_EQ(h.outputs.iterations, 6);
  EXPECT_NE(h.console.output().find("==> \n WARNING: Convergence tests are not monotonic decreasing, Iter:     7\n"),
            std::string::npos);
  EXPECT_EQ(h.views.find(EngineView::kChronologies), nullptr);  // no final stage

  // Five more rising runs (constants 0.1 to 0.5), then convergence.
  EXPECT_EQ(h.runToEnd(set_, "ca533.rwl"), 6);
  EXPECT_EQ(h.rerun.retry, 0);
  EXPECT_EQ(h.console.answersLeft(), 0u);  // the first standard stage and the last signal-free one asked
  h.report.flush();
  const std::string report = dir_.read("report.txt");
  EXPECT_NE(report.find(" WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:    13"), std::string::npos);
  EXPECT_NE(report.find(" FINAL ITERATION WITH CONVERGENCE (<0.0001 CHANGE): 10"), std::string::npos);

  // After re-runs both chronologies take the spread of the first run's
  // chronology (iteration 0) over the years after the low-depth lead, and
  // mean 1 (the signal-free one before its negative values become 0).
  const int from = lead6(h.outputs.signalFree);
  const auto stats = [&](std::span<const float> x) { return mnsd(x.subspan(from, 1358 - from)); };
  const float firstSd = stats(h.outputs.iterationChronologies.column(0)).sd;
  EXPECT_NEAR(stats(h.outputs.standard.values.column(0)).sd, firstSd, 1e-5f);
  EXPECT_NEAR(stats(h.outputs.standard.values.column(0)).mean, 1.0f, 1e-5f);
  EXPECT_NEAR(stats(h.outputs.signalFree.values.column(0)).sd, firstSd, 0.01f);
}

TEST_F(Ca533, FirstRunScaleIsTheFirstChronologyShiftedToMeanOne) {
  EngineHarness h(profile_, std::vector<std::string>(2, ""));
  h.settings.tolerance = 0.05f;  // converges at once
  h.call(set_, "ca533.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  const int from = lead6(h.outputs.signalFree);
  const std::span<const float> first = h.outputs.iterationChronologies.column(0);
  const float m = mnsd(first.subspan(from, 1358 - from)).mean;
  for (int j = 0; j < 1358; ++j) ASSERT_FLOAT_EQ(h.outputs.standard.values(j, 0), first[j] - m + 1.0f) << j;
}

TEST_F(Ca533, ConvergesWhenTheCriterionEqualsTheTolerance) {
  // The criterion of option 8 with median tests is WT MD from iteration 2.
  float criterion = 0.0f;
  {
    EngineHarness first(profile_);
    first.settings = withoutRbar();
    first.call(set_, "ca533.rwl");
    criterion = first.engine.iterationStatistics(3).md2;
  }
  struct Case {
    float tolerance;
    int iterations;
  };
  for (const Case c : {Case{criterion, 3}, Case{std::nextafter(criterion, 0.0f), 4}}) {
    EngineHarness h(profile_);
    h.settings = withoutRbar();
    h.settings.tolerance = c.tolerance;
    h.call(set_, "ca533.rwl");
    EXPECT_EQ(h.outputs.iterations, c.iterations) << c.tolerance;
  }
}

TEST_F(Ca533, GivesUpAfterTheTenthReRun) {
  EngineHarness h(profile_, {""});
  h.settings = withoutRbar();
  h.call(set_, "ca533.rwl");
  h.console.clearOutput();
  h.rerun.retry = kMaxReruns;
  h.call(set_, "ca533.rwl", 0.0f);  // the same data rise again
  EXPECT_EQ(h.rerun.retry, kRerunGaveUp);
  const std::string& console = h.console.output();
  EXPECT_NE(console.find("\n Okay, adding a constant to the data usually results in convergence\n"
                         " eventually when using flexible data-adaptive curve fits like the\n"
                         " spline or friedman smoother. but not this time. Even so, the final\n"
                         " convergence trace may be close enough to flat to be acceptable.\n\n"
                         " Hit return to continue ...\n"),
            std::string::npos);
  EXPECT_EQ(h.console.answersLeft(), 0u);
  EXPECT_NE(console.find(" Iterations ended without converging (<0.0001 change):   6"), std::string::npos);
  h.report.flush();
  const std::string report = dir_.read("report.txt");
  EXPECT_NE(report.find("\n\n ITERATIONS ENDED WITHOUT CONVERGING (<0.0001 CHANGE):   6\n"), std::string::npos);
  EXPECT_EQ(report.find("OKAY, ADDING A CONSTANT"), std::string::npos);  // the console's alone
  ASSERT_NE(h.views.find(EngineView::kChronologies), nullptr);
  EXPECT_EQ(h.views.find(EngineView::kChronologies)->title, "Robust Original & Signal Free Chronology, Iter =  6");
}

TEST_F(Ca533, SingleFileProgramWritesItsWarningsInCapitals) {
  EngineHarness h(smallProfile(singleProfile()), {""});
  h.settings = withoutRbar();
  h.call(set_, "ca533.rwl");
  h.rerun.retry = kMaxReruns;
  h.call(set_, "ca533.rwl", 0.0f);
  EXPECT_NE(h.console.output().find(" WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:     7"),
            std::string::npos);
  EXPECT_NE(h.console.output().find(" OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE"),
            std::string::npos);
  // Its biweight plots of the signal-free chronology's weights.
  EXPECT_EQ(h.views.count(EngineView::kSignalFreeBiweights), 1);
  const RecordedView* weights = h.views.find(EngineView::kSignalFreeBiweights);
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights->title, "Biweights For Signal Free Chronology");
  EXPECT_EQ(weights->leg1, "Iteration:   6  hh,med,hl,min biwgts");
  EXPECT_EQ(weights->leg2, "");
  EXPECT_EQ(weights->ncol, 4);
  EXPECT_EQ(weights->kind, 2);
}

TEST_F(Ca533, StabilizationDialogueReAsksAndTakesANewSpline) {
  // Standard stage: a wrong answer, no, a refused value, 50 years, yes.
  EngineHarness h(profile_, {"x", "n", "5", "50", ""});
  h.settings.extraSpline = 1;
  h.call(set_, "ca533.rwl");  // the standard stage runs before the iterations ask for a re-run
  const std::string& console = h.console.output();
  const std::string question = " Happy with this spline stabilization? <Y>/N     ==> ";
  EXPECT_NE(console.find(question + "\n Y or <RET> for Yes or N for No, okay?\n\n" + question), std::string::npos);
  const std::string menu =
      "\n Additional spline variance stabilization?\n"
      " No additional spline stabilization   <0>\n"
      " Age-dependent spline stabilization    1\n"
      " Smoothing spline (percent N cutoff)  <-9\n"
      " Smoothing spline (fixed Yrs cutoff)  >+9        ==> ";
  EXPECT_NE(console.find(menu + menu), std::string::npos);  // 5 brings the menu back
  EXPECT_EQ(h.settings.extraSpline, 50);
  EXPECT_EQ(h.settings.rbarWindow, 51);
  h.report.flush();
  const std::string report = dir_.read("report.txt");
  EXPECT_NE(report.find("\n DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED\n"), std::string::npos);
  EXPECT_NE(report.find("\n\n DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO:    50\n\n " + std::string(55, '*')),
            std::string::npos);
  EXPECT_NE(report.find("\n FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:   50\n"), std::string::npos);
  EXPECT_EQ(h.views.count(EngineView::kStabilizationSpline), 2);
  EXPECT_EQ(h.views.shown.back().view, EngineView::kStabilizationChoice);
  const RecordedView* rbar = h.views.find(EngineView::kRunningRbar);
  ASSERT_NE(rbar, nullptr);
  EXPECT_EQ(rbar->leg1, "Running RBAR (51 Yrs)");
  EXPECT_EQ(h.views.find(EngineView::kRunningEps)->leg1, " Running EPS (51 Yrs)");
  std::string splineLegend;
  for (const RecordedView& v : h.views.shown) {
    if (v.view == EngineView::kStabilizationSpline) splineLegend = v.leg2;
  }
  EXPECT_EQ(splineLegend, "Spline in Yrs:    50");  // the years in columns 16-20
}

TEST_F(Ca533, SlashAtTheSplineMenuStops) {
  EngineHarness h(profile_, {"n", "/"});
  h.settings.extraSpline = 1;
  EXPECT_THROW(h.call(set_, "ca533.rwl"), ProgramStop);
}

// Real data through every stage with running RBAR: the chronologies lie
// around 1, the depth is the number of series of each year, and the
// signal-free chronology is the mean of the last iteration's indices.
TEST(RealData, ChronologiesADendrochronologistWouldAccept) {
  ScratchDir dir("engine_co021");
  const ProgramProfile profile = smallProfile(batchProfile());
  const std::vector<TestSeries> series = tucsonSeries("co021.rwl");
  const SeriesSet set = makeSeriesSet(profile.limits, series);
  EngineHarness h(profile, std::vector<std::string>(8, ""));
  h.settings.meanChoice = MeanChoice::kArithmetic;
  const int calls = h.runToEnd(set, "co021.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  const int first = set.summary().first;
  const int nyrs = set.summary().last - first + 1;
  for (int j = 0; j < nyrs; ++j) {
    int depth = 0;
    for (const TestSeries& s : series) {
      const int y = first + j;
      depth += y >= s.firstYear && y < s.firstYear + static_cast<int>(s.values.size()) ? 1 : 0;
    }
    ASSERT_EQ(h.outputs.signalFree.sampleDepth[j], depth) << first + j;
  }
  // The final signal-free chronology: the year means of the last indices
  // (residuals keep their spread), brought to mean 1 over the years of
  // depth 6 and more, after re-runs to the first run's spread.
  std::vector<float> means(static_cast<std::size_t>(nyrs));
  for (int j = 0; j < nyrs; ++j) {
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < set.count; ++i) {
      const float v = h.engine.lastIndices()(j, i);
      if (v == kMissingValue) continue;
      sum += v;
      ++n;
    }
    means[static_cast<std::size_t>(j)] = static_cast<float>(sum / n);
  }
  int lead6 = 0;
  while (h.outputs.signalFree.sampleDepth[lead6] <= 5) ++lead6;
  const MeanSd ms = mnsd(std::span<const float>(means).subspan(lead6));
  const float firstSd = mnsd(h.outputs.iterationChronologies.column(0).subspan(lead6, nyrs - lead6)).sd;
  std::vector<float> expected(static_cast<std::size_t>(nyrs));
  for (int j = 0; j < nyrs; ++j) {
    expected[j] = calls == 1 ? means[j] - ms.mean + 1.0f
                             : std::max((means[j] - ms.mean) / ms.sd * firstSd + 1.0f, 0.0f);
  }
  // The signal-free stabilization centres it once more over the years
  // after the single-series lead.
  int lead1 = 0;
  while (h.outputs.signalFree.sampleDepth[lead1] == 1) ++lead1;
  const float m1 = mnsd(std::span<const float>(expected).subspan(lead1)).mean;
  const std::span<const float> ssf = h.outputs.signalFree.values.column(0);
  for (int j = 0; j < nyrs; ++j) ASSERT_NEAR(ssf[j], std::max(expected[j] - m1 + 1.0f, 0.0f), 2e-4f) << first + j;
  for (const Chronology* c : {&h.outputs.standard, &h.outputs.signalFree}) {
    const MeanSd ms = mnsd(c->values.column(0).subspan(lead6, nyrs - lead6));
    EXPECT_NEAR(ms.mean, 1.0f, 0.01f);
    EXPECT_GT(ms.sd, 0.1f);
    EXPECT_LT(ms.sd, 0.6f);
  }
  for (int c = 0; c < 2; ++c) {
    const MeanSd ms = mnsd(h.outputs.stabilized.values.column(c).subspan(lead6, nyrs - lead6));
    EXPECT_NEAR(ms.mean, 1.0f, 1e-3f);
  }
  EXPECT_TRUE(dir.exists("co021_Std_RBAR.txt"));
  EXPECT_TRUE(dir.exists("co021_SSF_RAW_Resids.txt"));
}

TEST(Threads, OneAndEightThreadsGiveTheSameResults) {
  const ProgramProfile profile = smallProfile(batchProfile());
  const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries("gp.rwl"));
  std::vector<std::string> files;
  std::vector<std::vector<float>> results;
  for (const int threads : {1, 8}) {
    ScratchDir dir("engine_threads_" + std::to_string(threads));
    EngineHarness h(profile, std::vector<std::string>(8, ""), threads);
    h.runToEnd(set, "gp.rwl");
    std::vector<float> all;
    for (const Chronology* c : {&h.outputs.standard, &h.outputs.signalFree, &h.outputs.stabilized}) {
      for (int col = 0; col < 2; ++col) {
        const auto x = c->values.column(col);
        all.insert(all.end(), x.begin(), x.end());
      }
    }
    results.push_back(all);
    h.report.flush();
    files.push_back(dir.read("report.txt") + dir.read("gp_SSF_RAW_Resids.txt") + dir.read("gp_STD_RAW_Resids.txt") +
                    h.console.output());
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace tolv

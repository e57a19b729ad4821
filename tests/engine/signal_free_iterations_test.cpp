// The signal-free iterations step by step: the signal-free series of each
// index mode, the years and depths of the convergence statistics, their
// high-pass spline and report lines, the frozen low-depth lead, the
// criterion by iteration, curve option and test, the rising test from the
// seventh iteration on, the fallback of oscillating curve codes, and the
// spread of the indices on re-runs of ratios.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fitting/convergence_stats.h"
#include "fitting/moments.h"
#include "fitting/smoothing_spline.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

// Index files hold 0.001 (of a mm or of an index): values read back are
// within half of that.
constexpr float kFileResolution = 0.0005f;

// The series of one of the engine's series files, read back.
std::vector<TucsonFileSeries> seriesFile(const ScratchDir& dir, const std::string& name) {
  return readTucsonFile((dir.path() / name).string());
}

// Three series over 1801-1850 with mean lines 2, 4 and 0.2, each
// alternating at half and one and a half times its mean: every index
// series is 0.5, 1.5, ..., and so is the chronology. The signal-free
// series of the first iteration: ratios x / 0.5 and x / 1.5, the constant
// mean of each series; residuals x - 0.5 and x - 1.5 brought back to the
// series' mean: 1.5, 2.5 (A), 2.5, 5.5 (B) and 0.6, -0.2 (C), which is
// raised by 0.2 to 0.8, 0 before its mean line 0.4 is fitted. Without the
// return to the mean the residuals stay 0.5, 1.5 (A), 1.5, 4.5 (B) and
// -0.4, -1.2 (C, raised by 1.2).
TEST(SignalFreeSeries, AreFreedOfTheChronologyAndBroughtBackToTheirMean) {
  struct Case {
    IndexMode mode;
    bool rescale;
    std::vector<std::vector<float>> data;  // two values of each series, repeated
    std::vector<float> curves;
  };
  const Case cases[] = {
      {IndexMode::kRatios, true, {{2.0f, 2.0f}, {4.0f, 4.0f}, {0.2f, 0.2f}}, {2.0f, 4.0f, 0.2f}},
      {IndexMode::kResiduals, true, {{1.5f, 2.5f}, {2.5f, 5.5f}, {0.8f, 0.0f}}, {2.0f, 4.0f, 0.4f}},
      {IndexMode::kResiduals, false, {{0.5f, 1.5f}, {1.5f, 4.5f}, {0.8f, 0.0f}}, {1.0f, 3.0f, 0.4f}},
  };
  for (const Case& c : cases) {
    ScratchDir dir("engine_signal_free_series");
    EngineHarness h(smallProfile(batchProfile(), 200, 8));
    h.settings.indexMode = c.mode;
    h.settings.rescale = c.rescale;
    h.settings.meanChoice = MeanChoice::kArithmetic;
    h.settings.curveOption = kCurveMean;
    h.settings.rbarWindow = 0;
    h.settings.tolerance = 10.0f;  // the first iteration converges
    const SeriesSet set = makeSeriesSet(h.profile.limits, {{"A", 1801, alternating(50, 1.0f, 3.0f)},
                                                           {"B", 1801, alternating(50, 2.0f, 6.0f)},
                                                           {"C", 1801, alternating(50, 0.1f, 0.3f)}});
    h.call(set, "three.rwl");
    ASSERT_EQ(h.outputs.iterations, 1);
    const std::string kind =
        std::string(c.mode == IndexMode::kRatios ? "ratios" : "residuals") + (c.rescale ? "" : " not rescaled");
    const std::vector<TucsonFileSeries> data = seriesFile(dir, "three_SSF_RAW_Data.txt");
    const std::vector<TucsonFileSeries> curves = seriesFile(dir, "three_SSF_RAW_Curves.txt");
    ASSERT_EQ(data.size(), 3u);
    ASSERT_EQ(curves.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(data[i].values.size(), 50u);
      for (std::size_t j = 0; j < 50; ++j) {
        EXPECT_NEAR(data[i].values[j], c.data[i][j % 2], kFileResolution) << kind << " series " << i << " year " << j;
        EXPECT_NEAR(curves[i].values[j], c.curves[i], kFileResolution) << kind << " series " << i << " year " << j;
      }
    }
  }
}

// A series of rings of width 0 among others: its ratio signal-free series
// has mean 0, so it stays 0 instead of being scaled by 0 / 0, and the
// files hold its zeros, its curve at the floor and its indices of 0 (no
// value that is not a number, written as asterisks).
TEST(SignalFreeSeries, OfZerosStayZero) {
  ScratchDir dir("engine_signal_free_zeros");
  EngineHarness h(smallProfile(batchProfile(), 200, 8));
  h.settings = meanLineSettings();
  const SeriesSet set = makeSeriesSet(h.profile.limits, {{"A", 1801, cycleValues(1, 50)},
                                                         {"B", 1801, cycleValues(2, 50)},
                                                         {"C", 1811, std::vector<float>(30, 0.0f)}});
  h.call(set, "zeros.rwl");
  const std::vector<float> expected[] = {std::vector<float>(30, 0.0f), std::vector<float>(30, kCurveFloor),
                                         std::vector<float>(30, 0.0f)};
  const char* files[] = {"zeros_SSF_RAW_Data.txt", "zeros_SSF_RAW_Curves.txt", "zeros_SSF_RAW_Ratios.txt"};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(dir.read(files[f]).find('*'), std::string::npos) << files[f];
    const std::vector<TucsonFileSeries> series = seriesFile(dir, files[f]);
    ASSERT_EQ(series.size(), 3u) << files[f];
    EXPECT_EQ(series[2].values, expected[f]) << files[f];
  }
  for (int j = 0; j < 50; ++j) EXPECT_TRUE(std::isfinite(h.outputs.signalFree.values(j, 0))) << j;
}

class Ca533Iterations : public ::testing::Test {
 protected:
  Ca533Iterations() : dir_("engine_iterations_ca533"), profile_(smallProfile(batchProfile())),
            set_(makeSeriesSet(profile_.limits, tucsonSeries("ca533.rwl"))) {}

  ScratchDir dir_;
  ProgramProfile profile_;
  SeriesSet set_;
};

// With the default median tests and the age-dependent spline the
// criterion (WT MD) rises from iteration 4 to 5, but only a rise from the
// seventh iteration on asks for a re-run.
TEST_F(Ca533Iterations, RisesBeforeTheSeventhIterationAreNoTest) {
  EngineHarness h(profile_);
  h.settings.rbarWindow = 0;
  h.call(set_, "ca533.rwl");
  ASSERT_GT(h.engine.iterationStatistics(5).md2, h.engine.iterationStatistics(4).md2);
  EXPECT_GT(h.engine.iterationStatistics(7).md2, h.engine.iterationStatistics(6).md2);
  EXPECT_EQ(h.rerun.retry, 1);
  EXPECT_EQ(h.outputs.iterations, 6);
}

// The report gets the statistics' heading and one line per iteration:
// the four statistics to 8 decimals, each marked "*" when it is the lowest
// of the call so far (ca533's WT MD is not in iterations 5 to 7).
TEST_F(Ca533Iterations, ReportHasOneLinePerIterationWithTheNewMinimaMarked) {
  EngineHarness h(profile_);
  h.settings.rbarWindow = 0;
  h.call(set_, "ca533.rwl");
  ASSERT_EQ(h.outputs.iterations, 6);  // and the rising seventh
  std::string expected = "\n" + std::string(36, ' ') + "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |\n" +
                         std::string(36, ' ') + "UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD\n";
  float lowest[4] = {9999.0f, 9999.0f, 9999.0f, 9999.0f};
  for (int k = 1; k <= 7; ++k) {
    const ConvergenceStats st = h.engine.iterationStatistics(k);
    const float values[4] = {st.mn1, st.md1, st.mn2, st.md2};
    expected += fmt::format(" Iter {:3d}  Convergence Criteria: ", k);
    for (int c = 0; c < 4; ++c) {
      expected += fmt::format("{:{}.8f}", values[c], c == 0 ? 13 : 14) + (values[c] < lowest[c] ? "*" : " ");
      lowest[c] = std::min(lowest[c], values[c]);
    }
    expected += "\n";
  }
  EXPECT_GT(h.engine.iterationStatistics(5).md2, h.engine.iterationStatistics(4).md2);
  h.report.flush();
  EXPECT_NE(dir_.read("report.txt").find(expected), std::string::npos) << expected;
}

// The statistics of the first iteration, without the high-pass spline and
// the re-centring, are those of |iteration 0 - iteration 1|: over every
// year with the depth of every year, or with the tweaks over the years
// after the low-depth lead with their own depths.
TEST_F(Ca533Iterations, StatisticsCoverTheYearsAfterTheLowDepthLeadWithTheTweaks) {
  for (const bool tweaks : {false, true}) {
    EngineHarness h(profile_);
    h.settings.rbarWindow = 0;
    h.settings.highPass = false;
    h.settings.recentre = false;
    h.settings.tweaks = tweaks;
    h.call(set_, "ca533.rwl");
    const int nyrs = set_.summary().count;
    const int lead6 = lowDepthLead(h.outputs.signalFree);
    ASSERT_GT(lead6, 0);
    const int from = tweaks ? lead6 : 0;
    const YearMatrix& itercrn = h.outputs.iterationChronologies;
    std::vector<float> change;
    for (int j = from; j < nyrs; ++j) change.push_back(std::fabs(itercrn(j, 0) - itercrn(j, 1)));
    std::vector<float> work(change.size());
    const std::span<const int> depth = std::span<const int>(h.outputs.signalFree.sampleDepth).subspan(from);
    const ConvergenceStats expected = sftest(change, work, depth);
    const ConvergenceStats got = h.engine.iterationStatistics(1);
    EXPECT_EQ(got.mn1, expected.mn1) << "tweaks " << tweaks;
    EXPECT_EQ(got.md1, expected.md1) << "tweaks " << tweaks;
    EXPECT_EQ(got.mn2, expected.mn2) << "tweaks " << tweaks;
    EXPECT_EQ(got.md2, expected.md2) << "tweaks " << tweaks;
  }
}

// The criterion tested against the tolerance: UW MN in the first
// iteration; from the second on the unweighted statistic for the raw data
// average, the negative exponentials and the mean line, the depth-weighted
// one for the other curves, the median with the median test and the mean
// without. A tolerance of exactly the criterion converges in that
// iteration, one just below it does not (nm046's four statistics differ in
// both iterations, and the first iteration's UW MN lies above them all in
// the second).
TEST(ConvergenceCriterion, FollowsTheIterationTheEntryOptionAndTheTest) {
  struct Case {
    CurveOption option;
    bool medianTest;
    float ConvergenceStats::*criterion;  // from the second iteration on
  };
  const Case cases[] = {
      {kCurveRawData, true, &ConvergenceStats::md1},    {kCurveNegExp, true, &ConvergenceStats::md1},
      {kCurveNegExpNonRising, false, &ConvergenceStats::mn1}, {kCurveMean, true, &ConvergenceStats::md1},
      {kCurveLine, false, &ConvergenceStats::mn2},      {kCurveLine, true, &ConvergenceStats::md2},
      {kCurveAgeDependentSpline, false, &ConvergenceStats::mn2},
  };
  const ProgramProfile profile = smallProfile(batchProfile());
  const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries("nm046.rwl"));
  for (const Case& c : cases) {
    ScratchDir dir("engine_convergence_criterion");
    const auto run = [&](float tolerance) {
      auto h = std::make_unique<EngineHarness>(profile);
      h->settings.rbarWindow = 0;
      h->settings.curveOption = c.option;
      h->settings.medianTest = c.medianTest;
      h->settings.tolerance = tolerance;
      h->call(set, "nm046.rwl");
      return h;
    };
    const auto free = run(-1.0f);
    ASSERT_GE(free->outputs.iterations, 2);
    const float criteria[2] = {free->engine.iterationStatistics(1).mn1,
                               free->engine.iterationStatistics(2).*c.criterion};
    for (int k = 1; k <= 2; ++k) {
      const std::string what = "option " + std::to_string(c.option) + (c.medianTest ? " medians" : " means") +
                               " iteration " + std::to_string(k);
      const float criterion = criteria[k - 1];
      EXPECT_EQ(run(criterion)->outputs.iterations, k) << what;
      EXPECT_GT(run(std::nextafter(criterion, 0.0f))->outputs.iterations, k) << what;
    }
  }
}

// The high-pass step: an age-dependent spline of the first iteration's
// change, whose wavelength in each row is the whole part of the mean
// segment length of the row's centre year, is taken out of the change
// before its statistics.
TEST_F(Ca533Iterations, HighPassTakesASplineOfTheMeanSegmentLengthOutOfTheChange) {
  EngineHarness h(profile_);
  h.settings.rbarWindow = 0;
  h.settings.recentre = false;
  h.settings.tweaks = false;
  h.call(set_, "ca533.rwl");
  const int nyrs = set_.summary().count;
  const int first = set_.summary().first;
  std::vector<int> wavelengths(static_cast<std::size_t>(nyrs));
  for (int j = 0; j + 2 < nyrs; ++j) {
    const int year = first + j + 1;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < set_.count; ++i) {
      if (year < set_.years[i].first || year > set_.years[i].last) continue;
      sum += set_.years[i].last - set_.years[i].first + 1;
      ++count;
    }
    wavelengths[static_cast<std::size_t>(j)] = static_cast<int>(sum / count);
  }
  const YearMatrix& itercrn = h.outputs.iterationChronologies;
  std::vector<float> change(static_cast<std::size_t>(nyrs));
  for (int j = 0; j < nyrs; ++j) change[static_cast<std::size_t>(j)] = itercrn(j, 0) - itercrn(j, 1);
  std::vector<float> smooth(static_cast<std::size_t>(nyrs));
  ScriptedConsole console;
  SmoothingSpline splines(profile_, console);
  ASSERT_EQ(splines.spline2(change, smooth, wavelengths), SplineStatus::kSmoothed);
  for (int j = 0; j < nyrs; ++j) {
    const std::size_t at = static_cast<std::size_t>(j);
    change[at] = std::fabs(change[at] - smooth[at]);
  }
  std::vector<float> work(change.size());
  const ConvergenceStats expected = sftest(change, work, h.outputs.signalFree.sampleDepth);
  const ConvergenceStats got = h.engine.iterationStatistics(1);
  EXPECT_EQ(got.mn1, expected.mn1);
  EXPECT_EQ(got.md1, expected.md1);
  EXPECT_EQ(got.mn2, expected.mn2);
  EXPECT_EQ(got.md2, expected.md2);
}

// With the re-centring, the years of the low-depth lead keep the values of
// the first iteration from the second iteration on; without it, and in the
// first iteration, they move with the rest of the chronology.
TEST_F(Ca533Iterations, TheLowDepthLeadIsFrozenFromTheSecondIterationWithTheReCentring) {
  for (const bool recentre : {true, false}) {
    EngineHarness h(profile_);
    h.settings.rbarWindow = 0;
    h.settings.recentre = recentre;
    h.call(set_, "ca533.rwl");
    ASSERT_GE(h.outputs.iterations, 3) << "recentre " << recentre;
    const int lead6 = lowDepthLead(h.outputs.signalFree);
    ASSERT_GT(lead6, 0);
    const YearMatrix& itercrn = h.outputs.iterationChronologies;
    for (int k = 1; k <= h.outputs.iterations; ++k) {
      int moved = 0;
      for (int j = 0; j < lead6; ++j) moved += itercrn(j, k) != itercrn(j, k - 1) ? 1 : 0;
      const bool frozen = recentre && k >= 2;
      if (frozen) {
        EXPECT_EQ(moved, 0) << "recentre " << recentre << " iteration " << k;
      } else {
        EXPECT_GT(moved, lead6 / 2) << "recentre " << recentre << " iteration " << k;
      }
    }
  }
}

// From the fifth iteration on a series whose curve code changed from the
// previous iteration falls back (a spline of 66 % of its length after the
// negative exponential, the mean line after the others) and keeps falling
// back. Up to the fourth iteration the run is the one with the codes kept,
// so in the fifth a series falls back exactly where the kept run's code
// changed.
TEST(CurveCodes, OscillatingCodesFallBackFromTheFifthIterationAndStay) {
  struct Case {
    const char* file;
    CurveOption option;
    CurveOption fallback;
  };
  const ProgramProfile profile = smallProfile(batchProfile());
  for (const Case c : {Case{"ca533.rwl", kCurveNegExp, -66}, Case{"co021.rwl", kCurveNegExp, -66},
                       Case{"co021.rwl", kCurveNegExpNonRising, kCurveMean}}) {
    ScratchDir dir("engine_curve_codes");
    const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries(c.file));
    const auto run = [&](bool keepCode) {
      auto h = std::make_unique<EngineHarness>(profile);
      h->settings.rbarWindow = 0;
      h->settings.curveOption = c.option;
      h->settings.keepCode = keepCode;
      h->settings.tolerance = 1e-9f;  // no convergence: the statistics rise at last
      h->call(set, c.file);
      return h;
    };
    const auto kept = run(true);
    const auto fallback = run(false);
    const std::string what = std::string(c.file) + " option " + std::to_string(c.option);
    ASSERT_GE(kept->outputs.iterations, 5) << what;
    ASSERT_GE(fallback->outputs.iterations, 5) << what;
    int fellBack = 0;
    for (int i = 0; i < set.count; ++i) {
      for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(fallback->engine.curveCode(i, k), kept->engine.curveCode(i, k)) << what << " series " << i;
      }
      const bool changed = kept->engine.curveCode(i, 5) != kept->engine.curveCode(i, 4);
      EXPECT_EQ(fallback->engine.curveCode(i, 5), changed ? c.fallback : kept->engine.curveCode(i, 5))
          << what << " series " << i;
      fellBack += changed ? 1 : 0;
      for (int k = 6; k <= fallback->outputs.iterations; ++k) {
        if (fallback->engine.curveCode(i, k - 1) == c.fallback) {
          EXPECT_EQ(fallback->engine.curveCode(i, k), c.fallback) << what << " series " << i << " iteration " << k;
        }
      }
    }
    EXPECT_GT(fellBack, 0) << what;
  }
}

// On a re-run of ratios every series' signal-free indices take the spread
// of its first-run indices; on the first run, and for residuals, the
// spread rescaling leaves them as they are.
TEST(IndexSpread, RatioReRunsTakeEachSeriesFirstRunSpread) {
  struct Case {
    IndexMode mode;
    bool rerun;
    bool toFirstSpread;
  };
  const ProgramProfile profile = smallProfile(batchProfile());
  const SeriesSet set = makeSeriesSet(profile.limits, tucsonSeries("gp.rwl"));
  const int firstYear = set.summary().first;
  for (const Case c : {Case{IndexMode::kRatios, false, false}, Case{IndexMode::kRatios, true, true},
                       Case{IndexMode::kResiduals, true, false}}) {
    ScratchDir dir("engine_index_spread");
    EngineHarness h(profile);
    h.settings.rbarWindow = 0;
    h.settings.indexMode = c.mode;
    h.call(set, "gp.rwl");
    if (c.rerun) {
      h.rerun.retry = 1;
      h.call(set, "gp.rwl");
    }
    const std::string kind = c.mode == IndexMode::kRatios ? "Ratios" : "Resids";
    const std::vector<TucsonFileSeries> first = seriesFile(dir, "gp_STD_RAW_" + kind + ".txt");
    const std::vector<TucsonFileSeries> last = seriesFile(dir, "gp_SSF_RAW_" + kind + ".txt");
    ASSERT_EQ(last.size(), static_cast<std::size_t>(set.count));
    int moved = 0;
    for (int i = 0; i < set.count; ++i) {
      const std::vector<float>& shown = last[static_cast<std::size_t>(i)].values;
      const std::size_t n = shown.size();
      // The last iteration's indices before their spread rescaling.
      const std::span<const float> before =
          h.engine.lastIndices().column(i).subspan(static_cast<std::size_t>(set.years[i].first - firstYear), n);
      const float target = c.toFirstSpread ? mnsd(first[static_cast<std::size_t>(i)].values).sd : mnsd(before).sd;
      EXPECT_NEAR(mnsd(shown).sd, target, 2e-4f) << kind << " rerun " << c.rerun << " series " << i;
      EXPECT_NEAR(mnsd(shown).mean, mnsd(before).mean, 2e-4f) << kind << " rerun " << c.rerun << " series " << i;
      moved += std::fabs(mnsd(before).sd - target) > 2e-3f ? 1 : 0;
    }
    if (c.toFirstSpread) {
      EXPECT_GT(moved, set.count / 2);
    }
  }
}

}  // namespace
}  // namespace tolv

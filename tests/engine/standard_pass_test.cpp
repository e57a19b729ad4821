// The standard pass and the first iteration on data small enough to
// follow by hand: mean-line curves, arithmetic means, no running RBAR.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/series_output_files.h"
#include "fitting/moments.h"
#include "engine_run.h"
#include "series/tucson.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

// One series' line group, as the files hold it.
std::string seriesLines(const TestSeries& s, std::string_view tag) {
  LineBuffer out;
  trrw(out, TucsonLayout::kRingWidths,
       TucsonSeriesOut{.id = s.id, .firstYear = s.firstYear, .values = s.values, .tag = tag});
  return out.text;
}

// The three title lines and the line groups of the series, as the files hold them.
std::string seriesFile(const SeriesSet& set, const std::vector<TestSeries>& series, std::string_view tag) {
  LineBuffer out;
  for (const std::string& t : set.titles) out.writeLine(t);
  for (const TestSeries& s : series) out.text += seriesLines(s, tag);
  return out.text;
}

// Two series, 1801-1850 (1, 3, 1, ...) and 1821-1900 (2, 6, 2, ...): their
// mean lines are 2 and 4, both index series alternate 0.5 and 1.5 in step,
// so the chronology is 0.5, 1.5, ... with mean 1; depth 1 in 1801-1820
// and 1851-1900 (lead1 = 20). The signal-free series of the overlap are
// the constants 2 and 4, the curves stay, and the first iteration changes
// nothing: converged.
class TwoSeries : public ::testing::Test {
 protected:
  TwoSeries() : dir_("engine_two_series"), h_(smallProfile(batchProfile(), 200, 8)) {
    series_ = {{"A", 1801, alternating(50, 1.0f, 3.0f)}, {"B", 1821, alternating(80, 2.0f, 6.0f)}};
    set_ = makeSeriesSet(h_.profile.limits, series_);
    h_.settings = meanLineSettings();
  }

  ScratchDir dir_;
  EngineHarness h_;
  std::vector<TestSeries> series_;
  SeriesSet set_;
};

TEST_F(TwoSeries, WritesTheFirstPassFilesAndTheStandardChronology) {
  h_.call(set_, "two.rwl");
  EXPECT_EQ(h_.rerun.retry, 0);
  EXPECT_EQ(h_.outputs.iterations, 1);

  const std::vector<TestSeries> curves = {{"A", 1801, std::vector<float>(50, 2.0f)},
                                          {"B", 1821, std::vector<float>(80, 4.0f)}};
  const std::vector<TestSeries> indices = {{"A", 1801, alternating(50, 0.5f, 1.5f)},
                                           {"B", 1821, alternating(80, 0.5f, 1.5f)}};
  EXPECT_EQ(dir_.read("two_STD_RAW_Data.txt"), seriesFile(set_, series_, "stdraw"));
  EXPECT_EQ(dir_.read("two_STD_RAW_Curves.txt"), seriesFile(set_, curves, "stdcrv"));
  EXPECT_EQ(dir_.read("two_STD_RAW_Ratios.txt"), seriesFile(set_, indices, "stdind"));
  // The signal-free measurements: the single-series years as measured,
  // the overlap divided by the chronology.
  std::vector<TestSeries> signalFree = series_;
  for (int j = 20; j < 50; ++j) signalFree[0].values[static_cast<std::size_t>(j)] = 2.0f;
  for (int j = 0; j < 30; ++j) signalFree[1].values[static_cast<std::size_t>(j)] = 4.0f;
  EXPECT_EQ(dir_.read("two_SSF_RAW_Data.txt"), seriesFile(set_, signalFree, "ssfraw"));
  EXPECT_EQ(dir_.read("two_SSF_RAW_Ratios.txt"), seriesFile(set_, indices, "ssfind"));

  for (int j = 0; j < 100; ++j) {
    const int depth = j < 20 || j >= 50 ? 1 : 2;
    const float expected = j % 2 == 0 ? 0.5f : 1.5f;
    EXPECT_EQ(h_.outputs.standardCopy.sampleDepth[j], depth) << j;
    EXPECT_EQ(h_.outputs.signalFree.sampleDepth[j], depth) << j;
    EXPECT_FLOAT_EQ(h_.outputs.standardCopy.values(j, 0), expected) << j;
    EXPECT_FLOAT_EQ(h_.outputs.standard.values(j, 0), expected) << j;
    EXPECT_FLOAT_EQ(h_.outputs.signalFree.values(j, 0), expected) << j;
  }
  const RecordedView* chronology = h_.views.find(EngineView::kStandardChronology);
  ASSERT_NE(chronology, nullptr);
  EXPECT_EQ(chronology->title, "Original Non-Variance Stabilized Standard Indices");
  EXPECT_EQ(chronology->first, 1801);
  EXPECT_FLOAT_EQ(chronology->y1[1], 1.5f);
  const RecordedView* setUp = h_.views.find(EngineView::kSegmentLengthAndAge);
  ASSERT_NE(setUp, nullptr);
  // Mean segment length and tree age of 1830: series of 50 and 80 rings,
  // at their 30th and 10th rings.
  EXPECT_FLOAT_EQ(setUp->y1[29], 65.0f);
  EXPECT_FLOAT_EQ(setUp->y2[29], 20.0f);
  h_.report.flush();
  EXPECT_NE(dir_.read("report.txt").find("FINAL ITERATION WITH CONVERGENCE (<0.0001 CHANGE):  1"), std::string::npos);
}

// The series files are written behind the engine; one that cannot be
// written stops the run all the same, naming it, and the engine is ready
// for the next call.
TEST_F(TwoSeries, ASeriesFileThatCannotBeWrittenStopsTheRunNamingIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* file : {"two_STD_RAW_Curves.txt", "two_SSF_RAW_Ratios.txt"}) {
    std::filesystem::create_symlink("/dev/full", dir_.path() / file);
    try {
      h_.call(set_, "two.rwl");
      FAIL() << "no stop writing " << file;
    } catch (const FileWriteError& stop) {
      EXPECT_EQ(stop.status(), kFileWriteErrorStatus);
      EXPECT_NE(stop.message().find(file), std::string::npos) << stop.message();
    }
    std::filesystem::remove(dir_.path() / file);
  }
  h_.call(set_, "two.rwl");
  EXPECT_EQ(dir_.read("two_STD_RAW_Data.txt"), seriesFile(set_, series_, "stdraw"));
}

TEST_F(TwoSeries, ReRunKeepsTheFirstRunsCopyAndSkipsItsFilesAndPlots) {
  h_.call(set_, "two.rwl");
  const float copied = h_.outputs.standardCopy.values(0, 0);
  std::filesystem::remove(dir_.path() / "two_STD_RAW_Data.txt");
  h_.views.shown.clear();
  h_.rerun.retry = 1;
  h_.call(set_, "two.rwl");
  EXPECT_FALSE(dir_.exists("two_STD_RAW_Data.txt"));
  EXPECT_EQ(h_.views.find(EngineView::kSegmentLengthAndAge), nullptr);
  EXPECT_EQ(h_.views.find(EngineView::kStandardChronology), nullptr);
  EXPECT_EQ(h_.outputs.standardCopy.values(0, 0), copied);
  // The re-run's measurements carry 0.1, its files do not.
  EXPECT_EQ(dir_.read("two_SSF_RAW_Curves.txt").find("  2100"), std::string::npos);
}

TEST_F(TwoSeries, RawDataOptionWritesNoFirstIndexFileAndComesBackAsTheMeanLine) {
  h_.settings.curveOption = kCurveRawData;
  h_.call(set_, "two.rwl");
  EXPECT_EQ(h_.settings.curveOption, kCurveMean);
  EXPECT_FALSE(dir_.exists("two_STD_RAW_Ratios.txt"));
  EXPECT_TRUE(dir_.exists("two_SSF_RAW_Ratios.txt"));
  const std::vector<TestSeries> curves = {{"A", 1801, std::vector<float>(50, 2.0f)},
                                          {"B", 1821, std::vector<float>(80, 4.0f)}};
  EXPECT_EQ(dir_.read("two_STD_RAW_Curves.txt"), seriesFile(set_, curves, "stdcrv"));
  // The raw chronology: 1, 3, ... in 1801-1820; 1.5, 4.5 in the overlap;
  // 2, 6 after; less its mean (2.5 + 0.25 ... ) plus 1.
  EXPECT_FLOAT_EQ(h_.outputs.standardCopy.values(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(h_.outputs.standardCopy.values(20, 0), 1.5f);
  EXPECT_FLOAT_EQ(h_.outputs.standardCopy.values(51, 0), 6.0f);
  const RecordedView* chronology = h_.views.find(EngineView::kStandardChronology);
  ASSERT_NE(chronology, nullptr);
  EXPECT_EQ(chronology->title, "Original Non-Variance Stabilized Raw Data Indices");
  const RecordedView* final = h_.views.find(EngineView::kChronologies);
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->leg1, "Original RAW Chronology");
  EXPECT_EQ(final->leg2, "Mean Adjust RAW Chron");
}

TEST_F(TwoSeries, RunsTheHundredIterationsWhenNothingConvergesOrRises) {
  h_.settings.tolerance = -1.0f;  // a change of 0 is not within it
  h_.call(set_, "two.rwl");
  EXPECT_EQ(h_.rerun.retry, 0);
  EXPECT_EQ(h_.outputs.iterations, kMaxIterations);
  EXPECT_NE(h_.console.output().find(" Maximum iterations used without converging (<******"
                                     " change): 100"),
            std::string::npos);
  h_.report.flush();
  const std::string report = dir_.read("report.txt");
  EXPECT_NE(report.find(" MAXIMUM ITERATIONS USED WITHOUT CONVERGING"), std::string::npos);
  EXPECT_NE(report.find(" RESIDUALS INSTEAD WITH THE SAME CURVEFIT OPTION THAT DID NOT CONVERGE. OFTEN WORKS."),
            std::string::npos);
  EXPECT_NE(report.find(" Iter 100  Convergence Criteria:"), std::string::npos);
  const RecordedView* differences = h_.views.find(EngineView::kIterationDifferences);
  ASSERT_NE(differences, nullptr);
  EXPECT_EQ(differences->ncol, 100);
  EXPECT_EQ(h_.views.find(EngineView::kIterationSplines)->ncol, 101);
}

// A request for other regional-curve options came before this call: the
// set-up plot is not shown again, though the call is a first run.
TEST_F(TwoSeries, ACallAfterARequestSkipsTheSetUpPlot) {
  h_.rerun.askRcs = true;
  h_.call(set_, "two.rwl");
  EXPECT_EQ(h_.views.find(EngineView::kSegmentLengthAndAge), nullptr);
  EXPECT_NE(h_.views.find(EngineView::kStandardChronology), nullptr);
  EXPECT_TRUE(dir_.exists("two_STD_RAW_Data.txt"));
}

TEST_F(TwoSeries, WithoutRunningRbarTheStabilizedPairIsLeftAsPassed) {
  const int span = set_.summary().count;
  h_.outputs.stabilized.fitYears(span);
  for (int c = 0; c < 2; ++c) {
    for (int j = 0; j < span; ++j) h_.outputs.stabilized.values(j, c) = 7.0f + static_cast<float>(c);
  }
  h_.call(set_, "two.rwl");
  ASSERT_EQ(h_.outputs.stabilized.values.rows(), span);
  for (int c = 0; c < 2; ++c) {
    for (int j = 0; j < span; ++j) ASSERT_EQ(h_.outputs.stabilized.values(j, c), 7.0f + static_cast<float>(c)) << j;
  }
  EXPECT_FALSE(dir_.exists("two_Std_RBAR.txt"));
}

// Per-series curves below the floor of 0.02 are raised to it before the
// indices are formed, and the curves file holds the raised curve.
TEST_F(TwoSeries, CurvesBelowTheFloorAreRaisedToIt) {
  series_[0].values = alternating(50, 0.005f, 0.015f);  // its mean line: 0.01
  set_ = makeSeriesSet(h_.profile.limits, series_);
  h_.call(set_, "two.rwl");
  const std::vector<TestSeries> curves = {{"A", 1801, std::vector<float>(50, 0.02f)},
                                          {"B", 1821, std::vector<float>(80, 4.0f)}};
  const std::vector<TestSeries> indices = {{"A", 1801, alternating(50, 0.25f, 0.75f)},
                                           {"B", 1821, alternating(80, 0.5f, 1.5f)}};
  EXPECT_EQ(dir_.read("two_STD_RAW_Curves.txt"), seriesFile(set_, curves, "stdcrv"));
  EXPECT_EQ(dir_.read("two_STD_RAW_Ratios.txt"), seriesFile(set_, indices, "stdind"));
}

// The series that starts the data set under a single-series lead of 20
// years keeps its lead as measured; its years after the lead are brought
// back to their own mean (3), not to the mean of the whole series (2.2).
TEST_F(TwoSeries, TheSeriesStartingTheLeadIsRescaledOverItsYearsAfterIt) {
  series_[0].values.assign(20, 1.0f);
  series_[0].values.resize(50, 3.0f);
  series_[1].values.assign(80, 2.0f);
  set_ = makeSeriesSet(h_.profile.limits, series_);
  h_.call(set_, "two.rwl");
  EXPECT_NE(dir_.read("two_SSF_RAW_Data.txt").find(seriesLines(series_[0], "ssfraw")), std::string::npos);
}

// The years of low sample depth left out of the final scale: those of
// depth 5 or less, unless no year reaches depth 6 or fewer than 20 years
// would remain; then those of depth 1. The final standard chronology has
// mean 1 over the years after that lead.
TEST(LowDepthLead, FallsBackToTheSingleSeriesLead) {
  struct Case {
    const char* name;
    int sixthStart;  // first year index of a sixth series; 0: none
    int lead;        // the lead the final scale leaves out
  };
  // One series over years 0-99, four more from year 5 (lead1 = 5).
  const Case cases[] = {{"no year of depth 6", 0, 5},
                        {"15 years of depth 6", 85, 5},
                        {"25 years of depth 6", 75, 75}};
  for (const Case& c : cases) {
    ScratchDir dir("engine_low_depth");
    EngineHarness h(smallProfile(batchProfile(), 200, 8));
    h.settings = meanLineSettings();
    h.settings.tolerance = 1.0f;
    std::vector<TestSeries> series = {{"A", 1701, cycleValues(1u, 100)}};
    for (int i = 1; i < 5; ++i) series.push_back({"S" + std::to_string(i), 1706, cycleValues(10u * i, 95, 5)});
    if (c.sixthStart > 0) {
      series.push_back({"F", 1701 + c.sixthStart, cycleValues(99u, 100 - c.sixthStart, c.sixthStart)});
    }
    h.call(makeSeriesSet(h.profile.limits, series), "depth.rwl");
    ASSERT_EQ(h.rerun.retry, 0) << c.name;
    const std::span<const float> stdcrn = h.outputs.standard.values.column(0);
    EXPECT_NEAR(mnsd(stdcrn.subspan(c.lead, 100 - c.lead)).mean, 1.0f, 1e-5f) << c.name;
    // The first run's chronology was centred over the years after lead1.
    const std::span<const float> first = h.outputs.iterationChronologies.column(0);
    EXPECT_NEAR(mnsd(first.subspan(5, 95)).mean, 1.0f, 1e-5f) << c.name;
    if (c.lead != 5) {
      EXPECT_GT(std::fabs(stdcrn[0] - first[0]), 1e-3f) << c.name;
    }
  }
}

// A running-RBAR window over two series: no window has the three pairs an
// RBAR needs, so running RBAR leaves the chronology unadjusted, and the
// stabilized pair is that chronology, centred, never a division by an
// unset value.
TEST_F(TwoSeries, StabilizesWithoutAnyRunningRbarResult) {
  h_.settings.rbarWindow = 51;
  h_.settings.extraSpline = 0;
  h_.console.addAnswer("");
  h_.call(set_, "two.rwl");
  EXPECT_TRUE(dir_.exists("two_Std_RBAR.txt"));
  EXPECT_TRUE(dir_.exists("two_Ssf_RBAR.txt"));
  for (int j = 0; j < 100; ++j) {
    for (int c = 0; c < 2; ++c) {
      const float v = h_.outputs.stabilized.values(j, c);
      EXPECT_TRUE(std::isfinite(v)) << j;
      EXPECT_NEAR(v, j % 2 == 0 ? 0.5f : 1.5f, 1e-5f) << j << " column " << c;
    }
  }
  // Option 6 reaches the final detrending question; the empty answer is no.
  EXPECT_NE(h_.console.output().find(" Final RCS chronology detrending? Y/<N>"), std::string::npos);
}

// A series that starts the data set and lies wholly inside its single-
// series lead (1801-1810; the next series starts in 1811, the third in
// 1850, lead1 = 49) is rescaled over its own values; it was rescaled over
// years it does not have.
TEST(SingleSeriesLead, SeriesWhollyInsideTheLeadIsRescaledOverItsOwnValues) {
  ScratchDir dir("engine_lead");
  EngineHarness h(smallProfile(batchProfile(), 200, 8));
  h.settings = meanLineSettings();
  const std::vector<TestSeries> series = {{"A", 1801, alternating(10, 1.0f, 3.0f)},
                                          {"B", 1811, alternating(90, 2.0f, 4.0f)},
                                          {"C", 1850, alternating(51, 1.0f, 2.0f)}};
  const SeriesSet set = makeSeriesSet(h.profile.limits, series);
  h.call(set, "lead.rwl");
  // A's years have depth 1: its signal-free values are its measurements.
  EXPECT_NE(dir.read("lead_SSF_RAW_Data.txt").find(seriesLines(series[0], "ssfraw")), std::string::npos);
}

// Spans in which every year has depth 1 (one series; series that do not
// overlap): there are no years after the single-series lead, so the
// chronologies are centred over the whole span. Each comes back as the
// series' own ratios to their mean lines, around 1; the means over no
// years shifted them to around 2 and 3.
TEST(SingleSeriesYearsOnly, ChronologiesAreCentredOverTheWholeSpan) {
  struct Case {
    const char* name;
    std::vector<TestSeries> series;
    int rbarWindow;
  };
  std::vector<float> a, b;
  for (int j = 0; j < 60; ++j) {
    a.push_back(1.0f + 0.5f * std::sin(0.7f * static_cast<float>(j)));
    b.push_back(2.0f + 0.5f * std::cos(0.3f * static_cast<float>(j)));
  }
  const Case cases[] = {{"one series", {{"A", 1801, a}}, 0},
                        {"series that do not overlap", {{"A", 1801, a}, {"B", 1861, b}}, 0},
                        {"with running RBAR", {{"A", 1801, a}, {"B", 1861, b}}, 25}};
  for (const Case& c : cases) {
    ScratchDir dir("engine_depth_one");
    EngineHarness h(smallProfile(batchProfile(), 200, 8), std::vector<std::string>(4, ""));
    h.settings = meanLineSettings();
    h.settings.rbarWindow = c.rbarWindow;
    const SeriesSet set = makeSeriesSet(h.profile.limits, c.series);
    h.call(set, "one.rwl");
    ASSERT_EQ(h.rerun.retry, 0) << c.name;
    int year = 0;
    float worst = 0.0f;
    for (const TestSeries& s : c.series) {
      const float mean = mnsd(s.values).mean;
      for (const float x : s.values) {
        for (const Chronology* crn : {&h.outputs.standard, &h.outputs.signalFree}) {
          worst = std::max(worst, std::fabs(crn->values(year, 0) - x / mean));
        }
        ++year;
      }
    }
    EXPECT_LT(worst, 1e-5f) << c.name;
    if (c.rbarWindow != 0) {
      // The stabilized pair: mean 1 and the spread of its chronology.
      const std::size_t n = static_cast<std::size_t>(year);
      const Chronology* crns[] = {&h.outputs.standard, &h.outputs.signalFree};
      for (int col = 0; col < 2; ++col) {
        const MeanSd stb = mnsd(h.outputs.stabilized.values.column(col).first(n));
        EXPECT_NEAR(stb.mean, 1.0f, 1e-4f) << c.name << " column " << col;
        EXPECT_NEAR(stb.sd, mnsd(crns[col]->values.column(0).first(n)).sd, 1e-4f) << c.name << " column " << col;
      }
    }
  }
}

TEST(SeriesFileNames, PowerTransformedResidualsAreNamedPtr) {
  struct Case {
    IndexMode mode;
    bool powered;
    SeriesPass pass;
    SeriesFile file;
    const char* suffix;
  };
  const Case cases[] = {
      {IndexMode::kRatios, false, SeriesPass::kStandard, SeriesFile::kData, "_STD_RAW_Data.txt"},
      {IndexMode::kRatios, true, SeriesPass::kStandard, SeriesFile::kIndices, "_STD_RAW_Ratios.txt"},
      {IndexMode::kResiduals, false, SeriesPass::kSignalFree, SeriesFile::kIndices, "_SSF_RAW_Resids.txt"},
      {IndexMode::kResiduals, true, SeriesPass::kStandard, SeriesFile::kIndices, "_STD_PTR_Resids.txt"},
      {IndexMode::kResiduals, true, SeriesPass::kSignalFree, SeriesFile::kCurves, "_SSF_PTR_Curves.txt"},
  };
  for (const Case& c : cases) {
    RunSettings s;
    s.indexMode = c.mode;
    s.powered = c.powered;
    EXPECT_EQ(seriesFileSuffix(c.pass, c.file, s), c.suffix);
  }
}

}  // namespace
}  // namespace tolv

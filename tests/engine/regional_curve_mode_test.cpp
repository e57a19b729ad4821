// The engine in regional-curve mode: the set-up dialogue (other options,
// truncation, the warning on a fit that is not positive), the plots of
// the iterations and the keep-plotting answer, the fallback after the
// mean line, the regional-curve file, the final detrending dialogue, and
// whole runs on gp.rwl with and without its pith offsets against an
// independent computation of the curves and the chronology.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "engine/regional_curve_file.h"
#include "engine_run.h"
#include "fitting/moments.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

constexpr std::string_view kOtherOptions = "Different RCS detrending? [T]rue or <[F]>alse";
constexpr std::string_view kTruncate = "Truncate Regional Curve?  [T]rue or <[F]>alse";
constexpr std::string_view kPlotLots = "Plot lots of tree rings?  [T]rue or <[F]>alse";

// A question as the console shows it: an empty line, the text from column
// 2 and "==> " at column 50.
std::string question(std::string_view text) { return "\n" + Line().at(2).text(text).at(50).text("==> ").str(); }

// Answers of one call's set-up: no other options, no truncation, and
// "Plot lots of tree rings?" as given.
std::vector<std::string> setUpAnswers(const std::string& plotLots = "") { return {"", "", plotLots}; }

// Series i of `count` starts in 1801 + 7 i with 60 + 10 i rings; ring k
// is (1 + i / 4) (1.2 e^(-0.03 k) + 0.4) times a common signal of the year.
std::vector<TestSeries> decliningSeries(int count) {
  std::vector<TestSeries> out;
  for (int i = 0; i < count; ++i) {
    TestSeries s{"R" + std::to_string(i + 1), 1801 + 7 * i, {}};
    for (int k = 1; k <= 60 + 10 * i; ++k) {
      const float year = static_cast<float>(s.firstYear + k - 1);
      const float trend = (1.0f + 0.25f * static_cast<float>(i)) * (1.2f * std::exp(-0.03f * static_cast<float>(k)) + 0.4f);
      s.values.push_back(trend * (1.0f + 0.15f * std::sin(year / 3.0f)));
    }
    out.push_back(std::move(s));
  }
  return out;
}

RunSettings rcsSettings(RegionalCurveOption code) {
  RunSettings s;
  s.rcsMode = true;
  s.regionalCurveOption = code;
  s.stiffness = 10;
  s.indexMode = IndexMode::kRatios;
  s.meanChoice = MeanChoice::kArithmetic;
  s.rbarWindow = 0;
  return s;
}

std::vector<const RecordedView*> viewsOf(const RecordingViews& views, EngineView which) {
  std::vector<const RecordedView*> out;
  for (const RecordedView& v : views.shown) {
    if (v.view == which) out.push_back(&v);
  }
  return out;
}

bool allFinite(std::span<const float> x) {
  return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

// The regional-curve file read back: per curve its values and fits by age.
struct CurveTable {
  std::string header;
  int curves = 0;
  std::vector<std::vector<float>> rows;  // per age: the age, then RC and fRC of every curve
};

CurveTable readCurveTable(const std::string& text) {
  CurveTable t;
  std::istringstream in(text);
  std::getline(in, t.header);
  t.curves = static_cast<int>((t.header.size() - 10) / 16);
  for (std::string line; std::getline(in, line);) {
    std::vector<float> row;
    for (std::size_t at = 0; at + 8 <= line.size(); at += 8) row.push_back(std::stof(line.substr(at, 8)));
    t.rows.push_back(row);
  }
  return t;
}

class SmallRcsSet : public ::testing::Test {
 protected:
  SmallRcsSet()
      : dir_("engine_rcs_small"),
        profile_(smallProfile(batchProfile(), 300, 8)),
        set_(makeSeriesSet(profile_.limits, decliningSeries(3))) {}

  ScratchDir dir_;
  ProgramProfile profile_;
  SeriesSet set_;
};

// "T" asks for other options: the call ends before the standard pass, the
// first-pass files hold their title lines only. The call that follows (the
// request still set) shows no set-up plot; truncation at age 50 lists the
// common interval, refits with the fit held from age 51 on, and asks again.
TEST_F(SmallRcsSet, OtherOptionsEndTheCallAndTruncationRefitsTheInitialCurve) {
  EngineHarness h(profile_, {"T"});
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.call(set_, "small.rwl");
  EXPECT_TRUE(h.rerun.askRcs);
  EXPECT_EQ(h.rerun.retry, 0);
  EXPECT_EQ(h.console.output(), question(kOtherOptions));
  ASSERT_EQ(h.views.shown.size(), 2u);
  EXPECT_EQ(h.views.shown[0].view, EngineView::kSegmentLengthAndAge);
  EXPECT_EQ(h.views.shown[1].view, EngineView::kRegionalCurve);
  EXPECT_EQ(h.views.shown[1].title, "Initial RC and MVF fit");
  const std::string titles = set_.titles[0] + "\n" + set_.titles[1] + "\n" + set_.titles[2] + "\n";
  EXPECT_EQ(dir_.read("small_STD_RAW_Data.txt"), titles);
  EXPECT_EQ(dir_.read("small_STD_RAW_Curves.txt"), titles);

  h.views.shown.clear();
  h.console.clearOutput();
  for (const char* a : {"", "t", "x", "50", "", "", ""}) h.console.addAnswer(a);
  h.call(set_, "small.rwl");
  EXPECT_FALSE(h.rerun.askRcs);
  EXPECT_EQ(h.views.count(EngineView::kSegmentLengthAndAge), 0);
  EXPECT_EQ(h.console.answersLeft(), 0u);

  const std::string agePrompt = "\n\n   Enter Biological Year beyond which not to use\n" +
                                Line().at(4).text("in the estimation of the Regional model").at(50).text("==> ").str();
  const std::string& out = h.console.output();
  EXPECT_NE(out.find(" **  Time span of chronology:  1801 to 1894\n"), std::string::npos);
  EXPECT_NE(out.find(question(kTruncate) + "\n"), std::string::npos);
  // A line that is not a whole number asks again.
  EXPECT_NE(out.find(agePrompt + agePrompt), std::string::npos);
  EXPECT_NE(out.find(agePrompt + question(kOtherOptions) + question(kTruncate) + question(kPlotLots)),
            std::string::npos);

  const std::vector<const RecordedView*> initial = viewsOf(h.views, EngineView::kRegionalCurve);
  ASSERT_GE(initial.size(), 2u);
  EXPECT_EQ(initial[1]->title, "Initial RC and MVF fit");
  ASSERT_EQ(initial[1]->n, 80);  // the longest series
  for (int a = 51; a <= 80; ++a) EXPECT_EQ(initial[1]->y2[a - 1], initial[1]->y2[49]) << a;
  EXPECT_NE(initial[0]->y2[79], initial[1]->y2[79]);
  EXPECT_EQ(h.views.count(EngineView::kFirstIndices), 1);
}

// The set-up's true-or-false questions judge an answer as every such
// question does: F, f, N, n or nothing is false, any other answer true.
TEST_F(SmallRcsSet, TrueOrFalseAnswersAreJudgedAsEverywhere) {
  for (const char* no : {"", "f", "F", "n", "N", "no"}) {
    EngineHarness h(profile_, {no, no, no});
    h.settings = rcsSettings(kRcAgeDependentSpline);
    h.call(set_, "small.rwl");
    EXPECT_FALSE(h.rerun.askRcs) << no;
    EXPECT_EQ(h.console.output().find("Enter Biological Year"), std::string::npos) << no;
    EXPECT_EQ(h.views.count(EngineView::kSeriesByAge), 0) << no;
    EXPECT_EQ(h.console.answersLeft(), 0u) << no;
  }
  for (const char* yes : {"t", "T", "y", "x"}) {
    EngineHarness other(profile_, {yes});
    other.settings = rcsSettings(kRcAgeDependentSpline);
    other.call(set_, "small.rwl");
    EXPECT_TRUE(other.rerun.askRcs) << yes;

    EngineHarness plots(profile_, {"", "", yes});
    plots.settings = rcsSettings(kRcAgeDependentSpline);
    plots.call(set_, "small.rwl");
    EXPECT_GT(plots.views.count(EngineView::kSeriesByAge), 0) << yes;
  }
}

// A straight line through a curve that falls steeply and then levels off
// crosses 0 at the old ages: one warning per set-up, its pause, and
// indices that stay finite where the fit is not positive.
TEST(RegionalCurveWarning, FitThatGoesSouthIsWarnedAboutOnceAndItsIndicesStayFinite) {
  ScratchDir dir("engine_rcs_south");
  const ProgramProfile profile = smallProfile(batchProfile(), 300, 8);
  std::vector<TestSeries> series;
  for (int i = 0; i < 3; ++i) {
    TestSeries s{"S" + std::to_string(i), 1801 + 20 * i, {}};
    for (int k = 1; k <= 150; ++k) {
      s.values.push_back(3.0f * std::exp(-0.06f * static_cast<float>(k)) + 0.02f + 0.01f * static_cast<float>((k + i) % 3));
    }
    series.push_back(std::move(s));
  }
  const SeriesSet set = makeSeriesSet(profile.limits, series);
  EngineHarness h(profile, {"", "", "", ""});
  h.settings = rcsSettings(kRcLine);
  h.call(set, "south.rwl");
  const RecordedView& initial = *viewsOf(h.views, EngineView::kRegionalCurve).at(0);
  ASSERT_LE(initial.y2[149], 0.0f) << "the line must cross 0 for this test";

  const std::string warning =
      "\n"
      "   **************** WARNING ****************\n"
      "       Regional Curve goes south (negative) \n"
      "    Suggest choosing another RCS configuration.\n"
      "\n"
      "   **************** WARNING ****************\n"
      "                   Hit RETURN to Continue\n";
  const std::string& out = h.console.output();
  ASSERT_EQ(out.substr(0, warning.size()), warning);
  EXPECT_EQ(out.find("WARNING", warning.size()), std::string::npos);
  EXPECT_EQ(out.substr(warning.size()).find(question(kOtherOptions) + question(kTruncate) + question(kPlotLots) + "\n"),
            0u);
  EXPECT_EQ(h.console.answersLeft(), 0u);
  EXPECT_EQ(h.rerun.retry, 0);
  EXPECT_TRUE(allFinite(h.outputs.standardCopy.values.column(0).first(190)));
  EXPECT_TRUE(allFinite(h.outputs.signalFree.values.column(0).first(190)));
  for (const char* file : {"south_STD_RAW_Ratios.txt", "south_SSF_RAW_Ratios.txt", "south_RCScurves.txt"}) {
    const std::string text = dir.read(file);
    EXPECT_EQ(text.find("nan"), std::string::npos) << file;
    EXPECT_EQ(text.find("inf"), std::string::npos) << file;
  }
}

// "Plot lots of tree rings?" true: every iteration shows its curve, then
// every series by age; the answer "no more plots" at the second series
// ends both for the rest of the call.
TEST_F(SmallRcsSet, PlotsOfTheIterationsUntilTheUserAsksForNoMore) {
  EngineHarness h(profile_, setUpAnswers("t"));
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.views.stopAfterSeriesPlots = 2;
  h.call(set_, "small.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  std::vector<EngineView> order;
  for (const RecordedView& v : h.views.shown) {
    if (v.view == EngineView::kRegionalCurve || v.view == EngineView::kSeriesByAge ||
        v.view == EngineView::kFirstIndices) {
      order.push_back(v.view);
    }
  }
  const std::vector<EngineView> want = {EngineView::kRegionalCurve, EngineView::kFirstIndices,
                                        EngineView::kRegionalCurve, EngineView::kSeriesByAge,
                                        EngineView::kSeriesByAge};
  EXPECT_EQ(order, want);
  const std::vector<const RecordedView*> curves = viewsOf(h.views, EngineView::kRegionalCurve);
  EXPECT_EQ(curves[1]->title, "Iteration    1  Regional Curve MVF ");
  const std::vector<const RecordedView*> bySeries = viewsOf(h.views, EngineView::kSeriesByAge);
  EXPECT_EQ(bySeries[0]->title, "Iteration #    1");
  // The second series by age: its measurements, its number, the curve's ages.
  EXPECT_EQ(bySeries[1]->ncol, 1);
  EXPECT_EQ(bySeries[1]->y1, decliningSeries(3)[1].values);
  EXPECT_EQ(bySeries[1]->n, 80);
}

// The mean line keeps its code, so from the fifth iteration on every series
// falls back to the mean line again: the refit is shown for each series
// whatever "Plot lots of tree rings?" said (the first under the
// iteration's title, the others under the series title) and stored.
TEST_F(SmallRcsSet, MeanLineFallsBackForEverySeriesFromTheFifthIteration) {
  EngineHarness h(profile_, setUpAnswers());
  h.settings = rcsSettings(kRcMean);
  h.settings.tolerance = 0.0f;  // runs until the chronology stops changing
  h.call(set_, "small.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  const int last = h.outputs.iterations;
  ASSERT_GE(last, 5);
  std::map<std::string, int> titles;
  for (const RecordedView* v : viewsOf(h.views, EngineView::kRegionalCurve)) ++titles[v->title];
  EXPECT_EQ(titles["Initial RC and MVF fit"], 1);
  for (int it = 1; it <= last; ++it) {
    const std::string iteration = Line().text("Iteration").at(11).i(it, 4).at(17).text("Regional Curve MVF ").str();
    const std::string series = Line().text("Iteration #").at(13).i(it, 4).str();
    EXPECT_EQ(titles[iteration], it >= 5 ? 1 : 0) << it;
    EXPECT_EQ(titles[series], it >= 5 ? 2 : 0) << it;
  }
  EXPECT_EQ(h.views.count(EngineView::kSeriesByAge), 0) << "no series by age without plots of the iterations";
  // Every refit is stored: the initial curve, one per iteration, and one
  // per series from the fifth iteration on.
  const CurveTable table = readCurveTable(dir_.read("small_RCScurves.txt"));
  EXPECT_EQ(table.curves, 1 + last + 3 * (last - 4));
}

// The stored curves reach the file as they were shown: curve 1 the
// initial one, then every iteration's; ages without a value are -999.00.
TEST_F(SmallRcsSet, RegionalCurveFileHoldsEveryCurveShown) {
  EngineHarness h(profile_, setUpAnswers("t"));
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.call(set_, "small.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  const std::vector<const RecordedView*> shown = viewsOf(h.views, EngineView::kRegionalCurve);
  ASSERT_EQ(static_cast<int>(shown.size()), h.outputs.iterations + 1);
  const CurveTable table = readCurveTable(dir_.read("small_RCScurves.txt"));
  std::string header = " Bio Year ";
  for (std::size_t c = 0; c < shown.size(); ++c) header += "   RC     fRC   ";
  EXPECT_EQ(table.header, header);
  ASSERT_EQ(table.rows.size(), 80u);
  for (int a = 1; a <= 80; ++a) {
    const std::vector<float>& row = table.rows[static_cast<std::size_t>(a - 1)];
    ASSERT_EQ(row.size(), 1 + 2 * shown.size());
    EXPECT_EQ(row[0], static_cast<float>(a));
    for (std::size_t c = 0; c < shown.size(); ++c) {
      EXPECT_NEAR(row[1 + 2 * c], shown[c]->y1[a - 1], 0.0051f) << "age " << a << " curve " << c;
      EXPECT_NEAR(row[2 + 2 * c], shown[c]->y2[a - 1], 0.0051f) << "age " << a << " curve " << c;
    }
  }
  const std::vector<const RecordedView*> panels = viewsOf(h.views, EngineView::kCurveHistoryPanels);
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0]->ncol, h.outputs.iterations + 1);
  EXPECT_EQ(h.views.count(EngineView::kCurveHistoryOverlay), 1);
}

TEST(RegionalCurveFile, HeaderAndRowsOfEveryStoredCurve) {
  ScratchDir dir("engine_rcs_file");
  RegionalCurveHistory history(10);
  const std::vector<float> curve = {kMissingValue, 1.5f, 12345.678f};
  const std::vector<float> fit = {kMissingValue, 1.25f, 0.004f};
  history.add(curve, fit, 1, 3);
  history.add(fit, curve, 2, 2);
  writeRegionalCurveFile("t_RCScurves.txt", history, 3);
  EXPECT_EQ(dir.read("t_RCScurves.txt"),
            " Bio Year    RC     fRC      RC     fRC   \n"
            "    1.00 -999.00 -999.00 -999.00 -999.00\n"
            "    2.00    1.50    1.25    1.25    1.50\n"
            "    3.0012345.68    0.00 -999.00 -999.00\n");
  // A file that cannot be created stops the run naming it, as every output file does.
  EXPECT_THROW(writeRegionalCurveFile("no_such_dir/t_RCScurves.txt", history, 3), FileWriteError);
}

// Mended: with ratios the signal-free values of the regional curve were
// the measurements divided by the chronology even where it is 0, which a
// year of zero rings in every series gives (without re-centring): the
// curve, its fit and every later chronology became not-a-number.
TEST(RegionalCurveIterations, YearWhoseChronologyIsZeroKeepsItsMeasurements) {
  ScratchDir dir("engine_rcs_zero_year");
  const ProgramProfile profile = smallProfile(batchProfile(), 300, 8);
  std::vector<TestSeries> series = decliningSeries(3);
  for (TestSeries& s : series) s.values[static_cast<std::size_t>(1840 - s.firstYear)] = 0.0f;
  const SeriesSet set = makeSeriesSet(profile.limits, series);
  EngineHarness h(profile, std::vector<std::string>(40, ""));
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.settings.recentre = false;
  h.runToEnd(set, "zero.rwl");
  ASSERT_GE(h.outputs.iterations, 2);
  EXPECT_EQ(h.outputs.iterationChronologies(1840 - 1801, 1), 0.0f);
  EXPECT_TRUE(allFinite(h.outputs.signalFree.values.column(0).first(94)));
  const std::string text = dir.read("zero_RCScurves.txt");
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
}

// On series without noise the general exponential's simplex reaches its
// evaluation limit (here on the initial curve). Its message is shown, but
// a run answered from a script loses no answer to its pause: the three
// set-up answers carry the run to its end.
TEST(RegionalCurveIterations, SimplexLimitOnANoiseFreeCurveNeitherWaitsNorTakesAnAnswer) {
  ScratchDir dir("engine_rcs_itmax");
  const ProgramProfile profile = smallProfile(batchProfile(), 300, 8);
  std::vector<TestSeries> series;
  for (int i = 0; i < 4; ++i) {
    TestSeries s{"G" + std::to_string(i), 1801, {}};
    for (int k = 1; k <= 200; ++k) {
      const float t = static_cast<float>(k);
      s.values.push_back(3.0f * t * std::exp(-0.02f * t));
    }
    series.push_back(std::move(s));
  }
  const SeriesSet set = makeSeriesSet(profile.limits, series);
  EngineHarness h(profile, setUpAnswers());
  h.settings = rcsSettings(kRcGeneralExponential);
  h.call(set, "itmax.rwl");
  EXPECT_EQ(h.console.output().substr(0, 26), "itmax exceeded in amoeba\n\n");
  EXPECT_EQ(h.console.answersLeft(), 0u);
  EXPECT_EQ(h.rerun.retry, 0);
  EXPECT_TRUE(dir.exists("itmax_RCScurves.txt"));
  for (int j = 0; j < 200; ++j) EXPECT_NEAR(h.outputs.signalFree.values(j, 0), 1.0f, 1e-3f) << j;
}

// Option -2 with running RBAR reaches the final detrending: 5 is refused,
// -20 becomes 20 % of the 94-year span (18 years), no asks again, 30
// years is kept.
TEST_F(SmallRcsSet, FinalDetrendingOfTheStabilizedSignalFreeChronology) {
  EngineHarness h(profile_, setUpAnswers());
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.settings.rbarWindow = 21;
  h.settings.extraSpline = 0;
  for (const char* a : {"y", "5", "-20", "n", "30", ""}) h.console.addAnswer(a);
  h.call(set_, "small.rwl");
  ASSERT_EQ(h.rerun.retry, 0);
  EXPECT_EQ(h.console.answersLeft(), 0u);
  const std::string menu =
      "\n Okay, enter spline detrending in years\n"
      " Smoothing spline (percent N cutoff)  <-9\n"
      " Smoothing spline (fixed Yrs cutoff)  >+9        ==> ";
  const std::string& out = h.console.output();
  EXPECT_NE(out.find(question("Final RCS chronology detrending? Y/<N>") + menu + menu), std::string::npos);
  // The question follows the plots without an empty line before it.
  const std::string happy = Line().at(2).text("Happy with the final RCS detrending? <Y>/N").at(50).text("==> ").str();
  EXPECT_NE(out.find(menu + happy + menu), std::string::npos);
  EXPECT_EQ(out.find("\n" + happy), std::string::npos);

  const std::vector<const RecordedView*> splines = viewsOf(h.views, EngineView::kFinalDetrendingSpline);
  const std::vector<const RecordedView*> results = viewsOf(h.views, EngineView::kFinalDetrendingResult);
  ASSERT_EQ(splines.size(), 2u);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(splines[0]->leg2, "Spline in Yrs:    18");
  EXPECT_EQ(splines[1]->leg2, "Spline in Yrs:    30");
  EXPECT_EQ(splines[1]->title, "Final Detrending of the RCS Signal Free Indices");
  EXPECT_EQ(results[1]->title, "Final Detrending of the RCS Signal Free Chronology");
  // The result: the chronology less its spline plus its mean after the
  // single-series lead (the first 7 years have one series).
  const std::vector<float>& copy = splines[1]->y1;
  const float m = mnsd(std::span<const float>(copy).subspan(7)).mean;
  for (std::size_t j = 0; j < copy.size(); ++j) {
    EXPECT_NEAR(results[1]->y2[j], copy[j] - splines[1]->y2[j] + m, 1e-6f) << j;
  }
}

// ---- gp.rwl end to end ---------------------------------------------------

// An independent double-precision account of gp.rwl in regional-curve
// mode: biological ages, the regional curve by age, the signal-free values
// of an iteration and the chronology of indices.
struct GusPearsonRcs {
  std::vector<TestSeries> series = tucsonSeries("gp.rwl");
  std::vector<int> pith = std::vector<int>(series.size(), 0);
  int first = 0, nyrs = 0;
  std::vector<int> depth;

  explicit GusPearsonRcs(bool withOffsets) {
    if (withOffsets) {
      std::ifstream in(testDataFile("gp_pith_offsets.txt"));
      for (int& p : pith) in >> p;
    }
    first = 1 << 30;
    int last = -(1 << 30);
    for (const TestSeries& s : series) {
      first = std::min(first, s.firstYear);
      last = std::max(last, s.firstYear + static_cast<int>(s.values.size()) - 1);
    }
    nyrs = last - first + 1;
    depth.assign(static_cast<std::size_t>(nyrs), 0);
    for (const TestSeries& s : series) {
      for (std::size_t j = 0; j < s.values.size(); ++j) ++depth[static_cast<std::size_t>(s.firstYear - first) + j];
    }
  }
  int age(std::size_t i, std::size_t j) const { return pith[i] + static_cast<int>(j) + 1; }
  int nage() const {
    int n = 0;
    for (std::size_t i = 0; i < series.size(); ++i) n = std::max(n, age(i, series[i].values.size() - 1));
    return n;
  }

  // Mean by age (element a - 1) of values[i][j]; NaN where no series is.
  std::vector<double> byAge(const std::vector<std::vector<double>>& values) const {
    std::vector<double> sum(static_cast<std::size_t>(nage())), count(sum.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
      for (std::size_t j = 0; j < values[i].size(); ++j) {
        sum[static_cast<std::size_t>(age(i, j) - 1)] += values[i][j];
        count[static_cast<std::size_t>(age(i, j) - 1)] += 1.0;
      }
    }
    for (std::size_t a = 0; a < sum.size(); ++a) sum[a] = count[a] > 0.0 ? sum[a] / count[a] : std::nan("");
    return sum;
  }
  std::vector<std::vector<double>> measurements() const {
    std::vector<std::vector<double>> x;
    for (const TestSeries& s : series) x.emplace_back(s.values.begin(), s.values.end());
    return x;
  }

  // The signal-free values of ratios against chronology c (by year),
  // brought back to each series' mean; the series that starts the data
  // set under a single-series lead is brought back over its years after
  // the lead only.
  std::vector<std::vector<double>> signalFree(std::span<const float> c) const {
    int lead1 = 0;
    while (depth[static_cast<std::size_t>(lead1)] == 1) ++lead1;
    int lastFirst = -1;
    for (std::size_t i = 0; i < series.size(); ++i) {
      if (lead1 > 0 && series[i].firstYear == first) lastFirst = static_cast<int>(i);
    }
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < series.size(); ++i) {
      const TestSeries& s = series[i];
      const std::size_t o = static_cast<std::size_t>(s.firstYear - first);
      std::vector<double> sf;
      for (std::size_t j = 0; j < s.values.size(); ++j) {
        const float chron = c[o + j];
        sf.push_back(depth[o + j] < 2 || chron <= 0.0f ? s.values[j] : s.values[j] / static_cast<double>(chron));
      }
      const std::size_t from = static_cast<int>(i) == lastFirst ? static_cast<std::size_t>(lead1) : 0;
      double own = 0.0, mine = 0.0;
      for (std::size_t j = from; j < sf.size(); ++j) {
        own += s.values[j];
        mine += sf[j];
      }
      for (std::size_t j = from; j < sf.size(); ++j) sf[j] = sf[j] / mine * own;
      out.push_back(sf);
    }
    return out;
  }

  // The arithmetic mean by year of the ratios of the measurements to the
  // fit at their ages.
  std::vector<double> chronology(std::span<const float> fit) const {
    std::vector<double> sum(static_cast<std::size_t>(nyrs));
    for (std::size_t i = 0; i < series.size(); ++i) {
      const std::size_t o = static_cast<std::size_t>(series[i].firstYear - first);
      for (std::size_t j = 0; j < series[i].values.size(); ++j) {
        sum[o + j] += series[i].values[j] / static_cast<double>(fit[static_cast<std::size_t>(age(i, j) - 1)]);
      }
    }
    for (std::size_t y = 0; y < sum.size(); ++y) sum[y] /= depth[y];
    return sum;
  }
};

// gp.rwl by ring number (offsets 0, as the programs are wired) and by
// biological age with its published pith offsets: the initial curve is
// the mean by age, the standard chronology the mean of the ratios to its
// fit, the last curve of the file the mean by age of the last iteration's
// signal-free values, and the signal-free chronology the mean of the last
// indices. 32-bit sums of at most 58 values of a few hundred: a relative
// 1e-5; the file's two decimals: 0.005.
TEST(GusPearsonRcs, CurvesAndChronologiesByRingNumberAndByPithOffset) {
  for (const bool withOffsets : {false, true}) {
    SCOPED_TRACE(withOffsets ? "pith offsets" : "ring numbers");
    ScratchDir dir(withOffsets ? "engine_rcs_gp_pith" : "engine_rcs_gp");
    const GusPearsonRcs gp(withOffsets);
    const ProgramProfile profile = smallProfile(batchProfile(), 1000, 64);
    const SeriesSet set = makeSeriesSet(profile.limits, gp.series);
    EngineHarness run(profile, setUpAnswers("t"));
    run.settings = rcsSettings(kRcAgeDependentSpline);
    run.settings.pithFlag = withOffsets;
    std::copy(gp.pith.begin(), gp.pith.end(), run.pith.begin());
    run.call(set, "gp.rwl");
    ASSERT_EQ(run.rerun.retry, 0) << "a first run that ends without re-runs";
    ASSERT_GE(run.outputs.iterations, 2);
    const int nage = gp.nage();

    const std::vector<const RecordedView*> curves = viewsOf(run.views, EngineView::kRegionalCurve);
    ASSERT_EQ(static_cast<int>(curves.size()), run.outputs.iterations + 1);
    const RecordedView& initial = *curves.front();
    ASSERT_EQ(initial.n, nage);
    const std::vector<double> mean = gp.byAge(gp.measurements());
    for (int a = 1; a <= nage; ++a) {
      const double want = mean[static_cast<std::size_t>(a - 1)];
      if (std::isnan(want)) {
        EXPECT_EQ(initial.y1[a - 1], kMissingValue) << a;
      } else {
        EXPECT_NEAR(initial.y1[a - 1], want, 1e-5 * want) << a;
      }
    }

    // The standard chronology right after its mean.
    const std::vector<double> standard = gp.chronology(initial.y2);
    for (int y = 0; y < gp.nyrs; ++y) {
      EXPECT_NEAR(run.outputs.standardCopy.values(y, 0), standard[static_cast<std::size_t>(y)],
                  1e-5 * standard[static_cast<std::size_t>(y)])
          << gp.first + y;
    }

    // The file: every curve shown, ages 1 to nage; the last curve the mean
    // by age of the signal-free values against the chronology that the
    // last iteration started from.
    const CurveTable table = readCurveTable(dir.read("gp_RCScurves.txt"));
    ASSERT_EQ(table.curves, run.outputs.iterations + 1);
    ASSERT_EQ(static_cast<int>(table.rows.size()), nage);
    const std::vector<double> last =
        gp.byAge(gp.signalFree(run.outputs.iterationChronologies.column(run.outputs.iterations - 1)));
    for (int a = 1; a <= nage; ++a) {
      const std::vector<float>& row = table.rows[static_cast<std::size_t>(a - 1)];
      const double want = last[static_cast<std::size_t>(a - 1)];
      EXPECT_NEAR(row[2 * static_cast<std::size_t>(table.curves) - 1], std::isnan(want) ? -999.0 : want, 0.0051) << a;
      EXPECT_NEAR(row[2 * static_cast<std::size_t>(table.curves)], curves.back()->y2[a - 1], 0.0051) << a;
    }

    // The signal-free chronology: the mean of the last indices, brought to
    // mean 1 over the years after the low-depth lead.
    const std::vector<double> final = gp.chronology(curves.back()->y2);
    int lead6 = 0;
    while (gp.depth[static_cast<std::size_t>(lead6)] <= 5) ++lead6;
    double m = 0.0;
    for (int y = lead6; y < gp.nyrs; ++y) m += final[static_cast<std::size_t>(y)];
    m /= gp.nyrs - lead6;
    for (int y = 0; y < gp.nyrs; ++y) {
      EXPECT_NEAR(run.outputs.signalFree.values(y, 0), final[static_cast<std::size_t>(y)] - m + 1.0, 2e-5)
          << gp.first + y;
    }
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
}

// The signal-free values and the indices of every series are formed on
// the engine's threads: one thread and eight write the same files.
TEST(GusPearsonRcs, OneAndEightThreadsWriteTheSameFiles) {
  const GusPearsonRcs gp(true);
  const ProgramProfile profile = smallProfile(batchProfile(), 1000, 64);
  const SeriesSet set = makeSeriesSet(profile.limits, gp.series);
  std::vector<std::string> files;
  for (const int threads : {1, 8}) {
    ScratchDir dir("engine_rcs_threads_" + std::to_string(threads));
    EngineHarness h(profile, std::vector<std::string>(30, ""), threads);
    h.settings = rcsSettings(kRcAgeDependentSpline);
    h.settings.pithFlag = true;
    std::copy(gp.pith.begin(), gp.pith.end(), h.pith.begin());
    h.runToEnd(set, "gp.rwl");
    files.push_back(dir.read("gp_RCScurves.txt") + dir.read("gp_SSF_RAW_Data.txt") +
                    dir.read("gp_SSF_RAW_Curves.txt") + dir.read("gp_SSF_RAW_Ratios.txt") + h.console.output());
  }
  EXPECT_EQ(files[0], files[1]);
}

// A build whose age storage the offsets overrun: the series whose last
// ring lies beyond it are named and left out of the curve, and take the
// fit of its oldest age; the run ends with finite chronologies.
TEST(GusPearsonRcs, SeriesBeyondTheAgeStorageAreLeftOutOfTheCurveAndStillDetrended) {
  ScratchDir dir("engine_rcs_gp_storage");
  const GusPearsonRcs gp(true);
  const ProgramProfile profile = smallProfile(batchProfile(), 500, 64);
  const SeriesSet set = makeSeriesSet(profile.limits, gp.series);
  EngineHarness h(profile, std::vector<std::string>(40, ""));
  h.settings = rcsSettings(kRcAgeDependentSpline);
  h.settings.pithFlag = true;
  std::copy(gp.pith.begin(), gp.pith.end(), h.pith.begin());
  h.runToEnd(set, "gp.rwl");
  int refused = 0, nage = 0;
  for (std::size_t i = 0; i < gp.series.size(); ++i) {
    const int last = gp.age(i, gp.series[i].values.size() - 1);
    if (last <= 500) {
      nage = std::max(nage, last);
      continue;
    }
    ++refused;
    const std::string id(trimRight(gp.series[i].id));
    EXPECT_NE(h.console.output().find(" Series " + id + ": pith offset"), std::string::npos) << id;
  }
  ASSERT_GT(refused, 0);
  EXPECT_EQ(viewsOf(h.views, EngineView::kRegionalCurve).front()->n, nage);
  EXPECT_TRUE(allFinite(h.outputs.standardCopy.values.column(0).first(static_cast<std::size_t>(gp.nyrs))));
  EXPECT_TRUE(allFinite(h.outputs.signalFree.values.column(0).first(static_cast<std::size_t>(gp.nyrs))));
  EXPECT_EQ(static_cast<int>(readCurveTable(dir.read("gp_RCScurves.txt")).rows.size()), nage);
}

}  // namespace
}  // namespace tolv

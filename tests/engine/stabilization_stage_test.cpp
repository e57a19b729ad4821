// The running-RBAR stabilization of both stages and its dialogue, on a
// synthetic data set: 8 series over 300 years sharing an 11-year cycle,
// each with its own noise, detrended by straight lines; the tolerance lets
// the first iteration converge, so every call reaches the final stage
// without a re-run request and without the final detrending question.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fitting/moments.h"
#include "support/output_text.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using namespace testing;

constexpr int kYears = 300;
constexpr int kFirstYear = 1701;
const std::string kQuestion = " Happy with this spline stabilization? <Y>/N     ==> ";

std::vector<TestSeries> cycleSeries() {
  std::vector<TestSeries> series;
  for (int i = 0; i < 8; ++i) {
    series.push_back({"S" + std::to_string(i), kFirstYear, cycleValues(12345u + 7u * static_cast<unsigned>(i), kYears)});
  }
  return series;
}

class Stabilization : public ::testing::Test {
 protected:
  Stabilization() : dir_("engine_stabilization") {}

  // One first-run call of the given program with these answers.
  EngineHarness& run(const ProgramProfile& program, std::vector<std::string> answers, int extraSpline,
                     int window = 51) {
    h_ = std::make_unique<EngineHarness>(smallProfile(program, 400, 8), std::move(answers));
    h_->settings.indexMode = IndexMode::kRatios;
    h_->settings.meanChoice = MeanChoice::kArithmetic;
    h_->settings.curveOption = kCurveLine;
    h_->settings.tolerance = 1.0f;
    h_->settings.rbarWindow = window;
    h_->settings.extraSpline = extraSpline;
    h_->call(makeSeriesSet(h_->profile.limits, cycleSeries()), "cycle.rwl");
    EXPECT_EQ(h_->rerun.retry, 0);
    h_->report.flush();
    return *h_;
  }

  std::string report() const { return dir_.read("report.txt"); }

  ScratchDir dir_;
  std::unique_ptr<EngineHarness> h_;
};

TEST_F(Stabilization, WindowLegendsTakeTheWindowRunbarUsed) {
  struct Case {
    int window;
    int used;
    const char* rbar;
    const char* eps;
  };
  for (const Case c : {Case{50, 51, "Running RBAR (51 Yrs)", " Running EPS (51 Yrs)"},
                       Case{101, 101, "Running RBAR (101 Yrs)", " Running EPS (101 Yrs)"}}) {
    const EngineHarness& h = run(batchProfile(), {}, 0, c.window);
    EXPECT_EQ(h.settings.rbarWindow, c.used);
    ASSERT_EQ(h.views.count(EngineView::kRunningRbar), 2);  // the standard and the signal-free stage
    for (const RecordedView& v : h.views.shown) {
      if (v.view == EngineView::kRunningRbar) {
        EXPECT_EQ(v.leg1, c.rbar);
      } else if (v.view == EngineView::kRunningEps) {
        EXPECT_EQ(v.leg1, c.eps);
      }
    }
  }
}

// Without an additional spline each stage ends with its centred RBAR-only
// chronology: no spline plot, no question; the final stage rescales it.
TEST_F(Stabilization, WithoutAdditionalSplineTheRbarOnlyChronologyStands) {
  const EngineHarness& h = run(batchProfile(), {}, 0);
  EXPECT_EQ(h.views.count(EngineView::kStabilizationSpline), 0);
  EXPECT_EQ(h.views.count(EngineView::kStabilizationChoice), 0);
  EXPECT_EQ(h.console.output().find("Happy with"), std::string::npos);
  EXPECT_EQ(report().find("SPLINE VARIANCE STABILIZATION"), std::string::npos);
  int stage = 0;
  for (const RecordedView& v : h.views.shown) {
    if (v.view != EngineView::kStabilizedComparison) continue;
    // Centred on 1, then brought to the chronology's spread: the same
    // standardized values.
    const MeanSd shown = mnsd(v.y2);
    EXPECT_NEAR(shown.mean, 1.0f, 1e-5f) << stage;
    const std::span<const float> stb = h.outputs.stabilized.values.column(stage).first(kYears);
    const MeanSd kept = mnsd(stb);
    for (int j = 0; j < kYears; ++j) {
      ASSERT_NEAR((stb[j] - kept.mean) / kept.sd, (v.y2[j] - shown.mean) / shown.sd, 1e-4f) << stage << " " << j;
    }
    ++stage;
  }
  EXPECT_EQ(stage, 2);
}

// The acceptance question of both stages: an answer other than Y, N or
// empty prints the hint (whose capital differs by program and stage) and
// asks again without drawing again.
TEST_F(Stabilization, AQuestionAnsweredWronglyIsAskedAgainWithItsHint) {
  struct Case {
    const char* name;
    const ProgramProfile& program;
    std::vector<std::string> answers;
    const char* hint;
  };
  const Case cases[] = {
      {"batch, standard stage", batchProfile(), {"x", "", ""}, "Y or <RET> for Yes or N for No, okay?"},
      {"batch, signal-free stage", batchProfile(), {"", "?", ""}, "Y or <RET> for Yes or N for no, okay?"},
      {"single-file, standard stage", singleProfile(), {"x", "", ""}, "Y or <RET> for Yes or N for no, okay?"},
  };
  for (const Case& c : cases) {
    const EngineHarness& h = run(c.program, c.answers, 1);
    const std::string& console = h.console.output();
    EXPECT_NE(console.find(kQuestion + "\n " + c.hint + "\n\n" + kQuestion), std::string::npos) << c.name;
    EXPECT_EQ(countOf(console, kQuestion), 3u) << c.name;
    EXPECT_EQ(h.views.count(EngineView::kStabilizationChoice), 2) << c.name;
    EXPECT_EQ(h.console.answersLeft(), 0u) << c.name;
  }
}

// A new value at the menu: the report records it (standard stage), the
// stage starts again with it; 0 ends the stage with the RBAR-only
// chronology, a percentage shows the years it stands for (50 % of 300).
TEST_F(Stabilization, ANewValueReplacesTheAdditionalSpline) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    int settled;
    int splinePlots;
    const char* lastLegend;  // of the last spline plot of the standard stage
    const char* applied;     // the report's last line of the spline applied
  };
  const Case cases[] = {
      {"empty answer", {"n", ""}, 0, 1, "Age-Dependent Spline",
       " DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED"},
      {"percentage", {"n", "-50", "", ""}, -50, 2, "Spline in Yrs:   150",
       " FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:  150"},
  };
  for (const Case& c : cases) {
    const EngineHarness& h = run(batchProfile(), c.answers, 1);
    EXPECT_EQ(h.settings.extraSpline, c.settled) << c.name;
    EXPECT_EQ(h.console.answersLeft(), 0u) << c.name;
    const std::string text = report();
    EXPECT_NE(text.find("\n DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: " + fmt::format("{:5d}", c.settled)),
              std::string::npos)
        << c.name;
    EXPECT_NE(text.rfind(c.applied), std::string::npos) << c.name;
    std::string legend;
    int plots = 0;
    for (const RecordedView& v : h.views.shown) {
      if (v.view == EngineView::kChronologies) break;  // the signal-free stage follows
      if (v.view != EngineView::kStabilizationSpline) continue;
      legend = v.leg2;
      ++plots;
    }
    EXPECT_EQ(plots, c.splinePlots) << c.name;
    EXPECT_EQ(legend, c.lastLegend) << c.name;
  }
}

// The single-file program's signal-free stage reports the means before
// and after its centring.
TEST_F(Stabilization, SingleFileProgramShowsTheMeansOfTheSignalFreeStage) {
  const EngineHarness& h = run(singleProfile(), {}, 0);
  const std::string& console = h.console.output();
  const std::size_t before = console.find("\n\n Orig/Stab Means1: ");
  ASSERT_NE(before, std::string::npos);
  EXPECT_NE(console.find("\n Orig/Stab Means2:   1.0000  1.0000\n", before), std::string::npos);
  EXPECT_EQ(countOf(console, "Orig/Stab Means1: "), 1u);
  EXPECT_EQ(run(batchProfile(), {}, 0).console.output().find("Orig/Stab"), std::string::npos);
}

// A re-run's standard stage is silent: no console line, plot or question,
// but the spline is applied with the settled value and reported.
TEST_F(Stabilization, ReRunsStabilizeTheStandardChronologySilently) {
  EngineHarness& h = run(batchProfile(), {"n", "60", "", ""}, 1);
  h.views.shown.clear();
  h.console.clearOutput();
  h.rerun.retry = 1;
  h.console.addAnswer("");  // the signal-free stage asks
  h.call(makeSeriesSet(h.profile.limits, cycleSeries()), "cycle.rwl");
  h.report.flush();
  EXPECT_EQ(h.console.answersLeft(), 0u);
  const std::string& console = h.console.output();
  const std::string standardStage = console.substr(0, console.find(" Perform signal free indices"));
  EXPECT_EQ(standardStage.find("Perform standard indices running rbar calculations"), std::string::npos);
  EXPECT_EQ(standardStage.find("Running RBAR window length"), std::string::npos);
  EXPECT_EQ(standardStage.find(kQuestion), std::string::npos);
  EXPECT_EQ(countOf(console, kQuestion), 1u);
  EXPECT_EQ(h.views.count(EngineView::kRunningRbar), 1);
  EXPECT_EQ(h.views.count(EngineView::kStabilizationSpline), 1);
  EXPECT_EQ(countOf(report(), " FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED:   60"), 2u);
}

}  // namespace
}  // namespace tolv

// Both programs on the same data and settings: what the run computes is
// the same (chronologies, series files, RBAR tables, spectra); what
// belongs to each program differs (report texts and name, banner, plot
// file geometry, year limit).

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_run_fixture.h"
#include "common/fixed_format.h"
#include "single_run_fixture.h"

namespace tolv {
namespace {

using testing::ScratchDir;

// The outputs of one run, by name, and what the run wrote.
struct ProgramRun {
  int status = 0;
  std::string out;
  std::map<std::string, std::string> files;
  std::vector<std::string> geometries;  // every "geometry" set on the plotter
};

// The first run's constant line: the text, then 0.000 in columns 63-70.
std::string constantLine(std::string_view text) { return Line().at(2).text(text).at(63).f(0.0, 8, 3).str(); }

ProgramRun collect(const ScratchDir& dir, int status, const ScriptedConsole& console, const RecordingPlotter& plotter) {
  ProgramRun run{status, console.output(), dir.files(), {}};
  for (const PlotCall& call : plotter.named("plsetopt")) run.geometries.push_back(call.texts.at(1));
  return run;
}

// The dialogue both programs share, answered alike: ratios, every series,
// the age-dependent spline with its defaults, biweight mean, window 51,
// stabilization 1, tolerance 0.0001 (and in the single-file program the
// faster convergence criteria, which the batch program always uses).
// Then the first plot is saved, and every later question takes its default.
std::vector<std::string> sharedAnswers(std::vector<std::string> answers, bool criteriaQuestion) {
  answers.insert(answers.end(), {"r", "", "", "", "", "", "", "", ""});
  if (criteriaQuestion) answers.push_back("");
  answers.insert(answers.end(), {"s", "first.ps"});
  answers.insert(answers.end(), 80, "");
  return answers;
}

ProgramRun runBatchOn(const std::string& dataFile, const ProgramProfile& profile) {
  ScratchDir dir("both-batch");
  testing::copyTestData(dir, dataFile);
  dir.write("run.lst", dataFile + "\n");
  ScriptedConsole console(sharedAnswers({"run.lst", "", "1"}, false));
  RecordingPlotter plotter;
  const int status = testing::runBatch(console, profile, &plotter).status;
  return collect(dir, status, console, plotter);
}

ProgramRun runSingleOn(const std::string& dataFile, const ProgramProfile& profile) {
  ScratchDir dir("both-single");
  testing::copyTestData(dir, dataFile);
  ScriptedConsole console(sharedAnswers({dataFile, "1"}, true));
  RecordingPlotter plotter;
  const int status = testing::runSingleOn(console, profile, &plotter);
  return collect(dir, status, console, plotter);
}

TEST(BothPrograms, SameDataAndSettingsGiveTheSameResultsInEachProgramsOwnForm) {
  const ProgramRun batch = runBatchOn("nm046.rwl", testing::smallProfile(batchProfile()));
  const ProgramRun single = runSingleOn("nm046.rwl", testing::smallSingleProfile());
  ASSERT_EQ(batch.status, kExitNormal) << batch.out.substr(batch.out.size() - 600);
  ASSERT_EQ(single.status, kExitNormal) << single.out.substr(single.out.size() - 600);

  // Equal: every file the run computes.
  for (const char* name : {"nm046_crns_col.txt", "nm046_crns_tuc.txt", "nm046_spectra.txt",
                           "nm046_STD_RAW_Data.txt", "nm046_STD_RAW_Curves.txt", "nm046_STD_RAW_Ratios.txt",
                           "nm046_SSF_RAW_Data.txt", "nm046_SSF_RAW_Curves.txt", "nm046_SSF_RAW_Ratios.txt",
                           "nm046_Std_RBAR.txt", "nm046_Ssf_RBAR.txt"}) {
    ASSERT_TRUE(batch.files.contains(name)) << name;
    ASSERT_TRUE(single.files.contains(name)) << name;
    EXPECT_EQ(batch.files.at(name), single.files.at(name)) << name;
  }
  EXPECT_GT(batch.files.at("nm046_crns_col.txt").size(), 0u);
  // The batch program's collection files hold its Tucson chronologies.
  EXPECT_EQ(batch.files.at("STD_Crns.txt") + batch.files.at("SSF_Crns.txt") + batch.files.at("STDSTB_Crns.txt") +
                batch.files.at("SSFSTB_Crns.txt"),
            single.files.at("nm046_crns_tuc.txt"));

  // Different: the report's name and texts, the banner, the end, and the
  // geometry of saved plots.
  EXPECT_FALSE(batch.files.contains("nm046_out_vTolvenards_2019.txt"));
  EXPECT_FALSE(single.files.contains("nm046_out_vTolvenardsBatch.txt"));
  EXPECT_FALSE(single.files.contains("STD_Crns.txt"));
  const std::string& batchReport = batch.files.at("nm046_out_vTolvenardsBatch.txt");
  const std::string& singleReport = single.files.at("nm046_out_vTolvenards_2019.txt");
  const struct {
    std::string batch, single;
  } texts[] = {
      {"\n DATA TITLE: ", "\n DATA FILE TO PROCESS: nm046.rwl"},
      {"\n CURVE FIT OPTION AT THE BEGINNING:\n AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:  OPT    8   50 YEARS\n",
       "\n CURVE FIT OPTION:\n AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n"},
      {"\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE\n", ""},
      {"\n" + constantLine("CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE: ") + "\n",
       "\n" + constantLine("CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ") + "\n"},
  };
  for (const auto& t : texts) {
    EXPECT_NE(batchReport.find(t.batch), std::string::npos) << t.batch;
    if (!t.single.empty()) {
      EXPECT_NE(singleReport.find(t.single), std::string::npos) << t.single;
    }
    EXPECT_EQ(singleReport.find(t.batch), std::string::npos) << t.batch;
  }
  const struct {
    std::string batch, single;
  } consoleTexts[] = {
      {"***          02/12/2019         ***", "***          02/08/2019         ***"},
      {"\n" + constantLine("Constant added to all measurements to aid convergence: ") + "\n\n Okay, let us begin:\n",
       "\n" + constantLine("CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ") + "\n\n OKAY, LET US BEGIN:\n"},
      {"\n Normal termination of program Tolvenard_TolvenardsBatch\n",
       "\n Normal termination of Tolvenards_Version Tolvenards_2019\n"},
  };
  for (const auto& t : consoleTexts) {
    EXPECT_NE(batch.out.find(t.batch), std::string::npos) << t.batch;
    EXPECT_NE(single.out.find(t.single), std::string::npos) << t.single;
  }
  EXPECT_NE(std::find(batch.geometries.begin(), batch.geometries.end(), "600x800"), batch.geometries.end());
  EXPECT_NE(std::find(single.geometries.begin(), single.geometries.end(), "600x1000"), single.geometries.end());
  EXPECT_EQ(std::find(single.geometries.begin(), single.geometries.end(), "600x800"), single.geometries.end());
}

// Regional-curve standardization chosen, then "/" at its stiffness
// question: the single-file program has reported the curve choice before
// asking it, the batch program reports it once its menu is done.
TEST(BothPrograms, RegionalCurveLinesBeforeItsQuestionsInTheSingleFileProgramOnly) {
  const std::string rcsLines = "\n CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n";
  const std::string stiffness = "Enter your value, hit <RET> for 10              ==> ";
  {
    ScratchDir dir("rcs-lines-single");
    testing::copyTestData(dir, "nm046.rwl");
    const testing::SingleResult r = testing::runSingle({"nm046.rwl", "1", "r", "", "-2", "/"});
    EXPECT_EQ(r.status, kExitUserStop);
    EXPECT_TRUE(r.out.ends_with(stiffness));
    EXPECT_TRUE(dir.read("nm046_out_vTolvenards_2019.txt").ends_with(rcsLines));
  }
  {
    ScratchDir dir("rcs-lines-batch");
    testing::copyTestData(dir, "nm046.rwl");
    dir.write("run.lst", "nm046.rwl\n");
    ScriptedConsole console({"run.lst", "", "1", "r", "", "-2", "/"});
    EXPECT_EQ(testing::runBatch(console).status, kExitUserStop);
    EXPECT_TRUE(console.output().ends_with(stiffness));
    EXPECT_EQ(dir.read("nm046_out_vTolvenardsBatch.txt").find("CURVE FIT OPTION"), std::string::npos);
  }
}

// The single-file program is built for 9000 years, the batch program for
// 6000: a data set spanning 7003 years loads in the one and is refused by
// the other.
TEST(BothPrograms, YearLimitsDiffer) {
  const std::string longSet =
      "OLD1    1000   100   110   120   999\n"
      "NEW1    8000   100   110   120   999\n";
  {
    ScratchDir dir("limits-single");
    dir.write("long.rwl", longSet);
    const testing::SingleResult r = testing::runSingle({"long.rwl", "1", "/"}, singleProfile());
    EXPECT_EQ(r.status, kExitUserStop);
    EXPECT_NE(r.out.find(" Total series read in:            2  1000  8002  7003\n"), std::string::npos);
  }
  {
    ScratchDir dir("limits-batch");
    dir.write("long.rwl", longSet);
    dir.write("run.lst", "long.rwl\n");
    ScriptedConsole console({"run.lst", "", "1", "", ""});
    RecordingPlotter plotter;
    int status = 0;
    try {
      status = runBatchProgram(PlotSession{plotter, console, batchProfile(), &testing::noWindow}, 1);
    } catch (const ProgramStop& stop) {
      status = stop.status();
    }
    EXPECT_EQ(status, kExitAbnormal);
    EXPECT_NE(console.output().find("Input data not read in successfully"), std::string::npos);
    EXPECT_EQ(console.output().find("Total series read in"), std::string::npos);
  }
}

}  // namespace
}  // namespace tolv

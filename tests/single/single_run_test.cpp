// The single-file program end to end over real data (nm046: 8 series,
// 1681-1969): its dialogue, the engine's runs, the output files and their
// order, and its end.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "single_run_fixture.h"

namespace tolv {
namespace {

using testing::countOf;
using testing::runSingle;
using testing::runSingleOn;
using testing::ScratchDir;
using testing::copyTestData;
using testing::SingleResult;

const std::string kReport = "nm046_out_vTolvenards_2019.txt";

// Empty answers for the engine's questions and the plot menus: every one
// takes its default, and the run ends normally.
std::vector<std::string> withDefaultsAfter(std::vector<std::string> answers) {
  answers.insert(answers.end(), 60, "");
  return answers;
}

std::set<std::string> filesIn(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::uintmax_t sizeOf(const ScratchDir& dir, const std::string& name) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(dir.path() / name, ec);
  return ec ? 0 : size;
}

// A console that lets a test look around before every answer is read.
class WatchingConsole final : public Console {
 public:
  WatchingConsole(ScriptedConsole& script, std::function<void()> beforeRead)
      : script_(script), beforeRead_(std::move(beforeRead)) {}
  std::optional<std::string> readLine() override {
    beforeRead_();
    return script_.readLine();
  }

 private:
  void show(std::string_view text) override { script_.write(text); }
  void showError(std::string_view text) override { script_.writeError(text); }

  ScriptedConsole& script_;
  std::function<void()> beforeRead_;
};

bool drew(const RecordingPlotter& plotter, std::string_view xLabel) {
  for (const PlotCall& call : plotter.named("pllab")) {
    if (!call.texts.empty() && call.texts[0] == xLabel) return true;
  }
  return false;
}

// Ratios, the age-dependent spline, an inadmissible mean answer asked
// again, then every default: the report's dialogue lines, the engine's
// runs, then the chronology files before the spectra, then the end.
TEST(SingleRun, WritesItsReportThenTheChronologyFilesThenTheSpectraAndEnds) {
  ScratchDir dir("single-run");
  copyTestData(dir, "nm046.rwl");
  ScriptedConsole script(withDefaultsAfter({"nm046.rwl", "1", "r", "", "", "", "", "3", "1", "", "", "", ""}));
  RecordingPlotter plotter;
  // At the first answer read once the spectra screen is drawn: the sizes of
  // the chronology files and of the spectra file.
  std::optional<std::array<std::uintmax_t, 3>> atSpectraScreen;
  WatchingConsole console(script, [&] {
    if (!atSpectraScreen && drew(plotter, "Frequency (cycles/yr.)")) {
      atSpectraScreen = {sizeOf(dir, "nm046_crns_col.txt"), sizeOf(dir, "nm046_crns_tuc.txt"),
                         sizeOf(dir, "nm046_spectra.txt")};
    }
  });
  EXPECT_EQ(runSingleOn(console, testing::smallSingleProfile(), &plotter), kExitNormal);

  const std::string& out = script.output();
  EXPECT_TRUE(out.ends_with(" > \n Normal termination of Tolvenards_Version Tolvenards_2019\n\n Hit RETURN to Quit"));
  EXPECT_EQ(countOf(out, "==> \n Mean index choice not admissible\n"), 1u);
  EXPECT_NE(out.find("\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n"
                     "\n OKAY, LET US BEGIN:\n"),
            std::string::npos);

  const std::string report = dir.read(kReport);
  EXPECT_EQ(report.rfind("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n"
                         "\n DATA FILE TO PROCESS: nm046.rwl" + std::string(41, ' ') + "\n"
                         "\n                                 NS   IFY   ILY   NYR\n"
                         " TOTAL SERIES READ IN:            8  1681  1969   289  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS\n"
                         "\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"
                         "\n ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
                         " SEGMENT LENGTH STATISTICS:      84    88   138   171   289\n"
                         " SERIES .GE. SEGMENT LENGTH:      1     7     4     2     1\n"
                         "\n CURVE FIT OPTION:\n"
                         " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n"
                         "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
                         "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"
                         "\n Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
                         "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
                         " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n"
                         "\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n",
                         0),
            0u)
      << report;

  const std::set<std::string> expected = {
      "nm046.rwl",          kReport,
      "nm046_STD_RAW_Data.txt", "nm046_STD_RAW_Curves.txt", "nm046_STD_RAW_Ratios.txt",
      "nm046_SSF_RAW_Data.txt", "nm046_SSF_RAW_Curves.txt", "nm046_SSF_RAW_Ratios.txt",
      "nm046_Std_RBAR.txt", "nm046_Ssf_RBAR.txt",
      "nm046_crns_col.txt", "nm046_crns_tuc.txt", "nm046_spectra.txt"};
  EXPECT_EQ(filesIn(dir), expected);
  // 289 years: the header and a line per year; four chronologies of three
  // title lines and 30 decade lines each.
  EXPECT_EQ(countOf(dir.read("nm046_crns_col.txt"), "\n"), 290u);
  EXPECT_EQ(countOf(dir.read("nm046_crns_tuc.txt"), "\n"), 4u * 33u);

  // When the spectra are shown, both chronology files are complete and the
  // spectra file is still empty.
  ASSERT_TRUE(atSpectraScreen.has_value());
  EXPECT_EQ((*atSpectraScreen)[0], sizeOf(dir, "nm046_crns_col.txt"));
  EXPECT_EQ((*atSpectraScreen)[1], sizeOf(dir, "nm046_crns_tuc.txt"));
  EXPECT_EQ((*atSpectraScreen)[2], 0u);
  EXPECT_GT(sizeOf(dir, "nm046_spectra.txt"), 0u);
}

// Residuals of power-transformed series: the report names the
// transformation when the engine first runs, with the mean power of every
// run, and the spread-level scatter screen is shown on the first run only
// (co021, 35 series 1176-1963, asks for re-runs).
TEST(SingleRun, PowerTransformationIsReportedAndShownOnTheFirstRunOnly) {
  ScratchDir dir("single-power");
  copyTestData(dir, "co021.rwl");
  ProgramProfile profile = singleProfile();
  profile.limits = BuildLimits{.maxYears = 800, .maxSeries = 40};
  RecordingPlotter plotter;
  const SingleResult r = runSingle(withDefaultsAfter({"co021.rwl", "1", "s", "t"}), profile, &plotter);
  EXPECT_EQ(r.status, kExitNormal);
  const std::string report = dir.read("co021_out_vTolvenards_2019.txt");
  EXPECT_NE(report.find("\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n"
                        "\n ORIGINAL DATA SET"),
            std::string::npos);
  EXPECT_EQ(report.find("ADAPTIVE POWER TRANSFORMATIONS APPLIED TO THE TREE-RING DATA"), std::string::npos);
  EXPECT_NE(report.find("\n THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED\n"
                        "\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n"
                        " THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: "),
            std::string::npos);
  EXPECT_NE(report.find(" CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.100\n"
                        " THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: "),
            std::string::npos);
  const std::size_t runs = countOf(report, " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ");
  EXPECT_GT(runs, 1u);
  EXPECT_EQ(countOf(report, " THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: "), runs);
  EXPECT_EQ(countOf(report, "THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED"), 1u);
  std::size_t scatterScreens = 0;
  for (const PlotCall& call : plotter.named("pllab")) scatterScreens += call.texts.at(0) == "log(LEVEL)" ? 1 : 0;
  EXPECT_EQ(scatterScreens, 1u);
  for (const char* name : {"co021_STD_PTR_Data.txt", "co021_SSF_PTR_Resids.txt", "co021_crns_col.txt",
                           "co021_spectra.txt"}) {
    EXPECT_TRUE(dir.exists(name)) << name;
  }
}

// Regional-curve standardization, then the engine's request for other
// regional-curve options: the RCS menu in this program's texts; "x" there
// brings the General menu back with its report lines, and a per-series
// choice asks the mean, window, stabilization, convergence and
// convergence-criteria questions again before the next run.
TEST(SingleRun, OtherRegionalCurveOptionsAndStartingOver) {
  ScratchDir dir("single-rcs");
  copyTestData(dir, "nm046.rwl");
  // Ratios, every series, RCS with stiffness 10 and no pith-offset file,
  // the run-level defaults; the set-up's two plots, then "T": other options.
  const std::vector<std::string> untilRequest = {"nm046.rwl", "1", "r", "", "-2", "", "", "", "", "", "", "", "",
                                                 "", "T"};
  const std::string criteria = "Enter <y>/n (default is y for YES, / to exit)   ==> ";
  const std::string meanQuestion = " How to calculate the mean chronology (/ to stop):\n";

  std::vector<std::string> startOver = untilRequest;
  startOver.insert(startOver.end(), {"x", "6", "1", "", "", "", "n"});
  SingleResult r = runSingle(withDefaultsAfter(startOver));
  EXPECT_EQ(r.status, kExitNormal);
  EXPECT_EQ(countOf(r.out, "\n Select RCS curve fit options:\n"), 1u);
  EXPECT_EQ(countOf(r.out, "\n    -2:  Age-dependent spline smoothing\n"), 1u);
  EXPECT_EQ(countOf(r.out, "\n General Curve fit options:\n"), 2u);
  EXPECT_EQ(countOf(r.out, meanQuestion), 2u);
  EXPECT_EQ(countOf(r.out, criteria), 2u);
  const std::string report = dir.read(kReport);
  const std::size_t firstRun = report.find(" CONSTANT ADDED TO ALL MEASUREMENTS");
  ASSERT_NE(firstRun, std::string::npos);
  EXPECT_NE(report.find("\n CURVE FIT OPTION:\n HORIZONTAL LINE THROUGH MEAN:  OPT    6\n"
                        "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
                        "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"
                        "\n ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE\n",
                        firstRun),
            std::string::npos)
      << report;

  // RCS again after "x": the General menu's report lines, then the RCS
  // menu, whose choice runs at once without the run-level questions.
  std::vector<std::string> backToRcs = untilRequest;
  backToRcs.insert(backToRcs.end(), {"x", "-2", "4"});
  r = runSingle(withDefaultsAfter(backToRcs));
  EXPECT_EQ(r.status, kExitNormal);
  EXPECT_EQ(countOf(r.out, "\n Select RCS curve fit options:\n"), 2u);
  EXPECT_EQ(countOf(r.out, meanQuestion), 1u);
  EXPECT_EQ(countOf(dir.read(kReport), "\n CURVE FIT OPTION:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"), 2u);

  // A median smoother for the regional curve: its window question starts
  // in lower case here.
  std::vector<std::string> median = untilRequest;
  median.insert(median.end(), {"-3", "5"});
  r = runSingle(withDefaultsAfter(median));
  EXPECT_EQ(r.status, kExitNormal);
  EXPECT_NE(r.out.find("\n enter the median window width\n fixed for all series: a positive odd integer >2\n"),
            std::string::npos);
  EXPECT_EQ(countOf(r.out, meanQuestion), 1u);
}

}  // namespace
}  // namespace tolv

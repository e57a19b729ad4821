#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_program.h"
#include "batch_run_fixture.h"
#include "common/console.h"
#include "common/program_profile.h"
#include "common/text_file.h"
#include "series/tucson.h"
#include "support/cued_console.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

using testing::ScratchDir;

using testing::CuedConsole;
using testing::ProgramResult;
using testing::runBatch;

// A Tucson ring-width file written by the system's own writer: series k
// has `lengths[k]` values from `firstYears[k]`.
void writeDataFile(const std::string& name, const std::vector<int>& firstYears, const std::vector<int>& lengths) {
  TextOutput out;
  ASSERT_TRUE(out.open(name));
  for (std::size_t k = 0; k < firstYears.size(); ++k) {
    std::vector<float> values(static_cast<std::size_t>(lengths[k]));
    for (std::size_t j = 0; j < values.size(); ++j) values[j] = 1.0f + 0.01f * static_cast<float>(j % 50);
    const std::string id = "S" + std::to_string(k + 1);
    trrw(out, TucsonLayout::kRingWidths, {.id = id, .firstYear = firstYears[k], .values = values, .tag = ""});
  }
}

const std::string kRunLevelLines =
    "\n NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"
    "\n RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    25\n"
    "\n ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE:     0\n"
    "\n Vask CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
    "\n FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS USED.\n"
    " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";

// The whole dialogue of two data sets: the first answers every question,
// the second only its series menu and curve menu and keeps the rest.
TEST(BatchDialogue, SecondDataSetKeepsTheRunLevelAnswers) {
  ScratchDir dir("dialogue-two");
  writeDataFile("a.rwl", {1800, 1810, 1790}, {60, 40, 70});
  writeDataFile("b.rwl", {1900}, {45});
  dir.write("run.lst", "a.rwl\nb.rwl\n");
  CuedConsole console({{"list file name", "run.lst"},
                       // a: ratios; keep series of 50 values or more; default curve;
                       // arithmetic mean, window 25, no stabilization, tolerance 0.0005
                       {"Compute Indices", "r"},
                       {"Series processing options", "2"},
                       {"MINIMUM segment length", "50"},
                       {"How to calculate the mean chronology", "1"},
                       {"running RBAR window width", "25"},
                       {"Additional spline variance stabilization", "0"},
                       {"convergence test", "1"},
                       {"in the same way?", "n"},
                       // b: as read in; horizontal line
                       {"General Curve fit options", "6"}});
  EXPECT_EQ(runBatch(console).status, 0);
  EXPECT_EQ(console.answersLeft(), 0u);
  const std::string a = dir.read("a_out_vTolvenardsBatch.txt");
  const std::string b = dir.read("b_out_vTolvenardsBatch.txt");
  const std::string ratios = "\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n";
  ASSERT_NE(a.find(ratios), std::string::npos);
  const std::string aLines =
            ratios +
                "\n ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
                " SEGMENT LENGTH STATISTICS:      40    50    60    65    70\n"
                " SERIES .GE. SEGMENT LENGTH:      1     2     2     1     1\n"
                "\n DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:    50\n"
                "\n CENSORED DATA SET              MIN   25%   MED   75%   MAX\n"
                " SEGMENT LENGTH STATISTICS:      60    60    65    70    70\n"
                " SERIES .GE. SEGMENT LENGTH:      1     2     1     1     1\n"
                "\n CURVE FIT OPTION AT THE BEGINNING:\n"
                " AGE-DEPENDENT SPLINE WITH END INCREASING ALLOWED AND START:  OPT    8   50 YEARS\n" +
                kRunLevelLines;
  EXPECT_EQ(a.substr(a.find(ratios), aLines.size()), aLines);
  ASSERT_NE(b.find(ratios), std::string::npos);
  const std::string bLines =
            ratios +
                "\n ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
                " SEGMENT LENGTH STATISTICS:      45    45    45    45    45\n"
                " SERIES .GE. SEGMENT LENGTH:      1     1     1     1     1\n"
                "\n CURVE FIT OPTION AT THE BEGINNING:\n"
                " HORIZONTAL LINE THROUGH MEAN:  OPT    6\n" +
                kRunLevelLines;
  EXPECT_EQ(b.substr(b.find(ratios), bLines.size()), bLines);
  // The second data set asked none of the run-level questions.
  const std::string& out = console.output();
  const std::size_t second = out.find("Data set number   2");
  EXPECT_EQ(out.find("How to calculate the mean chronology", second), std::string::npos);
  EXPECT_EQ(out.find("Compute Indices by", second), std::string::npos);

  // The censored data set, read back: the two series of 50 values or more.
  const auto censored = testing::readTucsonFile((dir.path() / "a_mnsl=50.txt").string());
  ASSERT_EQ(censored.size(), 2u);
  EXPECT_EQ(censored[0].id, "S1      ");
  EXPECT_EQ(censored[0].firstYear, 1800);
  EXPECT_EQ(censored[0].values.size(), 60u);
  EXPECT_EQ(censored[1].id, "S3      ");
  EXPECT_EQ(censored[1].firstYear, 1790);
  EXPECT_EQ(censored[1].values.size(), 70u);
  EXPECT_FALSE(dir.exists("b_mnsl=50.txt"));
}

// The censoring tag belongs to the censored data set: its chronology files
// carry it in their first title line, while the next data set, read from a
// layout without title lines (whose titles stay as they were), does not.
TEST(BatchDialogue, CensoringTagStaysWithTheCensoredDataSet) {
  ScratchDir dir("dialogue-tag");
  writeDataFile("a.rwl", {1800, 1810}, {60, 40});
  std::string single = "B1\n1900\n";
  for (int k = 0; k < 45; ++k) single += std::to_string(1.0 + 0.01 * (k % 7)) + "\n";
  dir.write("b.txt", single);
  dir.write("run.lst", "a.rwl\nb.txt\n");
  CuedConsole console({{"list file name", "run.lst"},
                       {"Series processing options", "2"},
                       {"MINIMUM segment length", "50"},
                       {"Enter a value [0-4]", "3"},
                       {"enter a zer[0] for none", "0"}});
  EXPECT_EQ(runBatch(console).status, 0);
  EXPECT_EQ(console.answersLeft(), 0u);
  const auto firstTitle = [&](const std::string& name) {
    const std::string text = dir.read(name);
    return text.substr(0, text.find('\n'));
  };
  EXPECT_EQ(firstTitle("a_mnsl=50.txt").substr(84), "MNSL" + std::string(12, ' '));
  EXPECT_EQ(firstTitle("a_crns_tuc.txt").substr(84), "MNSL" + std::string(12, ' '));
  EXPECT_EQ(firstTitle("STD_Crns.txt").substr(84), "MNSL" + std::string(12, ' '));
  const std::string b = firstTitle("b_crns_tuc.txt");
  ASSERT_EQ(b.size(), 100u);
  // This layout reads no title lines: b's are blank, never a's.
  EXPECT_EQ(b, std::string(100, ' '));
}

// An inadmissible mean answer ends the run: the files are closed with what
// was written, then the pause.
TEST(BatchDialogue, InadmissibleMeanEndsTheRunWithEveryFileClosed) {
  ScratchDir dir("dialogue-mean");
  writeDataFile("a.rwl", {1800}, {60});
  writeDataFile("b.rwl", {1800}, {60});
  dir.write("run.lst", "a.rwl\nb.rwl\n");
  ScriptedConsole console({"run.lst", "", "1", "", "", "", "6", "3", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  EXPECT_EQ(console.answersLeft(), 0u);
  const std::string& out = console.output();
  const std::string ending =
      "==> \n Mean index choice not admissible\n"
      "\n Abnormal termination of program Tolvenard_ TolvenardsBatch\n\n Hit RETURN to Quit";
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
  EXPECT_EQ(out.find("Data set number   2"), std::string::npos);
  const std::string report = dir.read("a_out_vTolvenardsBatch.txt");
  const std::string tail = "\n CURVE FIT OPTION AT THE BEGINNING:\n HORIZONTAL LINE THROUGH MEAN:  OPT    6\n";
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// A truncation that leaves fewer than 20 values stops at once; the report
// keeps its lines.
TEST(BatchDialogue, TruncationLeavingTooFewValuesStopsTheRun) {
  ScratchDir dir("dialogue-trunc");
  writeDataFile("a.rwl", {1800, 1850}, {60, 60});
  dir.write("run.lst", "a.rwl\n");
  ScriptedConsole console({"run.lst", "", "1", "", "", "6", "1868"});
  const ProgramResult result = runBatch(console);
  EXPECT_EQ(result.status, kExitAbnormal);
  EXPECT_EQ(result.stopMessage, " Review your truncation choice!");
  EXPECT_EQ(console.answersLeft(), 0u);
  EXPECT_NE(console.output().find(" Series  S2        truncation after 1868 only leaves   19"), std::string::npos);
  const std::string report = dir.read("a_out_vTolvenardsBatch.txt");
  EXPECT_NE(report.find(" SERIES .GE. SEGMENT LENGTH:"), std::string::npos);
}

}  // namespace
}  // namespace tolv

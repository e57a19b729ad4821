// Pith offsets through both programs' dialogue: answered T at "Use a pith
// offset file?", the offsets read from the file set the biological ages of
// the regional curve, its smallest age (minpith) and the regional-curve
// screens, and change the chronologies; the file dialogue's failures ask
// again, offer another try or end the program.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_run_fixture.h"
#include "single_run_fixture.h"
#include "support/cued_console.h"
#include "support/output_text.h"

namespace tolv {
namespace {

using testing::copyTestData;
using testing::countOf;
using testing::CuedConsole;
using testing::linesOf;
using testing::ScratchDir;

// gp: 58 series over 421 years; with its offsets the oldest ring of a
// series stands at biological age 248 + 391.
constexpr int kGpSeries = 58;
constexpr int kGpLongest = 418;   // the longest series: the ages without offsets
constexpr int kGpOldestAge = 639;  // the largest offset plus length

ProgramProfile gpProfile(const ProgramProfile& base) {
  ProgramProfile p = base;
  p.limits = BuildLimits{.maxYears = 1000, .maxSeries = 64};
  return p;
}

enum class Program { kBatch, kSingle };

const char* name(Program p) { return p == Program::kBatch ? "batch" : "single"; }

// The answers that lead a program to the pith-offset question for gp.rwl
// with ratios and regional-curve standardization, then `more`.
std::vector<CuedConsole::Answer> untilPithQuestion(Program program, std::vector<CuedConsole::Answer> more,
                                                   std::vector<CuedConsole::Answer> seriesMenu = {}) {
  std::vector<CuedConsole::Answer> answers;
  if (program == Program::kBatch) {
    answers.push_back({"list file name", "run.lst"});
  } else {
    answers.push_back({"Enter data file name", "gp.rwl"});
    answers.push_back({"Enter a value between", "1"});
  }
  answers.push_back({"Compute Indices by", "r"});
  answers.insert(answers.end(), seriesMenu.begin(), seriesMenu.end());
  answers.push_back({"General Curve fit options", "-2"});
  answers.insert(answers.end(), more.begin(), more.end());
  return answers;
}

// The answers that read the offsets from `file`: a single column of
// offsets, no header lines to skip.
std::vector<CuedConsole::Answer> offsetsFrom(const std::string& file) {
  return {{"Use a pith offset file?", "T"},
          {"enter pith offset file name here", file},
          {"Enter option number", "1"},
          {"header lines to skip [none=0]", "0"}};
}

const std::vector<CuedConsole::Answer> kOffsetsFromFile = offsetsFrom("gp_pith.txt");

struct Run {
  int status = 0;
  std::string out;
  std::string err;
  std::size_t answersLeft = 0;
  RecordingPlotter plotter;
};

// One run of a program on gp.rwl in `dir` (holding gp.rwl, run.lst and
// the offset files).
std::unique_ptr<Run> runOn(Program program, std::vector<CuedConsole::Answer> answers) {
  auto run = std::make_unique<Run>();
  CuedConsole console(std::move(answers));
  if (program == Program::kBatch) {
    run->status = testing::runBatch(console, gpProfile(batchProfile()), &run->plotter).status;
  } else {
    run->status = testing::runSingleOn(console, gpProfile(singleProfile()), &run->plotter);
  }
  run->out = console.output();
  run->err = console.errors();
  run->answersLeft = console.answersLeft();
  return run;
}

void prepare(const ScratchDir& dir) {
  copyTestData(dir, "gp.rwl");
  std::filesystem::copy_file(testing::testDataFile("gp_pith_offsets.txt"), dir.path() / "gp_pith.txt");
  dir.write("run.lst", "gp.rwl\n");
}

// The regional-curve file: per age (its rows) the first stored curve.
std::vector<std::string> initialCurveColumn(const std::string& text) {
  std::vector<std::string> rc;
  const std::vector<std::string> lines = linesOf(text);
  for (std::size_t k = 1; k < lines.size(); ++k) rc.push_back(lines[k].substr(8, 8));
  return rc;
}

// The first line drawn after the title `title`: the curve of that screen.
std::vector<double> firstLineAfter(const RecordingPlotter& plotter, std::string_view title) {
  bool seen = false;
  for (const PlotCall& call : plotter.calls()) {
    if (call.name == "pllab" && call.texts.size() == 3 && call.texts[2] == title) seen = true;
    if (seen && call.name == "plline") return call.x;
  }
  return {};
}

// gp with its offsets, in both programs: the regional curve runs from the
// smallest offset's age (0 + 1) to the oldest ring's age, its screens
// draw it there, and the chronologies are not those of the ring numbers.
TEST(PithOffsetRuns, BothProgramsBuildTheRegionalCurveFromTheOffsets) {
  for (const Program program : {Program::kBatch, Program::kSingle}) {
    SCOPED_TRACE(name(program));
    std::string withOffsets;
    std::string withoutOffsets;
    for (const bool offsets : {true, false}) {
      ScratchDir dir(std::string("pith-runs-") + name(program) + (offsets ? "-offsets" : "-rings"));
      prepare(dir);
      const auto run = runOn(program, untilPithQuestion(program, offsets ? kOffsetsFromFile
                                                                         : std::vector<CuedConsole::Answer>{}));
      ASSERT_EQ(run->status, 0) << run->err;
      EXPECT_EQ(run->answersLeft, 0u);
      const std::vector<std::string> rc = initialCurveColumn(dir.read("gp_RCScurves.txt"));
      ASSERT_EQ(rc.size(), static_cast<std::size_t>(offsets ? kGpOldestAge : kGpLongest));
      EXPECT_NE(rc.front(), " -999.00") << "the smallest offset is 0: the curve starts at age 1";
      EXPECT_NE(rc.back(), " -999.00");
      const std::vector<double> initial = firstLineAfter(run->plotter, "Initial RC and MVF fit");
      ASSERT_FALSE(initial.empty());
      EXPECT_EQ(initial.front(), 1.0);
      EXPECT_EQ(initial.back(), offsets ? kGpOldestAge : kGpLongest);
      const std::vector<double> history = firstLineAfter(run->plotter, "Regional Curves");
      ASSERT_FALSE(history.empty());
      EXPECT_EQ(history.back(), offsets ? kGpOldestAge : kGpLongest);
      (offsets ? withOffsets : withoutOffsets) = dir.read("gp_crns_col.txt");
      if (offsets) {
        EXPECT_NE(run->out.find(" Reading offset file: gp_pith.txt"), std::string::npos);
      }
    }
    EXPECT_EQ(linesOf(withOffsets).size(), linesOf(withoutOffsets).size());
    EXPECT_NE(withOffsets, withoutOffsets);
  }
}

// Offsets follow the series of the data file, also when the series menu
// drops some: only 05B (offset 5), 20B (181) and 40A (7) are 413 rings or
// longer, so the curve starts at age 6 (minpith 5), not at the age of the
// file's first three offsets (78, 91, 147).
TEST(PithOffsetRuns, OffsetsStayWithTheirSeriesWhenTheSeriesMenuDropsSome) {
  ScratchDir dir("pith-runs-censored");
  prepare(dir);
  const auto run = runOn(Program::kSingle,
                         untilPithQuestion(Program::kSingle, kOffsetsFromFile,
                                           {{"Series processing options", "2"}, {"MINIMUM segment length", "413"}}));
  ASSERT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->answersLeft, 0u);
  const std::vector<std::string> rc = initialCurveColumn(dir.read("gp_RCScurves.txt"));
  ASSERT_EQ(rc.size(), static_cast<std::size_t>(181 + 418));
  for (std::size_t age = 1; age <= 5; ++age) EXPECT_EQ(rc[age - 1], " -999.00") << "age " << age;
  EXPECT_NE(rc[5], " -999.00");
  const std::vector<double> initial = firstLineAfter(run->plotter, "Initial RC and MVF fit");
  ASSERT_FALSE(initial.empty());
  EXPECT_EQ(initial.front(), 6.0);
  // A file of 58 offsets for the 58 series of the data file: no warning.
  EXPECT_EQ(countOf(run->out, "pith offsets read"), 0u);
}

// The batch program: offsets belong to the data file they were read for.
// A second data set detrended "the same way" runs without them, and says
// so; its regional curve is that of the ring numbers.
TEST(PithOffsetRuns, ANextDataSetTheSameWayDoesNotTakeThePreviousOffsets) {
  ScratchDir dir("pith-runs-same-way");
  prepare(dir);
  std::filesystem::copy_file(dir.path() / "gp.rwl", dir.path() / "gp2.rwl");
  dir.write("run.lst", "gp.rwl\ngp2.rwl\n");
  const auto run = runOn(Program::kBatch, untilPithQuestion(Program::kBatch, kOffsetsFromFile));
  ASSERT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->answersLeft, 0u);
  EXPECT_EQ(countOf(run->out, "Use a pith offset file?"), 1u);
  EXPECT_NE(run->out.find("\n Pith offsets were read for the previous data set only: this data set runs\n"
                          " without pith offsets (the biological age of a ring is its ring number).\n"),
            std::string::npos);
  EXPECT_EQ(initialCurveColumn(dir.read("gp_RCScurves.txt")).size(), static_cast<std::size_t>(kGpOldestAge));
  EXPECT_EQ(initialCurveColumn(dir.read("gp2_RCScurves.txt")).size(), static_cast<std::size_t>(kGpLongest));
}

// The file dialogue's failures through each program's dialogue.
TEST(PithOffsetRuns, FileDialogueFailuresAskAgainOfferAnotherTryOrEndTheProgram) {
  std::string shifted;  // the offsets in columns 3-5 behind letters
  std::string tooMany;  // one more offset than the program holds series
  {
    std::ifstream in(testing::testDataFile("gp_pith_offsets.txt"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      shifted += "ab" + line.substr(1, 3) + "\n";
    }
    for (int k = 0; k <= 64; ++k) tooMany += "   1\n";
  }
  const std::vector<CuedConsole::Answer> toTheFile = {{"Use a pith offset file?", "T"},
                                                      {"enter pith offset file name here", "missing.txt"},
                                                      {"Hit return to enter a new file name", ""},
                                                      {"enter pith offset file name here", "offsets.txt"}};
  const struct Case {
    const char* what;
    const std::string* file;
    std::vector<CuedConsole::Answer> answers;  // after the file name
    int status;
    std::vector<std::string> said;  // in this order
  } cases[] = {
      {"unreadable, then read another way",
       &shifted,
       {{"Enter option number", "1"},
        {"header lines to skip [none=0]", "0"},
        {"enter [\\] to quit", ""},
        {"Enter option number", "2"},
        {"header lines to skip [none=0]", "0"},
        {"[e.g.,(2x,i3)]", "(2x,i3)"}},
       0,
       {"File > missing.txt               < not found\n",
        "          There was an error reading the pith offset \n          values in file  : offsets.txt",
        " Reading offset file: offsets.txt"}},
      {"unreadable, then quit",
       &shifted,
       {{"Enter option number", "1"}, {"header lines to skip [none=0]", "0"}, {"enter [\\] to quit", "\\"}},
       kExitAbnormal,
       {"There was an error reading the pith offset ", "enter [\\] to quit  :           Program Terminating \n"}},
      {"one offset too many",
       &tooMany,
       {{"Enter option number", "1"}, {"header lines to skip [none=0]", "0"}},
       kExitAbnormal,
       {"          The number of pith offset values read exceeds the\n"
        "          the dimensions of the array in which they are stored\n"
        "\n          This is a fatal error, there is no recovery \n"
        "          Program Terminating \n"}},
  };
  for (const Program program : {Program::kBatch, Program::kSingle}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name(program)) + ": " + c.what);
      ScratchDir dir(std::string("pith-runs-dialogue-") + name(program));
      prepare(dir);
      dir.write("offsets.txt", *c.file);
      std::vector<CuedConsole::Answer> answers = toTheFile;
      answers.insert(answers.end(), c.answers.begin(), c.answers.end());
      const auto run = runOn(program, untilPithQuestion(program, answers));
      EXPECT_EQ(run->status, c.status) << run->err;
      EXPECT_EQ(run->answersLeft, 0u);
      std::size_t from = 0;
      for (const std::string& text : c.said) {
        const std::size_t at = run->out.find(text, from);
        ASSERT_NE(at, std::string::npos) << text;
        from = at + text.size();
      }
      if (c.status == 0) {
        EXPECT_EQ(initialCurveColumn(dir.read("gp_RCScurves.txt")).size(), static_cast<std::size_t>(kGpOldestAge));
      }
    }
  }
}

// A file of fewer or more offsets than the data file has series is read,
// and the count is named: the series without an offset of their own get 0.
TEST(PithOffsetRuns, AnOffsetCountOtherThanTheSeriesCountIsNamed) {
  const struct {
    int offsets;
    std::string message;
  } cases[] = {
      {57, "\n Warning: 57 pith offsets were read for the 58 series of gp.rwl;\n"
           " the series from number 58 on get the offset 0.\n"},
      {60, "\n Warning: 60 pith offsets were read for the 58 series of gp.rwl;\n"
           " the offsets after the first 58 are not used.\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir("pith-runs-count");
    prepare(dir);
    std::string file;
    for (int k = 0; k < c.offsets; ++k) file += "  10\n";
    dir.write("offsets.txt", file);
    const auto run = runOn(Program::kSingle, untilPithQuestion(Program::kSingle, offsetsFrom("offsets.txt")));
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_NE(run->out.find(c.message), std::string::npos);
    // Offset 10 for every series that has one: the curve starts at age 11,
    // unless series 58 is left with 0.
    const std::vector<std::string> rc = initialCurveColumn(dir.read("gp_RCScurves.txt"));
    ASSERT_GT(rc.size(), 10u);
    EXPECT_EQ(rc[0] == " -999.00", c.offsets > kGpSeries);
    EXPECT_NE(rc[10], " -999.00");
  }
}

}  // namespace
}  // namespace tolv

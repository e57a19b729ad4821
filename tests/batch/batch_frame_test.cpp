#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "batch/batch_program.h"
#include "batch_run_fixture.h"
#include "run/startup.h"
#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "support/cued_console.h"
#include "support/line_endings.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::ScratchDir;

using testing::CuedConsole;
using testing::countOf;
using testing::defaultAnswers;
using testing::runBatch;

// A Tucson ring-width series: identifier, first year and values in 0.01 mm,
// ended by the 999 marker.
std::string tucsonSeries(const std::string& id, int firstYear, const std::vector<int>& values) {
  std::string out;
  std::vector<int> all = values;
  all.push_back(999);
  std::size_t k = 0;
  int year = firstYear;
  while (k < all.size()) {
    char head[32];
    std::snprintf(head, sizeof head, "%-8s%4d", id.c_str(), year);
    out += head;
    const int slots = (year == firstYear) ? 10 - year % 10 : 10;
    for (int j = 0; j < slots && k < all.size(); ++j, ++k) {
      char field[8];
      std::snprintf(field, sizeof field, "%6d", all[k]);
      out += field;
    }
    out += "\n";
    year = (year / 10 + 1) * 10;
  }
  return out;
}

TEST(BatchFrame, BannerShowsLimitsAndVersion) {
  ScratchDir dir("banner");
  dir.write("empty.lst", "");
  ScriptedConsole console({"empty.lst", ""});
  runBatch(console, batchProfile());
  const std::string& out = console.output();
  const std::string col17(16, ' ');
  EXPECT_EQ(out.rfind("\n" + col17 + "***********************************\n", 0), 0u);
  EXPECT_NE(out.find(col17 + "***          02/12/2019         ***\n"), std::string::npos);
  EXPECT_NE(out.find(col17 + "***     List File Version to    ***\n"), std::string::npos);
  EXPECT_NE(out.find(col17 + "***     Max Series:  3000       ***\n"), std::string::npos);
  EXPECT_NE(out.find(col17 + "***     Max Years :  6000       ***\n"), std::string::npos);
  EXPECT_NE(out.find(col17 + "****  Version TolvenardsBatch  ****\n"), std::string::npos);
  EXPECT_NE(out.find("\n *** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***\n"),
            std::string::npos);
}

// The whole banner, line by line, for both programs: the single-file
// program drops the three list-file lines and the empty line after them.
TEST(Startup, BannerLinesOfBothProgramsStandAtColumn17) {
  const std::string empty = "***                             ***";
  const std::string stars(35, '*');
  struct Case {
    const ProgramProfile* profile;
    std::vector<std::string> head, tail;
  } cases[] = {
      {&batchProfile(),
       {stars, empty, "***      Program  Tolvenard     ***", empty, "***        Creation Date:       ***",
        "***          02/12/2019         ***", empty, "***     List File Version to    ***",
        "***     Speed the Processing    ***", "***     of Multiple Data Sets   ***", empty,
        "***        Programmed by:       ***"},
       {empty, "***     Max Series:  3000       ***", "***     Max Years :  6000       ***", empty,
        "****  Version TolvenardsBatch  ****", stars}},
      {&singleProfile(),
       {stars, empty, "***      Program  Tolvenard     ***", empty, "***        Creation Date:       ***",
        "***          02/08/2019         ***", empty, "***        Programmed by:       ***"},
       {empty, "***     Max Series:  3000       ***", "***     Max Years :  9000       ***", empty,
        "****  Version Tolvenards_2019  ****", stars}},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    startUp(*c.profile, console);
    std::vector<std::string> lines;
    const std::string& out = console.output();
    for (std::size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
      lines.push_back(out.substr(from, end - from));
    }
    const std::size_t n = c.head.size() + 2 + c.tail.size();  // two credit lines between
    ASSERT_GE(lines.size(), n + 1) << c.profile->programName;
    EXPECT_EQ(lines[0], "") << c.profile->programName;  // blank line first
    for (std::size_t k = 0; k < n; ++k) {
      const std::string& line = lines[k + 1];
      ASSERT_EQ(line.size(), 16u + 35u) << c.profile->programName << " line " << k;
      EXPECT_EQ(line.substr(0, 16), std::string(16, ' '));
      const std::string box = line.substr(16);
      if (k < c.head.size()) {
        EXPECT_EQ(box, c.head[k]) << c.profile->programName << " line " << k;
      } else if (k >= c.head.size() + 2) {
        EXPECT_EQ(box, c.tail[k - c.head.size() - 2]) << c.profile->programName << " line " << k;
      } else {
        EXPECT_EQ(box.substr(0, 3) + box.substr(32), "******") << "credit line " << box;
      }
    }
    EXPECT_EQ(lines[n + 1], "") << c.profile->programName;  // the warning box follows, blank line first
  }
}

TEST(MissingValueTest, CountsNegativesWithinEachSeriesOwnRowsOnly) {
  SeriesSet set(BuildLimits{.maxYears = 8, .maxSeries = 3});
  set.values.reshape(8, 3, kMissingValue);
  set.count = 3;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Series of 4 years: a negative value in its last row counts, the -5
  // one row past it (outside the series) does not, nor does a NaN.
  const float a[] = {1.0f, nan, 2.0f, -0.5f, -5.0f};
  for (int r = 0; r < 5; ++r) set.values(r, 0) = a[r];
  set.years[0] = {1900, 1903, 4};
  set.years[1] = {1950, 1951, 2};  // 1.0 and 2.0, then -999 fill
  set.values(0, 1) = 1.0f;
  set.values(1, 1) = 2.0f;
  set.years[2] = {1800, 1802, 3};
  set.values(0, 2) = -1.0f;
  set.values(1, 2) = -999.0f;
  set.values(2, 2) = 3.0f;
  set.ids = {"AAA     ", "BBB     ", "CCC     "};
  ScriptedConsole console;
  EXPECT_EQ(reportMissingValues(set, console), 3);
  EXPECT_EQ(console.output(),
            "\n Regardless of the warning, test for missing data flags:\n"
            " Series AAA      has   1 missing (negative) values\n"
            " Series CCC      has   2 missing (negative) values\n");
}

TEST(BatchFrame, EmptyListFileEndsNormallyWithEmptyCollectionFiles) {
  ScratchDir dir("empty");
  dir.write("empty.lst", "");
  ScriptedConsole console({"missing.lst", "/", "empty.lst", ""});
  EXPECT_EQ(runBatch(console).status, 0);
  const std::string& out = console.output();
  // Not found twice ("/" is a file name here), then opened.
  EXPECT_EQ(countOf(out, "\n Signal Free list file not found: "), 2u);
  EXPECT_NE(out.find(" Signal Free list file not found: /" + std::string(49, ' ') + "\n"), std::string::npos);
  EXPECT_NE(out.find("==> \n Signal Free list file opened: empty.lst"), std::string::npos);
  EXPECT_NE(out.find(" Signal Free list file name" + std::string(17, ' ') + "==> "), std::string::npos);
  const std::string ending = "\n\n Normal termination of program Tolvenard_TolvenardsBatch\n\n Hit RETURN to Quit";
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
  for (const char* name : {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"}) {
    EXPECT_TRUE(dir.exists(name)) << name;
    EXPECT_EQ(dir.read(name), "") << name;
  }
  EXPECT_EQ(console.answersLeft(), 0u);
}

// The list-file prompt has no way out: a name beginning with "/" is a
// path from the root, as "/" alone is a name (above).
TEST(BatchFrame, AListFileNamedByItsAbsolutePathOpens) {
  ScratchDir dir("absolute-list");
  dir.write("empty.lst", "");
  ScriptedConsole console({"/proc/self/cwd/empty.lst", ""});
  EXPECT_EQ(runBatch(console).status, kExitNormal);
  EXPECT_NE(console.output().find("==> \n Signal Free list file opened: /proc/self/cwd/empty.lst"), std::string::npos);
}

// Mended: a FIFO named at the list-file prompt or in the list blocked the
// program for ever, /dev/zero filled the memory until the program failed,
// a folder read as an empty list. Only a regular file opens: anything
// else is refused as a file that does not open.
TEST(BatchFrame, FoldersFifosAndDevicesAreFilesThatDoNotOpen) {
  ScratchDir dir("not-files");
  std::filesystem::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  dir.write("empty.lst", "");
  ScriptedConsole prompt({"folder", "fifo", "/dev/zero", "empty.lst", ""});
  EXPECT_EQ(runBatch(prompt).status, kExitNormal);
  for (const std::string name : {"folder", "fifo", "/dev/zero"}) {
    EXPECT_NE(prompt.output().find("==> \n Signal Free list file not found: " + name + std::string(50 - name.size(), ' ')),
              std::string::npos)
        << name;
  }

  for (const std::string name : {"folder", "fifo", "/dev/zero"}) {
    dir.write("run.lst", name + "\n");
    ScriptedConsole list({"run.lst", "", ""});
    EXPECT_EQ(runBatch(list).status, kExitAbnormal) << name;
    EXPECT_NE(list.output().find("\n\n WTF! Error opening data file: " + name), std::string::npos) << name;
  }
}

// Mended: a list file of one endless line was read into memory whole. The
// run ends at a line longer than any layout can use, naming it.
TEST(BatchFrame, AListLineLongerThanAnyLayoutEndsTheRunNamingIt) {
  ScratchDir dir("long-list-line");
  dir.write("run.lst", std::string(kMaxLineLength + 1, 'a') + "\n");
  ScriptedConsole console({"run.lst", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  EXPECT_NE(console.output().find("\n\n File run.lst, line 1: the line is longer than 65536 characters"),
            std::string::npos);
  EXPECT_EQ(console.output().find("being processed"), std::string::npos);
  EXPECT_EQ(console.answersLeft(), 0u);
}

// Mended: a title line holding terminal escape sequences and a data-file
// name of non-ASCII bytes reached the terminal raw. The console shows
// such bytes as "?"; the report keeps the title and the name as read, and
// is named with the name's own bytes.
TEST(BatchFrame, ControlAndNonAsciiBytesReachTheConsoleAsQuestionMarks) {
  ScratchDir dir("escapes");
  const std::string title = "\x1b]0;owned\x07\x1b[31mRED TITLE";
  const std::string name = "s\xc3\xa9te.rwl";
  dir.write(name, title + "\n" + tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("run.lst", name + "\n");
  ScriptedConsole console({"run.lst", "", "1", "/"});
  EXPECT_EQ(runBatch(console).status, kExitUserStop);
  const std::string& out = console.output();
  EXPECT_TRUE(testing::onlyPrintable(out));
  EXPECT_NE(out.find("\n Data set number   1 being processed: s??te.rwl"), std::string::npos);
  EXPECT_NE(out.find("\n ?]0;owned??[31mRED TITLE\n"), std::string::npos);
  const std::string report = dir.read("s\xc3\xa9te_out_vTolvenardsBatch.txt");
  EXPECT_NE(report.find(" Data set number   1 being processed: " + name), std::string::npos);
  EXPECT_NE(report.find("\n DATA TITLE: " + title), std::string::npos);
}

TEST(BatchFrame, MissingDataFileEndsTheRunAtThatLine) {
  ScratchDir dir("nodata");
  dir.write("run.lst", "no such file.rwl\nother.rwl\n");
  ScriptedConsole console({"run.lst", "", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n\n Data set number   1 being processed: no such file.rwl"), std::string::npos);
  EXPECT_NE(out.find("\n\n WTF! Error opening data file: no such file.rwl" + std::string(34, ' ') + "\n"),
            std::string::npos);
  EXPECT_EQ(out.find("Data set number   2"), std::string::npos);
  EXPECT_EQ(out.find("Normal termination"), std::string::npos);
  // The report of the failed data set is there, with what was written so far.
  const std::string report = dir.read("no such file_out_vTolvenardsBatch.txt");
  EXPECT_EQ(report.rfind("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n", 0), 0u);
  EXPECT_NE(report.find(" Data set number   1 being processed: no such file.rwl"), std::string::npos);
}

TEST(BatchFrame, EveryListLineIsAnnouncedLoadedAndCountedInOrder) {
  ScratchDir dir("three");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}) + tucsonSeries("A2", 1703, {90, 80}));
  dir.write("b.rwl", tucsonSeries("B1", 1850, {50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}));
  dir.write("c.rwl", tucsonSeries("C1", 1999, {10, 20, 30}));
  // The third line is longer than 50 characters: only its first 50 count.
  dir.write("run.lst", "a.rwl\nb.rwl\nc.rwl" + std::string(45, ' ') + "ignored\n");
  CuedConsole console(defaultAnswers());
  EXPECT_EQ(runBatch(console).status, 0);
  const std::string& out = console.output();
  for (const char* n : {"  1", "  2", "  3"}) {
    EXPECT_NE(out.find(std::string("\n\n Data set number ") + n + " being processed: "), std::string::npos) << n;
  }
  EXPECT_LT(out.find("number   1 being processed: a.rwl"), out.find("number   2 being processed: b.rwl"));
  EXPECT_NE(out.find(" Total series read in:            2  1701  1704     4\n"), std::string::npos);
  EXPECT_NE(out.find(" Total series read in:            1  1850  1860    11\n"), std::string::npos);
  EXPECT_NE(out.find(" Total series read in:            1  1999  2001     3\n"), std::string::npos);
  EXPECT_NE(out.find("*\n\n Normal termination of program Tolvenard_TolvenardsBatch\n"), std::string::npos);
  const std::string report = dir.read("b_out_vTolvenardsBatch.txt");
  EXPECT_NE(report.find(" TOTAL SERIES READ IN:            1  1850  1860    11  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS\n"),
            std::string::npos);
  EXPECT_NE(report.find("\n DATA TITLE: "), std::string::npos);
  EXPECT_TRUE(dir.exists("c_out_vTolvenardsBatch.txt"));
}

TEST(BatchFrame, NegativeValueInsideASeriesEndsTheRun) {
  ScratchDir dir("negative");
  dir.write("gap.rwl", tucsonSeries("OK1", 1701, {100, 120, 130}) + tucsonSeries("GAP1", 1701, {100, -5, 130}));
  dir.write("next.rwl", tucsonSeries("N1", 1701, {100, 120}));
  dir.write("run.lst", "gap.rwl\nnext.rwl\n");
  ScriptedConsole console({"run.lst", "", "1", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n Series GAP1     has   1 missing (negative) values\n"), std::string::npos);
  EXPECT_EQ(out.find("Series OK1"), std::string::npos);
  EXPECT_NE(out.find("\n\n Missing (negative) values encountered:         1\n"
                     " Run the data set through Kelsor to fill the gaps and save the data.\n"
                     "\n Abnormal termination of program Tolvenard_ TolvenardsBatch\n\n Hit RETURN to Quit"),
            std::string::npos);
  EXPECT_EQ(out.find("Data set number   2"), std::string::npos);
  EXPECT_EQ(console.answersLeft(), 0u);
}

// Mended: a failed load ends the run as negative values do, instead of
// going on with whatever the loader left.
TEST(BatchFrame, FailedLoadEndsTheRunWithTheAbnormalTermination) {
  ScratchDir dir("failedload");
  std::string junk;
  for (int k = 0; k < 30; ++k) junk += "not a tucson line at all\n";
  dir.write("junk.rwl", junk);
  dir.write("next.rwl", tucsonSeries("N1", 1701, {100, 120}));
  dir.write("run.lst", "junk.rwl\nnext.rwl\n");
  ScriptedConsole console({"run.lst", "", "1", "", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  const std::string& out = console.output();
  const std::string ending = "\n\n Abnormal termination of program Tolvenard_ TolvenardsBatch\n\n Hit RETURN to Quit";
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
  EXPECT_EQ(out.find("Proceed!"), std::string::npos);
  EXPECT_EQ(out.find("Data set number   2"), std::string::npos);
  EXPECT_EQ(console.answersLeft(), 0u);
}

// Mended: a load that fails before reading a series (here, more header
// lines to skip than the file holds) left the previous data set's series
// count, and the gap test then reported that data set's series, whose
// values were cleared for this load, as full of missing values.
TEST(BatchFrame, ALoadFailingBeforeItsFirstSeriesNamesNoSeriesOfThePreviousDataSet) {
  ScratchDir dir("failedskip");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("b.txt", "year a\n");
  dir.write("run.lst", "a.rwl\nb.txt\n");
  CuedConsole console({{"list file name", "run.lst"},
                       {"Enter a value [0-4]", ""},
                       {"Enter a value [0-4]", "3"},
                       {"enter a zer[0] for none", "5"}});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  const std::string& out = console.output();
  const std::size_t second = out.find("Data set number   2");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.find("fewer than the 5 header lines to skip", second), std::string::npos);
  EXPECT_EQ(out.find("Series A1", second), std::string::npos);
  EXPECT_EQ(out.find("Missing (negative) values encountered", second), std::string::npos);
  const std::string ending = "\n\n Abnormal termination of program Tolvenard_ TolvenardsBatch\n\n Hit RETURN to Quit";
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
}

// Mended: on a full disk the report came out empty while the run ended
// with "Normal termination" and status 0.
TEST(BatchFrame, AReportThatCannotBeWrittenStopsTheRunNamingIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir("fullreport");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("b.rwl", tucsonSeries("B1", 1701, {100, 120, 130}));
  dir.write("run.lst", "a.rwl\nb.rwl\n");
  // The report's name leads to a device that is always full.
  std::filesystem::create_symlink("/dev/full", dir.path() / "a_out_vTolvenardsBatch.txt");
  CuedConsole console(defaultAnswers());
  const testing::ProgramResult result = runBatch(console);
  EXPECT_EQ(result.status, kFileWriteErrorStatus);
  EXPECT_NE(result.stopMessage.find("a_out_vTolvenardsBatch.txt: No space left on device"), std::string::npos)
      << result.stopMessage;
  EXPECT_EQ(console.output().find("Normal termination"), std::string::npos);
  EXPECT_EQ(console.output().find("Data set number   2"), std::string::npos);
}

// Mended: every end of the run, abnormal ones included, gave status 0. The
// status tells how the run ended, also when the console input ends at the
// last pause (the outcome is settled by then).
TEST(BatchFrame, ExitStatusTellsHowTheRunEnded) {
  ScratchDir dir("status");
  dir.write("empty.lst", "");
  dir.write("gap.lst", "gap.rwl\n");
  dir.write("good.lst", "good.rwl\n");
  dir.write("gap.rwl", tucsonSeries("GAP1", 1701, {100, -5, 130}));
  dir.write("good.rwl", tucsonSeries("G1", 1701, {100, 120, 130}));
  const struct {
    const char* what;
    std::vector<std::string> answers;
    int status;
  } cases[] = {
      {"normal end", {"empty.lst", ""}, kExitNormal},
      {"normal end, input ended at the last pause", {"empty.lst"}, kExitNormal},
      {"negative values", {"gap.lst", "", "1", ""}, kExitAbnormal},
      {"negative values, input ended at the last pause", {"gap.lst", "", "1"}, kExitAbnormal},
      {"/ at the index-mode question", {"good.lst", "", "1", "/"}, kExitUserStop},
      {"/ at the series menu", {"good.lst", "", "1", "", "", "/"}, kExitUserStop},
      {"input ended at the series menu", {"good.lst", "", "1", "", ""}, kExitInputEnded},
  };
  for (const auto& c : cases) {
    ScriptedConsole console(c.answers);
    EXPECT_EQ(runBatch(console).status, c.status) << c.what;
  }
}

TEST(BatchFrame, EndOfConsoleInputStopsWithStatusOne) {
  ScratchDir dir("eof");
  ScriptedConsole console;
  EXPECT_EQ(runBatch(console).status, kExitInputEnded);
}

// Mended: the collection files were emptied at start-up, before the list
// file was asked for, so a mistyped list name followed by the end of the
// input (or an interrupt) destroyed the previous run's collections. They
// are created once the list file is open, with the dialogue unchanged.
TEST(BatchFrame, CollectionFilesAreCreatedOnlyOnceTheListFileIsOpen) {
  ScratchDir dir("collections-kept");
  const std::vector<std::string> names = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};
  for (const std::string& name : names) dir.write(name, "previous run\n");
  dir.write("empty.lst", "");

  ScriptedConsole mistyped({"emty.lst"});
  EXPECT_EQ(runBatch(mistyped).status, kExitInputEnded);
  for (const std::string& name : names) EXPECT_EQ(dir.read(name), "previous run\n") << name;

  ScriptedConsole corrected({"emty.lst", "empty.lst", ""});
  EXPECT_EQ(runBatch(corrected).status, kExitNormal);
  for (const std::string& name : names) EXPECT_EQ(dir.read(name), "") << name;
  const std::string& out = corrected.output();
  EXPECT_NE(out.find("==> \n Signal Free list file not found: emty.lst"), std::string::npos);
  EXPECT_NE(out.find("==> \n Signal Free list file opened: empty.lst" + std::string(41, ' ') +
                     "\n\n Normal termination of program Tolvenard_TolvenardsBatch\n"),
            std::string::npos)
      << out;
}

// A list naming data sets of the same name in different folders gets one
// report beside each, instead of one report overwritten by the next.
TEST(BatchFrame, DataSetsInFoldersGetTheirOutputsBesideThem) {
  ScratchDir dir("folders");
  std::filesystem::create_directories(dir.path() / "north");
  std::filesystem::create_directories(dir.path() / "south.v2");
  dir.write("north/site.rwl", tucsonSeries("N1", 1701, {100, 120, 130}));
  dir.write("south.v2/site.rwl", tucsonSeries("S1", 1850, {50, 60}));
  dir.write("run.lst", "./north/site.rwl\nsouth.v2/site.rwl\n");
  CuedConsole console(defaultAnswers());
  EXPECT_EQ(runBatch(console).status, 0);
  EXPECT_NE(dir.read("north/site_out_vTolvenardsBatch.txt").find("TOTAL SERIES READ IN:            1  1701  1703"),
            std::string::npos);
  EXPECT_NE(dir.read("south.v2/site_out_vTolvenardsBatch.txt").find("TOTAL SERIES READ IN:            1  1850  1851"),
            std::string::npos);
  for (const char* name : {"north/site_crns_col.txt", "north/site_crns_tuc.txt", "north/site_spectra.txt",
                           "south.v2/site_crns_col.txt", "south.v2/site_spectra.txt"}) {
    EXPECT_TRUE(dir.exists(name)) << name;
  }
}

// Mended: a list naming "a.rwl" and then "a.crn" wrote the second data
// set's outputs over the first's without a word (as did two names that
// differ only after their 50th character). The later data set gets a
// distinct base, says so on the console and in its report, and every data
// set keeps its outputs.
TEST(BatchFrame, ADataSetWhoseOutputsWouldReplaceAnEarlierOnesGetsADistinctBase) {
  ScratchDir dir("name-clash");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("a.crn", tucsonSeries("C1", 1850, {50, 60, 70, 80}));
  const std::string longName = std::string(46, 'n') + ".rwl";
  dir.write(longName, tucsonSeries("L1", 1901, {10, 20}));
  dir.write("run.lst", "a.rwl\na.crn\n" + longName + "one\n" + longName + "two\n");
  CuedConsole console(defaultAnswers());
  EXPECT_EQ(runBatch(console).status, kExitNormal);
  const std::string& out = console.output();
  const std::string note =
      "\n Outputs named a_... would replace those of data set 1 (a.rwl);\n"
      " this data set's outputs are named a_2_... instead.\n";
  EXPECT_NE(out.find(" Data set number   2 being processed: a.crn" + std::string(45, ' ') + "\n\n " +
                     std::string(50, '*') + "\n" + note + "\n Hit <RET> to continue"),
            std::string::npos)
      << out.substr(0, 4000);
  EXPECT_EQ(countOf(out, " would replace those of data set "), 2u);
  EXPECT_NE(out.find(" Outputs named " + std::string(46, 'n') + "_... would replace those of data set 3 (" + longName +
                     ");\n this data set's outputs are named " + std::string(46, 'n') + "_2_... instead.\n"),
            std::string::npos);

  // Each data set's report and outputs are its own.
  const std::string first = dir.read("a_out_vTolvenardsBatch.txt");
  EXPECT_NE(first.find("being processed: a.rwl"), std::string::npos);
  EXPECT_EQ(first.find("a.crn"), std::string::npos);
  const std::string second = dir.read("a_2_out_vTolvenardsBatch.txt");
  EXPECT_NE(second.find(" " + std::string(50, '*') + "\n" + note + "\n DATA TITLE: "), std::string::npos) << second;
  EXPECT_NE(dir.read("a_crns_col.txt").find("\n  1701"), std::string::npos);
  EXPECT_NE(dir.read("a_2_crns_col.txt").find("\n  1850"), std::string::npos);
  for (const std::string& base : std::vector<std::string>{"a", "a_2", std::string(46, 'n'), std::string(46, 'n') + "_2"}) {
    for (const char* suffix : {"_crns_tuc.txt", "_spectra.txt", "_STD_PTR_Data.txt", "_Std_RBAR.txt"}) {
      EXPECT_TRUE(dir.exists(base + suffix)) << base + suffix;
    }
  }
}

// Every ending of a list file gives the same data sets; empty and blank
// lines among them (a trailing empty line is common) are passed over.
TEST(BatchFrame, ListFilesOfEveryLineEndingAndWithBlankLinesRunEveryDataSet) {
  ScratchDir dir("list-endings");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("b.rwl", tucsonSeries("B1", 1850, {50, 60}));
  std::vector<std::vector<std::string>> lists = {{"a.rwl", "b.rwl"}, {"", "a.rwl", "   ", "", "b.rwl", "", "  "}};
  for (const auto& lines : lists) {
    for (testing::LineEnding e : testing::kAllLineEndings) {
      const std::string what = std::string(testing::lineEndingName(e)) + ", " + std::to_string(lines.size()) + " lines";
      dir.write("run.lst", testing::withLineEnding(lines, e));
      CuedConsole console(defaultAnswers());
      EXPECT_EQ(runBatch(console).status, 0) << what;
      const std::string& out = console.output();
      EXPECT_NE(out.find("number   1 being processed: a.rwl"), std::string::npos) << what;
      EXPECT_NE(out.find("number   2 being processed: b.rwl"), std::string::npos) << what;
      EXPECT_EQ(out.find("Data set number   3"), std::string::npos) << what;
      EXPECT_NE(out.find("*\n\n Normal termination of program Tolvenard_TolvenardsBatch\n"), std::string::npos) << what;
      EXPECT_EQ(console.answersLeft(), 0u) << what;
    }
  }
}

// Mended: a NUL byte in a list line cut the name that was opened (here
// "a.rwl" would have been loaded for the line "a.rwl<NUL>old").
TEST(BatchFrame, ANameWithAControlCharacterIsRefusedAndEndsTheRun) {
  ScratchDir dir("control-name");
  dir.write("a.rwl", tucsonSeries("A1", 1701, {100, 120, 130}));
  dir.write("run.lst", std::string("a.rwl\0old\nb.rwl\n", 16));
  ScriptedConsole console({"run.lst", ""});
  EXPECT_EQ(runBatch(console).status, kExitAbnormal);
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n\n Line 1 of the list file names a data file with a control character (code 0) at position 6.\n"
                     "\n WTF! Error opening data file: a.rwl?old"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("being processed"), std::string::npos);
  EXPECT_EQ(out.find("Normal termination"), std::string::npos);
  EXPECT_EQ(console.answersLeft(), 0u);
}

}  // namespace
}  // namespace tolv

#include <gtest/gtest.h>

#include "batch/batch_program.h"
#include "batch/startup.h"
#include "common/console.h"
#include "common/program_profile.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::ScratchDir;

// Runs the batch program on scripted answers; returns the exit status the
// program's main would give.
int runBatch(ScriptedConsole& console) {
  try {
    return runBatchProgram(batchProfile(), console);
  } catch (const ProgramStop& stop) {
    return stop.status();
  }
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

TEST(BatchFrame, BannerShowsLimitsAndVersion) {
  ScratchDir dir("banner");
  dir.write("empty.lst", "");
  ScriptedConsole console({"empty.lst", ""});
  runBatch(console);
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

TEST(BatchFrame, EmptyListFileEndsNormallyWithEmptyCollectionFiles) {
  ScratchDir dir("empty");
  dir.write("empty.lst", "");
  ScriptedConsole console({"missing.lst", "/", "empty.lst", ""});
  EXPECT_EQ(runBatch(console), 0);
  const std::string& out = console.output();
  // Not found twice ("/" is a file name here), then opened.
  EXPECT_EQ(count(out, "\n Signal Free list file not found: "), 2u);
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

TEST(BatchFrame, MissingDataFileEndsTheRunAtThatLine) {
  ScratchDir dir("nodata");
  dir.write("run.lst", "no such file.rwl\nother.rwl\n");
  ScriptedConsole console({"run.lst", "", ""});
  EXPECT_EQ(runBatch(console), 0);
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n\n Data set number   1 being processed: no such file.rwl"), std::string::npos);
  EXPECT_NE(out.find("\n\n WTF! Error opening data file: no such file.rwl" + std::string(34, ' ') + "\n"),
            std::string::npos);
  EXPECT_EQ(out.find("Data set number   2"), std::string::npos);
  EXPECT_EQ(out.find("Normal termination"), std::string::npos);
  // The report of the failed data set is there, with what was written so far.
  const std::string report = dir.read("nosuchfile_out_vTolvenardsBatch.txt");
  EXPECT_EQ(report.rfind("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n", 0), 0u);
  EXPECT_NE(report.find(" Data set number   1 being processed: no such file.rwl"), std::string::npos);
}

TEST(BatchFrame, EndOfConsoleInputStopsWithStatusOne) {
  ScratchDir dir("eof");
  ScriptedConsole console;
  EXPECT_EQ(runBatch(console), 1);
  for (const char* name : {"STD_Crns.txt", "SSF_Crns.txt"}) EXPECT_TRUE(dir.exists(name));
}

TEST(ReportFileName, BaseBeforeFirstDotWithBlanksRemoved) {
  struct Case {
    const char* dataFile;
    const char* report;
  } cases[] = {
      {"site.rwl", "site_out_vTolvenardsBatch.txt"},
      {"my site.old.rwl", "mysite_out_vTolvenardsBatch.txt"},
      {"nodot", "nodot_out_vTolvenardsBatch.txt"},
  };
  for (const auto& c : cases) {
    const std::string name = c.dataFile;
    const int base = dataFileBaseLength(name + "      ");
    EXPECT_EQ(reportFileName(name.substr(0, static_cast<std::size_t>(base)), batchProfile()), c.report);
  }
  EXPECT_EQ(reportFileName("site", singleProfile()), "site_out_vTolvenards_2019.txt");
}

}  // namespace
}  // namespace tolv

#include "run/chronology_files.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/text_file.h"
#include "run/chronology_results_fixture.h"
#include "support/output_text.h"
#include "series/tucson.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

using testing::ChronologyFixture;
using testing::ScratchDir;
using testing::linesOf;

// Four years from 1998: depths 4, 1, 0 and 9.
ChronologyFixture fourYears() {
  ChronologyFixture f(1998, 4);
  f.setYear(0, 4, 1.0f, 0.2f, 0.95f, 0.3f, 1.01f, 0.99f);
  f.setYear(1, 1, 1.234f, 0.5f, 1.111f, 0.25f, 1.2f, 1.1f);
  f.setYear(2, 0, 0.8f, 0.1f, 0.85f, 0.1f, 0.9f, 0.95f);
  f.setYear(3, 9, 1.5f, 0.3f, 1.4f, 0.9f, 1.3f, 1.25f);
  return f;
}

struct Collections {
  std::array<TextOutput, 4> files;
  Collections() {
    for (std::size_t k = 0; k < files.size(); ++k) EXPECT_TRUE(files[k].open(std::string(kBatchChronologyFileNames[k])));
  }
  void close() {
    for (TextOutput& f : files) f.close();
  }
};

// Lines [5 e, 5 e + 5) of a Tucson file of four-year chronologies: the
// title lines and two decades of chronology e.
std::string entry(const std::string& tucson, std::size_t e) {
  const std::vector<std::string> lines = linesOf(tucson);
  std::string out;
  for (std::size_t k = 5 * e; k < 5 * e + 5 && k < lines.size(); ++k) out += lines[k] + "\n";
  return out;
}

TEST(ChronologyFiles, WithAWindowTenColumnsFourTucsonChronologiesAndOneEntryInEachCollectionFile) {
  ScratchDir dir("chronology-files-window");
  const ChronologyFixture f = fourYears();
  ChronologyFixture next = fourYears();
  next.dataFileName = fixedField("next.rwl", 50);
  next.outputBase = "next";
  Collections collections;
  ScriptedConsole console;
  writeChronologyFiles(f.results(8, 51), collections.files, console);
  writeChronologyFiles(next.results(8, 0), collections.files, console);
  collections.close();
  EXPECT_EQ(console.output(), "") << "every field fits: no note";

  // The standard error of a year is its spread over the square root of its
  // depth: the spread itself at depth 1, the missing-value mark at depth 0.
  EXPECT_EQ(dir.read("my site_crns_col.txt"),
            "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb\n"
            "  1998     4    1.000   0.950   0.200   0.300   0.100   0.150   1.010   0.990\n"
            "  1999     1    1.234   1.111   0.500   0.250   0.500   0.250   1.200   1.100\n"
            "  2000     0    0.800   0.850   0.100   0.100-999.000-999.000   0.900   0.950\n"
            "  2001     9    1.500   1.400   0.300   0.900   0.100   0.300   1.300   1.250\n");

  const std::string tucson = dir.read("my site_crns_tuc.txt");
  const std::vector<std::string> lines = linesOf(tucson);
  ASSERT_EQ(lines.size(), 4u * 5u) << "three title lines and two decades per chronology";
  std::string fillers8;
  for (int k = 0; k < 8; ++k) fillers8 += "9990  0";
  EXPECT_EQ(lines[0], f.series.titles[0]);
  EXPECT_EQ(lines[1], fixedField("Collected 1998", 82) + "stdcrn" + std::string(12, ' '));
  EXPECT_EQ(lines[2], std::string(82, ' ') + "stdcrn" + std::string(12, ' '));
  EXPECT_EQ(lines[3], "my sit1998" + fillers8 + "1000  41234  1  stdcrn");
  EXPECT_EQ(lines[4], "my sit2000 800  01500  9" + fillers8 + "  stdcrn");
  const char* tags[] = {"stdcrn", "ssfcrn", "stdstb", "ssfstb"};
  for (std::size_t e = 0; e < 4; ++e) {
    EXPECT_EQ(lines[5 * e + 2].substr(82, 6), tags[e]);
    EXPECT_EQ(lines[5 * e + 4].substr(82, 6), tags[e]);
  }

  // Read back, every chronology holds its values to 0.001 and the depths.
  const std::vector<testing::TucsonFileChronology> back = testing::readTucsonChronologies("my site_crns_tuc.txt");
  ASSERT_EQ(back.size(), 4u);
  const Chronology* sources[] = {&f.stdcopy, &f.ssfcrn, &f.stbcrn, &f.stbcrn};
  for (std::size_t e = 0; e < 4; ++e) {
    EXPECT_EQ(back[e].firstYear, 1998);
    EXPECT_EQ(back[e].depths, (std::vector<int>{4, 1, 0, 9})) << tags[e];
    ASSERT_EQ(back[e].values.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(back[e].values[static_cast<std::size_t>(k)], sources[e]->values(k, e == 3 ? 1 : 0), 1e-6f)
          << tags[e] << " year " << k;
    }
  }

  // Each collection file holds its chronology's part of each data set's
  // Tucson file, in list order; the data set without a window adds
  // nothing to the stabilized ones.
  const std::string nextTucson = dir.read("next_crns_tuc.txt");
  EXPECT_EQ(linesOf(nextTucson).size(), 2u * 5u);
  EXPECT_EQ(dir.read("STD_Crns.txt"), entry(tucson, 0) + entry(nextTucson, 0));
  EXPECT_EQ(dir.read("SSF_Crns.txt"), entry(tucson, 1) + entry(nextTucson, 1));
  EXPECT_EQ(dir.read("STDSTB_Crns.txt"), entry(tucson, 2));
  EXPECT_EQ(dir.read("SSFSTB_Crns.txt"), entry(tucson, 3));
}

// The raw data average names its chronologies raw and adjusted; without a
// window the column table stops after the standard errors. The single-file
// program passes no collection files.
TEST(ChronologyFiles, RawDataAverageWithoutAWindowEightColumnsAndTwoChronologies) {
  ScratchDir dir("chronology-files-raw");
  const ChronologyFixture f = fourYears();
  ScriptedConsole console;
  writeChronologyFiles(f.results(0, 0), {}, console);
  const std::vector<std::string> columns = linesOf(dir.read("my site_crns_col.txt"));
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0], "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee");
  EXPECT_EQ(columns[1], "  1998     4    1.000   0.950   0.200   0.300   0.100   0.150");
  const std::vector<std::string> tucson = linesOf(dir.read("my site_crns_tuc.txt"));
  ASSERT_EQ(tucson.size(), 2u * 5u);
  EXPECT_EQ(tucson[1].substr(82, 6), "rawcrn");
  EXPECT_EQ(tucson[3].substr(82, 6), "rawcrn");
  EXPECT_EQ(tucson[6].substr(82, 6), "adjcrn");
  EXPECT_EQ(tucson[9].substr(82, 6), "adjcrn");
  for (std::string_view name : kBatchChronologyFileNames) EXPECT_FALSE(dir.exists(std::string(name)));
}

// A value or a depth too wide for its field is written as asterisks, as
// the fixed-width rule has it, the columns stay where they are, and the
// console says how many fields of which file.
TEST(ChronologyFiles, FieldsTooWideAreAsterisksKeepTheColumnsAndAreNoted) {
  ScratchDir dir("chronology-files-wide");
  ChronologyFixture f = fourYears();
  f.setYear(1, 1200, 12.0f, 12345.0f, 1.111f, 0.25f);  // index 12000 > 9999, depth 1200 > 999
  ScriptedConsole console;
  writeChronologyFiles(f.results(8, 0), {}, console);

  const std::vector<std::string> columns = linesOf(dir.read("my site_crns_col.txt"));
  EXPECT_EQ(columns[2], "  1999  1200   12.000   1.111********   0.250 356.369   0.007");
  EXPECT_EQ(columns[2].size(), columns[1].size());
  const std::vector<std::string> tucson = linesOf(dir.read("my site_crns_tuc.txt"));
  EXPECT_EQ(tucson[3].substr(10 + 9 * 7, 7), "*******") << "standard index and depth of 1999";
  EXPECT_EQ(tucson[8].substr(10 + 9 * 7, 7), "1111***") << "signal-free depth of 1999";
  EXPECT_EQ(tucson[3].size(), tucson[4].size());
  EXPECT_EQ(console.output(),
            "\n Note: in my site_crns_col.txt, 1 value is too wide for its field\n"
            " and is written as asterisks.\n"
            "\n Note: in my site_crns_tuc.txt, 3 values are too wide for their fields\n"
            " and are written as asterisks.\n");
}

// A chronology file that cannot be created stops the run naming it, as a
// failed write does: one rule for every output file.
TEST(ChronologyFiles, AFileThatCannotBeCreatedStopsTheRunNamingIt) {
  ScratchDir dir("chronology-files-blocked");
  std::filesystem::create_directory("my site_crns_col.txt");
  const ChronologyFixture f = fourYears();
  ScriptedConsole console;
  try {
    writeChronologyFiles(f.results(8, 0), {}, console);
    FAIL() << "no stop";
  } catch (const FileWriteError& stop) {
    EXPECT_EQ(stop.status(), kFileWriteErrorStatus);
    EXPECT_NE(stop.message().find("my site_crns_col.txt: Is a directory"), std::string::npos) << stop.message();
  }
  EXPECT_FALSE(dir.exists("my site_crns_tuc.txt"));
}

// A chronology file that cannot be written whole (a full disk) stops the
// run with its name instead of being left short.
TEST(ChronologyFiles, AFileThatCannotBeWrittenStopsTheRunNamingIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir("chronology-files-full");
  std::filesystem::create_symlink("/dev/full", dir.path() / "my site_crns_tuc.txt");
  const ChronologyFixture f = fourYears();
  ScriptedConsole console;
  try {
    writeChronologyFiles(f.results(8, 0), {}, console);
    FAIL() << "no stop";
  } catch (const FileWriteError& stop) {
    EXPECT_NE(stop.message().find("my site_crns_tuc.txt: No space left on device"), std::string::npos)
        << stop.message();
  }
}

}  // namespace
}  // namespace tolv

// Every reader of a data set reads the files that real archives and
// programs write -- CRLF, CR, a last line without a line end, blanks or a
// DOS end-of-file byte at the end, a byte-order mark in front -- as the
// same file with LF line ends.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "series/loaddat.h"
#include "series/pithy.h"
#include "series/series_test_files.h"
#include "support/line_endings.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::LineEnding;

constexpr BuildLimits kLimits{.maxYears = 200, .maxSeries = 10};

testing_files::LoadRun load(const std::string& content, std::vector<std::string> answers) {
  // Answers for the pauses of a failed load, so that a failure shows as one.
  answers.insert(answers.end(), {"", ""});
  return testing_files::loadFile(testing_files::writeTempFile("endings.dat", content), std::move(answers), kLimits);
}

// The last line of every fixture holds data, so a reader that loses or
// repeats the last line shows it.
struct ReaderCase {
  const char* reader;
  std::vector<std::string> lines;
  std::vector<std::string> answers;
  int series;
};

std::vector<ReaderCase> readerCases() {
  const std::string fill = "9990  0";
  std::string crnFirst = "CRN   1955";
  for (int k = 0; k < 5; ++k) crnFirst += fill;
  crnFirst += "1000  51100  51200  51300  51400  5";
  std::string crnLast = "CRN   1960 900  4";
  for (int k = 0; k < 9; ++k) crnLast += fill;
  const std::string header = Line().text("n").at(3).i(12, 8).at(13).i(1901, 8).at(23).text("(10F8.3)").str();
  return {
      {"Tucson ring widths",
       {"Site title line one", "Second title line", "Third title line",
        "AB1     1951   120   130   140   150   160   170   180   190   200",
        "AB1     1960   210   220   999",
        "AB2     1958   300   310", "AB2     1960   320   999"},
       {"1"},
       2},
      {"Tucson chronology", {"A chronology", crnFirst, crnLast}, {"2"}, 1},
      {"format-header series",
       {Line().text("A format-header series").at(80).text("#").str(), header,
        "   1.000   2.000   3.000   4.000   5.000   6.000   7.000   8.000   9.000  10.000",
        "  11.000  12.000"},
       {"1"},
       1},
      {"single column", {"S1", "1900", "0.5", "0.6", "S2", "1901", "0.7", "0.8"}, {"3", "0"}, 2},
      {"multiple columns", {"year a b", "1900 1.5 *", "1901 1.6 2.5", "1902 * 2.6"}, {"4", "0", "3", "*"}, 2},
  };
}

void expectSameSets(const SeriesSet& a, const SeriesSet& b, const std::string& what) {
  ASSERT_EQ(a.count, b.count) << what;
  for (int j = 0; j <= a.count; ++j) {
    EXPECT_EQ(a.years[j].first, b.years[j].first) << what << " row " << j;
    EXPECT_EQ(a.years[j].last, b.years[j].last) << what << " row " << j;
    EXPECT_EQ(a.years[j].count, b.years[j].count) << what << " row " << j;
  }
  for (int j = 0; j < a.count; ++j) {
    EXPECT_EQ(a.ids[static_cast<std::size_t>(j)], b.ids[static_cast<std::size_t>(j)]) << what;
    for (int r = 0; r < a.years[j].count; ++r) EXPECT_EQ(a.values(r, j), b.values(r, j)) << what << " " << j;
  }
  EXPECT_EQ(a.titles, b.titles) << what;
}

TEST(ReadersLineEndings, EveryReaderReadsEveryEndingAsTheLfFile) {
  for (const ReaderCase& c : readerCases()) {
    const testing_files::LoadRun reference = load(testing::withLineEnding(c.lines, LineEnding::kLf), c.answers);
    ASSERT_EQ(reference.status, kLoadOk) << c.reader << "\n" << reference.output;
    ASSERT_EQ(reference.set.count, c.series) << c.reader;
    for (LineEnding e : testing::kAllLineEndings) {
      const std::string what = std::string(c.reader) + ", " + std::string(testing::lineEndingName(e));
      const testing_files::LoadRun got = load(testing::withLineEnding(c.lines, e), c.answers);
      EXPECT_EQ(got.status, kLoadOk) << what << "\n" << got.output;
      expectSameSets(reference.set, got.set, what);
    }
  }
}

// The pith-offset file (read only where file reading is allowed): one
// offset per line after a header line.
TEST(ReadersLineEndings, ThePithOffsetFileReadsEveryEndingAsTheLfFile) {
  const std::vector<std::string> lines = {"offsets of site.rwl", "  10", "   0", " 248"};
  testing::ScratchDir dir("pith-endings");  // the name is typed into a 50-character field
  for (LineEnding e : testing::kAllLineEndings) {
    dir.write("offsets.txt", testing::withLineEnding(lines, e));
    std::array<int, 3> offsets{};
    ScriptedConsole console({"T", "offsets.txt", "1", "1"});
    EXPECT_TRUE(pithy(console, offsets, true, "site.rwl")) << testing::lineEndingName(e);
    EXPECT_EQ(offsets, (std::array<int, 3>{10, 0, 248})) << testing::lineEndingName(e) << console.output();
  }
}

}  // namespace
}  // namespace tolv

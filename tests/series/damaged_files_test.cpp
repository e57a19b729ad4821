// Damaged and unusual data files (tests/data/damaged, described in the
// README there): each loads whole with a warning, or fails with a message
// naming the file, the line and the series -- never a silent misreading.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "series/loaddat.h"
#include "series/series_test_files.h"

namespace tolv {
namespace {

using testing_files::testData;

// Small storage keeps the tests light; every fixture fits it.
constexpr BuildLimits kLimits{.maxYears = 100, .maxSeries = 10};

testing_files::LoadRun load(const std::string& path, std::vector<std::string> answers) {
  answers.push_back("");  // the pause of a failed load
  return testing_files::loadFile(path, std::move(answers), kLimits);
}

struct Row {
  const char* id;
  int first, last;
};

struct DamagedCase {
  const char* file;
  std::vector<std::string> answers;
  int status;
  std::vector<Row> rows;                  // the series loaded (when the load stands)
  Row summary;                            // id unused
  std::vector<std::string> messages;      // each on the console, in this order
};

TEST(DamagedFiles, LoadWithAWarningOrFailNamingFileLineAndSeries) {
  const std::string noMarker = testData("damaged/no_end_marker.rwl");
  const std::string letters = testData("damaged/letters_in_series.rwl");
  const std::string header = testData("damaged/format_header_short.txt");
  const std::string huge = testData("damaged/huge_first_year.txt");
  const DamagedCase cases[] = {
      // Mended: NOMARK1 ran on into NEXT1, with eight invented zero rings.
      {"damaged/no_end_marker.rwl",
       {"1"},
       kLoadOk,
       {{"NOMARK1 ", 1951, 1961}, {"NEXT1   ", 1958, 1960}},
       {"", 1951, 1961},
       {"\n Warning: file " + noMarker + ", line 4: series NOMARK1 has no end marker; this line begins another "
        "series.\n The series ends at its last value, year 1961; its values are taken in 0.01 mm.\n",
        "\n Input data read successfully\n"}},
      // Mended: the line with "12O" became a title line and BAD1 lost a decade.
      {"damaged/letters_in_series.rwl",
       {"1"},
       kLoadFailed,
       {},
       {},
       {"\n File " + letters + ", line 4: this line inside series BAD1 is not a data line (a number field holds "
        "other characters).\n",
        "\n Input data not read in successfully\n"}},
      // Mended: "-" in column 7 read as a negative year that does not decode.
      {"damaged/dash_in_id.rwl",
       {"1"},
       kLoadOk,
       {{"SITE01-A", 1950, 1960}, {"TREE12-B", 1955, 1960}},
       {"", 1950, 1960},
       {}},
      // Mended: the extremes started at 9999 and -9999 and made a span of
      // 10,007 years out of 16.
      {"damaged/before_minus_9999.rwl", {"1"}, kLoadOk, {{"OLD1    ", -20005, -19990}}, {"", -20005, -19990}, {}},
      // Mended: the header's count made the reader loop for ever at the end.
      {"damaged/format_header_short.txt",
       {"1"},
       kLoadFailed,
       {},
       {},
       {" >> sbr datar:  unexpected end reading data\n",
        "\n File " + header + ", line 1: the values of series Damaged could not be read whole.\n"}},
      // Mended: the last year overflowed the integers.
      {"damaged/huge_first_year.txt",
       {"3", "0"},
       kLoadFailed,
       {},
       {},
       {"\n File " + huge + ", line 2: series HUGE holds the years 2147483000 to 2147483002, outside the years "
        "this program holds (-999999999 to 999999999).\n"}},
      {"damaged/titles_only.rwl", {"1"}, kLoadFailed, {}, {}, {"\n No series found in file "}},
  };
  for (const DamagedCase& c : cases) {
    const testing_files::LoadRun r = load(testData(c.file), c.answers);
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.output;
    std::size_t from = 0;
    for (const std::string& m : c.messages) {
      const std::size_t at = r.output.find(m, from);
      EXPECT_NE(at, std::string::npos) << c.file << ": " << m << "\n" << r.output;
      if (at != std::string::npos) from = at + m.size();
    }
    if (c.status != kLoadOk) continue;
    if (r.set.count != static_cast<int>(c.rows.size())) {
      ADD_FAILURE() << c.file << ": " << r.set.count << " series";
      continue;
    }
    for (std::size_t j = 0; j < c.rows.size(); ++j) {
      const YearTable::Row& row = r.set.years[static_cast<int>(j)];
      EXPECT_EQ(r.set.ids[j], c.rows[j].id) << c.file;
      EXPECT_EQ(row.first, c.rows[j].first) << c.file << " " << c.rows[j].id;
      EXPECT_EQ(row.last, c.rows[j].last) << c.file << " " << c.rows[j].id;
      EXPECT_EQ(row.count, row.last - row.first + 1) << c.file << " " << c.rows[j].id;
    }
    EXPECT_EQ(r.set.summary().first, c.summary.first) << c.file;
    EXPECT_EQ(r.set.summary().last, c.summary.last) << c.file;
    EXPECT_EQ(r.set.summary().count, c.summary.last - c.summary.first + 1) << c.file;
  }
}

// The series cut at its last value keeps every value it has, and none of
// the blank fields of its short last line.
TEST(DamagedFiles, ASeriesWithoutMarkerKeepsItsValuesAndNoInventedZeros) {
  const testing_files::LoadRun r = load(testData("damaged/no_end_marker.rwl"), {"1"});
  ASSERT_EQ(r.status, kLoadOk);
  const auto column = r.set.values.column(0);
  EXPECT_EQ(std::vector<float>(column.begin(), column.begin() + 11),
            (std::vector<float>{120 * 0.01f, 130 * 0.01f, 140 * 0.01f, 150 * 0.01f, 160 * 0.01f, 170 * 0.01f,
                                180 * 0.01f, 190 * 0.01f, 200 * 0.01f, 210 * 0.01f, 220 * 0.01f}));
  EXPECT_EQ(column.size(), 11u);  // the matrix holds the one series, nothing after it
}

// A data set after 9999 (single column) and the years at the limit.
TEST(DamagedFiles, YearsFarFromTheCommonEraLoadUpToTheLimit) {
  const struct {
    std::string file;
    int status;
    int first, last;
  } cases[] = {
      {"LATE\n12000\n0.5\n0.6\n", kLoadOk, 12000, 12001},
      {"EDGE\n999999998\n0.5\n0.6\n", kLoadOk, 999999998, 999999999},
      {"OVER\n999999999\n0.5\n0.6\n", kLoadFailed, 0, 0},
      {"LOW\n-999999999\n0.5\n", kLoadOk, -999999999, -999999999},
      {"UNDER\n-1000000000\n0.5\n", kLoadFailed, 0, 0},
  };
  for (const auto& c : cases) {
    const testing_files::LoadRun r = load(testing_files::writeTempFile("years.txt", c.file), {"3", "0"});
    EXPECT_EQ(r.status, c.status) << c.file << r.output;
    if (c.status != kLoadOk) continue;
    EXPECT_EQ(r.set.summary().first, c.first) << c.file;
    EXPECT_EQ(r.set.summary().last, c.last) << c.file;
  }
}

}  // namespace
}  // namespace tolv

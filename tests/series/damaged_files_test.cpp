// Damaged and unusual data files (tests/data/damaged, described in the
// README there): each loads whole with a warning, or fails with a message
// naming the file, the line and the series -- never a silent misreading.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "series/loaddat.h"
#include "series/series_test_files.h"
#include "support/output_text.h"

namespace tolv {
namespace {

using testing_files::kFatalWarning;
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
        "this program holds (-99999 to 999999).\n"}},
      {"damaged/titles_only.rwl", {"1"}, kLoadFailed, {}, {}, {"\n No series found in file "}},
      // Mended: the unreadable data were reported without saying where or why.
      {"damaged/only_end_marker.rwl",
       {"1"},
       kLoadFailed,
       {},
       {},
       {kFatalWarning + " File " + testData("damaged/only_end_marker.rwl") +
        ", line 3: series ES01A holds no value: its first data line (year 1801)\n begins with its end marker.\n"
        " Hit Return to Continue\n"}},
      {"damaged/thirty_title_lines.rwl",
       {"1"},
       kLoadFailed,
       {},
       {},
       {kFatalWarning + " File " + testData("damaged/thirty_title_lines.rwl") +
        ", line 26: the 26th title line (a line that is no data line) before\n a series; at most 25 are read "
        "before a series' first data line.\n Hit Return to Continue\n"}},
      {"damaged/hash_in_title.rwl",
       {"1"},
       kLoadFailed,
       {},
       {},
       {kFatalWarning + " File " + testData("damaged/hash_in_title.rwl") +
        ", line 1: \"#\" in column 80 begins a format-header series, but no\n header line (values in columns "
        "3-10, first year in 13-20, format in 23-30)\n follows up to the end of the file at line 3.\n"
        " Hit Return to Continue\n"}},
      // Mended: the run went on, every year of its files written as asterisks.
      {"damaged/format_header_huge_year.txt",
       {"1"},
       kLoadFailed,
       {},
       {},
       {"\n File " + testData("damaged/format_header_huge_year.txt") +
        ", line 2: series A format holds the years 99999999 to 100000010, outside the years this program holds "
        "(-99999 to 999999).\n"}},
      // Mended: TABs shifted values without a word. The load is as before;
      // the first line with a TAB is named, once.
      {"damaged/tabs.rwl",
       {"1"},
       kLoadOk,
       {{"TAB1    ", 1950, 1961}, {"TAB2    ", 1955, 1962}},
       {"", 1950, 1962},
       {"\n Warning: file " + testData("damaged/tabs.rwl") +
            ", line 2 holds a TAB character (the first line that does).\n A TAB is read as blanks up to the next "
            "multiple of 8 columns, so values in\n fixed columns after it may stand elsewhere than the file seems to "
            "show them.\n",
        "\n Input data read successfully\n"}},
      // Mended: a second block of a series became a second series of the
      // same name without a word. Both stay, with a warning.
      {"damaged/repeated_id.rwl",
       {"1"},
       kLoadOk,
       {{"REP1    ", 1950, 1960}, {"OTHER1  ", 1955, 1960}, {"REP1    ", 1980, 1982}},
       {"", 1950, 1982},
       {"\n Warning: file " + testData("damaged/repeated_id.rwl") +
            ": the identifier REP1 stands twice: series 1 (years 1950 to 1960, line 1)\n and series 3 (years 1980 to "
            "1982, line 5); they are kept as two series.\n",
        "\n Input data read successfully\n"}},
      // Mended: the loader said neither the row nor the word.
      {"damaged/columns_bad_word.txt",
       {"4", "0", "4", "-9.9"},
       kLoadFailed,
       {},
       {},
       {"\n Error reading y values check sentinel if ******* enter *\n File " +
        testData("damaged/columns_bad_word.txt") +
        ", line 3: the word \"0.x\" in column 2 (series A1, year 1951) is\n neither a number nor the sentinel.\n"
        "\n Input data not read in successfully\n"}},
      // Mended: the short row took the next line's year as a value and
      // dropped that line, without a word. The load is as before.
      {"damaged/columns_short_row.txt",
       {"4", "0", "4", "-9.9"},
       kLoadOk,
       {{"A1      ", 1950, 1953}, {"A2      ", 1950, 1953}, {"A3      ", 1950, 1953}},
       {"", 1950, 1953},
       {"\n Warning: file " + testData("damaged/columns_short_row.txt") +
            ", line 3 holds 3 of the 4 words of a row; the row goes on\n over line 4 (and more if need be), and the "
            "words left on the last line it\n takes are dropped.\n",
        "\n Input data read successfully\n"}},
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

// The TAB warning comes once per file in the layouts of fixed columns,
// naming the first line with a TAB; the free-form layouts read a TAB as
// a blank between words and say nothing.
TEST(DamagedFiles, TabsAreNamedOncePerFileInTheFixedColumnLayouts) {
  const std::string chronology = testing_files::writeTempFile(
      "tabs.crn",
      "A chronology with\tTABs in a title line\n"
      "CRN1  1950 900  5 950  5\t9990  09990  09990  09990  09990  09990  09990  09990  0\n");
  const std::string single = testing_files::writeTempFile("tabs.txt", "ONE\n1950\n0.5\n\t0.6\n");
  const struct {
    std::string path;
    std::vector<std::string> answers;
    int tabLine;  // 0: no warning
  } cases[] = {
      {testData("damaged/tabs.rwl"), {"1"}, 2},
      {chronology, {"2"}, 1},
      {single, {"3", "0"}, 0},
  };
  for (const auto& c : cases) {
    const testing_files::LoadRun r = load(c.path, c.answers);
    EXPECT_EQ(r.status, kLoadOk) << c.path << "\n" << r.output;
    const std::string named = "\n Warning: file " + c.path + ", line " + std::to_string(c.tabLine) +
                              " holds a TAB character (the first line that does).\n";
    EXPECT_EQ(testing::countOf(r.output, "holds a TAB character"), c.tabLine > 0 ? 1u : 0u) << c.path;
    if (c.tabLine > 0) {
      EXPECT_NE(r.output.find(named), std::string::npos) << r.output;
    }
  }
}

// Many series of one name: each repeat is named up to a bound, then counted.
// The chronologies of one site share their identifier as a rule (this
// system's own chronology file does): no word about them.
TEST(DamagedFiles, RepeatedIdentifiersAreNamedUpToABound) {
  const std::string chronologies = testing_files::writeTempFile(
      "two.crn",
      "SITE011950 900  5 950  59990  09990  09990  09990  09990  09990  09990  09990  0  stdcrn\n"
      "SITE011950 910  5 960  59990  09990  09990  09990  09990  09990  09990  09990  0  ssfcrn\n");
  const testing_files::LoadRun twice = load(chronologies, {"2"});
  ASSERT_EQ(twice.status, kLoadOk) << twice.output;
  EXPECT_EQ(twice.set.count, 2);
  EXPECT_EQ(testing::countOf(twice.output, "stands twice"), 0u);

  std::string file;
  for (int k = 0; k < 23; ++k) file += "SAME\n" + std::to_string(1900 + k) + "\n0.5\n";
  const testing_files::LoadRun r =
      testing_files::loadFile(testing_files::writeTempFile("same.txt", file), {"3", "0"}, {.maxYears = 100, .maxSeries = 30});
  ASSERT_EQ(r.status, kLoadOk) << r.output;
  EXPECT_EQ(r.set.count, 23);
  EXPECT_EQ(testing::countOf(r.output, "the identifier SAME stands twice: series 1 (years 1900 to 1900)\n"), 20u);
  EXPECT_NE(r.output.find("\n and series 21 (years 1920 to 1920); they are kept as two series.\n"
                          " ... and 2 more series with an identifier that came before.\n"),
            std::string::npos)
      << r.output;
}

// A data set after 9999 (single column) and the years at the limits: the
// years the chronology table's six-column year field shows.
TEST(DamagedFiles, YearsFarFromTheCommonEraLoadUpToTheLimit) {
  const struct {
    std::string file;
    int status;
    int first, last;
  } cases[] = {
      {"LATE\n12000\n0.5\n0.6\n", kLoadOk, 12000, 12001},
      {"EDGE\n999998\n0.5\n0.6\n", kLoadOk, 999998, 999999},
      {"OVER\n999999\n0.5\n0.6\n", kLoadFailed, 0, 0},
      {"LOW\n-99999\n0.5\n", kLoadOk, -99999, -99999},
      {"UNDER\n-100000\n0.5\n", kLoadFailed, 0, 0},
      // Mended: loaded, and written as asterisks in every year field.
      {"FAR\n99999999\n0.5\n", kLoadFailed, 0, 0},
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

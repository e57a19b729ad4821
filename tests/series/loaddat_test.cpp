/*
 * Tests loaddat, which reads a data file into a SeriesSet through a layout menu. The tests cover
 * the batch and single menus, the Tucson ring-width and chronology layouts, single and multiple
 * columns, title lines, failures with their messages, and the storage limits. Most tests go
 * through load, which hands a file and scripted answers to testing_files::loadFile and gets back
 * the status, the set and the console output. Real ring-width files are checked against
 * naiveRingWidths, a separate reading by fixed columns, and against a round trip through the trrw
 * writer. In years, row count is the summary row spanning all series.
 */
#include "series/loaddat.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "common/program_profile.h"
#include "common/text_helpers.h"
#include "series/series_test_files.h"

namespace tolv {
namespace {

using testing_files::kFatalWarning;
using testing_files::testData;
using testing_files::writeTempFile;

// Small storage keeps the tests light; the real files fit it.
constexpr BuildLimits kTestLimits{.maxYears = 2000, .maxSeries = 100};

using testing_files::LoadRun;

// The defaults are the batch menu and the small test storage; `help` is given only by tests that
// watch the format help.
LoadRun load(const std::string& path, std::vector<std::string> answers, LoadMenu menu = LoadMenu::kBatch,
             BuildLimits limits = kTestLimits, FormatHelp help = nullptr) {
  return testing_files::loadFile(path, std::move(answers), limits, menu, help);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Only the first years[j].count entries of column j; the slots past the series are left out.
std::vector<float> seriesValues(const SeriesSet& set, int j) {
  const auto column = set.values.column(j);
  return {column.begin(), column.begin() + set.years[j].count};
}

// An independent reading of a Tucson ring-width file in 0.01 mm: the
// integers of each series keyed by year, straight from the columns.
std::map<std::string, std::map<int, int>> naiveRingWidths(const std::string& path) {
  // Reads by fixed columns: the id in 1-8, padded to 8 like the loader's ids; the year in 9-12; up
  // to ten 6-wide values from column 13. A blank field or 999 ends the line. For example, "AAA
  // 1960   100   999" gives out["AAA     "][1960] = 100.
  std::map<std::string, std::map<int, int>> out;
  std::FILE* f = std::fopen(path.c_str(), "r");
  char buf[256];
  while (f != nullptr && std::fgets(buf, sizeof buf, f) != nullptr) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::string id = fixedField(line.substr(0, 8), 8);
    const int year = std::atoi(line.substr(8, 4).c_str());
    // Stops at the tenth value or when the next field would start past the line's end; substr then
    // takes whatever is left of the line.
    for (int k = 0; k < 10 && 12 + 6 * k < static_cast<int>(line.size()); ++k) {
      const std::string field = line.substr(static_cast<std::size_t>(12 + 6 * k), 6);
      if (field.find_first_not_of(' ') == std::string::npos) break;
      const int v = std::atoi(field.c_str());
      if (v == 999) break;
      out[id][year + k] = v;
    }
  }
  if (f != nullptr) std::fclose(f);
  return out;
}

// One real test file with its expected series count and span, plus three values read by hand.
struct RealFile {
  const char* name;
  int series, firstYear, lastYear;
  // Read by hand from the file: series, year, value in mm.
  struct Check {
    const char* id;
    int year;
    float mm;
  } checks[3];
};

// Every ring-width file of the test data loads without loss: each
// value sits in the year the file gives it, and the values checked by hand
// match.
TEST(LoaddatRealFiles, RingWidthFilesLoadEveryValueInItsYear) {
  const RealFile files[] = {
      {"ca533.rwl", 34, 626, 1983, {{"CAM011", 1530, 1.04f}, {"CAM011", 1531, 0.89f}, {"CAM211", 1968, 0.73f}}},
      {"co021.rwl", 35, 1176, 1963, {{"641114", 1270, 1.48f}, {"641114", 1271, 2.33f}, {"641114", 1963, 0.24f}}},
      {"gp.rwl", 58, 1570, 1990, {{"01A", 1640, 0.67f}, {"01A", 1649, 0.95f}, {"01A", 1650, 0.88f}}},
      {"nm046.rwl", 8, 1681, 1969, {{"644011", 1681, 0.91f}, {"644011", 1685, 0.09f}, {"644011", 1969, 1.05f}}},
  };
  for (const RealFile& f : files) {
    const std::string path = testData(f.name);
    // "1" picks the ring-width layout.
    const LoadRun run = load(path, {"1"});
    ASSERT_EQ(run.status, kLoadOk) << f.name;
    ASSERT_EQ(run.set.count, f.series) << f.name;
    EXPECT_EQ(run.set.summary().first, f.firstYear) << f.name;
    EXPECT_EQ(run.set.summary().last, f.lastYear) << f.name;
    EXPECT_EQ(run.set.summary().count, f.lastYear - f.firstYear + 1) << f.name;
    EXPECT_TRUE(contains(run.output, "\n Input data read successfully\n")) << f.name;

    const auto expected = naiveRingWidths(path);
    // The same series count from both readers also means no two series share an id.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(f.series)) << f.name;
    for (int j = 0; j < run.set.count; ++j) {
      const std::string& id = run.set.ids[static_cast<std::size_t>(j)];
      // at() throws if the loader's id, padding included, is not one the naive reader found.
      const auto& years = expected.at(id);
      const YearTable::Row& row = run.set.years[j];
      EXPECT_EQ(row.first, years.begin()->first) << f.name << " " << id;
      EXPECT_EQ(row.last, years.rbegin()->first) << f.name << " " << id;
      // Equal counts mean the naive reader saw a value in every year of the loaded span, so no
      // year was dropped or added.
      ASSERT_EQ(row.count, static_cast<int>(years.size())) << f.name << " " << id;
      // The comparison is exact, not near: both sides come from the same integer times 0.01f.
      for (const auto& [year, hundredths] : years) {
        // Stored as the float product v * 0.01f, exactly as read.
        ASSERT_EQ(run.set.values(year - row.first, j), static_cast<float>(hundredths) * 0.01f)
            << f.name << " " << id << " " << year;
      }
      // When the matrix has a row past the series, that slot must still hold kMissingValue.
      if (row.count < run.set.values.rows()) {
        EXPECT_EQ(run.set.values(row.count, j), kMissingValue) << "past the series " << id;
      }
    }
    for (const auto& c : f.checks) {
      for (int j = 0; j < run.set.count; ++j) {
        // Checks every series carrying the id, compared without its padding.
        if (trimRight(run.set.ids[static_cast<std::size_t>(j)]) != c.id) continue;
        EXPECT_FLOAT_EQ(run.set.values(c.year - run.set.years[j].first, j), c.mm) << f.name << " " << c.id;
      }
    }
  }
}

TEST(LoaddatRealFiles, ChronologyFileLoadsIndicesWithItsYears) {
  // "2" picks the chronology layout.
  const LoadRun run = load(testData("cana157.crn"), {"2"});
  ASSERT_EQ(run.status, kLoadOk);
  ASSERT_EQ(run.set.count, 1);
  EXPECT_EQ(run.set.ids[0], "TTRSTD  ");
  EXPECT_EQ(run.set.years[0].first, 1530);
  EXPECT_EQ(run.set.years[0].last, 1992);
  EXPECT_EQ(run.set.years[0].count, 463);
  const std::vector<float> v = seriesValues(run.set, 0);
  // Index values are thousandths: "1500" gives 1.5.
  EXPECT_FLOAT_EQ(v[0], 1.5f);     // "TTRSTD15301500  1"
  EXPECT_FLOAT_EQ(v[1], 1.218f);
  EXPECT_FLOAT_EQ(v[462], 0.646f);  // 1992, the last slot before the fillers
  // No title lines, and no missing-line texts for a chronology.
  EXPECT_EQ(run.set.titles[0], std::string(100, ' '));
}

// Unlike ring widths, a chronology series without values (its first slot
// holds the filler) is no fatal error: it gets its row like any other.
TEST(LoaddatTucson, AChronologySeriesWithoutValuesGetsItsRow) {
  // Ten "9990  0" groups fill a whole decade line, so the first series' first slot is a filler.
  const std::string fillers = "9990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0";
  const LoadRun run = load(writeTempFile("empty_first.crn",
                                         "CRN   1955" + fillers + "\n"
                                         "CRN   1960 500  3 600  3 700  39990  09990  09990  09990  09990  09990  09990  0\n"),
                           {"2"});
  ASSERT_EQ(run.status, kLoadOk);
  ASSERT_EQ(run.set.count, 2);
  // The series with no values gets first 1955, last 1954 and count 0. The third row is the
  // summary: 1955-1962, 8 years.
  const YearTable::Row rows[] = {{1955, 1954, 0}, {1960, 1962, 3}, {1955, 1962, 8}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(run.set.years[j].first, rows[j].first) << j;
    EXPECT_EQ(run.set.years[j].last, rows[j].last) << j;
    EXPECT_EQ(run.set.years[j].count, rows[j].count) << j;
  }
  // Chronology indices are stored as the integer times 0.001f.
  EXPECT_EQ(seriesValues(run.set, 1), (std::vector<float>{500 * 0.001f, 600 * 0.001f, 700 * 0.001f}));
}

// Writing a loaded real file with the ring-width writer and loading it
// again gives the same values (0.01 mm written as 0.001 mm).
TEST(LoaddatRealFiles, RingWidthFileSurvivesWritingAndReadingBack) {
  const LoadRun first = load(testData("co021.rwl"), {"1"});
  // Creates the empty file and returns its path for the writer.
  const std::string copy = writeTempFile("co021_copy.rwl", "");
  {
    TextOutput out;
    ASSERT_TRUE(out.open(copy));
    for (int j = 0; j < first.set.count; ++j) {
      const std::vector<float> v = seriesValues(first.set, j);
      // The id, first year and values of series j are written back out in the ring-width layout,
      // tagged "COPY".
      trrw(out, TucsonLayout::kRingWidths,
           {.id = first.set.ids[static_cast<std::size_t>(j)], .firstYear = first.set.years[j].first, .values = v,
            .tag = "COPY"});
    }
  }
  // The copy is loaded only after the block has ended out's life.
  const LoadRun second = load(copy, {"1"});
  ASSERT_EQ(second.set.count, first.set.count);
  for (int j = 0; j < first.set.count; ++j) {
    EXPECT_EQ(second.set.ids[static_cast<std::size_t>(j)], first.set.ids[static_cast<std::size_t>(j)]);
    ASSERT_EQ(second.set.years[j].first, first.set.years[j].first);
    ASSERT_EQ(second.set.years[j].count, first.set.years[j].count);
    const std::vector<float> a = seriesValues(first.set, j);
    const std::vector<float> b = seriesValues(second.set, j);
    for (std::size_t k = 0; k < a.size(); ++k) {
      // v*0.01f against (10v)*0.01f*0.1f: a couple of float roundings apart.
      ASSERT_NEAR(a[k], b[k], 4.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, a[k]));
    }
  }
}

// The batch menu marks [1] as the default an empty answer takes.
const std::string kBatchMenu =
    "\n"
    "                  __ Input Data Format Menu __\n"
    "                  _____________________________\n"
    "\n"
    "                  Raw ring-widths (Decade) <[1]>\n"
    "                  Chronologies (Index)      [2]\n"
    "                  Single Column             [3]\n"
    "                  Multiple Columns          [4]\n"
    "                  Enter zer0 for HELP       [0]\n"
    "                                               \n"
    "                  Hit <RET> for optn 1 VEZI RWL\n"
    "                  _____________________________\n"
    "\n"
    " Enter a value [0-4], <RET> for [1], or [Q]uit   ==> ";

// The single menu offers no default.
const std::string kSingleMenu =
    "\n"
    "                  __ Input Data Format Menu __\n"
    "                  _____________________________\n"
    "\n"
    "                  Raw ring-widths (Decade)  [1]\n"
    "                  Chronologies (Index)      [2]\n"
    "                  Single Column             [3]\n"
    "                  Multiple Columns          [4]\n"
    "                  Enter zer0 for HELP       [0]\n"
    "                  _____________________________\n"
    "\n"
    " Enter a value between [0-4] or [Q]uit           ==> ";

// Asked before layouts 3 and 4 are read; the answer is how many leading lines to drop.
const std::string kHeaderQuestion =
    "\n"
    " Enter number of file header lines to skip\n"
    " before reading data or columns. If none then\n"
    " enter a zer[0] for none                         ==> ";

TEST(LoaddatBatchMenu, AnswersPickTheLayoutByTheirFirstCharacter) {
  const std::string nm046 = testData("nm046.rwl");
  // "" takes the default, "12" and "1x" count by their '1', and " 3" loads as ring widths too.
  // Each run has only one answer, so a layout that asked the header question would have run out of
  // answers.
  for (const char* answer : {"", "1", "12", " 3", "1x"}) {
    const LoadRun run = load(nm046, {answer});
    EXPECT_EQ(run.status, kLoadOk) << "'" << answer << "'";
    EXPECT_EQ(run.set.count, 8) << "'" << answer << "'";
    EXPECT_EQ(run.output.substr(0, kBatchMenu.size()), kBatchMenu);
  }
}

TEST(LoaddatBatchMenu, SevenDropsTheHeaderLinesWarnsAndAsksAgain) {
  // "7" asks the header question, and "2" drops two lines. The warning then follows, "" ends its
  // pause, the menu returns, and "1" reads the file from its third line.
  const LoadRun run = load(testData("nm046.rwl"), {"7", "2", "", "1"});
  EXPECT_EQ(run.status, kLoadOk);
  EXPECT_EQ(run.answersLeft, 0u);
  EXPECT_EQ(run.output.substr(0, kBatchMenu.size() + kHeaderQuestion.size()), kBatchMenu + kHeaderQuestion);
  EXPECT_TRUE(contains(run.output, kHeaderQuestion +
                                       "\n WARNING: You must enter a value between 0 and 7\n"
                                       "             Hit RETURN to Continue\n" + kBatchMenu));
  // The two dropped lines held 1681-1699 of the first series.
  EXPECT_EQ(run.set.years[0].first, 1700);
}

TEST(LoaddatBatchMenu, ALetterEndsTheProgramAndTheEndOfInputStopsTheRun) {
  // "Q" at the batch menu ends the program with kReadErrorStatus and a message quoting the answer.
  // Running out of answers throws InputEnded instead.
  try {
    load(testData("nm046.rwl"), {"Q"});
    FAIL() << "Q must end the program";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kReadErrorStatus);
    EXPECT_TRUE(contains(stop.message(), "\"Q\"")) << stop.message();
  }
  EXPECT_THROW(load(testData("nm046.rwl"), {}), InputEnded);
}

// Reset by the test that uses it.
int helpCalls = 0;
// A help of the FormatHelp shape that counts its calls, prints a marker and rewinds the file.
void countingHelp(Console& console, TextInput& data) {
  ++helpCalls;
  writeLine(console, "HELP SHOWN");
  data.rewind();
}

TEST(LoaddatBatchMenu, ZeroOpensTheFormatHelpAndShowsTheMenuAgain) {
  helpCalls = 0;
  const LoadRun run = load(testData("nm046.rwl"), {"0", "1"}, LoadMenu::kBatch, kTestLimits, countingHelp);
  EXPECT_EQ(helpCalls, 1);
  // The menu, the help's marker and the menu again appear in a row, and "1" still reads all 8
  // series.
  EXPECT_TRUE(contains(run.output, kBatchMenu + "HELP SHOWN\n" + kBatchMenu));
  EXPECT_EQ(run.set.count, 8);
}

TEST(LoaddatSingleMenu, EmptyLinesAreNoAnswerAndAWordReturnsWithNothingLoaded) {
  // "" and "  " are not taken as answers at the single menu; the third answer, "1", loads the
  // file.
  const LoadRun run = load(testData("nm046.rwl"), {"", "  ", "1"}, LoadMenu::kSingle);
  EXPECT_EQ(run.output.substr(0, kSingleMenu.size()), kSingleMenu);
  EXPECT_EQ(run.status, kLoadOk);
  EXPECT_EQ(run.set.count, 8);

  // count starts at 5 to show that a word answer leaves the set as it was.
  SeriesSet set(kTestLimits);
  set.count = 5;
  TextInput in;
  ASSERT_TRUE(in.open(testData("nm046.rwl")));
  // At the single menu these answers return kLoadOk after only the menu, unlike the batch menu,
  // where "Q" stops the program.
  for (const char* answer : {"Q", ",", "/"}) {
    // Rewound for each answer so every run starts at the top of the file.
    in.rewind();
    ScriptedConsole console({answer});
    EXPECT_EQ(loaddat(console, in, set, {.menu = LoadMenu::kSingle, .limits = kTestLimits}), kLoadOk) << answer;
    EXPECT_EQ(set.count, 5) << answer;
    EXPECT_EQ(console.output(), kSingleMenu) << answer;
  }
  ScriptedConsole ended;
  EXPECT_THROW(loaddat(ended, in, set, {.menu = LoadMenu::kSingle, .limits = kTestLimits}), InputEnded);
}

TEST(LoaddatTitles, MissingItrdbLinesGetTheirTextsAtColumnsOneAndFiftyNine) {
  // The file has a data line but no title lines, so each of the three titles gets the missing-line
  // text at columns 1 and 59, padded to 100 columns.
  const LoadRun run = load(writeTempFile("notitle.rwl", "AAA     1960   100   999\n"), {"1"});
  const char* texts[] = {"1st itrdb line missing", "2nd itrdb line missing", "3rd itrdb line missing"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(run.set.titles[static_cast<std::size_t>(k)],
              Line().text(texts[k]).at(59).text(texts[k]).at(101).str())
        << k;
  }
  // A chronology keeps its own title lines and gets no texts.
  const LoadRun crn = load(writeTempFile("titled.crn",
                                         "First title of a chronology\n"
                                         "Second title of a chronology\n"
                                         "CRN   1960 500  3 600  3 700  39990  09990  09990  09990  09990  09990  09990  0\n"),
                           {"2"});
  // A chronology's own titles are kept, padded to 100 columns; a missing third title stays blank.
  EXPECT_EQ(crn.set.titles[0], fixedField("First title of a chronology", 100));
  EXPECT_EQ(crn.set.titles[1], fixedField("Second title of a chronology", 100));
  EXPECT_EQ(crn.set.titles[2], std::string(100, ' '));
  EXPECT_EQ(seriesValues(crn.set, 0), (std::vector<float>{500 * 0.001f, 600 * 0.001f, 700 * 0.001f}));
}

TEST(LoaddatTucson, UnreadableDataIsAFatalError) {
  std::string junk;
  for (int k = 0; k < 30; ++k) junk += "not a tucson line at all\n";
  // A format-header file ending before its header gives the count -999:
  // no series for the chronology choice either (it would have got a row).
  const std::string headerless = Line().text("title only").at(80).text("#").str() + "\n";
  const struct {
    const char* name;
    std::string file;
    const char* choice;
    std::string why;  // where and why, under the warning
  } cases[] = {{"junk.rwl", junk, "1",
                ", line 26: the 26th title line (a line that is no data line) before\n a series; at most 25 are "
                "read before a series' first data line.\n"},
               {"headerless.crn", headerless, "2",
                ", line 1: \"#\" in column 80 begins a format-header series, but no\n header line (values in "
                "columns 3-10, first year in 13-20, format in 23-30)\n follows up to the end of the file at line 1.\n"}};
  for (const auto& c : cases) {
    const std::string path = writeTempFile(c.name, c.file);
    // The answers are the layout choice and the pause after the fatal warning.
    const LoadRun run = load(path, {c.choice, ""});
    EXPECT_EQ(run.status, kLoadFailed) << c.name;
    EXPECT_EQ(run.set.count, 0) << c.name;
    // The message is the warning, the path, the line and the reason, and then the pause prompt.
    EXPECT_TRUE(contains(run.output, kFatalWarning + " File " + path + c.why + " Hit Return to Continue\n"))
        << c.name << run.output;
  }
}

TEST(LoaddatSingleColumn, ReadsTheExampleSeries) {
  // "3" picks the single-column layout, and "0" skips no header lines. The blank line between the
  // series is passed over.
  const LoadRun run = load(writeTempFile("single.txt",
                                         "abscdef\n1771\n0.1\n0.2\n0.3\n"
                                         "\n"
                                         "bbscdef\n1772\n0.4\n0.5\n0.6\n"),
                           {"3", "0"});
  ASSERT_EQ(run.status, kLoadOk);
  ASSERT_EQ(run.set.count, 2);
  EXPECT_EQ(run.set.ids[0], "abscdef ");
  EXPECT_EQ(run.set.ids[1], "bbscdef ");
  // The third row is the set's summary: 1771-1774, 4 years.
  const YearTable::Row rows[] = {{1771, 1773, 3}, {1772, 1774, 3}, {1771, 1774, 4}};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(run.set.years[j].first, rows[j].first) << j;
    EXPECT_EQ(run.set.years[j].last, rows[j].last) << j;
    EXPECT_EQ(run.set.years[j].count, rows[j].count) << j;
  }
  EXPECT_EQ(seriesValues(run.set, 1), (std::vector<float>{0.4f, 0.5f, 0.6f}));
  EXPECT_TRUE(contains(run.output, kHeaderQuestion));
}

TEST(LoaddatSingleColumn, AFileEndingAfterAnIdentifierFailsWithTheFirstYearMessage) {
  // After series 1, "next" is taken as series 2's id. The file ends before that series' first
  // year, which gives the IYR error for series 2.
  const LoadRun run = load(writeTempFile("single_eof.txt", "abscdef\n1771\n0.1\nnext\n"), {"3", "0", "", ""});
  EXPECT_EQ(run.status, kLoadFailed);
  EXPECT_TRUE(contains(run.output,
                       " Rd1col: Error reading series IYR value\n"
                       "        Series: next     Number:     2\n"
                       " Hit return to continue \n"
                       "\n Input data not read in successfully\n"));
}

// Mended: a file without series was read "successfully" with 0 series and
// a span of 1, and the run went on with nothing.
TEST(LoaddatEmpty, AFileWithoutSeriesFailsSayingSo) {
  // Each case must fail with its message, the path and a colon, and must never claim success.
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> answers;
    const char* message;
  } cases[] = {
      {"empty.txt", "\n\n", {"3", "0", ""}, "No series found in file"},
      {"empty.rwl", "", {"1", ""}, "No series found in file"},
      {"titles_only.rwl", "A site\nIts species\nIts collector\n", {"1", ""}, "No series found in file"},
      {"empty.crn", "", {"2", ""}, "No series found in file"},
      // Columns read as ring widths: every line a title line.
      {"columns.txt", "year a b\n1900 1.5 *\n1901 1.6 2.5\n", {"1", ""}, "No series found in file"},
      {"sentinels.txt", "year a\n1900 *\n", {"4", "0", "2", "*", ""}, "No values found in the 1 series of file"},
  };
  for (const auto& c : cases) {
    const std::string path = writeTempFile(c.name, c.file);
    const LoadRun run = load(path, c.answers);
    EXPECT_EQ(run.status, kLoadFailed) << c.name;
    EXPECT_TRUE(contains(run.output, std::string("\n ") + c.message + " " + path + ":")) << c.name << run.output;
    EXPECT_FALSE(contains(run.output, "read successfully")) << c.name;
    EXPECT_TRUE(contains(run.output, "\n Input data not read in successfully\n")) << c.name;
  }
}

// Six columns counting YEAR. Sentinels lead in some columns, sit inside HKTC01C and HKTC01D, and
// fill HKTC25A until 1955.
const std::string kMultipleExample =
    " YEAR   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A \n"
    " 1950  *******  *******   3.2260   6.0800  *******   \n"
    " 1951  *******   1.1000   3.0000   5.0000  *******   \n"
    " 1952   0.5000   1.2000  *******   4.0000  *******   \n"
    " 1953   0.6000   1.3000  *******  *******  *******   \n"
    " 1954   0.7000   1.4000  *******  *******  *******   \n"
    " 1955   0.8000   1.5000   2.5000   2.0440   0.9040  \n";

TEST(LoaddatMultipleColumns, ValuesStayOnTheirRowsYearsAndInnerSentinelsBecomeGaps) {
  // The answers are: layout 4, 0 header lines, 6 columns, sentinel "*".
  const LoadRun run = load(writeTempFile("multi.txt", kMultipleExample), {"4", "0", "6", "*"});
  ASSERT_EQ(run.status, kLoadOk);
  ASSERT_EQ(run.set.count, 5);
  EXPECT_EQ(run.set.ids[2], "HKTC01C ");
  const struct {
    int first, last;
    std::vector<float> values;
  } expected[] = {
      {1952, 1955, {0.5f, 0.6f, 0.7f, 0.8f}},
      {1951, 1955, {1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
      // Mended: 1953 and 1954 hold the sentinel; 2.5 stays in 1955.
      {1950, 1955, {3.226f, 3.0f, kMissingValue, kMissingValue, kMissingValue, 2.5f}},
      {1950, 1955, {6.08f, 5.0f, 4.0f, kMissingValue, kMissingValue, 2.044f}},
      {1955, 1955, {0.904f}},
  };
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(run.set.years[j].first, expected[j].first) << j;
    EXPECT_EQ(run.set.years[j].last, expected[j].last) << j;
    EXPECT_EQ(seriesValues(run.set, j), expected[j].values) << j;
  }
  EXPECT_EQ(run.set.summary().first, 1950);
  EXPECT_EQ(run.set.summary().last, 1955);
  // The column and sentinel prompts come straight before the success line.
  EXPECT_TRUE(contains(run.output,
                       "\n Enter the total number of columns in your file\n"
                       " [Program assumes Col_1 contains the X values] : \n"
                       " Enter the sentinal value or character used to \n"
                       " pad the records [can not be spaces, if ******* enter *] : \n"
                       " Input data read successfully\n"));
}

TEST(LoaddatMultipleColumns, RowsShorterThanTheColumnCountTakeWordsFromTheNextLine) {
  // Six columns announced, five words a row: every row borrows the first
  // word of the next line and drops the rest of it.
  const LoadRun run = load(writeTempFile("short_rows.txt",
                                         "year a b c d e\n"
                                         "1950 1 2 3 4\n"
                                         "1951 5 6 7 8\n"
                                         "1952 9 10 11 12\n"),
                           {"4", "0", "6", "-9.9"});
  ASSERT_EQ(run.status, kLoadOk);
  ASSERT_EQ(run.set.count, 5);
  // Row 1: 1950 1 2 3 4 1951; the rest of line 2 is dropped, then row 2
  // would need line 4 and the file ends: one row only.
  EXPECT_EQ(seriesValues(run.set, 4), (std::vector<float>{1951.0f}));
  EXPECT_EQ(run.set.years[4].first, 1950);
}

TEST(LoaddatMultipleColumns, UnreadableWordsFailWithTheirMessages) {
  // The path is built first so the messages can name it; writeTempFile must return that same path.
  const std::string path = testing_files::tempFixtureDir() / "bad_multi.txt";
  const struct {
    std::string file, message;
  } cases[] = {
      {"year a\n1950 x\n", "\n Error reading y values check sentinel if ******* enter *\n File " + path +
                               ", line 2: the word \"x\" in column 2 (series a, year 1950) is\n neither a number "
                               "nor the sentinel.\n"},
      {"year a\nyr50 1.0\n",
       "\n Error reading time steps\n File " + path + ", line 2: the year word \"yr50\" of this row is not a whole "
       "number.\n"},
      // Values stay on their rows' years, so the years must increase.
      {"year a\n1950 1.0\n1950 2.0\n", "\n Error reading time steps: year 1950 of series a does not follow year "
                                       "1950\n File " + path + ", line 3: the years of the rows must increase.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writeTempFile("bad_multi.txt", c.file), path);
    // The answers are: layout 4, 0 header lines, 2 columns, sentinel -9.9, and the pause after the
    // error.
    const LoadRun run = load(path, {"4", "0", "2", "-9.9", ""});
    EXPECT_EQ(run.status, kLoadFailed) << c.message;
    EXPECT_TRUE(contains(run.output, c.message + "\n Input data not read in successfully\n")) << run.output;
  }
}

// Data beyond the storage of the build: a message naming the file, the
// series and the limit, a failed load, and nothing written past storage
// (the sanitizer build and the matrix's bounds assertions watch that).
TEST(LoaddatLimits, DataBeyondTheStorageFailsWithAMessage) {
  // At most 20 years and 2 series, so each file below crosses exactly one limit.
  constexpr BuildLimits kTiny{.maxYears = 20, .maxSeries = 2};
  std::string longSingle = "LONGONE\n1900\n";
  // 21 values for one series, one more than 20.
  for (int k = 0; k < 21; ++k) longSingle += "1.0\n";
  std::string longRows = "year a\n";
  for (int k = 0; k < 21; ++k) longRows += std::to_string(1900 + k) + " 1.0\n";
  // Series a runs from 1900 to 1925, a span of 26 years.
  std::string longGap = "year a\n1900 1.0\n1925 2.0\n";
  std::string threeRwl;
  for (const char* id : {"S1", "S2", "S3"}) threeRwl += fixedField(id, 8) + "1960   100   999\n";
  // Ten values for 1950, ten for 1960 and one for 1970: 21 values in all.
  std::string longRwl = "LONGRW  1950";
  for (int k = 0; k < 10; ++k) longRwl += "   100";
  longRwl += "\nLONGRW  1960";
  for (int k = 0; k < 10; ++k) longRwl += "   100";
  longRwl += "\nLONGRW  1970   100   999\n";

  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> answers;
    std::vector<std::string> parts;  // the message must name these
  } cases[] = {
      {"tucson_series.rwl", threeRwl, {"1", ""}, {"S3", "at most 2 series"}},
      {"tucson_long.rwl", longRwl, {"1", ""}, {"LONGRW", "more than 20 values"}},
      {"single_series.txt", "A\n1900\n1\nB\n1900\n1\nC\n1900\n1\n", {"3", "0", ""}, {"series C", "at most 2 series"}},
      {"single_long.txt", longSingle, {"3", "0", ""}, {"LONGONE", "more than 20 values"}},
      {"multi_columns.txt", "year a b c\n1900 1 2 3\n", {"4", "0", "4", "*", ""}, {"4 columns hold 3 series", "at most 2"}},
      {"multi_rows.txt", longRows, {"4", "0", "2", "*", ""}, {"more than 20 rows"}},
      {"multi_span.txt", longGap, {"4", "0", "2", "*", ""}, {"series a", "more than 20 values"}},
      {"header_skip.txt", "year a\n", {"3", "5", ""}, {"holds only 1 lines", "5 header lines"}},
      // Series that fit one by one but together span more than maxYears.
      {"tucson_span.rwl", "S1      1900   100   999\nS2      1930   100   999\n", {"1", ""},
       {"span the years 1900 to 1930, 31 years", "at most 20 years"}},
      {"chronology_span.crn", "C1    1900 500  39990  0\nC2    1920 500  39990  0\n", {"2", ""},
       {"span the years 1900 to 1920, 21 years", "at most 20 years"}},
      {"single_span.txt", "A\n1900\n1\nB\n1921\n1\n", {"3", "0", ""}, {"1900 to 1921, 22 years"}},
      {"multi_span_set.txt", "year a b\n1900 1 *\n1930 * 2\n", {"4", "0", "3", "*", ""}, {"1900 to 1930, 31 years"}},
  };
  for (const auto& c : cases) {
    const std::string path = writeTempFile(c.name, c.file);
    const LoadRun run = load(path, c.answers, LoadMenu::kBatch, kTiny);
    EXPECT_EQ(run.status, kLoadFailed) << c.name;
    // The set never counts more series than storage holds, even on failure.
    EXPECT_LE(run.set.count, kTiny.maxSeries) << c.name;
    EXPECT_TRUE(contains(run.output, path)) << c.name << "\n" << run.output;
    for (const std::string& part : c.parts) EXPECT_TRUE(contains(run.output, part)) << c.name << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, "\n Input data not read in successfully\n             Hit RETURN to Continue\n"))
        << c.name;
  }
}

// The span check is on the data set's span, not on any one series: a span
// of exactly maxYears loads.
TEST(LoaddatLimits, ASpanOfExactlyMaxYearsLoads) {
  // S1 in 1901 and S2 in 1920 span exactly 20 years.
  constexpr BuildLimits kTiny{.maxYears = 20, .maxSeries = 2};
  const LoadRun run = load(writeTempFile("span20.rwl", "S1      1901   100   999\nS2      1920   100   999\n"), {"1"},
                           LoadMenu::kBatch, kTiny);
  EXPECT_EQ(run.status, kLoadOk);
  EXPECT_EQ(run.set.summary().count, 20);
}

// At the batch program's own limits (6000 years, 3000 series): a data set
// of 3000 one-ring series spread over 6000 years loads, into a matrix of
// its own shape; one series more, or one year more, gets the limit's
// message.
TEST(LoaddatLimits, TheBuildLimitsHoldAndOneOverGetsTheirMessage) {
  // The batch program's own limits, not the small test storage.
  const BuildLimits limits = batchProfile().limits;
  // Series i has one ring in year 1 + i, except the last, which sits in lastYear. tucson(3000,
  // 6000) spans the years 1 to 6000.
  const auto tucson = [](int series, int lastYear) {
    std::string file;
    for (int i = 0; i < series; ++i) {
      const int year = i == series - 1 ? lastYear : 1 + i;
      file += fixedField("S" + std::to_string(i), 8) + formatI(year, 4) + "   100   999\n";
    }
    return file;
  };
  const LoadRun atLimits = load(writeTempFile("limits.rwl", tucson(3000, 6000)), {"1"}, LoadMenu::kBatch, limits);
  ASSERT_EQ(atLimits.status, kLoadOk) << atLimits.output;
  EXPECT_EQ(atLimits.set.count, 3000);
  EXPECT_EQ(atLimits.set.summary().count, 6000);
  // With one value per series the matrix is one row tall, shaped by the data rather than by
  // maxYears.
  EXPECT_EQ(atLimits.set.values.rows(), 1);
  EXPECT_EQ(atLimits.set.values.cols(), 3000);

  const struct {
    const char* name;
    std::string file;
    std::string message;
  } over[] = {
      {"series3001.rwl", tucson(3001, 3001),
       "series S3000 is number 3001, but this program holds at most 3000 series."},
      {"years6001.rwl", tucson(3000, 6001), "span the years 1 to 6001, 6001 years"},
  };
  for (const auto& c : over) {
    const LoadRun run = load(writeTempFile(c.name, c.file), {"1", ""}, LoadMenu::kBatch, limits);
    EXPECT_EQ(run.status, kLoadFailed) << c.name;
    EXPECT_TRUE(contains(run.output, c.message)) << c.name << "\n" << run.output;
  }
}

}  // namespace
}  // namespace tolv

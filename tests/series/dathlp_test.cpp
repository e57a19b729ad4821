/*
 * Tests the format help, dathlp: its menu loop, the answers that leave it, the answers that open a
 * browser of the data file, and the example screen of each input layout. The helper help drives
 * dathlp through a ScriptedConsole on a five-line temporary file. It records the output, the
 * unused answers and the file's next line, so a test can tell whether the help moved the file.
 * exampleLines cuts one example screen out from between the opening text and the menu shown again,
 * and removes the column-1 blank of each line. Some examples are then fed back through loadFile,
 * with dathlp as its help, to show that they read as the layout they illustrate.
 */
#include "series/dathlp.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/text_helpers.h"
#include "series/loaddat.h"
#include "series/series_test_files.h"
#include "support/output_text.h"

namespace tolv {
namespace {

using testing_files::testData;
using testing_files::LoadRun;
using testing_files::loadFile;
using testing_files::writeTempFile;

// Storage small enough to keep the tests light; every example and nm046.rwl fit in it.
constexpr BuildLimits kTestLimits{.maxYears = 2000, .maxSeries = 100};

// Printed once as the help opens, so every run's output begins with kEntry followed by kMenu.
const std::string kEntry = "\n Select a file type to see an example.\n";
const std::string kMenu =
    "\n"
    " _____   Input Format Help Menu    _____\n"
    " Raw ring-widths (mm-decade)          [1] \n"
    " Chronologies (index-decade)          [2] \n"
    " Single Column                        [3]\n"
    " Multiple Columns                     [4]\n"
    " Enter zero when finished             [0]\n"
    " Enter H for further help\n"
    " ________________________________________\n"
    " Enter a value between  [0-4]       : ";
// Printed when the browser starts; the loading-menu test looks for kEntry, kMenu and this heading
// in a row to show that the help was reached.
const std::string kBrowserHeading = "\n snooping in the data file (first 100 characters/line):\n";
// The last two lines of an example screen (without their column-1 blank).
const std::vector<std::string> kExampleEnd{"und so veite, und so veite, ... ", "<Hit Return to continue>"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What one run of the help leaves behind: the console output, the count of unused answers and the
// data file's next line.
struct HelpRun {
  std::string output;
  // Zero means the help consumed exactly the scripted answers; more means it left the help earlier
  // than the script expected.
  std::size_t answersLeft = 0;
  std::string nextLine;  // the data file's next line after the help
};

// The help on a five-line file, after `linesRead` lines of it were read.
HelpRun help(std::vector<std::string> answers, int linesRead = 0) {
  TextInput data;
  EXPECT_TRUE(data.open(writeTempFile("five.txt", "one\ntwo\nthree\nfour\nfive\n")));
  std::string line;
  // Places the file past `linesRead` lines before the help. With 2 lines read, an untouched file
  // next gives "three" and a rewound one gives "one".
  for (int k = 0; k < linesRead; ++k) data.readLine(line);
  ScriptedConsole console(std::move(answers));
  dathlp(console, data);
  HelpRun run{console.output(), console.answersLeft(), {}};
  // Read after the console output is taken, so it shows where dathlp left the file.
  data.readLine(run.nextLine);
  return run;
}

// The lines of one example screen (answer `choice`, with `pauses`
// pauses), each without the blank of column 1 that every help line
// starts with.
std::vector<std::string> exampleLines(char choice, int pauses = 1) {
  // The answers are the choice, one empty answer per "<Hit Return to continue>" pause, and then
  // "0" to leave. For example, choice '4' with 2 pauses gives {"4", "", "", "0"}.
  std::vector<std::string> answers{std::string(1, choice)};
  answers.insert(answers.end(), static_cast<std::size_t>(pauses), "");
  answers.push_back("0");
  const HelpRun run = help(answers);
  // Every answer must be used, so the screen needs exactly `pauses` returns before the menu comes
  // back.
  EXPECT_EQ(run.answersLeft, 0u);
  const std::string head = kEntry + kMenu;
  // The output must start with the opening text and menu and end with the menu shown again; what
  // lies between is the example screen.
  EXPECT_EQ(run.output.substr(0, head.size()), head);
  EXPECT_EQ(run.output.substr(run.output.size() - kMenu.size()), kMenu);
  std::vector<std::string> lines =
      testing::linesOf(run.output.substr(head.size(), run.output.size() - head.size() - kMenu.size()));
  for (std::string& line : lines) {
    // Empty lines have no column-1 blank to remove.
    if (line.empty()) continue;
    EXPECT_EQ(line[0], ' ') << line;
    line.erase(0, 1);
  }
  return lines;
}

// EXPECT_LE reports a slice that runs past the end, while std::min keeps the copy inside the
// vector so the test goes on.
std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t first, std::size_t count) {
  EXPECT_LE(first + count, lines.size());
  return {lines.begin() + static_cast<std::ptrdiff_t>(first),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + count))};
}

// Every line gets a "\n", the last one too, so the written file ends with a line end.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// An example's rows read by the system's own loader, as a user's file of
// that layout would be.
LoadRun loadExample(const std::string& name, const std::vector<std::string>& lines,
                    std::vector<std::string> answers) {
  // Uses the batch menu and passes dathlp as the format help. The answers begin with the layout
  // choice, as a user picking that layout would give them.
  return loadFile(writeTempFile(name, joined(lines)), std::move(answers), kTestLimits, LoadMenu::kBatch, dathlp);
}

// Requiring count == last - first + 1 means the series has a value in every year of its span.
void expectRow(const SeriesSet& set, int j, const char* id, int first, int last) {
  EXPECT_EQ(trimRight(set.ids[static_cast<std::size_t>(j)]), id) << j;
  EXPECT_EQ(set.years[j].first, first) << id;
  EXPECT_EQ(set.years[j].last, last) << id;
  EXPECT_EQ(set.years[j].count, last - first + 1) << id;
}

// "7" is outside 0-4: the warning and the menu follow, and the empty answer then leaves the help.
TEST(Dathlp, WrongNumberWarnsAndShowsTheMenuAgain) {
  const HelpRun run = help({"7", ""});
  EXPECT_EQ(run.output, kEntry + kMenu + "\n You must enter a value between 0 and 4\n\n" + kMenu);
  EXPECT_EQ(run.answersLeft, 0u);
}

// Zero, nothing, or an answer beginning with a blank leave the help at
// once; the data file stays where it was.
TEST(Dathlp, ZeroOrABlankReturnsAndLeavesTheFileUntouched) {
  // Only the first character counts: "03" and "0H" act as "0", and " 4" leaves the help like an
  // empty answer. Two lines are read first, so "three" next shows that the help did not touch the
  // file.
  for (const char* answer : {"", "0", "03", " 4", "0H"}) {
    const HelpRun run = help({answer}, 2);
    EXPECT_EQ(run.output, kEntry + kMenu) << "'" << answer << "'";
    EXPECT_EQ(run.nextLine, "three") << "'" << answer << "'";
  }
  // Showing examples 1 and 3, each with its pause, still leaves the file at "three".
  const HelpRun examples = help({"1", "", "3", "", "0"}, 2);
  EXPECT_EQ(examples.nextLine, "three") << "the examples do not read the file";
}

// H, or any other answer that is not a digit, opens the browser, which
// leaves the file rewound.
TEST(Dathlp, AnyAnswerThatIsNotADigitOpensTheBrowser) {
  // "-1" and "/" begin with a non-digit, so they open the browser as "H" does. At its prompt "m"
  // goes back, and "0" then leaves the help.
  for (const char* answer : {"H", "h", "x", "Q", "-1", "/"}) {
    const HelpRun run = help({answer, "m", "0"}, 2);
    EXPECT_EQ(run.output.substr(0, kEntry.size() + kMenu.size() + kBrowserHeading.size()),
              kEntry + kMenu + kBrowserHeading)
        << answer;
    // After "m" the browser reports all five lines of the file as read, and the help menu returns.
    EXPECT_TRUE(contains(run.output, "\n more <ret>, read to end <e>, return to main program <m> \n"
                                     " end-of-snoop:     5 lines read\n" +
                                         kMenu))
        << answer;
    EXPECT_EQ(run.answersLeft, 0u) << answer;
    // "one" next, although two lines were read before the help: the browser leaves the file
    // rewound.
    EXPECT_EQ(run.nextLine, "one") << answer;
  }
}

// The data lines of a decade-layout example screen, after checking the
// lines around them.
std::vector<std::string> decadeExampleData(char choice, const std::string& title, std::size_t count) {
  // Layout: 5 heading lines (blank, title, blank, "Example:", blank), then `count` data lines,
  // then the two end lines. The 13 ring-width rows give 20 lines.
  const std::vector<std::string> lines = exampleLines(choice);
  EXPECT_EQ(lines.size(), 5u + count + 2u);
  EXPECT_EQ(slice(lines, 0, 5), (std::vector<std::string>{"", title, "", "Example:", ""}));
  EXPECT_EQ(slice(lines, 5 + count, 2), kExampleEnd);
  return slice(lines, 5, count);
}

// Both decade examples show their quoted lines and read, through the
// system's own reader, as two series of their layout.
TEST(Dathlp, DecadeExamplesHoldTwoSeriesOfTheirLayout) {
  // A data line checked word for word, by its index among the data lines.
  struct Quoted {
    std::size_t index;
    std::string line;
  };
  struct Row {
    const char* id;
    int first, last;
  };
  // One decade example: the menu choice, the screen title, the data line count, its quoted lines,
  // and the two series the loader must find.
  struct Example {
    char choice;
    const char* title;
    std::size_t count;
    std::vector<Quoted> quoted;
    Row rows[2];
    // Checked as values(0, 1), the first value of the second series.
    float firstValueOfSecond;
  };
  // HBM01B's first value 220 ends up as 0.220, and tst1a.'s second block starts at 1120, giving
  // 1.12. Both chronology series carry the same id "tst1a." and span 1950-2002.
  const Example examples[] = {
      {'1', "rrw - decade format", 13,
       {{0, "HBM01A  1940   176   198   164   188   214   148   188    66   150    88"},
        {6, "HBM01A  2000   178    62   236 -9999"},
        {7, "HBM01B  1740   220   248   272   110    58    46    50    92   104    32"},
        {12, "HBM01B  1790   156 -9999"}},
       {{"HBM01A", 1940, 2002}, {"HBM01B", 1740, 1790}}, 0.220f},  // -9999: thousandths
      {'2', "chronology - index format", 18,
       {{3, "tst1a.1950 356 38 439 38 276 38 132 38 424 38 423 38 258 38 295 38 379 38 382 38  raw"},
        {8, "tst1a.2000 507 32 295 32 505 329990  09990  09990  09990  09990  09990  09990  0  raw"},
        {12, "tst1a.19501120 381264 38 903 38 306 381269 381307 38 806 38 812 381183 381229 38  std"}},
       {{"tst1a.", 1950, 2002}, {"tst1a.", 1950, 2002}}, 1.12f},
  };
  for (const Example& e : examples) {
    const std::vector<std::string> data = decadeExampleData(e.choice, e.title, e.count);
    ASSERT_EQ(data.size(), e.count) << e.title;
    for (const Quoted& q : e.quoted) EXPECT_EQ(data[q.index], q.line) << e.title;

    // The only answer is the layout choice, because the decade layouts ask nothing further.
    const LoadRun loaded = loadExample(std::string("example") + e.choice, data, {std::string(1, e.choice)});
    ASSERT_EQ(loaded.status, kLoadOk) << e.title;
    ASSERT_EQ(loaded.set.count, 2) << e.title;
    for (int j = 0; j < 2; ++j) expectRow(loaded.set, j, e.rows[j].id, e.rows[j].first, e.rows[j].last);
    EXPECT_FLOAT_EQ(loaded.set.values(0, 1), e.firstValueOfSecond) << e.title;
  }
}

TEST(Dathlp, ChronologyExampleHasThreeTitleLinesAndTheTagInColumns83To85) {
  const std::vector<std::string> data = decadeExampleData('2', "chronology - index format", 18);
  ASSERT_EQ(data.size(), 18u);
  const char* const order[] = {"1st", "2nd", "3rd"};
  for (int c = 0; c < 2; ++c) {
    const std::string tag = c == 0 ? "raw" : "std";
    for (int k = 0; k < 3; ++k) {
      // Each title is padded to 58 columns, then "1st", "2nd" or "3rd", the missing-line text and
      // the block's tag.
      EXPECT_EQ(data[static_cast<std::size_t>(9 * c + k)],
                fmt::format("{:<58}{} itrdb line missing  {}", "tst1a.raw -- no data title --", order[k], tag));
    }
    for (int d = 0; d < 6; ++d) {
      const std::string& line = data[static_cast<std::size_t>(9 * c + 3 + d)];
      EXPECT_EQ(line.substr(0, 10), fmt::format("tst1a.{}", 1950 + 10 * d));
      // From column 81 the line holds two blanks and the tag, which puts the tag in columns 83-85.
      EXPECT_EQ(line.substr(80), "  " + tag);
    }
  }
}

// Three series, each an id, a first year, its values and the "..." and ".." lines; only the two
// end lines follow.
TEST(Dathlp, SingleColumnExampleShowsThreeSeries) {
  std::vector<std::string> lines = exampleLines('3');
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(slice(lines, lines.size() - 2, 2), kExampleEnd);
  // Drops the end lines so the rest can be compared whole.
  lines.resize(lines.size() - 2);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"",        "Single Column", "",    "Example:", "abscdef", "1771", "0.1",
                                      "0.2",     "0.3",           "...", "..",       "bbscdef", "1772", "0.2",
                                      "0.2",     "0.4",           "0.5", "0.6",      "...",     "..",   "cbscdef",
                                      "1773",    "0.3",           "0.2", "0.5",      "0.6",     "...",  ".."}));
}

TEST(Dathlp, MultipleColumnsExamplesReadWithTheirSentinels) {
  // Two screens, so two pauses. Line counts: 10 intro lines, 14 rows, 3 lines closing the first
  // screen, 4 opening the second, 13 rows and 3 closing lines.
  const std::vector<std::string> lines = exampleLines('4', 2);
  ASSERT_EQ(lines.size(), 10u + 14u + 3u + 4u + 13u + 3u);
  EXPECT_EQ(slice(lines, 0, 10),
            (std::vector<std::string>{"", "Multiple Columns", "This format requires you to provide the total number ",
                                      "of columns in your file (e.g., 6 in the examples below)",
                                      "along with the sentinel value or character string used ",
                                      "as a spacer to keep the rows correctly aligned by year. ", "",
                                      "Example 1:  Sentinel = ******* ", "",
                                      " YEAR   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A "}));
  const std::vector<std::string> rows1 = slice(lines, 10, 14);
  EXPECT_EQ(rows1.front(), " 1944  *******  *******   3.2260   6.0800  *******   ");
  EXPECT_EQ(rows1.back(), " 1957   0.5700   0.9640  *******   2.0440   0.9040  ");
  // Inside the screen the first "<Hit Return to continue>" keeps one blank after the column-1
  // blank is removed, unlike the final one in kExampleEnd.
  EXPECT_EQ(slice(lines, 24, 7),
            (std::vector<std::string>{" ....   ......  .......  .......  .......  .......  ",
                                      "und so veite, und so veite, ... ", " <Hit Return to continue>", "",
                                      "Example 2:  Sentinel = -9.9 ", "",
                                      "  year   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A "}));
  const std::vector<std::string> rows2 = slice(lines, 31, 13);
  EXPECT_EQ(rows2.front(), "  1941  -9.9     -9.9      2.8200   3.3580  -9.9  ");
  EXPECT_EQ(rows2.back(), "  1953   2.5240   1.2340   4.4140   6.6740  -9.9  ");
  EXPECT_EQ(lines[44], " ....   ......  .......  .......  .......  .....   ");
  EXPECT_EQ(slice(lines, 45, 2), kExampleEnd);

  // The column heading line followed by the rows makes a file of the layout. The answers are:
  // layout 4, 0 header lines, 6 columns (the year counts as one), sentinel "*".
  std::vector<std::string> file1{lines[9]};
  file1.insert(file1.end(), rows1.begin(), rows1.end());
  const LoadRun first = loadExample("example1.txt", file1, {"4", "0", "6", "*"});
  ASSERT_EQ(first.status, kLoadOk);
  ASSERT_EQ(first.set.count, 5);
  EXPECT_EQ(trimRight(first.set.ids[0]), "HKTC01A");
  EXPECT_EQ(trimRight(first.set.ids[4]), "HKTC25A");
  // HKTC01D has no sentinel from 1944 to 1957, so it covers all 14 rows.
  expectRow(first.set, 3, "HKTC01D", 1944, 1957);
  EXPECT_EQ(first.set.summary().first, 1944);
  EXPECT_EQ(first.set.summary().last, 1957);

  // lines[30] is the second example's heading line.
  std::vector<std::string> file2{lines[30]};
  file2.insert(file2.end(), rows2.begin(), rows2.end());
  const LoadRun second = loadExample("example2.txt", file2, {"4", "0", "6", "-9.9"});
  ASSERT_EQ(second.status, kLoadOk);
  ASSERT_EQ(second.set.count, 5);
  expectRow(second.set, 2, "HKTC01C", 1941, 1953);
  expectRow(second.set, 3, "HKTC01D", 1941, 1953);
  // Row 1953 - first year of series 0 holds HKTC01A's 1953 value, 2.524, the last row of the
  // example.
  EXPECT_FLOAT_EQ(second.set.values(1953 - second.set.years[0].first, 0), 2.524f);
  // Every HKTC25A entry is the sentinel -9.9, so its series holds no values.
  EXPECT_EQ(second.set.years[4].count, 0) << "HKTC25A is all padding";
}

// Both programs' loading menus reach the help through their own options,
// and after the browser the chosen layout reads the whole file.
TEST(DathlpInLoadingMenus, TheLayoutChosenAfterTheBrowserReadsTheWholeFile) {
  struct Case {
    const ProgramProfile* profile;
    std::vector<std::string> answers;
  };
  // The answers are: "0" opens the help from the loading menu, then a non-digit opens the browser.
  // The browser answers come next ("" for more, "e" to read to the end, "m" to go back), then
  // whatever leaves the help, and finally "1" for ring widths.
  const Case cases[] = {
      {&batchProfile(), {"0", "H", "m", "0", "1"}},
      {&batchProfile(), {"0", "h", "e", "", "m", "", "1"}},
      {&singleProfile(), {"0", "H", "", "m", "0", "1"}},
      {&singleProfile(), {"0", "x", "e", "m", "2", "", "0", "1"}},
  };
  for (const Case& c : cases) {
    LoadOptions options = loadOptionsFor(*c.profile);
    options.limits = kTestLimits;
    SeriesSet set(kTestLimits);
    TextInput in;
    ASSERT_TRUE(in.open(testData("nm046.rwl")));
    ScriptedConsole console(c.answers);
    ASSERT_EQ(loaddat(console, in, set, options), kLoadOk);
    // Labels each case by its browser answers.
    const std::string trace = c.answers[2] + "/" + c.answers[3];
    EXPECT_EQ(console.answersLeft(), 0u) << trace;
    EXPECT_TRUE(contains(console.output(), kEntry + kMenu + kBrowserHeading)) << trace;
    // nm046.rwl holds 8 series spanning 1681-1969, so the whole file was read after the browser.
    ASSERT_EQ(set.count, 8) << trace;
    EXPECT_EQ(set.summary().first, 1681) << trace;
    EXPECT_EQ(set.summary().last, 1969) << trace;
  }
}

}  // namespace
}  // namespace tolv

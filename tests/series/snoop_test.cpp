/*
 * Checks the data-file browser against the exact text it prints. Each test writes a fixture, runs
 * snoop through a scripted console whose answers drive the paging, and compares everything
 * printed. The expected text is built from the heading, rulers, prompts and numbered-line helpers
 * below, so a change in any printed column shows up as a mismatch. After each run one more line is
 * read from the same input to check that the browser leaves the file at its start.
 */
#include "series/snoop.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "series/series_test_files.h"

namespace tolv {
namespace {

using testing_files::writeTempFile;

const std::string kHeading = "\n snooping in the data file (first 100 characters/line):\n";
// Only the first page is headed by this ruler; each later page gets kPageRuler instead.
const std::string kRuler =
    "     .........1.........2.........3.........4.........5.........6.........7.........8.........9.........10\n";
// One dot fewer between 4 and 5.
const std::string kPageRuler =
    "     .........1.........2.........3.........4........5.........6.........7.........8.........9.........10\n";
// Asked after each full page while lines may remain; an "m" here ends the browse at once, without
// the closing prompt.
const std::string kMore = "\n more <ret>, read to end <e>, return to main program <m> ";
const std::string kClosing = "\n more <ret> or return to main program <m> ";

// A shown line: its number in three columns, then 100 columns of text.
std::string shown(int number, const std::string& text) { return fmt::format(" {:3d} {:<100}\n", number, text); }

// The expected display of lines first to last of a numberedFile, each numbered to match its "line
// NN" text.
std::string shownRange(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += shown(n, fmt::format("line {:02d}", n));
  return out;
}

// Printed whenever paging stops, whether at the end of the file or on "m".
std::string linesRead(int count) { return fmt::format("\n end-of-snoop: {:5d} lines read\n", count); }

std::string numberedFile(const std::string& name, int lines) {
  std::string content;
  for (int n = 1; n <= lines; ++n) content += fmt::format("line {:02d}\n", n);
  return writeTempFile(name, content);
}

struct SnoopRun {
  std::string output;
  std::size_t answersLeft = 0;
  std::string nextLine;  // the line the file gives after the browser
};

// Feeds the answers in order; answersLeft above zero means the browser stopped asking before the
// script ran out.
SnoopRun browse(const std::string& path, std::vector<std::string> answers) {
  TextInput data;
  EXPECT_TRUE(data.open(path)) << path;
  ScriptedConsole console(std::move(answers));
  snoop(console, data);
  SnoopRun run{console.output(), console.answersLeft(), {}};
  data.readRawLine(run.nextLine);
  return run;
}

TEST(Snoop, PagesATwelveLineFileFiveLinesAtATime) {
  const SnoopRun run = browse(numberedFile("twelve.txt", 12), {"", "", "m"});
  EXPECT_EQ(run.output, kHeading + kRuler + shownRange(1, 5) + kMore + kPageRuler + shownRange(6, 10) + kMore +
                            kPageRuler + shownRange(11, 12) + linesRead(12) + kClosing);
  EXPECT_EQ(run.answersLeft, 0u);
  EXPECT_EQ(run.nextLine, "line 01") << "left rewound";
}

TEST(Snoop, ReadToEndShowsOnlyTheLastFiveLines) {
  const SnoopRun run = browse(numberedFile("forty.txt", 40), {"e", "m"});
  EXPECT_EQ(run.output, kHeading + kRuler + shownRange(1, 5) + kMore +
                            "\n last 5 lines in file (first 80 characters):\n" + kPageRuler + shownRange(36, 40) +
                            linesRead(40) + kClosing);
  EXPECT_EQ(run.nextLine, "line 01");
}

TEST(Snoop, ReturnToMainProgramStopsAtOnceAndRewinds) {
  const SnoopRun run = browse(numberedFile("forty.txt", 40), {"", "m"});
  EXPECT_EQ(run.output, kHeading + kRuler + shownRange(1, 5) + kMore + kPageRuler + shownRange(6, 10) + kMore +
                            linesRead(10));
  EXPECT_EQ(run.answersLeft, 0u);
  EXPECT_EQ(run.nextLine, "line 01");
}

// Only the lower-case letters mean something; every other answer shows
// the next page.
TEST(Snoop, AnyOtherAnswerShowsTheNextPage) {
  const SnoopRun run = browse(numberedFile("forty.txt", 40), {"E", "M", "x", " e", "", "m"});
  std::string expected = kHeading + kRuler + shownRange(1, 5) + kMore;
  for (int page = 2; page <= 6; ++page) expected += kPageRuler + shownRange(5 * page - 4, 5 * page) + kMore;
  EXPECT_EQ(run.output, expected + linesRead(30));
  EXPECT_EQ(run.answersLeft, 0u);
}

TEST(Snoop, MoreAtTheEndPagesTheFileAgainFromItsFirstLine) {
  const SnoopRun run = browse(numberedFile("seven.txt", 7), {"", "", "m"});
  EXPECT_EQ(run.output, kHeading + kRuler + shownRange(1, 5) + kMore + kPageRuler + shownRange(6, 7) +
                            linesRead(7) + kClosing +
                            // No heading the second time.
                            shownRange(1, 5) + kMore + linesRead(5));
  EXPECT_EQ(run.nextLine, "line 01");
}

TEST(Snoop, AnEmptyFileEndsAtOnce) {
  const SnoopRun run = browse(writeTempFile("empty.txt", ""), {"m"});
  EXPECT_EQ(run.output, kHeading + kRuler + linesRead(0) + kClosing);
}

// Whatever the file holds, a shown line is 100 columns of printable text
// under the ruler: a TAB shows as one blank, line ends are no text, and
// any other byte that could drive the console shows as '?'.
TEST(Snoop, ShowsTabsControlBytesAndLongLinesInTheirColumns) {
  const std::string longLine = std::string(99, 'x') + "yz";
  const SnoopRun run = browse(writeTempFile("odd.txt", "A\tB\t\tC\n" + longLine + "\n" +
                                                           "dos\r\n"
                                                           "\x01\x1b[2J\x7f\xc3\xa9!\n"
                                                           "no line end"),
                              {"m"});
  EXPECT_EQ(run.output, kHeading + kRuler + shown(1, "A B  C") + shown(2, std::string(99, 'x') + "y") +
                            shown(3, "dos") + shown(4, std::string(2, '?') + "[2J" + std::string(3, '?') + "!") + shown(5, "no line end") + kMore +
                            linesRead(5));
  EXPECT_EQ(run.nextLine, "A\tB\t\tC");
}

TEST(Snoop, AFileWithoutLineEndsIsOneLineCutAtColumnHundred) {
  // Every byte value but the line ends LF and CR, again and again.
  std::string bytes;
  for (int k = 0; k < 5000; ++k) {
    const int b = k % 256;
    // LF and CR become 0, so all 5000 bytes form a single line.
    bytes += static_cast<char>(b == '\n' || b == '\r' ? 0 : b);
  }
  const SnoopRun run = browse(writeTempFile("binary.dat", bytes), {"m"});
  // Only the first 100 bytes, values 0 to 99, show; those below 32, including the zeroed 10 and
  // 13, are '?'.
  std::string expected(100, '?');
  expected[9] = ' ';  // the TAB
  // Values 32 to 99 are printable ASCII and show as themselves.
  for (int k = 32; k < 100; ++k) expected[static_cast<std::size_t>(k)] = static_cast<char>(k);
  EXPECT_EQ(run.output, kHeading + kRuler + shown(1, expected) + linesRead(1) + kClosing);
}

}  // namespace
}  // namespace tolv

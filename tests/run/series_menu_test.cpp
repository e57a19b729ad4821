/*
 * Checks the series processing step, which writes segment length statistics of the loaded series
 * to the console and the report, then offers a numbered censoring and truncation menu. Unreadable
 * or rejected answers bring the prompt or the menu back, and a successful choice replaces the
 * run's series set with the censored one. A DialogueRun supplies the scripted answers, a scratch
 * directory and the run state. loadFour fills that state with four series of known spans, and each
 * test runs seriesProcessingStep once on a RunContext taken from it. Console and report text are
 * compared exactly, so the layout built by at30 and statLines must match the program's output
 * character for character.
 */
#include "run/series_menu.h"

#include <string>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "run/dialogue_fixture.h"
#include "run/segment_statistics.h"

namespace tolv {
namespace {

using testing::addSeries;
using testing::countOf;
using testing::DialogueRun;

// `text` from column 2, then `rest` from column 30.
std::string at30(std::string_view text, std::string_view rest) {
  std::string line = " " + std::string(text);
  // Pads or cuts the line to 29 characters so rest begins at column 30; a text longer than 28
  // characters loses its end.
  line.resize(29, ' ');
  return line + std::string(rest);
}

// Builds the block the statistics writer emits: a blank line, then the heading with the column
// titles, the five statistics and the five counts. The console and report labels differ only in
// case.
std::string statLines(std::string_view heading, std::string_view statsLabel, std::string_view countsLabel,
                      const std::string& stats, const std::string& counts) {
  return "\n" + at30(heading, "   MIN   25%   MED   75%   MAX") + "\n" + at30(statsLabel, stats) + "\n" +
         at30(countsLabel, counts) + "\n";
}

// For lengths 50, 80, 80 and 120 the fourths are 50, 65 (between 50 and 80), 80, 100 and 120.
// Every count after the first is of series at least that long, so 3 series reach 65 and 80, and 1
// reaches 100 and 120. Fractional fourths are cut down, so 67.5 becomes 67.
TEST(SegmentStatistics, FourthsAndCountsOfTheSeriesLengths) {
  struct Case {
    std::vector<int> lengths;
    std::array<int, 5> values, counts;
  } cases[] = {
      // The first count is of series of exactly the minimum length.
      {{50, 80, 80, 120}, {50, 65, 80, 100, 120}, {1, 3, 3, 1, 1}},
      // A median of 87.5 is 87.
      {{120, 85, 50, 90}, {50, 67, 87, 105, 120}, {1, 3, 2, 1, 1}},
      {{30}, {30, 30, 30, 30, 30}, {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SeriesSet set(testing::kSmallLimits);
    for (const int n : c.lengths) addSeries(set, "X", 1900, n);
    std::vector<float> work(8, 0.0f);
    const SegmentStatistics stats = segmentStatistics(set, work);
    EXPECT_EQ(stats.seriesCount, static_cast<int>(c.lengths.size()));
    EXPECT_EQ(stats.values, c.values);
    EXPECT_EQ(stats.counts, c.counts);
  }
  // No series, no statistics, nothing written.
  SeriesSet empty(testing::kSmallLimits);
  std::vector<float> work(8, 0.0f);
  const SegmentStatistics none = segmentStatistics(empty, work);
  EXPECT_EQ(none.seriesCount, 0);
  ScriptedConsole console;
  TextOutput unused;
  // With no series the writer prints nothing at all, not even the heading.
  writeSegmentStatistics(none, "ORIGINAL DATA SET", "ORIGINAL DATA SET", console, unused);
  EXPECT_EQ(console.output(), "");
}

// Four series 1900-1949, 1880-1959, 1910-1989, 1850-1969 (50, 80, 80, 120
// values), spanning 1850-1989.
void loadFour(DialogueRun& run) {
  SeriesSet& set = run.state.series;
  addSeries(set, "A", 1900, 50, 1.0f);
  addSeries(set, "B", 1880, 80, 2.0f);
  addSeries(set, "C", 1910, 80, 3.0f);
  addSeries(set, "D", 1850, 120, 4.0f);
}

// The numbers are those of the first statistics case, since loadFour gives the same lengths. The
// console labels are in mixed case and the report labels in capitals.
const std::string kOriginalConsole =
    statLines("ORIGINAL DATA SET", "Segment length statistics:", "Series .ge. segment length:",
              "    50    65    80   100   120", "     1     3     3     1     1");
const std::string kOriginalReport =
    statLines("ORIGINAL DATA SET", "SEGMENT LENGTH STATISTICS:", "SERIES .GE. SEGMENT LENGTH:",
              "    50    65    80   100   120", "     1     3     3     1     1");

TEST(SeriesMenu, AsReadInKeepsTheSetAndCopiesEverySeries) {
  DialogueRun run("menu-as-read");
  loadFour(run);
  // An empty answer takes the default choice 1, marked <1> in the menu, and the step ends without
  // another prompt.
  run.answer({""});
  RunContext ctx = run.context();
  seriesProcessingStep(ctx);
  EXPECT_EQ(run.console.output(),
            kOriginalConsole +
                "\n Series processing options (/ to exit):\n"
                " All series processed as read in            <1>\n"
                " Keep series with MINIMUM SEGMENT length     2\n"
                " Keep series BEFORE a MAXIMUM start year     3\n"
                " Keep series AFTER a MINIMUM start year      4\n"
                " Truncate BEFORE a MINIMUM start year        5\n"
                " Truncate AFTER a MAXIMUM end year           6\n"
                " Keep series over a COMMON PERIOD only       7   ==> ");
  EXPECT_EQ(run.reportText(), kOriginalReport);
  EXPECT_EQ(run.state.series.count, 4);
  // The median of the lengths 50, 80, 80 and 120 is 80.
  EXPECT_EQ(run.state.segments.median(), 80);
  for (int s = 0; s < 4; ++s) {
    const int n = run.state.series.years[s].count;
    for (int r = 0; r < n; ++r) ASSERT_EQ(run.state.censoredValues(r, s), run.state.series.values(r, s));
    // A series that fills every row has no row past it to check.
    if (n < run.state.censoredValues.rows()) {
      EXPECT_EQ(run.state.censoredValues(n, s), kMissingValue);  // rows past the series are not written
    }
  }
}

// Mended: a minimum length above every series used to empty the data set.
// Now it is refused like a start year that no series has.
TEST(SeriesMenu, CensoringThatKeepsNothingWarnsAndShowsTheMenuAgain) {
  DialogueRun run("menu-none");
  loadFour(run);
  // Trace: 2 opens the length prompt and abc asks again. 121 exceeds the longest series (120) and
  // warns, and the empty answer ends the pause. Then 2 and 80 keep B, C and D.
  run.answer({"2", "abc", "121", "", "2", "80"});
  RunContext ctx = run.context();
  seriesProcessingStep(ctx);
  const std::string& out = run.console.output();
  // The unreadable length asks again without a message.
  EXPECT_EQ(countOf(out, "\n Enter the MINIMUM segment length                ==> "), 3u);
  EXPECT_NE(out.find("==> \n *** Warning: No series were found with a segment length of at least  121\n"
                     "     Try again or quit the program.\n\n Hit Return to continue\n"),
            std::string::npos);
  EXPECT_EQ(countOf(out, " Series processing options (/ to exit):"), 2u);
  EXPECT_NE(out.find("\n File for censored data created: site_mnsl=80.txt\n"), std::string::npos);
  EXPECT_TRUE(run.dir.exists("site_mnsl=80.txt"));
  // Censored statistics: three series of 80, 80 and 120.
  const std::string censored = statLines("Censored Data Set", "Segment length statistics:",
                                         "Series .ge. segment length:", "    80    80    80   100   120",
                                         "     2     3     3     1     1");
  // The censored statistics close the console output. For the lengths 80, 80 and 120, two series
  // have exactly the minimum length, so the first count is 2.
  EXPECT_EQ(out.substr(out.size() - censored.size()), censored);
  // The report records the chosen minimum between the original and the censored statistics.
  EXPECT_EQ(run.reportText(),
            kOriginalReport + "\n DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:    80\n" +
                statLines("CENSORED DATA SET", "SEGMENT LENGTH STATISTICS:", "SERIES .GE. SEGMENT LENGTH:",
                          "    80    80    80   100   120", "     2     3     3     1     1"));
  EXPECT_EQ(run.state.series.count, 3);
  EXPECT_EQ(run.state.segments.median(), 80);
  // run.state.series now holds the three kept series, and the censored copy begins with the same
  // value.
  EXPECT_EQ(run.state.censoredValues(0, 0), run.state.series.values(0, 0));
}

TEST(SeriesMenu, StartYearChoices) {
  struct Case {
    const char* choice;
    const char* prompt;
    const char* none;        // a year no series qualifies for, and its warning
    const char* warning;
    const char* year;        // then a year that keeps some
    const char* reportLine;
    const char* file;
    int kept;
  } cases[] = {
      {"3", " Enter the MAXIMUM starting year", "1849",
       " *** Warning: No series were found that start ON or BEFORE  1849", "1880",
       " DATA ARE CENSORED BY MAXIMUM START YEAR:  1880", "site_mxsy=1880.txt", 2},
      {"4", " Enter the MINIMUM start year", "1911", " *** Warning: No series were found that start ON or AFTER  1911",
       "1900", " DATA ARE CENSORED BY MINIMUM START YEAR:  1900", "site_mnsy=1900.txt", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    DialogueRun run(std::string("menu-start-") + c.choice);
    loadFour(run);
    // The series start between 1850 and 1910, so the first year keeps none. A start on or before
    // 1880 keeps B and D, and a start on or after 1900 keeps A and C.
    run.answer({c.choice, c.none, "", c.choice, c.year});
    RunContext ctx = run.context();
    seriesProcessingStep(ctx);
    const std::string& out = run.console.output();
    EXPECT_NE(out.find(std::string("==> \n") + c.warning + "\n     Try again or quit the program.\n\n"
                                                          " Hit Return to continue\n"),
              std::string::npos);
    EXPECT_EQ(countOf(out, std::string("\n") + c.prompt), 2u);
    EXPECT_EQ(run.state.series.count, c.kept);
    EXPECT_NE(run.reportText().find(std::string("\n") + c.reportLine + "\n"), std::string::npos);
    EXPECT_TRUE(run.dir.exists(c.file));
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
}

// Mended: unreadable truncation years and a reversed common period ask again.
TEST(SeriesMenu, TruncationAndCommonPeriodPromptsAskAgain) {
  // Truncating before 1900 leaves 1900 to 1989 (90 years), and truncating after 1949 leaves 1850
  // to 1949 (100). Truncating after 2000 keeps all 140 years. The common period 1920 to 1940 (21
  // years) lies inside all four series, so all of them stay.
  struct Case {
    std::vector<std::string> answers;
    const char* reportLine;
    const char* file;
    const char* again;  // what the console shows once more
    int againCount;
    // The first year, last year and year count expected for the whole processed set.
    YearTable::Row summary;
  } cases[] = {
      {{"5", "x", "1900"}, " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR:  1900", "site_trunb=1900.txt",
       "\n Truncate series BEFORE a MINIMUM start year     ==> ", 2, {1900, 1989, 90}},
      {{"6", "1949.5", "1949"}, " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR:  1949", "site_truna=1949.txt",
       "\n Truncate series AFTER a MAXIMUM end year        ==> ", 2, {1850, 1949, 100}},
      // A truncation year outside every series changes nothing but is still recorded.
      {{"6", "2000"}, " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR:  2000", "site_truna=2000.txt",
       "\n Truncate series AFTER a MAXIMUM end year        ==> ", 1, {1850, 1989, 140}},
      // Reversed, then unreadable (back to the start year), then sound.
      {{"7", "1940", "1930", "1920", "y", "1920", "1940"},
       " DATA ARE CENSORED BY COMMON START AND END YEARS:  1920  1940", "site_comm=1920-1940.txt",
       "\n Enter the common start year                     ==> ", 3, {1920, 1940, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DialogueRun run("menu-trunc");
    loadFour(run);
    for (const std::string& a : c.answers) run.console.addAnswer(a);
    RunContext ctx = run.context();
    seriesProcessingStep(ctx);
    const std::string& out = run.console.output();
    // againCount includes the first showing of the prompt. In the common-period case the start
    // year is asked three times, because both the reversed end year and the unreadable end year go
    // back to it.
    EXPECT_EQ(countOf(out, c.again), static_cast<std::size_t>(c.againCount));
    EXPECT_NE(run.reportText().find(std::string("\n") + c.reportLine + "\n"), std::string::npos);
    EXPECT_TRUE(run.dir.exists(c.file));
    EXPECT_EQ(run.state.series.summary().first, c.summary.first);
    EXPECT_EQ(run.state.series.summary().last, c.summary.last);
    EXPECT_EQ(run.state.series.summary().count, c.summary.count);
    // Every choice prints the censored statistics under the mixed-case console heading.
    EXPECT_NE(out.find("\n Censored Data Set"), std::string::npos);
    EXPECT_EQ(run.console.answersLeft(), 0u);
  }
  DialogueRun run("menu-reversed");
  loadFour(run);
  // The same reversed period without the unreadable end year, to check that the message follows
  // the end-year prompt directly.
  run.answer({"7", "1940", "1930", "1920", "1940"});
  RunContext ctx = run.context();
  seriesProcessingStep(ctx);
  EXPECT_NE(run.console.output().find(" Enter the common end year                       ==> \n"
                                      " The common end year must not come before the start year.\n"),
            std::string::npos);
}

TEST(SeriesMenu, OtherAnswersShowTheMenuAgainAndSlashStops) {
  DialogueRun run("menu-other");
  loadFour(run);
  // 8 is no menu choice and x is unreadable, so each shows the menu again; 1 then keeps the set as
  // read.
  run.answer({"8", "x", "1"});
  RunContext ctx = run.context();
  seriesProcessingStep(ctx);
  EXPECT_EQ(countOf(run.console.output(), " Series processing options (/ to exit):"), 3u);
  // The final 1 is taken as a menu choice, not as a minimum length, so no censored file is
  // written.
  EXPECT_FALSE(run.dir.exists("site_mnsl= 1.txt"));

  DialogueRun stop("menu-stop");
  loadFour(stop);
  stop.answer({"/"});
  RunContext stopCtx = stop.context();
  // The slash leaves the step by throwing UserStop instead of returning.
  EXPECT_THROW(seriesProcessingStep(stopCtx), UserStop);
}

TEST(SeriesMenu, SingleProgramHeadsTheCensoredStatisticsInCapitals) {
  DialogueRun run("menu-single", singleProfile());
  loadFour(run);
  run.answer({"2", "80"});
  RunContext ctx = run.context();
  seriesProcessingStep(ctx);
  // With singleProfile the censored heading on the console is in capitals, followed by the blanks
  // of the statistics layout.
  EXPECT_NE(run.console.output().find("\n CENSORED DATA SET            "), std::string::npos);
}

}  // namespace
}  // namespace tolv

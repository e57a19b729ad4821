#include "run/censoring.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "run/dialogue_fixture.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

using testing::addSeries;
using testing::kSmallLimits;

// Four series of distinct lengths and starts; series k's values start at
// k+1 mm, so a moved column shows where it came from.
//   S1 1900-1948 (49)  S2 1880-1929 (50)  S3 1950-2000 (51)  S4 1910-1989 (80)
SeriesSet fourSeries() {
  SeriesSet set(kSmallLimits);
  addSeries(set, "S1", 1900, 49, 1.0f);
  addSeries(set, "S2", 1880, 50, 2.0f);
  addSeries(set, "S3", 1950, 51, 3.0f);
  addSeries(set, "S4", 1910, 80, 4.0f);
  return set;
}

std::string summaryLines(std::string_view label, int kept, int first, int last, int span) {
  return "\n" + std::string(29, ' ') + "    NS   IFY   ILY   NYR\n " + std::string(label) +
         std::string(28 - label.size(), ' ') + formatI(kept, 6) + formatI(first, 6) + formatI(last, 6) +
         formatI(span, 6) + "  Years total time span\n";
}

std::string shortened(int years) { return "\n Total chronology length shortened: " + formatI(years, 6) + "  years\n"; }

TEST(Censoring, EachRoutineKeepsItsSeriesInOrderAndSummarizes) {
  struct Case {
    const char* name;
    bool (*censor)(SeriesSet&, Console&);
    std::vector<std::string> kept;
    YearTable::Row summary;
    std::string console;
  } cases[] = {
      // Exactly the minimum length is kept; the earliest start and the
      // latest end survive, so the span is not shortened.
      {"cenbyseg 50", [](SeriesSet& s, Console& c) { return cenbyseg(50, s, c); }, {"S2", "S3", "S4"},
       {1880, 2000, 121}, summaryLines("Min segment length series:", 3, 1880, 2000, 121)},
      {"cenbyify 1900", [](SeriesSet& s, Console& c) { return cenbyify(1900, s, c); }, {"S1", "S2"},
       {1880, 1948, 69}, shortened(52) + summaryLines("Max starting year series:", 2, 1880, 1948, 69)},
      // The start year itself qualifies; the new span is echoed first.
      {"cenayify 1900", [](SeriesSet& s, Console& c) { return cenayify(1900, s, c); }, {"S1", "S3", "S4"},
       {1900, 2000, 101},
       "        1900        2000         101\n" + shortened(20) +
           summaryLines("Min starting year series:", 3, 1900, 2000, 101)},
      {"cenbycom 1910-1929", [](SeriesSet& s, Console& c) { return cenbycom(1910, 1929, s, c); },
       {"S1", "S2", "S4"}, {1910, 1929, 20}, shortened(101) + summaryLines("Max starting year series:", 3, 1910, 1929, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesSet set = fourSeries();
    ScriptedConsole console;
    ASSERT_TRUE(c.censor(set, console));
    ASSERT_EQ(set.count, static_cast<int>(c.kept.size()));
    for (int k = 0; k < set.count; ++k) EXPECT_EQ(set.ids[static_cast<std::size_t>(k)], c.kept[static_cast<std::size_t>(k)] + "      ");
    EXPECT_EQ(set.summary().first, c.summary.first);
    EXPECT_EQ(set.summary().last, c.summary.last);
    EXPECT_EQ(set.summary().count, c.summary.count);
    EXPECT_EQ(console.output(), c.console);
    // The columns freed behind the kept series are cleared over the old span.
    for (int j = set.count; j < 4; ++j) {
      EXPECT_EQ(set.ids[static_cast<std::size_t>(j)], "        ");
      for (int r = 0; r < set.values.rows(); ++r) ASSERT_EQ(set.values(r, j), kMissingValue) << "column " << j << " row " << r;
    }
  }
}

// What the caller keeps per series in the file's order moves with the
// series each censoring keeps.
TEST(Censoring, TheLoadOrderMovesWithTheKeptSeries) {
  const struct {
    const char* name;
    bool (*censor)(SeriesSet&, Console&, std::span<int>);
    std::vector<int> kept;
  } cases[] = {
      {"cenbyseg 50", [](SeriesSet& s, Console& c, std::span<int> o) { return cenbyseg(50, s, c, o); }, {1, 2, 3}},
      {"cenbyify 1900", [](SeriesSet& s, Console& c, std::span<int> o) { return cenbyify(1900, s, c, o); }, {0, 1}},
      {"cenayify 1900", [](SeriesSet& s, Console& c, std::span<int> o) { return cenayify(1900, s, c, o); }, {0, 2, 3}},
      {"cenbycom 1910-1929",
       [](SeriesSet& s, Console& c, std::span<int> o) { return cenbycom(1910, 1929, s, c, o); },
       {0, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesSet set = fourSeries();
    std::vector<int> order = {0, 1, 2, 3};
    ScriptedConsole console;
    ASSERT_TRUE(c.censor(set, console, order));
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + set.count), c.kept);
  }
}

TEST(Censoring, KeptSeriesMoveToTheFrontWithTheirValuesAndRows) {
  SeriesSet set = fourSeries();
  ScriptedConsole console;
  ASSERT_TRUE(cenbyseg(50, set, console));
  // S2 (was column 1) is now column 0, with its own row and values.
  EXPECT_EQ(set.years[0].first, 1880);
  EXPECT_EQ(set.years[0].count, 50);
  EXPECT_FLOAT_EQ(set.values(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(set.values(49, 0), 2.49f);
  EXPECT_EQ(set.values(50, 0), kMissingValue);
  EXPECT_FLOAT_EQ(set.values(79, 2), 4.79f);  // S4 in column 2
}

// Mended: no routine empties the set; each says "none" apart from any
// year and leaves set and console alone.
TEST(Censoring, NoQualifyingSeriesLeavesTheSetAndConsoleAlone) {
  const std::pair<const char*, bool (*)(SeriesSet&, Console&)> cases[] = {
      {"cenbyseg", [](SeriesSet& s, Console& c) { return cenbyseg(81, s, c); }},
      {"cenbyify", [](SeriesSet& s, Console& c) { return cenbyify(1879, s, c); }},
      {"cenayify", [](SeriesSet& s, Console& c) { return cenayify(1951, s, c); }},
      {"cenbycom", [](SeriesSet& s, Console& c) { return cenbycom(1870, 1890, s, c); }},
  };
  for (const auto& [name, censor] : cases) {
    SeriesSet set = fourSeries();
    ScriptedConsole console;
    EXPECT_FALSE(censor(set, console)) << name;
    EXPECT_EQ(set.count, 4) << name;
    EXPECT_EQ(set.summary().count, 121) << name;
    EXPECT_EQ(console.output(), "") << name;
  }
  // Year 0 is a year like any other: a set of series before and after it.
  SeriesSet set(kSmallLimits);
  addSeries(set, "BC", -50, 30);
  addSeries(set, "AD", 1, 30);
  ScriptedConsole console;
  EXPECT_TRUE(cenbyify(0, set, console));
  EXPECT_EQ(set.count, 1);
  EXPECT_EQ(set.ids[0], "BC      ");
}

TEST(Censoring, CommonPeriodCutsEverySeriesToThePeriod) {
  SeriesSet set(kSmallLimits);
  addSeries(set, "LONG", 1880, 111);  // 1880-1990
  ScriptedConsole console;
  ASSERT_TRUE(cenbycom(1900, 1950, set, console));
  EXPECT_FLOAT_EQ(set.values(0, 0), 1.20f);   // the value of 1900
  EXPECT_FLOAT_EQ(set.values(50, 0), 1.70f);  // of 1950
  for (int r = 51; r < 111; ++r) ASSERT_EQ(set.values(r, 0), kMissingValue) << r;
  EXPECT_EQ(set.years[0].first, 1900);
  EXPECT_EQ(set.years[0].last, 1950);
  EXPECT_EQ(set.years[0].count, 51);

  // A period equal to the old span still reports a shortening, of 0 years.
  ScriptedConsole again;
  ASSERT_TRUE(cenbycom(1900, 1950, set, again));
  EXPECT_EQ(again.output().rfind(shortened(0), 0), 0u);
}

TEST(Truncation, BeforeAndAfterAYearMoveAndClearTheRows) {
  SeriesSet set(kSmallLimits);
  addSeries(set, "A", 1650, 151);  // 1650-1800
  addSeries(set, "B", 1700, 101);  // 1700-1800
  ScriptedConsole console;
  truncateSeries(CensorOption::kTruncateBefore, 1700, set, console);
  EXPECT_EQ(set.years[0].first, 1700);
  EXPECT_EQ(set.years[0].count, 101);
  EXPECT_FLOAT_EQ(set.values(0, 0), 1.50f);  // the value of 1700 in row 1
  EXPECT_FLOAT_EQ(set.values(100, 0), 2.50f);
  for (int r = 101; r < 151; ++r) ASSERT_EQ(set.values(r, 0), kMissingValue) << r;
  EXPECT_EQ(set.years[1].first, 1700);  // already started there: unchanged
  EXPECT_EQ(set.summary().first, 1700);
  EXPECT_EQ(set.summary().count, 101);

  truncateSeries(CensorOption::kTruncateAfter, 1750, set, console);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(set.years[s].last, 1750);
    EXPECT_EQ(set.years[s].count, 51);
    EXPECT_EQ(set.values(51, s), kMissingValue);
  }
  EXPECT_EQ(set.summary().last, 1750);
  EXPECT_EQ(set.summary().count, 51);
  EXPECT_EQ(console.output(), "");
}

TEST(Truncation, FewerThanTwentyValuesNameTheSeriesAndStop) {
  SeriesSet set(kSmallLimits);
  addSeries(set, "OK", 1700, 100);
  addSeries(set, "SHORT", 1790, 30);  // 1790-1819
  addSeries(set, "NEVER", 1700, 50);
  ScriptedConsole console;
  try {
    truncateSeries(CensorOption::kTruncateBefore, 1801, set, console);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kExitAbnormal);
    EXPECT_EQ(stop.message(), " Review your truncation choice!");
  }
  // The first series ends before the year: its count of -1 stops as well.
  EXPECT_EQ(console.output(),
            "\n Series  OK        truncation before 1801 only leaves   -1  values for analysis.\n"
            "\n Please evaluate your truncation choice and see if it is\n"
            " appropriate for your data. You might want to consider deleting\n"
            " these series from further analysis if you want to truncate.\n");

  SeriesSet after(kSmallLimits);
  addSeries(after, "LONG", 1700, 120);
  addSeries(after, "SHORT", 1790, 30);
  ScriptedConsole second;
  EXPECT_THROW(truncateSeries(CensorOption::kTruncateAfter, 1800, after, second), ProgramStop);
  EXPECT_NE(second.output().find(" Series  SHORT     truncation after 1800 only leaves   11  values"),
            std::string::npos);
  EXPECT_EQ(after.years[0].last, 1800);  // the series before the stop are cut
}

// Mended: a truncation year at the ends of the integer range overflowed
// the new length (after -2147483648 it wrapped to a huge length, and the
// rows past it were cleared far beyond the column). Such a year leaves a
// series no values: the series is named and the program stops, untouched.
TEST(Truncation, YearsAtTheEndsOfTheIntegerRangeStopWithoutOverflow) {
  const struct {
    CensorOption direction;
    int year;
    int firstYear;
  } cases[] = {
      {CensorOption::kTruncateAfter, -2147483647 - 1, 1800},
      {CensorOption::kTruncateAfter, -2147483647, 100},
      {CensorOption::kTruncateBefore, 2147483647, -40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    SeriesSet set(kSmallLimits);
    addSeries(set, "S", c.firstYear, 30);
    ScriptedConsole console;
    EXPECT_THROW(truncateSeries(c.direction, c.year, set, console), ProgramStop);
    EXPECT_NE(console.output().find(" only leaves ****  values for analysis."), std::string::npos);
    EXPECT_EQ(set.years[0].first, c.firstYear);
    EXPECT_EQ(set.years[0].count, 30);
    ASSERT_EQ(set.values.rows(), 30);
    EXPECT_EQ(set.values(29, 0), 1.0f + 29.0f / 100.0f);
  }
}

TEST(CensoredFile, NameRecordsTheCensoring) {
  struct Case {
    CensorRecord record;
    const char* outputBase;
    const char* name;
  } cases[] = {
      {{CensorOption::kMinSegmentLength, 5, 0}, "site", "site_mnsl= 5.txt"},
      {{CensorOption::kMinSegmentLength, 150, 0}, "site", "site_mnsl=150.txt"},
      {{CensorOption::kMinSegmentLength, 1500, 0}, "site", "site_mnsl=1500.txt"},
      {{CensorOption::kMaxStartYear, 1900, 0}, "site", "site_mxsy=1900.txt"},
      {{CensorOption::kMinStartYear, 850, 0}, "site", "site_mnsy= 850.txt"},
      {{CensorOption::kTruncateBefore, 1700, 0}, "my site.old", "my site.old_trunb=1700.txt"},
      {{CensorOption::kTruncateAfter, 99, 0}, "nodot", "nodot_truna=99.txt"},
      {{CensorOption::kCommonPeriod, 1900, 1950}, "site", "site_comm=1900-1950.txt"},
      // Mended: a number too wide for its field widens it (no asterisks).
      {{CensorOption::kTruncateBefore, -150, 0}, "site", "site_trunb=-150.txt"},
      {{CensorOption::kMaxStartYear, -1200, 0}, "site", "site_mxsy=-1200.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(censoredFileName(c.record, c.outputBase), c.name) << c.name;
  }
}

TEST(CensoredFile, WrittenInTucsonLayoutWithTagsAndReadBack) {
  testing::ScratchDir dir("savcen");
  SeriesSet set = fourSeries();
  set.titles[0] = fixedField("Site title", kTitleLength);
  set.titles[1] = fixedField("Second line", kTitleLength);
  ScriptedConsole console;
  ASSERT_TRUE(cenbycom(1910, 1929, set, console));
  ScriptedConsole out;
  savcen({CensorOption::kCommonPeriod, 1910, 1929}, set, "site", out);
  EXPECT_EQ(out.output(), "\n File for censored data created: site_comm=1910-1929.txt\n");

  const std::string text = dir.read("site_comm=1910-1929.txt");
  std::vector<std::string> lines;
  for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(text.substr(from, end - from));
  }
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], fixedField("Site title", 84) + "COMM" + std::string(12, ' '));
  EXPECT_EQ(lines[2], std::string(84, ' ') + "COMM" + std::string(12, ' '));
  // A line of ten entries carries the line tag in columns 75-80.
  EXPECT_EQ(lines[4].substr(0, 12), "S1      1920");
  EXPECT_EQ(lines[4].substr(74), "comm  ");
  // The censored data set's own titles keep the tag: its later outputs
  // carry it too.
  EXPECT_EQ(set.titles[0], lines[0]);
  EXPECT_EQ(set.titles[2], lines[2]);

  const auto series = testing::readTucsonFile((dir.path() / "site_comm=1910-1929.txt").string());
  ASSERT_EQ(series.size(), 3u);
  const char* ids[] = {"S1      ", "S2      ", "S4      "};
  const float firstValues[] = {1.10f, 2.30f, 4.0f};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(series[k].id, ids[k]);
    EXPECT_EQ(series[k].firstYear, 1910);
    ASSERT_EQ(series[k].values.size(), 20u);
    EXPECT_NEAR(series[k].values[0], firstValues[k], 1e-6f);
    EXPECT_NEAR(series[k].values[19], firstValues[k] + 0.19f, 1e-6f);
  }
}

}  // namespace
}  // namespace tolv

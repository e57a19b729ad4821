#include "series/format_header.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "series/series_test_files.h"
#include "series/tucson.h"

namespace tolv {
namespace {

using testing_files::TucsonCalls;
using testing_files::writeTempFile;

struct DescriptorCase {
  const char* text;
  const char* lines;  // the data lines, "\n" separated
  std::vector<float> expected;
};

// Values are decimal fractions read into float: compare with the float
// nearest the decimal (the reader rounds once from the exact decimal).
TEST(EditDescriptor, ReadsRepeatsGroupsPositioningAndLineBreaks) {
  const DescriptorCase cases[] = {
      {"(10F8.3)", "   1.234    2000   3.5      .25\n", {1.234f, 2.0f, 3.5f, 0.25f}},
      {"(5(F6.2,2X))", "  1.50xx  2.25xx\n", {1.5f, 2.25f}},
      {"(2I4/F8.3)", "  12  34\n   1.500\n   5   6\n", {12.0f, 34.0f, 1.5f, 5.0f, 6.0f}},
      {"(I5,T10,F5.1)", "   42xxxx  7.5\n", {42.0f, 7.5f}},
      // Past the end of the list a new line goes on from the last group.
      {"(F4.1,(2F3.0))", "12.5  1  2\n  3  4\n", {12.5f, 1.0f, 2.0f, 3.0f, 4.0f}},
      {"(2e9.2)", " 0.15E+01 -2.5\n", {1.5f, -2.5f}},
      // Fields past the end of a short line read as blanks, that is 0.
      {"(3F6.2)", "  1.00\n", {1.0f, 0.0f, 0.0f}},
  };
  for (const DescriptorCase& c : cases) {
    const std::optional<EditDescriptor> d = EditDescriptor::parse(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    TextInput in;
    ASSERT_TRUE(in.open(writeTempFile("desc.txt", c.lines)));
    std::vector<float> values(c.expected.size(), -1.0f);
    int read = 0;
    EXPECT_EQ(d->readValues(in, values, read), EditDescriptor::Status::kRead) << c.text;
    EXPECT_EQ(read, static_cast<int>(values.size())) << c.text;
    EXPECT_EQ(values, c.expected) << c.text;
  }
}

TEST(EditDescriptor, RefusesTextsItCannotRead) {
  for (const char* text : {"(10Q8.3)", "(2X)", "10F8.3)", "(10F8.3", "(E8)", "(0F8.3)", "()"}) {
    EXPECT_FALSE(EditDescriptor::parse(text).has_value()) << text;
  }
}

// A header line: "n  ", the count in columns 3-10, the first year in 13-20,
// the descriptor in 23-30.
std::string headerLine(int count, int firstYear, const std::string& descriptor) {
  return Line().text("n ").i(count, 8).at(13).i(firstYear, 8).at(23).text(descriptor).str() + "\n";
}

std::string titleLine(const std::string& title) { return Line().text(title).at(80).text("#").str() + "\n"; }

TEST(FormatHeaderSeries, IsReadThroughTheRingWidthReaderWithItsDescriptor) {
  const std::string text = titleLine("SERIESA1 format header sample") + headerLine(7, 1901, "(5F8.3)") +
                           "   1.234   2.000   3.500   0.250   1.000\n"
                           "   0.500    1500\n" +
                           titleLine("SERIESB2 second") + "a second title line without the mark\n" +
                           headerLine(2, -20, "(2I4)") + "  12  34\n";
  TucsonCalls calls(writeTempFile("fh.txt", text));
  const TucsonSeriesIn a = calls.next();
  EXPECT_EQ(a.id, "SERIESA1");
  EXPECT_EQ(a.firstYear, 1901);
  EXPECT_EQ(std::vector<float>(a.values.begin(), a.values.end()),
            (std::vector<float>{1.234f, 2.0f, 3.5f, 0.25f, 1.0f, 0.5f, 1.5f}));
  EXPECT_EQ(calls.state.seriesNumber, 1);

  // The last title line before the header names the series.
  const TucsonSeriesIn b = calls.next({.layout = TucsonLayout::kChronology});
  EXPECT_EQ(b.id, "a second");
  EXPECT_EQ(b.firstYear, -20);
  EXPECT_EQ(std::vector<float>(b.values.begin(), b.values.end()), (std::vector<float>{12.0f, 34.0f}));

  calls.next();
  EXPECT_EQ(calls.state.seriesNumber, kEndOfData);
  EXPECT_EQ(calls.console.output(), "");
}

TEST(FormatHeaderSeries, AFileEndingBeforeTheHeaderGivesCountMinus999) {
  TucsonCalls calls(writeTempFile("fh_short.txt", titleLine("ONLY a title")));
  EXPECT_EQ(calls.next().count, kEndOfData);
  EXPECT_EQ(calls.state.seriesNumber, 1);
}

TEST(FormatHeaderSeries, ReadFailuresAreReportedAndLeaveGapsWhereValuesWereMissing) {
  struct Case {
    std::string descriptor, body, message;
  } cases[] = {
      // Two values a line: the third needs a line the file does not have.
      {"(2F8.3)", "   1.000   2.000\n", " >> sbr datar:  unexpected end reading data\n"},
      {"(4F8.3)", "   1.000   2.000     abc   4.000\n", " >> sbr datar:  error reading data\n"},
  };
  for (const Case& c : cases) {
    TucsonCalls calls(writeTempFile("fh_bad.txt", titleLine("BAD") + headerLine(4, 1900, c.descriptor) + c.body));
    const TucsonSeriesIn s = calls.next();
    EXPECT_EQ(calls.console.output(), c.message);
    EXPECT_EQ(s.count, 4);  // the header's count stays
    EXPECT_EQ(std::vector<float>(s.values.begin(), s.values.end()),
              (std::vector<float>{1.0f, 2.0f, kMissingValue, kMissingValue}));
  }
}

TEST(FormatHeaderSeries, AHeaderCountBeyondTheBufferReadsNothing) {
  TucsonCalls calls(writeTempFile("fh_long.txt", titleLine("LONG") + headerLine(30, 1900, "(10F8.3)")),
                    BuildLimits{.maxYears = 20, .maxSeries = 2});
  const TucsonSeriesIn s = calls.next();
  EXPECT_EQ(s.issue, TucsonIssue::kTooLong);
  EXPECT_EQ(s.count, 0);
}

}  // namespace
}  // namespace tolv

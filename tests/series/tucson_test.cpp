#include "series/tucson.h"

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "series/series_test_files.h"

namespace tolv {
namespace {

using testing_files::readWholeFile;
using testing_files::TucsonCalls;
using testing_files::writeTempFile;

struct ReadSeries {
  std::string id;
  int firstYear = 0;
  std::vector<float> values;
  std::vector<int> depths;
  std::string title;
};

struct ReadAll {
  std::vector<ReadSeries> series;
  TucsonReadState state;
  std::string console;
};

// Reads series until the end of the file, as the loading loop does.
ReadAll readAll(const std::string& path, TucsonLayout layout, bool keepDepths = true,
                BuildLimits limits = BuildLimits{}) {
  TucsonCalls calls(path, limits);
  ReadAll all;
  for (int guard = 0; guard < 100000; ++guard) {
    const TucsonSeriesIn s = calls.next({.layout = layout, .keepDepths = keepDepths});
    if (calls.state.seriesNumber == kEndOfData) break;
    all.series.push_back({s.id, s.firstYear, {s.values.begin(), s.values.end()},
                          {s.depths.begin(), s.depths.end()}, s.title});
  }
  all.state = calls.state;
  all.console = calls.console.output();
  return all;
}

std::string writeSeries(const std::string& name, TucsonLayout layout, const TucsonSeriesOut& s) {
  const std::string path = writeTempFile(name, "");
  TextOutput out;
  EXPECT_TRUE(out.open(path));
  trrw(out, layout, s);
  out.close();
  return path;
}

// Values k/1000 mm are what the ring-width writer can hold exactly; read
// back they pass through two float products (x 0.01, x 0.1), so they may
// differ from the float nearest k/1000 by a few ulps.
constexpr float kReadBackUlps = 4.0f;
void expectNear(float expected, float actual, const std::string& what) {
  const float tol = kReadBackUlps * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(expected));
  EXPECT_NEAR(expected, actual, tol) << what;
}

std::string pad6(int v) { return formatI(v, 6); }

TEST(TucsonWriter, RingWidthLinesFollowTheDecadesAndEndWithTheMarker) {
  // 0.999 would write as 999, the end marker of a series in 0.01 mm; the
  // half 62.5 rounds away from zero.
  const std::vector<float> values = {1.0f, 0.5f, 0.999f, 0.25f, 0.0625f, -0.0625f};
  const std::string path =
      writeSeries("rw1957.rwl", TucsonLayout::kRingWidths, {.id = "ABC", .firstYear = 1957, .values = values, .tag = "TAG"});
  EXPECT_EQ(readWholeFile(path),
            "ABC     1957" + pad6(1000) + pad6(500) + pad6(1000) + "\n" +
            "ABC     1960" + pad6(250) + pad6(63) + pad6(-63) + pad6(-9999) + "\n");
}

// Every value goes out as the nearest whole number of thousandths, halves
// away from zero (llround of the float product), whatever its size.
TEST(TucsonWriter, RingWidthFieldsHoldTheNearestThousandthHalvesAwayFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {
      1.0625f, -1.0625f, 0.0005f, -0.0005f, 2.4995f,               // halves and near-halves
      8388.607f, 8388.6085f, 16777.215f, -8388.6085f, 99.9994f,     // around 2^23 and 2^24 thousandths
      0.3f, 1.0e-7f, -1.0e-7f, 1.0e9f, 1.0e12f, inf, -inf, std::nanf(""),  // tiny, too wide, not finite
  };
  for (std::size_t first = 0; first < values.size(); first += kValuesPerLine) {
    const std::size_t n = std::min<std::size_t>(kValuesPerLine, values.size() - first);
    const std::span<const float> line = std::span<const float>(values).subspan(first, n);
    LineBuffer out;
    trrw(out, TucsonLayout::kRingWidths, {.id = "R", .firstYear = 1950, .values = line, .tag = "T"});
    for (std::size_t k = 0; k < n; ++k) {
      const float scaled = line[k] * 1000.0f;
      const std::string want = std::isfinite(scaled) && std::fabs(scaled) < 1.0e15f
                                   ? formatI(std::llround(scaled), 6)
                                   : std::string(6, '*');
      EXPECT_EQ(out.text.substr(12 + 6 * k, 6), want == pad6(999) ? pad6(1000) : want) << line[k];
    }
  }
}

TEST(TucsonWriter, FullLinesCarryTheTagAndAMarkerAfterAFullLineStandsAlone) {
  std::vector<float> values(20, 0.1f);
  const std::string path =
      writeSeries("rw20.rwl", TucsonLayout::kRingWidths, {.id = "SER", .firstYear = 1950, .values = values, .tag = "TAG"});
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += pad6(100);
  EXPECT_EQ(readWholeFile(path), "SER     1950" + ten + "  TAG   \n" + "SER     1960" + ten + "  TAG   \n" +
                                     "SER     1970" + pad6(-9999) + "\n");
}

TEST(TucsonWriter, SeventeenValuesEndWithTheMarkerInTheEighthFieldOf1960) {
  std::vector<float> values(17, 0.2f);
  const std::string path =
      writeSeries("rw17.rwl", TucsonLayout::kRingWidths, {.id = "SER", .firstYear = 1950, .values = values, .tag = "TAG"});
  std::string seven;
  for (int k = 0; k < 7; ++k) seven += pad6(200);
  const std::string text = readWholeFile(path);
  EXPECT_NE(text.find("SER     1960" + seven + pad6(-9999) + "\n"), std::string::npos) << text;
}

TEST(TucsonWriter, ChronologyFillsEmptySlotsAndEndsWithAFillerLineAfterSlotTen) {
  const std::vector<float> values = {1.0f, 0.5f};
  const std::vector<int> depths = {3, 4};
  const std::string path = writeSeries(
      "c1953.crn", TucsonLayout::kChronology,
      {.id = "CRN01X", .firstYear = 1953, .values = values, .tag = "std", .depths = depths});
  const std::string filler = "9990  0";
  EXPECT_EQ(readWholeFile(path), "CRN01X1953" + filler + filler + filler + "1000  3 500  4" + filler + filler +
                                     filler + filler + filler + "  std   \n");

  // 20 values from 1950: the second line ends in slot 10, so a line of
  // fillers only (1970) follows. Without own depths every depth is 1.
  std::vector<float> twenty(20, 1.25f);
  const std::string path20 =
      writeSeries("c20.crn", TucsonLayout::kChronology, {.id = "CRN", .firstYear = 1950, .values = twenty, .tag = "raw"});
  std::string full, fillers;
  for (int k = 0; k < 10; ++k) full += "1250  1";
  for (int k = 0; k < 10; ++k) fillers += filler;
  EXPECT_EQ(readWholeFile(path20), "CRN   1950" + full + "  raw   \n" + "CRN   1960" + full + "  raw   \n" +
                                       "CRN   1970" + fillers + "  raw   \n");
}

// A field too wide for its columns is written as asterisks, keeping the
// columns of the line, and counted so the caller can say so.
TEST(TucsonWriter, FieldsTooWideAreAsterisksAndCounted) {
  struct Case {
    TucsonLayout layout;
    std::vector<float> values;
    std::vector<int> depths;
    int overflows;
    std::string line;
  } cases[] = {
      // Chronology: indices -999..9999 after x1000 and depths up to 999 fit.
      {TucsonLayout::kChronology, {9.999f, -0.999f, 10.5f, -1.0f}, {999, 1000, 5, 3000}, 4,
       "CRN   19509999999-999*******  5*******9990  0"},
      // Ring widths: six columns hold -99999..999999 thousandths.
      {TucsonLayout::kRingWidths, {999.999f, 1000.0f, -100.0f}, {}, 2, "RW      1950999999************ -9999"},
  };
  for (const Case& c : cases) {
    TextOutput out;
    const std::string path = writeTempFile("wide.txt", "");
    ASSERT_TRUE(out.open(path));
    const int overflows =
        trrw(out, c.layout, {.id = c.layout == TucsonLayout::kChronology ? "CRN" : "RW", .firstYear = 1950,
                             .values = c.values, .tag = "T", .depths = c.depths});
    out.close();
    EXPECT_EQ(overflows, c.overflows) << c.line;
    const std::string text = readWholeFile(path);
    EXPECT_EQ(text.substr(0, c.line.size()), c.line);
  }
}

TEST(TucsonWriter, NegativeYearsWidenTheYearFieldIntoTheIdentifier) {
  struct Case {
    int firstYear;
    std::string firstLineStart;  // columns 1-12
  } cases[] = {
      {-5, "NEGATIVE  -5"},
      {-1503, "NEGATIV-1503"},  // 5 columns, minus in column 8
      {-1000, "NEGATI -1000"},  // 6 columns, minus in column 8
      {-10005, "NEGATI-10005"}, // 6 columns, minus in column 7
  };
  for (const Case& c : cases) {
    const std::vector<float> values = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    const std::string path = writeSeries("neg.rwl", TucsonLayout::kRingWidths,
                                         {.id = "NEGATIVE", .firstYear = c.firstYear, .values = values, .tag = "T"});
    const std::string text = readWholeFile(path);
    EXPECT_EQ(text.substr(0, 12), c.firstLineStart) << c.firstYear;
    const ReadAll back = readAll(path, TucsonLayout::kRingWidths);
    ASSERT_EQ(back.series.size(), 1u) << c.firstYear;
    EXPECT_EQ(back.series[0].firstYear, c.firstYear);
    EXPECT_EQ(back.series[0].values.size(), values.size()) << c.firstYear;
  }
  // First year -5: five values (-5..-1) on the first line, the next line is year 0.
  const std::vector<float> values = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  const std::string text = readWholeFile(writeSeries(
      "neg5.rwl", TucsonLayout::kRingWidths, {.id = "N", .firstYear = -5, .values = values, .tag = "T"}));
  EXPECT_EQ(text, "N         -5" + pad6(100) + pad6(200) + pad6(300) + pad6(400) + pad6(500) + "\n" +
                      "N          0" + pad6(600) + pad6(-9999) + "\n");
  // In the chronology layout the value of year -5 stands in slot 6.
  const std::string crn = readWholeFile(writeSeries(
      "neg5.crn", TucsonLayout::kChronology, {.id = "N", .firstYear = -5, .values = values, .tag = "T"}));
  EXPECT_EQ(crn.substr(0, 10 + 6 * 7), "N       -5" + std::string("9990  0") + "9990  0" + "9990  0" + "9990  0" +
                                           "9990  0" + " 100  1");
}

// The chronology layout's year variants in their own columns (identifier
// 1-6, year 7-10 when it fits; 1-5 and 6-10 below -1000; 1-4 and 5-10
// for -1000 and below -9999), written so and read from lines made by
// hand, so that a writer and reader wrong in the same way cannot agree.
TEST(TucsonChronologyYears, EveryVariantStandsInItsColumnsAndReadsBack) {
  const std::string filler = "9990  0";
  const struct {
    int year;
    std::string start;  // columns 1-10
    const char* id;     // as read, 8 characters
    bool written;       // the writer produces this start from "NEGATIVE"
  } cases[] = {
      {-999, "NEGATI-999", "NEGATI  ", true},
      {-1503, "NEGAT-1503", "NEGAT   ", true},   // minus in column 6
      {-1000, "NEGA -1000", "NEGA    ", true},   // six columns, minus in column 6
      {-10005, "NEGA-10005", "NEGA    ", true},  // minus in column 5
      {1953, "NEGATI1953", "NEGATI  ", true},
      // A "-" of the identifier where no year follows it: the plain layout.
      {1950, "ABCD-X1950", "ABCD-X  ", false},
  };
  for (const auto& c : cases) {
    const std::string what = c.start;
    if (c.written) {
      const std::vector<float> one = {0.5f};
      const std::string text = readWholeFile(writeSeries(
          "variant.crn", TucsonLayout::kChronology, {.id = "NEGATIVE", .firstYear = c.year, .values = one, .tag = "t"}));
      EXPECT_EQ(text.substr(0, 10), c.start) << what;
    }
    std::string line = c.start;
    for (int slot = 0; slot < kValuesPerLine; ++slot) line += slot == decadeSlot(c.year) ? " 500  2" : filler;
    const ReadAll back = readAll(writeTempFile("variant_by_hand.crn", line + "\n"), TucsonLayout::kChronology);
    ASSERT_EQ(back.series.size(), 1u) << what;
    EXPECT_EQ(back.series[0].id, c.id) << what;
    EXPECT_EQ(back.series[0].firstYear, c.year) << what;
    EXPECT_EQ(back.series[0].values, std::vector<float>{500 * 0.001f}) << what;
    EXPECT_EQ(back.series[0].depths, std::vector<int>{2}) << what;
  }
}

// Every line-year variant and every place of the last value in its
// decade reads back with the identifier, years and values written.
TEST(TucsonRoundTrip, RingWidthsAndChronologiesReadBackWhatWasWritten) {
  const int firstYears[] = {1950, 1953, 1959, -5, -999, -1003, -1000, -10005, 0, 9990};
  const int counts[] = {1, 7, 10, 17, 20, 31};
  for (int first : firstYears) {
    for (int count : counts) {
      std::vector<float> values;
      std::vector<int> depths;
      for (int k = 0; k < count; ++k) {
        values.push_back(static_cast<float>((k * 137) % 4000) / 1000.0f);
        depths.push_back(k % 50 + 1);
      }
      const std::string what = std::to_string(first) + "/" + std::to_string(count);
      for (TucsonLayout layout : {TucsonLayout::kRingWidths, TucsonLayout::kChronology}) {
        if (first + count > 9999) continue;  // the last line year would not fit
        const std::string path =
            writeSeries("rt.txt", layout,
                        {.id = "ROUNDTRP", .firstYear = first, .values = values, .tag = "TAGTAG", .depths = depths});
        const ReadAll back = readAll(path, layout);
        ASSERT_EQ(back.series.size(), 1u) << what;
        const ReadSeries& s = back.series[0];
        const LineYearColumns cols = lineYearColumns(layout, first);
        EXPECT_EQ(s.id, fixedField(std::string("ROUNDTRP").substr(0, static_cast<std::size_t>(cols.idWidth)), 8))
            << what;
        EXPECT_EQ(s.firstYear, first) << what;
        ASSERT_EQ(s.values.size(), values.size()) << what;
        for (std::size_t k = 0; k < values.size(); ++k) {
          // 0.999 is written as 1000 on purpose (see the writer).
          const float expected = std::lround(values[k] * 1000.0f) == 999 ? 1.0f : values[k];
          expectNear(expected, s.values[k], what + " value " + std::to_string(k));
        }
        if (layout == TucsonLayout::kChronology) {
          EXPECT_EQ(s.depths, depths) << what;
        }
      }
    }
  }
}

TEST(TucsonReader, TheEndMarkerSetsTheUnitOfTheWholeSeries) {
  const std::string path = writeTempFile("markers.rwl",
                                         "AAA     1958   150   250\n"
                                         "AAA     1960   100   999\n"
                                         "BBB     1958  1500  2500\n"
                                         "BBB     1960  1000 -9999\n");
  const ReadAll all = readAll(path, TucsonLayout::kRingWidths);
  ASSERT_EQ(all.series.size(), 2u);
  for (const ReadSeries& s : all.series) {
    EXPECT_EQ(s.firstYear, 1958);
    ASSERT_EQ(s.values.size(), 3u);
    expectNear(1.5f, s.values[0], s.id);
    expectNear(2.5f, s.values[1], s.id);
    expectNear(1.0f, s.values[2], s.id);
  }
}

TEST(TucsonReader, TitleLinesAreShownStoredOrSkipped) {
  const std::string path = writeTempFile("titles.rwl",
                                         "CA533 1 Campito Mountain                               PILO\n"
                                         "CA533 2 California       Bristlecone Pine              3400M\n"
                                         "short\n"
                                         "CA533 3 Graybill                                       1983\n"
                                         "CA533 4 fourth title line\n"
                                         "AAA     1959   150   250   350\n"
                                         "AAA     1960   100   999\n");
  const ReadAll all = readAll(path, TucsonLayout::kRingWidths);
  ASSERT_EQ(all.series.size(), 1u);
  // "short" has a blank year field: skipped without being shown or stored.
  EXPECT_EQ(all.console,
            "\n title of data:\n"
            " CA533 1 Campito Mountain                               PILO\n"
            " CA533 2 California       Bristlecone Pine              3400M\n"
            " CA533 3 Graybill                                       1983\n"
            " CA533 4 fourth title line\n");
  EXPECT_EQ(all.state.titles[2], fixedField("CA533 3 Graybill                                       1983", 100));
  EXPECT_EQ(all.series[0].title, fixedField("CA533 1 Campito Mountain                               PILO", 100));
  // Surplus fields on the first line (1959 holds one value) are ignored.
  ASSERT_EQ(all.series[0].values.size(), 2u);
  expectNear(1.5f, all.series[0].values[0], "1959");
  expectNear(1.0f, all.series[0].values[1], "1960");
}

TEST(TucsonReader, AnUnreadableLineInALaterSeriesReplacesTheTitles) {
  const std::string path = writeTempFile("later.rwl",
                                         "AAA     1960   100   999\n"
                                         "BBB     19x0   100   999\n"
                                         "BBB     1960   100   999\n");
  const ReadAll all = readAll(path, TucsonLayout::kRingWidths);
  ASSERT_EQ(all.series.size(), 2u);
  EXPECT_EQ(all.series[1].title, fixedField("BBB     19x0   100   999", 100));
  EXPECT_EQ(all.state.titles[0], all.series[1].title);
}

TEST(TucsonReader, TheTwentySixthTitleLineEndsTheCall) {
  std::string text;
  for (int k = 0; k < 30; ++k) text += "TITLE   LINE  x\n";
  TucsonCalls calls(writeTempFile("many.rwl", text));
  EXPECT_EQ(calls.next().count, 0);
  EXPECT_EQ(calls.state.seriesNumber, 1);
  EXPECT_EQ(calls.in.lineNumber(), 26);
}

// Mended: a series without its end marker ran on into the next series,
// taking the blank fields of its last line as zero rings. It now ends at
// its last value where a line of another series begins; blank fields
// inside a series still read as 0.
TEST(TucsonReader, ASeriesWithoutMarkerEndsWhereTheNextSeriesBegins) {
  const std::string path = writeTempFile("nomarker.rwl",
                                         "AAA     1958   150      \n"
                                         "AAA     1960   120   130\n"
                                         "BBB     1960   100   999\n");
  TucsonCalls calls(path);
  const TucsonSeriesIn a = calls.next();
  EXPECT_EQ(a.id, "AAA     ");
  EXPECT_EQ(std::vector<float>(a.values.begin(), a.values.end()),
            (std::vector<float>{150 * 0.01f, 0.0f, 120 * 0.01f, 130 * 0.01f}));
  EXPECT_EQ(a.issue, TucsonIssue::kEndedByNextSeries);
  EXPECT_EQ(a.issueLine, 3);
  EXPECT_EQ(a.firstLine, 1);
  const TucsonSeriesIn b = calls.next();
  EXPECT_EQ(b.id, "BBB     ");
  EXPECT_EQ(b.firstLine, 3);
  EXPECT_EQ(b.issue, TucsonIssue::kNone);
  EXPECT_EQ(std::vector<float>(b.values.begin(), b.values.end()), (std::vector<float>{100 * 0.01f}));
  calls.next();
  EXPECT_EQ(calls.state.seriesNumber, kEndOfData);
}

// Integer fields read as Fortran's Iw does: blanks count as nothing, a
// sign may lead; anything else makes the line a title line.
TEST(TucsonReader, ValueFieldsReadLikeIwFields) {
  const struct {
    const char* field;  // six columns
    float expected;     // in mm, or NaN when the line is a title line
  } cases[] = {
      {"   123", 123 * 0.01f}, {"123   ", 123 * 0.01f}, {" 1 2 3", 123 * 0.01f}, {"   +45", 45 * 0.01f},
      {"  - 45", -45 * 0.01f}, {"     -", 0.0f},         {"      ", 0.0f},         {"000007", 7 * 0.01f},
      {"  12-3", NAN},         {"  1.00", NAN},           {"  --45", NAN},          {"  12a ", NAN},
  };
  for (const auto& c : cases) {
    const std::string path =
        writeTempFile("field.rwl", std::string("AAA     1969") + c.field + "\nAAA     1970   999\n");
    const ReadAll all = readAll(path, TucsonLayout::kRingWidths);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(all.series.size() == 1 && all.series[0].values.empty()) << "'" << c.field << "'";
      EXPECT_NE(all.console.find(trimRight(c.field)), std::string::npos) << "'" << c.field << "' shown as a title";
      continue;
    }
    ASSERT_EQ(all.series.size(), 1u) << "'" << c.field << "'";
    ASSERT_EQ(all.series[0].values.size(), 1u) << "'" << c.field << "'";
    EXPECT_EQ(all.series[0].values[0], c.expected) << "'" << c.field << "'";
  }
}

// Mended: a last series without its end marker was dropped without a
// word; it now ends at its last value, blank fields after it dropped.
TEST(TucsonReader, EndOfFileBeforeTheMarkerEndsTheSeriesAtItsLastValue) {
  const std::string path = writeTempFile("eof.rwl",
                                         "AAA     1960   100   999\n"
                                         "BBB     1960   100   200            \n");
  TucsonCalls calls(path);
  EXPECT_EQ(calls.next().issue, TucsonIssue::kNone);
  const TucsonSeriesIn b = calls.next();
  EXPECT_EQ(b.issue, TucsonIssue::kEndedByEndOfFile);
  EXPECT_EQ(b.issueLine, 2);
  EXPECT_EQ(std::vector<float>(b.values.begin(), b.values.end()), (std::vector<float>{100 * 0.01f, 200 * 0.01f}));
  EXPECT_EQ(calls.next().count, kEndOfData);
  EXPECT_EQ(calls.state.seriesNumber, kEndOfData);
}

TEST(TucsonReader, ChronologyEndsAtAnIndexOf9990AndDepthsCanBeDropped) {
  // 9.9904 rounds to 9990 on writing and then ends the series on reading.
  const std::vector<float> values = {1.0f, 9.9904f, 1.0f};
  const std::string path =
      writeSeries("big.crn", TucsonLayout::kChronology, {.id = "C", .firstYear = 1950, .values = values, .tag = "x"});
  const ReadAll all = readAll(path, TucsonLayout::kChronology);
  ASSERT_GE(all.series.size(), 1u);
  EXPECT_EQ(all.series[0].values.size(), 1u);

  const ReadAll noDepths = readAll(path, TucsonLayout::kChronology, /*keepDepths=*/false);
  EXPECT_TRUE(noDepths.series[0].depths.empty());
}

TEST(TucsonReader, ASeriesLongerThanTheBufferStopsAtItsSize) {
  std::vector<float> values(25, 0.5f);
  const std::string path =
      writeSeries("long.rwl", TucsonLayout::kRingWidths, {.id = "LONG", .firstYear = 1950, .values = values, .tag = "x"});
  TucsonCalls calls(path, BuildLimits{.maxYears = 20, .maxSeries = 3});
  const TucsonSeriesIn s = calls.next();
  EXPECT_EQ(s.issue, TucsonIssue::kTooLong);
  EXPECT_EQ(s.count, 20);
}

}  // namespace
}  // namespace tolv

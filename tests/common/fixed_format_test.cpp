/*
 * Checks the fixed-width text helpers against literal expected fields. formatI, formatF and
 * formatE right-justify a value in its field and fill the field with asterisks when it does not
 * fit, while the AtLeast forms widen the field instead. Line builds an output line at 1-based
 * columns, padding when it moves right and overwriting when it moves left. Input lines go through
 * normalizeLine first, then are cut by fixedColumns and parsed by readFixed* or readFree*. formatF
 * is also compared, value by value, with a snprintf-based reference over thousands of floats.
 */
#include "common/fixed_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolv {
namespace {

// Expected fields were taken from a Fortran compiler's own formatted
// output for the same edit descriptors.
TEST(FixedFormat, IntegerFieldsRightJustifyAndOverflowToAsterisks) {
  struct Case {
    long long value;
    int width;
    const char* expected;
  } cases[] = {
      {5, 4, "   5"}, {-12, 3, "-12"}, {-123, 3, "***"}, {1234, 3, "***"},
      {0, 1, "0"},     {3000, 4, "3000"}, {-5, 6, "    -5"},
  };
  for (const auto& c : cases) {
    // The streamed text names the value and its edit descriptor, so a failing case can be found in
    // the table.
    EXPECT_EQ(formatI(c.value, c.width), c.expected) << c.value << " in I" << c.width;
  }
}

TEST(FixedFormat, RealFieldsRoundDropLeadingZeroAndOverflow) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {-0.001f, 6, 2, " -0.00"},  // a negative value rounding to zero keeps its sign
      {0.5, 4, 2, "0.50"},
      {0.5, 3, 2, ".50"},         // no room for the leading zero
      {-0.5, 4, 2, "-.50"},
      {0.125, 5, 2, " 0.12"},     // an exact tie rounds to even
      {0.375, 5, 2, " 0.38"},
      {3.0, 5, 0, "   3."},       // F w.0 keeps the decimal point
      {1234.5, 5, 1, "*****"},
      {0.0, 6, 2, "  0.00"},
      {2.0005, 6, 3, " 2.001"},
      {1.0, 7, 3, "  1.000"},
      {-99.9, 8, 3, " -99.900"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatF(c.value, c.width, c.decimals), c.expected)
        << c.value << " in F" << c.width << "." << c.decimals;
  }
}

// %#.*f with Fortran's dropped leading zero and asterisks: the reference
// for values a float holds, which formatF writes without the library.
std::string referenceF(double value, int width, int decimals) {
  char buf[400];
  // The '#' flag keeps the decimal point even with zero decimals, as F w.0 does ("3.").
  std::snprintf(buf, sizeof buf, "%#.*f", decimals, value);
  std::string s = buf;
  // Index of the first digit: one past a minus sign, else zero.
  const std::size_t zero = s[0] == '-' ? 1 : 0;
  // The leading zero goes only when the field would overflow. For 0.5 in F3.2, "0.50" is 4 > 3
  // wide and becomes ".50".
  if (static_cast<int>(s.size()) > width && s.compare(zero, 2, "0.") == 0) s.erase(zero, 1);
  // Text still too wide becomes width asterisks. For 1234.5 in F5.1, "1234.5" is 6 > 5, giving
  // "*****".
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  // The width minus the size cannot go negative here, because wider text has already returned.
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

TEST(FixedFormat, RealFieldsOfFloatValuesMatchTheLibrarysRounding) {
  // Signed zeros, binary-exact halves, tiny and huge magnitudes, the smallest denormal and the
  // largest float, checked with every decimals and width below.
  std::vector<float> values{0.0f, -0.0f, 0.5f, -0.5f, 0.0625f, -0.0625f, 0.125f, 2.5f, 3.5f, 0.8695652f,
                            1.0e-7f, -1.0e-7f, 9999.9995f, 1.0e7f, 3.0e9f, 1.0e20f, -1.0e30f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  // Each m/16 for odd m has four exact decimals ending in 5 (3/16 = 0.1875), so at 3 decimals it
  // lies exactly halfway and formatF must settle the tie as the library does.
  for (int m = 1; m < 64; m += 2) values.push_back(static_cast<float>(m) / 16.0f);  // ties at 3 decimals
  std::uint32_t seed = 99;
  for (int k = 0; k < 20000; ++k) {
    // A linear congruential step with unsigned wrap-around. The fixed seed makes the 20000 values
    // the same on every run.
    seed = seed * 1664525u + 1013904223u;
    // seed >> 8 keeps 24 bits, and dividing by 2^24 gives a fraction in [0, 1) that a float holds
    // exactly. ldexp then scales it by 2^(seed % 40 - 20), an exponent from -20 to 19.
    const float magnitude = std::ldexp(static_cast<float>(seed >> 8) / 16777216.0f, static_cast<int>(seed % 40) - 20);
    // With an odd multiplier and an odd increment the low bit alternates, so every other value is
    // negative.
    values.push_back((seed & 1u) ? -magnitude : magnitude);
  }
  for (const float v : values) {
    for (const int decimals : {0, 1, 2, 3, 4, 6, 8, 12}) {
      for (const int width : {4, 8, 14, 30}) {
        // ASSERT stops at the first mismatch rather than reporting each of the roughly 640000
        // comparisons.
        ASSERT_EQ(formatF(v, width, decimals), referenceF(v, width, decimals))
            << v << " in F" << width << "." << decimals;
      }
    }
  }
}

TEST(FixedFormat, ExponentFields) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {1234.5, 12, 4, "  0.1234E+04"},
      {-0.00012345f, 12, 4, " -0.1234E-03"},
      {0.0, 12, 4, "  0.0000E+00"},
      {1234.5, 10, 4, "0.1234E+04"},
      {1234.5, 9, 4, ".1234E+04"},
      {1.0e120, 12, 4, "  0.1000+121"},  // three-digit exponent drops the E
      {0.99996, 10, 4, "0.1000E+01"},    // rounding carries into the exponent
      {1234.5, 8, 4, "********"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatE(c.value, c.width, c.decimals), c.expected)
        << c.value << " in E" << c.width << "." << c.decimals;
  }
}

// Non-finite text is right-justified like digits. "Infinity" shortens to "Inf" in a narrow field,
// and a field too narrow even for that (NaN in 2 columns) becomes asterisks.
TEST(FixedFormat, NonFiniteValuesStayInTheirField) {
  EXPECT_EQ(formatF(std::numeric_limits<double>::quiet_NaN(), 6, 2), "   NaN");
  EXPECT_EQ(formatF(std::numeric_limits<double>::infinity(), 10, 2), "  Infinity");
  EXPECT_EQ(formatF(-std::numeric_limits<double>::infinity(), 5, 2), " -Inf");
  EXPECT_EQ(formatF(std::numeric_limits<double>::quiet_NaN(), 2, 0), "**");
}

// The width is only a minimum. A value needing more columns, up to the 20 of the most negative
// long long, gets them instead of asterisks.
TEST(FixedFormat, FieldsShownInFullWidenOnlyWhereTheValueDoesNotFit) {
  EXPECT_EQ(formatFAtLeast(2000.0, 8, 3), "2000.000");
  EXPECT_EQ(formatFAtLeast(0.5, 8, 3), "   0.500");
  EXPECT_EQ(formatFAtLeast(-3000.0, 8, 3), "-3000.000");
  EXPECT_EQ(formatFAtLeast(-99999.0, 8, 3), "-99999.000");
  EXPECT_EQ(formatFAtLeast(1.0e20, 6, 0), "100000000000000000000.");
  EXPECT_EQ(formatFAtLeast(std::numeric_limits<double>::quiet_NaN(), 2, 0), "NaN");
  EXPECT_EQ(formatFAtLeast(-std::numeric_limits<double>::infinity(), 3, 3), "-Inf");
  EXPECT_EQ(formatIAtLeast(5, 4), "   5");
  EXPECT_EQ(formatIAtLeast(-12345, 4), "-12345");
  EXPECT_EQ(formatIAtLeast(std::numeric_limits<long long>::min(), 4), "-9223372036854775808");
}

TEST(FixedFormat, LinePositionsColumnsFromOne) {
  Line line;
  // at(30) pads to 29 blanks before "    NS". at(2) then overwrites columns 2 to 6 with "Total"
  // and leaves columns 7 to 35 as they were.
  line.at(30).text("    NS").at(2).text("Total");
  EXPECT_EQ(line.str(), " Total                           NS");  // moving left overwrites, as a T edit does
  Line over;
  over.text("abcdef").at(3).text("XY");
  EXPECT_EQ(over.str(), "abXYef");
  over.at(5).text("1234");
  EXPECT_EQ(over.str(), "abXY1234");
  EXPECT_EQ(Line().text("ab").at(6).str(), "ab   ");  // moving right pads
  Line heading;
  // After at(30), the fields follow one another: "    34" fills columns 30 to 35, "   626" fills
  // 36 to 41 and "  1.500" fills 42 to 48.
  heading.at(2).text("Total series read in:").at(30).i(34, 6).i(626, 6).f(1.5, 7, 3);
  EXPECT_EQ(heading.str(), " Total series read in:           34   626  1.500");
}

TEST(InputLines, CarriageReturnsDropAndTabsReachNextMultipleOfEight) {
  EXPECT_EQ(normalizeLine("abc\r"), "abc");
  EXPECT_EQ(normalizeLine("\tx"), "        x");
  EXPECT_EQ(normalizeLine("ab\tx"), "ab      x");
  // A TAB at column 9 (after eight characters) still moves to the next multiple of eight, adding
  // eight blanks.
  EXPECT_EQ(normalizeLine("12345678\tx"), "12345678        x");
  EXPECT_EQ(normalizeLine("a\r\tb"), "a       b");  // the CR takes no column
}

TEST(FixedColumnReads, BlanksCountAsNothing) {
  // Columns are 1-based: start 3, count 3 of "1234567" is "345".
  EXPECT_EQ(fixedColumns("1234567", 3, 3), "345");
  EXPECT_EQ(fixedColumns("12", 2, 4), "2   ");  // past the end reads as blanks
  // Blanks inside a fixed integer field are dropped, so " 1 2" reads as 12.
  EXPECT_EQ(readFixedInt(" 1 2"), 12);
  EXPECT_EQ(readFixedInt("    "), 0);
  EXPECT_EQ(readFixedInt("  -7"), -7);
  EXPECT_EQ(readFixedInt("12a "), std::nullopt);
  EXPECT_EQ(readFixedReal("  123", 0), 123.0);
  EXPECT_EQ(readFixedReal(" 1234", 2), 12.34);  // implied decimals
  EXPECT_EQ(readFixedReal(" 1.5 ", 2), 1.5);    // a written point wins
  EXPECT_EQ(readFixedReal("1.5E2", 0), 150.0);
  EXPECT_EQ(readFixedReal("     ", 3), 0.0);
  EXPECT_EQ(readFixedReal(" x.5 ", 1), std::nullopt);
}

TEST(FreeFormReads, ValuesNullsAndErrors) {
  int i = 7;
  // Only the first item is read. It ends at a blank or a comma, and later items are ignored.
  EXPECT_EQ(readFreeInt("   42  ", i), FreeReadStatus::kValue);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(readFreeInt("-3,4", i), FreeReadStatus::kValue);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(readFreeInt(" , ", i), FreeReadStatus::kNull);
  EXPECT_EQ(readFreeInt("/", i), FreeReadStatus::kNull);
  EXPECT_EQ(i, -3);  // a null leaves the value unchanged
  EXPECT_EQ(readFreeInt("    ", i), FreeReadStatus::kEmpty);
  EXPECT_EQ(readFreeInt("2.5", i), FreeReadStatus::kBadValue);
  EXPECT_EQ(readFreeInt("abc", i), FreeReadStatus::kBadValue);
  float r = 1.0f;
  EXPECT_EQ(readFreeReal(" 2.5 9", r), FreeReadStatus::kValue);
  EXPECT_EQ(r, 2.5f);
  EXPECT_EQ(readFreeReal("3", r), FreeReadStatus::kValue);
  EXPECT_EQ(r, 3.0f);
  EXPECT_EQ(readFreeReal("-1e-2", r), FreeReadStatus::kValue);
  EXPECT_FLOAT_EQ(r, -0.01f);
  EXPECT_EQ(readFreeReal("x", r), FreeReadStatus::kBadValue);
  EXPECT_EQ(readFreeReal(".", r), FreeReadStatus::kBadValue);
}

// A number the variable cannot hold is no value: before, a 10,000-digit
// answer became infinity (and a plot given it spun for ever), and an
// exponent past the int range was cut to its low bits.
TEST(FreeFormReads, NumbersBeyondTheVariablesRangeAreBadValues) {
  const std::string tenThousandDigits(10'000, '7');
  float r = 1.5f;
  // Each text overflows a float, the first two through their digit count and the others through
  // the exponent. Each must leave r unchanged.
  for (const std::string& text : {tenThousandDigits, "-" + tenThousandDigits, std::string("1e39"),
                                  std::string("1e4294967296"), std::string("-4e38")}) {
    EXPECT_EQ(readFreeReal(text, r), FreeReadStatus::kBadValue) << text.substr(0, 20);
    EXPECT_EQ(r, 1.5f);
  }
  EXPECT_EQ(readFreeReal("3.4e38", r), FreeReadStatus::kValue);
  EXPECT_EQ(r, 3.4e38f);
  EXPECT_EQ(readFreeReal("1e-4294967296", r), FreeReadStatus::kValue);  // underflows to zero
  EXPECT_EQ(r, 0.0f);

  double d = 2.5;
  // The same text that a float cannot hold fits a double, so the limit follows the variable's
  // type.
  EXPECT_EQ(readFreeReal("1e39", d), FreeReadStatus::kValue);
  EXPECT_EQ(d, 1e39);
  EXPECT_EQ(readFreeReal("1e400", d), FreeReadStatus::kBadValue);
  EXPECT_EQ(readFreeReal(tenThousandDigits, d), FreeReadStatus::kBadValue);
  EXPECT_EQ(d, 1e39);

  int i = 4;
  EXPECT_EQ(readFreeInt(tenThousandDigits, i), FreeReadStatus::kBadValue);
  EXPECT_EQ(i, 4);
  // A fixed-column real takes an exponent beyond range as infinity rather than refusing it as the
  // free-form read does.
  EXPECT_EQ(readFixedReal("1.5e4294967296", 0), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

// Line::i appends its field in place at the end of a line; anywhere else it
// writes formatI's text. Both give what text(formatI(...)) gives.
TEST(LineIntegerField, AppendsAndOverwritesAsTheFormattedText) {
  struct Case {
    long long value;
    int width;
  };
  // The cases run from widths 0 and 1, where nearly every value overflows, through values one
  // digit too wide for six columns, to the extremes of long long in exactly their own width.
  for (const Case c : {Case{42, 6}, Case{-9999, 6}, Case{1234567, 6}, Case{0, 1}, Case{-5, 1}, Case{7, 0},
                       Case{-99999, 6}, Case{-100000, 6}, Case{999999, 6}, Case{1'000'000'000'000'000LL, 6},
                       Case{std::numeric_limits<long long>::min(), 20}, Case{std::numeric_limits<long long>::max(), 19}}) {
    Line fast;
    // Writing at the end of the line takes the in-place append path of i.
    fast.text("ab").i(c.value, c.width).text("z");
    Line reference;
    reference.text("ab").text(formatI(c.value, c.width)).text("z");
    EXPECT_EQ(fast.str(), reference.str()) << c.value << " in " << c.width;

    Line over;
    // at(3) inside a ten-character line makes i overwrite mid-line, on the formatI path.
    over.text("abcdefghij").at(3).i(c.value, c.width);
    Line overReference;
    overReference.text("abcdefghij").at(3).text(formatI(c.value, c.width));
    EXPECT_EQ(over.str(), overReference.str()) << c.value << " in " << c.width;
  }
  Line reused;
  reused.text("first line");
  // clear empties the line, so the next field starts at column 1 with nothing of "first line"
  // left.
  reused.clear();
  EXPECT_EQ(reused.i(5, 3).str(), "  5");
}

}  // namespace
}  // namespace tolv

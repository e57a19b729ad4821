#include "series/tucson_fields.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/fixed_format.h"
#include "common/text_helpers.h"

namespace tolv {
namespace {

// The reference: each of the eleven fields of columns 9-72 read by
// itself, then scaled and tested for the end markers one by one.
struct Fields {
  bool ok = false;
  int year = 0;
  std::array<int, kRingWidthFields> values{};
  std::array<float, kRingWidthFields> scaled{};
  unsigned ends = 0;
  bool operator==(const Fields&) const = default;
};

Fields fieldByField(const std::string& line) {
  Fields f;
  const std::optional<int> year = readIwField(std::string_view(line).substr(8, 4));
  if (!year) return Fields{};
  f.year = *year;
  for (int k = 0; k < kRingWidthFields; ++k) {
    const std::optional<int> v = readIwField(std::string_view(line).substr(static_cast<std::size_t>(12 + 6 * k), 6));
    if (!v) return Fields{};
    const std::size_t at = static_cast<std::size_t>(k);
    f.values[at] = *v;
    f.scaled[at] = static_cast<float>(*v) * 0.01f;
    if (*v == 999 || *v == -9999) f.ends |= 1u << k;
  }
  f.ok = true;
  return f;
}

Fields scanned(const std::string& line, FieldScan scan) {
  Fields f;
  LineValues decoded;
  f.ok = readRingWidthFields(line, f.year, decoded, f.scaled, scan);
  if (!f.ok) return Fields{};  // what a failed read leaves is not part of the result
  f.values = decoded.values;
  f.ends = decoded.ends;
  return f;
}

// Every arrangement of blanks, signs, digits and other characters in one
// field, placed in each field of a line of ordinary values, reads as the
// field-by-field reader reads it (both scans); so do random lines.
TEST(RingWidthFields, ScansAgreeWithTheFieldByFieldReader) {
  const std::string alphabet = " -+09/:";  // "/" and ":" border the digits
  const std::string plainLine =
      fixedField("ABCDEFGH1953   104    89   103  -170    69     0   101   109    77   136  TAGTAG", 100);
  ASSERT_EQ(plainLine.size(), 100u);
  for (int width : {4, 6}) {
    int patterns = 1;
    for (int c = 0; c < width; ++c) patterns *= static_cast<int>(alphabet.size());
    for (int p = 0; p < patterns; ++p) {
      std::string field;
      for (int c = 0, rest = p; c < width; ++c, rest /= static_cast<int>(alphabet.size())) {
        field += alphabet[static_cast<std::size_t>(rest % static_cast<int>(alphabet.size()))];
      }
      std::string line = plainLine;
      // The year field, or one value field chosen by the pattern.
      const std::size_t at = width == 4 ? 8 : static_cast<std::size_t>(12 + 6 * (p % kRingWidthFields));
      line.replace(at, field.size(), field);
      const Fields expected = fieldByField(line);
      ASSERT_EQ(scanned(line, FieldScan::kVector), expected) << "'" << line << "'";
      ASSERT_EQ(scanned(line, FieldScan::kBytes), expected) << "'" << line << "'";
    }
  }
  std::mt19937 random(20191202);
  const std::string characters = "          -0123456789+.a/:";  // "/" and ":" border the digits
  std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
  std::uniform_int_distribution<int> value(-99999, 999999);
  for (int n = 0; n < 20000; ++n) {
    std::string line = plainLine;
    if (n % 2 == 0) {
      for (std::size_t c = 8; c < 72; ++c) line[c] = characters[pick(random)];
    } else {
      for (int k = 0; k < kRingWidthFields; ++k) {
        // Now and then an end marker among them.
        const int v = n % 7 == 1 ? (k % 2 == 0 ? 999 : -9999) : value(random);
        line.replace(static_cast<std::size_t>(12 + 6 * k), 6, formatI(v, 6));
      }
    }
    const Fields expected = fieldByField(line);
    ASSERT_EQ(scanned(line, FieldScan::kVector), expected) << "'" << line << "'";
    ASSERT_EQ(scanned(line, FieldScan::kBytes), expected) << "'" << line << "'";
  }
}

}  // namespace
}  // namespace tolv

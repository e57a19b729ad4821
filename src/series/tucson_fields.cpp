#include "series/tucson_fields.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "common/fixed_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolv {
namespace {

// The 64 bytes from column 9: the year (4 columns), then ten values of 6.
constexpr int kFirstColumn = 9;
constexpr int kYearWidth = 4;
constexpr int kFieldWidth = 6;
constexpr int kScanBytes = kYearWidth + kRingWidthFields * kFieldWidth;
constexpr int kPairs = kScanBytes / 2;
static_assert(kScanBytes == 64 && kFirstColumn - 1 + kScanBytes == static_cast<int>(kRingWidthScanEnd));

constexpr std::uint64_t fieldStarts() {
  std::uint64_t bits = 1;
  for (int k = 0; k < kRingWidthFields; ++k) bits |= std::uint64_t{1} << (kYearWidth + k * kFieldWidth);
  return bits;
}
constexpr std::uint64_t kFieldStarts = fieldStarts();

// What a scan of the 64 bytes yields: bit i of a mask stands for column
// 9 + i; pairs[i] = 10 x digit(2i) + digit(2i + 1), a byte that is not a
// digit counting as 0. Every field is of even width and starts at an even
// byte, so no pair straddles two fields. The nine mask marks the bytes
// "9": a common-form field that holds an end marker (999, -9999) ends in
// "999", so a line without that at the end of a field holds no marker.
struct Scan {
  std::uint64_t digit = 0;
  std::uint64_t blank = 0;
  std::uint64_t minus = 0;
  std::uint64_t nine = 0;
  alignas(16) std::int32_t pairs[kPairs];
};

constexpr std::uint64_t fieldEnds() {
  std::uint64_t bits = 0;
  for (int k = 0; k < kRingWidthFields; ++k) bits |= std::uint64_t{1} << (kYearWidth + (k + 1) * kFieldWidth - 1);
  return bits;
}
constexpr std::uint64_t kFieldEnds = fieldEnds();

void scanBytes(const char* p, Scan& s) {
  unsigned digits[kScanBytes];
  for (int i = 0; i < kScanBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const unsigned d = static_cast<unsigned>(c) - '0';
    const bool digit = d <= 9;
    s.digit |= std::uint64_t{digit} << i;
    s.blank |= std::uint64_t{c == ' '} << i;
    s.minus |= std::uint64_t{c == '-'} << i;
    s.nine |= std::uint64_t{c == '9'} << i;
    digits[i] = digit ? d : 0;
  }
  for (int i = 0; i < kPairs; ++i) {
    s.pairs[i] = static_cast<std::int32_t>(10 * digits[2 * i] + digits[2 * i + 1]);
  }
}

bool readFieldsOneByOne(std::string_view line, int& year, std::array<int, kRingWidthFields>& values) {
  const auto field = [line](int offset, int width) {
    return readIwField(line.substr(static_cast<std::size_t>(kFirstColumn - 1 + offset), static_cast<std::size_t>(width)));
  };
  const std::optional<int> y = field(0, kYearWidth);
  if (!y) return false;
  year = *y;
  for (int k = 0; k < kRingWidthFields; ++k) {
    const std::optional<int> v = field(kYearWidth + k * kFieldWidth, kFieldWidth);
    if (!v) return false;
    values[static_cast<std::size_t>(k)] = *v;
  }
  return true;
}

#if defined(__SSE2__)
void scanVector(const char* p, Scan& s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i zeroChar = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i minus = _mm_set1_epi8('-');
  const __m128i nineChar = _mm_set1_epi8('9');
  // 16-bit lanes 10, 1, 10, 1, ...: madd joins two digits into a pair.
  const __m128i tenOne = _mm_set1_epi32(0x0001000A);
  // The masks gather in locals: a store through __m128i may alias any
  // object, so masks kept in `s` would go through memory every round.
  std::uint64_t digitMask = 0;
  std::uint64_t blankMask = 0;
  std::uint64_t minusMask = 0;
  std::uint64_t nineMask = 0;
  for (int b = 0; b < kScanBytes / 16; ++b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
    const __m128i d = _mm_sub_epi8(x, zeroChar);
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);  // d <= 9 unsigned
    const auto mask = [b](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(m))) << (16 * b);
    };
    digitMask |= mask(isDigit);
    blankMask |= mask(_mm_cmpeq_epi8(x, blank));
    minusMask |= mask(_mm_cmpeq_epi8(x, minus));
    nineMask |= mask(_mm_cmpeq_epi8(x, nineChar));
    const __m128i digits = _mm_and_si128(d, isDigit);
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), tenOne);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), tenOne);
    _mm_store_si128(reinterpret_cast<__m128i*>(&s.pairs[8 * b]), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(&s.pairs[8 * b + 4]), high);
  }
  s.digit = digitMask;
  s.blank = blankMask;
  s.minus = minusMask;
  s.nine = nineMask;
}
#else
void scanVector(const char* p, Scan& s) { scanBytes(p, s); }
#endif

}  // namespace

std::optional<int> readIwField(std::string_view field) {
  const std::optional<long long> v = readFixedInt(field);
  if (!v || *v > 2147483647LL || *v < -2147483647LL) return std::nullopt;
  return static_cast<int>(*v);
}

bool readRingWidthFields(std::string_view line, int& year, LineValues& decoded, std::span<float, kValuesPerLine> scaled,
                         FieldScan scan) {
  assert(line.size() >= kRingWidthScanEnd);
  Scan s;
  const char* p = line.data() + (kFirstColumn - 1);
  if (scan == FieldScan::kVector) {
    scanVector(p, s);
  } else {
    scanBytes(p, s);
  }
  std::array<int, kRingWidthFields>& values = decoded.values;
  // The common form of every field: blanks, then at most one minus, then
  // digits to the end of the field. Anything else (inner blanks, "+",
  // letters, a point) is left to the field-by-field reader, which decides
  // the same way for the common form.
  const std::uint64_t started = s.digit | s.minus;
  const std::uint64_t afterStarted = (started << 1) & ~kFieldStarts;
  const bool plain = (started | s.blank) == ~std::uint64_t{0} && (afterStarted & (s.blank | s.minus)) == 0;
  // Each value is scaled while it is at hand: scaling the stored values
  // afterwards made the compiler load them two at a time, and a load over
  // two separate stores waits for both to retire.
  const auto store = [&values, &scaled](int k, int v) {
    values[static_cast<std::size_t>(k)] = v;
    scaled[static_cast<std::size_t>(k)] = static_cast<float>(v) * kHundredths;
  };
  const auto field = [&s](int k) {
    const std::int32_t* pair = &s.pairs[2 + 3 * k];
    return pair[0] * 10000 + pair[1] * 100 + pair[2];
  };
  if (!plain) {
    if (!readFieldsOneByOne(line, year, values)) return false;
    for (int k = 0; k < kRingWidthFields; ++k) store(k, values[static_cast<std::size_t>(k)]);
  } else if (s.minus == 0) {  // most lines hold no sign at all
    year = s.pairs[0] * 100 + s.pairs[1];
    for (int k = 0; k < kRingWidthFields; ++k) store(k, field(k));
  } else {
    const auto negative = [&s](int offset, int width) {
      return ((s.minus >> offset) & ((std::uint64_t{1} << width) - 1)) != 0;
    };
    year = s.pairs[0] * 100 + s.pairs[1];
    if (negative(0, kYearWidth)) year = -year;
    for (int k = 0; k < kRingWidthFields; ++k) {
      const int v = field(k);
      store(k, negative(kYearWidth + k * kFieldWidth, kFieldWidth) ? -v : v);
    }
  }
  unsigned ends = 0;
  const std::uint64_t endsIn999 = s.nine & (s.nine >> 1) & (s.nine >> 2);
  if ((endsIn999 & (kFieldEnds >> 2)) != 0 || !plain) {
    for (int k = 0; k < kRingWidthFields; ++k) {
      const int v = values[static_cast<std::size_t>(k)];
      ends |= static_cast<unsigned>(v == kHundredthsMarker || v == kThousandthsMarker) << k;
    }
  }
  decoded.ends = ends;
  return true;
}

}  // namespace tolv

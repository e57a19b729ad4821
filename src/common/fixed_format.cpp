#include "common/fixed_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>

namespace tolv {
namespace {

std::string stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

// `text` right-justified in a field of `width`, asterisks when it does not
// fit. The "0" in front of the decimal point goes when the field is too
// narrow for it, as Fortran output does.
std::string fitField(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  std::string_view digits = text.substr(sign);
  if (text.size() > w && digits.starts_with("0.")) digits.remove_prefix(1);
  if (sign + digits.size() > w) return stars(width);
  std::string field(w, ' ');
  const auto start = std::copy_backward(digits.begin(), digits.end(), field.end());
  if (sign != 0) *(start - 1) = '-';
  return field;
}

std::string nonFinite(double value, int width) {
  if (std::isnan(value)) return fitField("NaN", width);
  const bool neg = value < 0;
  const int room = width - (neg ? 1 : 0);
  std::string body = room >= 8 ? "Infinity" : "Inf";
  return fitField((neg ? "-" : "") + body, width);
}

}  // namespace

namespace {

// Decimals up to which a float times 10^d is exact in double: 24 bits of
// the float and 2.33 d bits of 5^d fit in 53.
constexpr int kExactFloatDecimals = 12;
// Below this magnitude a double holds every whole number.
constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53

// %#.*f of a value that a float holds exactly, without the library's
// general conversion (every written file is full of such values): v·10^d
// is then exact, and its nearest whole number, ties to even as %f rounds
// them, gives every digit. The text goes to `out` (room for 48
// characters); its length, or 0 when the value needs the general way.
std::size_t floatFixed(double value, int decimals, char* out) {
  if (decimals < 0 || decimals > kExactFloatDecimals) return 0;
  if (static_cast<double>(static_cast<float>(value)) != value) return 0;
  double scale = 1.0;
  for (int k = 0; k < decimals; ++k) scale *= 10.0;
  const double scaled = std::nearbyint(std::fabs(value) * scale);
  if (!(scaled < kExactWholeNumbers)) return 0;
  auto units = static_cast<std::uint64_t>(scaled);
  // Written from the right: the decimals, the point, the whole part, the sign.
  char* const end = out + 48;
  char* p = end;
  for (int k = 0; k < decimals; ++k) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (std::signbit(value)) *--p = '-';
  const std::size_t length = static_cast<std::size_t>(end - p);
  std::copy(p, end, out);
  return length;
}

}  // namespace

std::string formatF(double value, int width, int decimals) {
  if (!std::isfinite(value)) return nonFinite(value, width);
  char buf[400];
  std::size_t length = floatFixed(value, decimals, buf);
  if (length == 0) {
    // %#.*f rounds the exact binary value correctly and always keeps the
    // decimal point, as Fw.0 does.
    std::snprintf(buf, sizeof buf, "%#.*f", decimals, value);
    length = std::strlen(buf);
  }
  return fitField(std::string_view(buf, length), width);
}

std::string formatFAtLeast(double value, int width, int decimals) {
  std::string field = formatF(value, width, decimals);
  while (overflowed(field)) field = formatF(value, ++width, decimals);
  return field;
}

std::string formatE(double value, int width, int decimals) {
  if (!std::isfinite(value)) return nonFinite(value, width);
  std::string mantissa;
  int exponent = 0;
  if (value == 0.0) {
    mantissa = "0." + std::string(static_cast<std::size_t>(decimals), '0');
  } else {
    // d significant digits as d.ddd e x, then moved to 0.dddd e x+1.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", std::max(decimals - 1, 0), std::fabs(value));
    std::string s = buf;
    const auto epos = s.find('e');
    exponent = std::atoi(s.c_str() + epos + 1) + 1;
    std::string digits;
    for (std::size_t k = 0; k < epos; ++k) {
      if (std::isdigit(static_cast<unsigned char>(s[k]))) digits += s[k];
    }
    digits.resize(static_cast<std::size_t>(decimals), '0');
    mantissa = "0." + digits;
  }
  if (std::signbit(value)) mantissa = "-" + mantissa;
  std::string exp;
  const int absExp = std::abs(exponent);
  if (absExp <= 99) {
    exp = fmt::format("E{}{:02d}", exponent < 0 ? '-' : '+', absExp);
  } else if (absExp <= 999) {
    exp = fmt::format("{}{:03d}", exponent < 0 ? '-' : '+', absExp);
  } else {
    return stars(width);
  }
  return fitField(mantissa + exp, width);
}

Line& Line::at(int col) {
  pos_ = static_cast<std::size_t>(std::max(col, 1) - 1);
  if (s_.size() < pos_) s_.append(pos_ - s_.size(), ' ');
  return *this;
}

Line& Line::text(std::string_view s) {
  if (pos_ == s_.size()) {  // the usual case: appended at the end
    s_.append(s);
    pos_ += s.size();
    return *this;
  }
  const std::size_t overlap = std::min(s.size(), s_.size() - std::min(pos_, s_.size()));
  s_.replace(pos_, overlap, s.substr(0, overlap));
  s_.append(s.substr(overlap));
  pos_ += s.size();
  return *this;
}

namespace {

// "00" to "99": integer fields are written two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of `magnitude` written leftwards from `end`, down to `begin`
// at most; where the next character would go (nullptr: they did not fit).
template <class Unsigned>
char* digitsLeftOf(char* begin, char* end, Unsigned magnitude) {
  while (magnitude >= 100) {
    if (end - begin < 2) return nullptr;
    const std::size_t pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    end -= 2;
    end[0] = kDigitPairs[pair];
    end[1] = kDigitPairs[pair + 1];
  }
  if (magnitude >= 10) {
    if (end - begin < 2) return nullptr;
    const std::size_t pair = static_cast<std::size_t>(magnitude) * 2;
    end -= 2;
    end[0] = kDigitPairs[pair];
    end[1] = kDigitPairs[pair + 1];
    return end;
  }
  if (end == begin) return nullptr;
  *--end = static_cast<char>('0' + magnitude);
  return end;
}

// Iw of `value` into the blank field[0, w): right-justified, asterisks
// when it does not fit.
void writeI(char* field, std::size_t w, long long value) {
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char* next = magnitude <= 0xFFFFFFFFULL
                   ? digitsLeftOf(field, field + w, static_cast<std::uint32_t>(magnitude))
                   : digitsLeftOf(field, field + w, magnitude);
  if (next != nullptr && value < 0) next = next == field ? nullptr : next - 1;
  if (next == nullptr) {
    std::fill_n(field, w, '*');
    return;
  }
  if (value < 0) *next = '-';
}

}  // namespace

std::string formatI(long long value, int width) {
  std::string out(static_cast<std::size_t>(std::max(width, 0)), ' ');
  writeI(out.data(), out.size(), value);
  return out;
}

std::string formatIAtLeast(long long value, int width) {
  std::string field = formatI(value, width);
  while (overflowed(field)) field = formatI(value, ++width);
  return field;
}

Line& Line::i(long long value, int width) { return i(std::span<const long long>(&value, 1), width); }

Line& Line::i(std::span<const long long> values, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  if (pos_ < s_.size()) {
    for (const long long v : values) text(formatI(v, width));
    return *this;
  }
  // At the end of the line (the usual case) the fields are written in
  // place: the hot path of every data file line.
  s_.resize(pos_ + w * values.size(), ' ');
  for (const long long v : values) {
    writeI(s_.data() + pos_, w, v);
    pos_ += w;
  }
  return *this;
}

Line& Line::blanks(int n) { return text(std::string(static_cast<std::size_t>(std::max(n, 0)), ' ')); }

void appendTab(std::string& line) {
  constexpr std::size_t kTabStop = 8;
  line.append(kTabStop - line.size() % kTabStop, ' ');
}

std::string normalizeLine(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (char c : raw) {
    if (c == '\r') continue;
    if (c == '\t') {
      appendTab(out);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string fixedColumns(std::string_view line, int firstCol, int width) {
  std::string field(static_cast<std::size_t>(std::max(width, 0)), ' ');
  const std::size_t start = static_cast<std::size_t>(std::max(firstCol, 1) - 1);
  for (std::size_t k = 0; k < field.size() && start + k < line.size(); ++k) field[k] = line[start + k];
  return field;
}

std::optional<long long> readFixedInt(std::string_view field) {
  // Scanned in place (bulk readers call this once per value): blanks count
  // as nothing, an optional sign first, then digits only.
  long long value = 0;
  bool neg = false;
  bool started = false;  // a sign or digit has been seen
  for (char c : field) {
    if (c == ' ') continue;
    if (!started && (c == '+' || c == '-')) {
      neg = c == '-';
      started = true;
      continue;
    }
    started = true;
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 1'000'000'000'000'000LL) return std::nullopt;
  }
  return neg ? -value : value;  // all blank, or a lone sign: zero
}

std::optional<double> readFixedReal(std::string_view field, int decimals) {
  std::string s;
  for (char c : field) {
    if (c != ' ') s.push_back(c);
  }
  if (s.empty()) return 0.0;
  std::size_t pos = 0;
  bool neg = false;
  if (s[pos] == '+' || s[pos] == '-') {
    neg = s[pos] == '-';
    ++pos;
  }
  std::string mantissa;
  bool point = false;
  int fractionDigits = 0;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mantissa.push_back(c);
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  int exponent = 0;
  if (pos < s.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[pos])));
    if (c == 'E' || c == 'D' || c == 'Q') ++pos;
    else if (c != '+' && c != '-') return std::nullopt;
    std::string_view rest(s.data() + pos, s.size() - pos);
    auto e = readFixedInt(rest);
    if (!e || rest.empty()) return std::nullopt;
    // Mended: an exponent beyond the int range was cut to its low bits,
    // so "1e4294967296" read as 1. Beyond this bound every mantissa
    // overflows or underflows a double alike.
    constexpr long long kExponentBound = 1'000'000;
    exponent = static_cast<int>(std::clamp(*e, -kExponentBound, kExponentBound));
  }
  if (mantissa.empty()) return point ? std::nullopt : std::optional<double>(0.0);
  // Build the decimal text and let strtod round it once, correctly.
  const long long scale = point ? -static_cast<long long>(fractionDigits) : -static_cast<long long>(decimals);
  const std::string text = mantissa + "e" + std::to_string(scale + exponent);
  double value = std::strtod(text.c_str(), nullptr);
  return neg ? -value : value;
}

namespace {

// Splits off the first list-directed item of a line.
FreeReadStatus firstItem(std::string_view line, std::string& item) {
  std::size_t pos = line.find_first_not_of(' ');
  if (pos == std::string_view::npos) return FreeReadStatus::kEmpty;
  if (line[pos] == ',' || line[pos] == '/') return FreeReadStatus::kNull;
  const std::size_t end = line.find_first_of(" ,/", pos);
  item = std::string(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
  return FreeReadStatus::kValue;
}

template <typename Real>
FreeReadStatus readFreeRealImpl(std::string_view line, Real& value) {
  std::string item;
  const FreeReadStatus status = firstItem(line, item);
  if (status != FreeReadStatus::kValue) return status;
  // List-directed reals take an optional sign, digits with or without a
  // point, and an optional exponent.
  std::size_t pos = 0;
  if (item[pos] == '+' || item[pos] == '-') ++pos;
  bool digit = false;
  while (pos < item.size() && (std::isdigit(static_cast<unsigned char>(item[pos])) || item[pos] == '.')) {
    if (item[pos] != '.') digit = true;
    ++pos;
  }
  if (!digit || std::count(item.begin(), item.end(), '.') > 1) return FreeReadStatus::kBadValue;
  auto parsed = readFixedReal(item, 0);
  // Mended: a number beyond the variable's range (a 10,000-digit answer,
  // 1e39 for a 32-bit real) was stored as infinity, which the plot
  // screens then drew for ever; it is no number of the wanted kind.
  if (!parsed || !(std::fabs(*parsed) <= static_cast<double>(std::numeric_limits<Real>::max()))) {
    return FreeReadStatus::kBadValue;
  }
  value = static_cast<Real>(*parsed);
  return FreeReadStatus::kValue;
}

}  // namespace

FreeReadStatus readFreeInt(std::string_view line, int& value) {
  std::string item;
  const FreeReadStatus status = firstItem(line, item);
  if (status != FreeReadStatus::kValue) return status;
  std::size_t pos = (item[0] == '+' || item[0] == '-') ? 1 : 0;
  if (pos == item.size()) return FreeReadStatus::kBadValue;
  for (std::size_t k = pos; k < item.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(item[k]))) return FreeReadStatus::kBadValue;
  }
  auto parsed = readFixedInt(item);
  if (!parsed || *parsed > 2147483647LL || *parsed < -2147483648LL) return FreeReadStatus::kBadValue;
  value = static_cast<int>(*parsed);
  return FreeReadStatus::kValue;
}

FreeReadStatus readFreeReal(std::string_view line, float& value) { return readFreeRealImpl(line, value); }
FreeReadStatus readFreeReal(std::string_view line, double& value) { return readFreeRealImpl(line, value); }

}  // namespace tolv

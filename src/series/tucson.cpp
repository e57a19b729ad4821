#include "series/tucson.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/fixed_format.h"
#include "common/series_set.h"
#include "common/text_helpers.h"
#include "series/format_header.h"
#include "series/tucson_fields.h"

namespace tolv {
namespace {

constexpr int kRingWidthValueColumn = 13;   // first value field
constexpr int kRingWidthValueWidth = 6;
constexpr int kRingWidthTagColumn = 75;
constexpr int kChronologyPairColumn = 11;   // first index field
constexpr int kChronologyIndexWidth = 4;
constexpr int kChronologyDepthWidth = 3;
constexpr int kChronologyTagColumn = 83;
constexpr int kTagLength = 6;
constexpr float kTenth = 0.1f;              // 0.01 mm scale -> 0.001 mm scale
constexpr float kThousandths = 0.001f;      // index x 1000 -> index
constexpr float kScaleOut = 1000.0f;        // mm -> 0.001 mm, index -> index x 1000

// The plain identifier width and the position of the minus sign of a
// 5-column year (the 6-column year's sign stands one column further left).
int plainIdWidth(TucsonLayout layout) { return layout == TucsonLayout::kRingWidths ? 8 : 6; }

// Nearest integer, halves away from zero; values that no field can hold
// come out as a number that fills any field with asterisks.
long long nearestInt(float scaled) {
  constexpr float kTooLarge = 1.0e15f;
  if (!(std::fabs(scaled) < kTooLarge)) return 1'000'000'000'000'000LL;  // NaN too
  // llround without its library call: below 2^23 the fraction is exact,
  // above it every float is a whole number.
  const long long whole = static_cast<long long>(scaled);
  const float fraction = scaled - static_cast<float>(whole);
  return whole + (fraction >= 0.5f) - (fraction <= -0.5f);
}

// Identifier and line year, in the variant that the year needs.
void writeLineStart(Line& line, TucsonLayout layout, std::string_view id, int lineYear) {
  const LineYearColumns cols = lineYearColumns(layout, lineYear);
  // The identifier cut or padded with blanks to its columns.
  line.text(id.substr(0, static_cast<std::size_t>(cols.idWidth))).at(cols.idWidth + 1).i(lineYear, cols.yearWidth);
}

static_assert(kRingWidthScanEnd <= kTucsonLineLength, "the value scan stays inside the padded line");

struct DecodedLine {
  std::string_view id;
  int year = 0;
  LineValues values;
  std::array<int, kValuesPerLine> depths{};
};

// One Iw field of a data line (line year, chronology index and depth).
// The common right-justified form ("  1953", " -9999") is classified and
// converted eight bytes at a time; anything else -- inner blanks, "+",
// letters -- goes through the general fixed-field reader, which decides
// the same way. The field must have at least 8 - kWidth columns of the
// line before it. False when the field is not an integer. (The value
// comes back through `value`: an optional<int> result made every call
// wait on a store to the stack.)
template <int kWidth>
bool valueField(std::string_view line, int firstCol, int& value) {
  static_assert(kWidth >= 1 && kWidth <= 8, "one 64-bit word per field");
  assert(firstCol - 1 + kWidth >= 8 && static_cast<std::size_t>(firstCol - 1 + kWidth) <= line.size());
  const char* field = line.data() + (firstCol - 1);
  const auto general = [&]() {
    const std::optional<int> v = readIwField(std::string_view(field, kWidth));
    if (v) value = *v;
    return v.has_value();
  };
  if constexpr (std::endian::native != std::endian::little) {
    return general();
  } else {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    // The word ends with the field: its last kWidth bytes (the high ones).
    constexpr std::uint64_t kField = (kTops << (8 * (8 - kWidth))) & kTops;
    std::uint64_t x = 0;
    std::memcpy(&x, field + kWidth - 8, 8);
    // Per-byte tests, each leaving bit 7 of a byte set where it holds
    // (no carry or borrow crosses a byte).
    const auto equals = [x](char c) {
      const std::uint64_t t = x ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(c)) * kOnes);
      return ~(((t & kLow7) + kLow7) | t) & kTops;
    };
    const std::uint64_t low7 = x & kLow7;
    const std::uint64_t atLeast0 = ((low7 | kTops) - '0' * kOnes) & kTops;
    const std::uint64_t atMost9 = (('9' * kOnes | kTops) - low7) & kTops;
    const std::uint64_t digit = atLeast0 & atMost9 & ~x & kField;
    const std::uint64_t minus = equals('-') & kField;
    const std::uint64_t blank = equals(' ') & kField;
    const std::uint64_t started = minus | digit;
    // Blanks, then at most one minus, then digits to the end of the field.
    const bool plain = (blank | started) == kField && ((started << 8) & kField & ~started) == 0 &&
                       (minus & (started << 8)) == 0;
    if (!plain) return general();
    // Every byte that is not a digit counts as a leading '0'; then the
    // eight digits are combined pairwise (as in fast_float's
    // parse_eight_digits_unrolled).
    const std::uint64_t digitBytes = (digit >> 7) * 0xFFULL;
    std::uint64_t v = ((x & digitBytes) | ('0' * kOnes & ~digitBytes)) - '0' * kOnes;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    const int magnitude = static_cast<int>(v);
    value = minus != 0 ? -magnitude : magnitude;
    return true;
  }
}

// The line year: 4, 5 or 6 columns ending in the column before the values.
bool yearField(std::string_view line, const LineYearColumns& cols, int& year) {
  const int col = cols.idWidth + 1;
  switch (cols.yearWidth) {
    case 4:
      return valueField<4>(line, col, year);
    case 5:
      return valueField<5>(line, col, year);
    default:
      return valueField<6>(line, col, year);
  }
}

// The reader picks the year variant by the minus sign, so that every
// variant the writer produces reads back.
LineYearColumns columnsOfLine(TucsonLayout layout, std::string_view line) {
  const int plain = plainIdWidth(layout);
  if (line[static_cast<std::size_t>(plain - 1)] == '-') return {plain - 1, 5};
  if (line[static_cast<std::size_t>(plain - 2)] == '-') return {plain - 2, 6};
  return {plain, 4};
}

// A data line: every field of the layout reads as an integer.
// Ring-width values go scaled into `ringWidths` as well; chronology
// indices are scaled by the caller.
bool decodeLine(TucsonLayout layout, std::string_view line, DecodedLine& d,
                std::span<float, kValuesPerLine> ringWidths) {
  const LineYearColumns plain{plainIdWidth(layout), 4};
  LineYearColumns cols = columnsOfLine(layout, line);
  int plainYear = 0;
  if (layout == TucsonLayout::kRingWidths && !readRingWidthFields(line, plainYear, d.values, ringWidths)) {
    return false;
  }
  // Mended: an identifier with "-" in column 7 or 8 (SITE01-A) read as a
  // negative year that does not decode, making every line of its series a
  // title line; the widened variant counts only when its year reads.
  if (cols.yearWidth != plain.yearWidth && !yearField(line, cols, d.year)) cols = plain;
  d.id = line.substr(0, static_cast<std::size_t>(cols.idWidth));
  if (layout == TucsonLayout::kRingWidths) {
    if (cols.yearWidth == plain.yearWidth) d.year = plainYear;
    return true;
  }
  if (cols.yearWidth == plain.yearWidth && !yearField(line, cols, d.year)) return false;
  d.values.ends = 0;
  for (int k = 0; k < kValuesPerLine; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    const int col = kChronologyPairColumn + k * (kChronologyIndexWidth + kChronologyDepthWidth);
    int& index = d.values.values[at];
    if (!valueField<kChronologyIndexWidth>(line, col, index) ||
        !valueField<kChronologyDepthWidth>(line, col + kChronologyIndexWidth, d.depths[at])) {
      return false;
    }
    d.values.ends |= static_cast<unsigned>(index >= kChronologyFiller) << k;
  }
  return true;
}

// Whether a ring-width data line's identifier is that of the series: the
// columns both hold must agree. A widened year takes identifier columns,
// and the year -1000, written in six columns, reads in five with a blank
// left in the identifier's last column: where a line has a widened year,
// that last column is not compared.
bool sameIdentifier(std::string_view seriesId, int seriesIdWidth, std::string_view lineId) {
  int n = std::min(seriesIdWidth, static_cast<int>(lineId.size()));
  if (n < plainIdWidth(TucsonLayout::kRingWidths)) --n;
  return seriesId.substr(0, static_cast<std::size_t>(n)) == lineId.substr(0, static_cast<std::size_t>(n));
}

// How many of the value fields [from, to) at the end of a data line are
// all blanks (a short last line of a series has such fields).
int blankFieldsAtEnd(TucsonLayout layout, std::string_view line, int from, int to) {
  const bool ringWidths = layout == TucsonLayout::kRingWidths;
  const int first = ringWidths ? kRingWidthValueColumn : kChronologyPairColumn;
  const int width = ringWidths ? kRingWidthValueWidth : kChronologyIndexWidth + kChronologyDepthWidth;
  int blank = 0;
  for (int k = to - 1; k >= from; --k, ++blank) {
    const std::string_view field =
        line.substr(static_cast<std::size_t>(first - 1 + k * width), static_cast<std::size_t>(width));
    if (field.find_first_not_of(' ') != std::string_view::npos) break;
  }
  return blank;
}

// How many of the fields of `width` from column `start` (from 0) of the
// line were written as asterisks.
int overflowedFields(const Line& line, std::size_t start, int width) {
  const std::string_view fields = std::string_view(line.str()).substr(start);
  int overflows = 0;
  for (std::size_t at = 0; at < fields.size(); at += static_cast<std::size_t>(width)) {
    overflows += overflowed(fields.substr(at)) ? 1 : 0;
  }
  return overflows;
}

// Appends formatI(value, width) to the line; counts it when it overflowed.
void putField(Line& line, long long value, int width, int& overflows) {
  const std::size_t start = line.str().size();
  line.i(value, width);
  overflows += overflowedFields(line, start, width);
}

// Sink: a TextOutput, or a LineBuffer that collects the lines in memory.
template <class Sink>
int writeRingWidths(Sink& out, const TucsonSeriesOut& s) {
  const std::size_t count = s.values.size();
  int overflows = 0;
  std::size_t next = 0;
  int lineYear = s.firstYear;
  int slots = kValuesPerLine - decadeSlot(s.firstYear);
  const std::string tag = fixedField(s.tag, kTagLength);
  Line line;
  std::array<long long, kValuesPerLine> fields;
  while (true) {
    line.clear();
    writeLineStart(line, TucsonLayout::kRingWidths, s.id, lineYear);
    int entries = 0;
    bool ended = false;
    while (entries < slots) {
      if (next == count) {
        fields[static_cast<std::size_t>(entries++)] = kThousandthsMarker;
        ended = true;
        break;
      }
      long long v = nearestInt(s.values[next++] * kScaleOut);
      // 999 would read back as the end marker of a series in 0.01 mm.
      if (v == kHundredthsMarker) v = kHundredthsMarker + 1;
      fields[static_cast<std::size_t>(entries++)] = v;
    }
    const std::size_t start = line.str().size();
    line.i(std::span<const long long>(fields).first(static_cast<std::size_t>(entries)), kRingWidthValueWidth);
    overflows += overflowedFields(line, start, kRingWidthValueWidth);
    if (entries == kValuesPerLine) line.at(kRingWidthTagColumn).text(tag);
    out.writeLine(line.str());
    if (ended) return overflows;
    lineYear += slots;
    slots = kValuesPerLine;
  }
}

template <class Sink>
int writeChronology(Sink& out, const TucsonSeriesOut& s) {
  const std::size_t count = s.values.size();
  int overflows = 0;
  const bool ownDepths = !s.depths.empty() && s.depths[0] > 0;
  std::size_t next = 0;
  int lineYear = s.firstYear;
  int slot = decadeSlot(s.firstYear);
  while (true) {
    std::array<long long, kValuesPerLine> index;
    std::array<long long, kValuesPerLine> depth;
    index.fill(kChronologyFiller);
    depth.fill(0);
    for (; slot < kValuesPerLine && next < count; ++slot, ++next) {
      index[static_cast<std::size_t>(slot)] = nearestInt(s.values[next] * kScaleOut);
      depth[static_cast<std::size_t>(slot)] = ownDepths ? s.depths[next] : 1;
    }
    Line line;
    writeLineStart(line, TucsonLayout::kChronology, s.id, lineYear);
    for (int k = 0; k < kValuesPerLine; ++k) {
      putField(line, index[static_cast<std::size_t>(k)], kChronologyIndexWidth, overflows);
      putField(line, depth[static_cast<std::size_t>(k)], kChronologyDepthWidth, overflows);
    }
    line.at(kChronologyTagColumn).text(fixedField(s.tag, kTagLength));
    out.writeLine(line.str());
    // A series ending in slot 10 leaves no filler on its last line: the
    // next pass writes one more line, of fillers only, to mark its end.
    if (next == count && slot < kValuesPerLine) return overflows;
    lineYear = lineYear - decadeSlot(lineYear) + kValuesPerLine;
    slot = 0;
  }
}

}  // namespace

LineYearColumns lineYearColumns(TucsonLayout layout, int lineYear) {
  const int plain = plainIdWidth(layout);
  if (lineYear < -1000 && lineYear >= -9999) return {plain - 1, 5};
  if (lineYear == -1000 || lineYear < -9999) return {plain - 2, 6};
  return {plain, 4};
}

namespace {

template <class Sink>
int writeSeries(Sink& out, TucsonLayout layout, const TucsonSeriesOut& series) {
  if (series.values.empty()) return 0;
  return layout == TucsonLayout::kRingWidths ? writeRingWidths(out, series) : writeChronology(out, series);
}

}  // namespace

int trrw(TextOutput& out, TucsonLayout layout, const TucsonSeriesOut& series) {
  return writeSeries(out, layout, series);
}

int trrw(LineBuffer& out, TucsonLayout layout, const TucsonSeriesOut& series) {
  return writeSeries(out, layout, series);
}

TucsonReader::TucsonReader(const BuildLimits& limits)
    : values_(static_cast<std::size_t>(limits.maxYears + kValuesPerLine), 0.0f),
      depths_(static_cast<std::size_t>(limits.maxYears), 0),
      line_(kTucsonLineLength, ' ') {}

TucsonSeriesIn TucsonReader::trrw(TextInput& in, Console& console, const TucsonReadOptions& options,
                                  TucsonReadState& state) {
  const TucsonLayout layout = options.layout;
  const bool ringWidths = layout == TucsonLayout::kRingWidths;
  TucsonSeriesIn r;
  r.id.assign(kSeriesIdLength, ' ');
  r.title.assign(kTitleLength, ' ');
  state.seriesNumber = std::max(state.seriesNumber, 0) + 1;
  if (state.seriesNumber == 1) {
    for (std::string& t : state.titles) t.assign(kTitleLength, ' ');
    state.hasNextLine = false;
  }
  const auto deliver = [&](int count) {
    r.count = count;
    r.values = series().first(static_cast<std::size_t>(std::max(count, 0)));
    if (!ringWidths && options.keepDepths) {
      r.depths = std::span<const int>(depths_).first(static_cast<std::size_t>(std::max(count, 0)));
    }
    return r;
  };

  int count = 0;
  int titleLines = 0;
  int dataLines = 0;
  int firstIdWidth = 0;  // identifier columns of the series' first line
  int blankTail = 0;     // blank fields at the end of the last data line's range
  DecodedLine d;
  // The series ends without its marker: at its last value, before the
  // blank fields its last line was padded with.
  const auto endWithoutMarker = [&](TucsonIssue issue, int line) {
    r.issue = issue;
    r.issueLine = line;
    return deliver(count - blankTail);
  };
  // Columns of the plain year field: a line without a year there is skipped.
  const int yearColumn = plainIdWidth(layout) + 1;
  while (true) {
    if (state.hasNextLine) {
      line_ = state.nextLine;
      state.hasNextLine = false;
    } else if (!in.readLine(line_)) {
      if (dataLines > 0) return endWithoutMarker(TucsonIssue::kEndedByEndOfFile, in.lineNumber());
      state.seriesNumber = kEndOfData;
      r.count = kEndOfData;
      return r;
    }
    line_.resize(static_cast<std::size_t>(kTucsonLineLength), ' ');
    const std::string_view line(line_);

    if (count == 0 && line[kFormatHeaderColumn - 1] == kFormatHeaderMark[0]) {
      r.firstLine = in.lineNumber();
      const DatarResult h = datar(line_, line_, series(), in, console);
      r.id = line_.substr(0, kSeriesIdLength);
      r.firstYear = h.firstYear;
      r.yearLine = h.headerLine;
      if (h.tooLong) r.issue = TucsonIssue::kTooLong;
      if (h.readFailed) r.issue = TucsonIssue::kBadValues;
      if (h.count == kEndOfData) {
        r.issue = TucsonIssue::kNoFormatHeader;
        r.issueLine = in.lineNumber();
      } else if (h.count < 1) {
        r.issue = TucsonIssue::kHeaderWithoutValues;
        r.issueLine = h.headerLine;
      }
      return deliver(h.tooLong ? 0 : h.count);
    }
    if (line.substr(static_cast<std::size_t>(yearColumn - 1), 4).find_first_not_of(' ') ==
        std::string_view::npos) {
      continue;
    }

    // A ring-width line's values are decoded straight to the end of the
    // series so far (past `count` nothing is delivered, so a title line
    // may leave its digits there).
    const std::span<float, kValuesPerLine> next =
        std::span<float>(values_).subspan(static_cast<std::size_t>(count)).first<kValuesPerLine>();
    if (!decodeLine(layout, line, d, next)) {
      if (dataLines > 0) {
        r.issue = TucsonIssue::kUnreadableLine;
        r.issueLine = in.lineNumber();
        return deliver(count);
      }
      if (++titleLines > kMaxTitleLines) {
        r.issue = TucsonIssue::kTooManyTitleLines;
        r.issueLine = in.lineNumber();
        return deliver(count);
      }
      if (titleLines == 1) {
        writeLine(console, "");
        writeLine(console, " title of data:");
        r.title = line_;
      }
      writeLine(console, Line().text(" ").text(trimRight(line)).str());
      if (titleLines <= static_cast<int>(state.titles.size())) {
        state.titles[static_cast<std::size_t>(titleLines - 1)] = line_;
      }
      continue;
    }

    int from = 0;
    int to = kValuesPerLine;
    if (dataLines > 0 && ringWidths && !sameIdentifier(r.id, firstIdWidth, d.id)) {
      state.nextLine = line_;
      state.hasNextLine = true;
      return endWithoutMarker(TucsonIssue::kEndedByNextSeries, in.lineNumber());
    }
    if (++dataLines == 1) {
      r.id = fixedField(d.id, kSeriesIdLength);
      firstIdWidth = static_cast<int>(d.id.size());
      r.firstYear = d.year;
      r.firstLine = in.lineNumber();
      r.yearLine = r.firstLine;
      // The first line holds the years from the first year to the end of its decade.
      if (ringWidths) {
        to = kValuesPerLine - decadeSlot(d.year);
      } else {
        from = decadeSlot(d.year);
      }
    }
    // The values before the end marker, or to the end of the range.
    const unsigned ends = d.values.ends & ((1u << to) - (1u << from));
    const int end = ends != 0 ? std::countr_zero(ends) : to;
    // Mended: a series longer than the buffer was read past its end.
    const int stop = std::min(end, from + (capacity() - count));
    if (!ringWidths) {
      for (int j = from; j < stop; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        next[at - static_cast<std::size_t>(from)] = static_cast<float>(d.values.values[at]) * kThousandths;
        if (options.keepDepths) depths_[static_cast<std::size_t>(count + j - from)] = d.depths[at];
      }
    }
    count += stop - from;
    if (stop == to) {
      blankTail = blankFieldsAtEnd(layout, line, from, to);
      continue;
    }
    if (stop < end) {
      r.issue = TucsonIssue::kTooLong;
      return deliver(count);
    }
    if (ringWidths && d.values.values[static_cast<std::size_t>(end)] == kThousandthsMarker) {
      for (float& v : series().first(static_cast<std::size_t>(count))) v *= kTenth;
    }
    if (count == 0) {
      r.issue = TucsonIssue::kOnlyEndMarker;
      r.issueLine = in.lineNumber();
    }
    return deliver(count);
  }
}

}  // namespace tolv

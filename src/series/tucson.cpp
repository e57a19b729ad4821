#include "series/tucson.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_format.h"
#include "common/series_set.h"
#include "common/text_helpers.h"
#include "series/format_header.h"

namespace tolv {
namespace {

constexpr int kMaxTitleLines = 25;          // the next title line of a call ends it
constexpr int kRingWidthValueColumn = 13;   // first value field
constexpr int kRingWidthValueWidth = 6;
constexpr int kRingWidthTagColumn = 75;
constexpr int kChronologyPairColumn = 11;   // first index field
constexpr int kChronologyIndexWidth = 4;
constexpr int kChronologyDepthWidth = 3;
constexpr int kChronologyTagColumn = 83;
constexpr int kTagLength = 6;
constexpr float kHundredths = 0.01f;        // 0.01 mm -> mm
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
  if (!std::isfinite(scaled) || std::fabs(scaled) >= kTooLarge) return 1'000'000'000'000'000LL;
  return std::llround(scaled);
}

// Identifier and line year, in the variant that the year needs.
void writeLineStart(Line& line, TucsonLayout layout, std::string_view id, int lineYear) {
  const LineYearColumns cols = lineYearColumns(layout, lineYear);
  line.text(fixedField(id, static_cast<std::size_t>(cols.idWidth))).i(lineYear, cols.yearWidth);
}

struct DecodedLine {
  std::string_view id;
  int year = 0;
  std::array<int, kValuesPerLine> values{};
  std::array<int, kValuesPerLine> depths{};
};

std::optional<int> generalFieldInt(std::string_view field) {
  const std::optional<long long> v = readFixedInt(field);
  if (!v || *v > 2147483647LL || *v < -2147483647LL) return std::nullopt;
  return static_cast<int>(*v);
}

// An Iw field of the value columns. The common right-justified form
// ("   123", " -9999") is read without data-dependent branches (a
// file's values would make them mispredict); anything else -- inner
// blanks, "+", letters -- goes through the general fixed-field reader,
// which decides the same way.
template <int kWidth>
std::optional<int> valueField(std::string_view line, int firstCol) {
  static_assert(kWidth <= 9, "the value must fit an int");
  constexpr int kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  const char* p = line.data() + (firstCol - 1);
  // In a right-justified field the leading blanks and the sign stand for
  // zero digits, so every column adds its digit times its power of ten
  // independently of the others.
  int value = 0;
  bool neg = false;
  bool started = false;  // a sign or digit seen
  bool unusual = false;
#pragma GCC unroll 9
  for (int k = 0; k < kWidth; ++k) {
    const char c = p[k];
    const unsigned d = static_cast<unsigned>(c - '0');
    const bool digit = d <= 9u;
    const bool minus = c == '-';
    const bool blank = c == ' ';
    value += (digit ? static_cast<int>(d) : 0) * kPow10[kWidth - 1 - k];
    unusual |= !(digit || minus || blank) || ((minus || blank) && started);
    neg |= minus;
    started |= digit || minus;
  }
  if (!unusual) return neg ? -value : value;
  return generalFieldInt(std::string_view(p, kWidth));
}

std::optional<int> fieldInt(std::string_view line, int firstCol, int width) {
  return generalFieldInt(line.substr(static_cast<std::size_t>(firstCol - 1), static_cast<std::size_t>(width)));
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
bool decodeLine(TucsonLayout layout, std::string_view line, DecodedLine& d) {
  const LineYearColumns cols = columnsOfLine(layout, line);
  d.id = line.substr(0, static_cast<std::size_t>(cols.idWidth));
  const std::optional<int> year = fieldInt(line, cols.idWidth + 1, cols.yearWidth);
  if (!year) return false;
  d.year = *year;
  for (int k = 0; k < kValuesPerLine; ++k) {
    std::optional<int> v;
    if (layout == TucsonLayout::kRingWidths) {
      v = valueField<kRingWidthValueWidth>(line, kRingWidthValueColumn + k * kRingWidthValueWidth);
    } else {
      const int col = kChronologyPairColumn + k * (kChronologyIndexWidth + kChronologyDepthWidth);
      v = valueField<kChronologyIndexWidth>(line, col);
      const std::optional<int> depth = valueField<kChronologyDepthWidth>(line, col + kChronologyIndexWidth);
      if (!depth) return false;
      d.depths[static_cast<std::size_t>(k)] = *depth;
    }
    if (!v) return false;
    d.values[static_cast<std::size_t>(k)] = *v;
  }
  return true;
}

void writeRingWidths(TextOutput& out, const TucsonSeriesOut& s) {
  const std::size_t count = s.values.size();
  std::size_t next = 0;
  int lineYear = s.firstYear;
  int slots = kValuesPerLine - decadeSlot(s.firstYear);
  while (true) {
    Line line;
    writeLineStart(line, TucsonLayout::kRingWidths, s.id, lineYear);
    int entries = 0;
    bool ended = false;
    for (int k = 0; k < slots; ++k) {
      ++entries;
      if (next == count) {
        line.i(kThousandthsMarker, kRingWidthValueWidth);
        ended = true;
        break;
      }
      long long v = nearestInt(s.values[next++] * kScaleOut);
      // 999 would read back as the end marker of a series in 0.01 mm.
      if (v == kHundredthsMarker) v = kHundredthsMarker + 1;
      line.i(v, kRingWidthValueWidth);
    }
    if (entries == kValuesPerLine) line.at(kRingWidthTagColumn).text(fixedField(s.tag, kTagLength));
    out.writeLine(line.str());
    if (ended) return;
    lineYear += slots;
    slots = kValuesPerLine;
  }
}

void writeChronology(TextOutput& out, const TucsonSeriesOut& s) {
  const std::size_t count = s.values.size();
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
      line.i(index[static_cast<std::size_t>(k)], kChronologyIndexWidth)
          .i(depth[static_cast<std::size_t>(k)], kChronologyDepthWidth);
    }
    line.at(kChronologyTagColumn).text(fixedField(s.tag, kTagLength));
    out.writeLine(line.str());
    // A series ending in slot 10 leaves no filler on its last line: one
    // more line of fillers marks its end.
    if (next == count && slot < kValuesPerLine) return;
    lineYear = lineYear - decadeSlot(lineYear) + kValuesPerLine;
    slot = 0;
    if (next == count) {
      Line fillers;
      writeLineStart(fillers, TucsonLayout::kChronology, s.id, lineYear);
      for (int k = 0; k < kValuesPerLine; ++k) {
        fillers.i(kChronologyFiller, kChronologyIndexWidth).i(0, kChronologyDepthWidth);
      }
      fillers.at(kChronologyTagColumn).text(fixedField(s.tag, kTagLength));
      out.writeLine(fillers.str());
      return;
    }
  }
}

}  // namespace

LineYearColumns lineYearColumns(TucsonLayout layout, int lineYear) {
  const int plain = plainIdWidth(layout);
  if (lineYear < -1000 && lineYear >= -9999) return {plain - 1, 5};
  if (lineYear == -1000 || lineYear < -9999) return {plain - 2, 6};
  return {plain, 4};
}

void trrw(TextOutput& out, TucsonLayout layout, const TucsonSeriesOut& series) {
  if (series.values.empty()) return;
  if (layout == TucsonLayout::kRingWidths) {
    writeRingWidths(out, series);
  } else {
    writeChronology(out, series);
  }
}

TucsonReader::TucsonReader(const BuildLimits& limits)
    : values_(static_cast<std::size_t>(limits.maxYears), 0.0f),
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
  }
  const auto deliver = [&](int count) {
    r.count = count;
    r.values = std::span<const float>(values_).first(static_cast<std::size_t>(std::max(count, 0)));
    if (!ringWidths && options.keepDepths) {
      r.depths = std::span<const int>(depths_).first(static_cast<std::size_t>(std::max(count, 0)));
    }
    return r;
  };

  int count = 0;
  int titleLines = 0;
  int dataLines = 0;
  DecodedLine d;
  // Columns of the plain year field: a line without a year there is skipped.
  const int yearColumn = plainIdWidth(layout) + 1;
  while (true) {
    if (!in.readLine(line_)) {
      state.seriesNumber = kEndOfData;
      r.count = kEndOfData;
      return r;
    }
    line_.resize(static_cast<std::size_t>(kTucsonLineLength), ' ');
    const std::string_view line(line_);

    if (count == 0 && line[kFormatHeaderColumn - 1] == kFormatHeaderMark[0]) {
      const DatarResult h = datar(line_, line_, values_, in, console);
      r.id = line_.substr(0, kSeriesIdLength);
      r.firstYear = h.firstYear;
      r.tooLong = h.tooLong;
      return deliver(h.tooLong ? 0 : h.count);
    }
    if (line.substr(static_cast<std::size_t>(yearColumn - 1), 4).find_first_not_of(' ') ==
        std::string_view::npos) {
      continue;
    }

    if (!decodeLine(layout, line, d)) {
      if (++titleLines > kMaxTitleLines) return deliver(count);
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
    if (++dataLines == 1) {
      r.id = fixedField(d.id, kSeriesIdLength);
      r.firstYear = d.year;
      // The first line holds the years from the first year to the end of its decade.
      if (ringWidths) {
        to = kValuesPerLine - decadeSlot(d.year);
      } else {
        from = decadeSlot(d.year);
      }
    }
    for (int k = from; k < to; ++k) {
      const int v = d.values[static_cast<std::size_t>(k)];
      if (ringWidths && v == kHundredthsMarker) return deliver(count);
      if (ringWidths && v == kThousandthsMarker) {
        for (int j = 0; j < count; ++j) values_[static_cast<std::size_t>(j)] *= kTenth;
        return deliver(count);
      }
      if (!ringWidths && v >= kChronologyFiller) return deliver(count);
      // Mended: a series longer than the buffer was read past its end.
      if (count == capacity()) {
        r.tooLong = true;
        return deliver(count);
      }
      const std::size_t at = static_cast<std::size_t>(count++);
      if (ringWidths) {
        values_[at] = static_cast<float>(v) * kHundredths;
      } else {
        values_[at] = static_cast<float>(v) * kThousandths;
        if (options.keepDepths) depths_[at] = d.depths[static_cast<std::size_t>(k)];
      }
    }
  }
}

}  // namespace tolv

/*
 * Censors a loaded series set. The selections keep series by minimum length, by start-year bound
 * or by coverage of a common period. truncateSeries cuts every series at a year. The selections go
 * through compactSeries, which moves the kept series forward, clears the freed columns and
 * rebuilds the summary row, and then through a console summary. A selection that keeps no series
 * returns false and leaves the set unchanged. savcen writes the censored set to a file named from
 * the output base and the option's tag, and stamps the tag into the title lines and data lines.
 */
#include "run/censoring.h"

#include <algorithm>
#include <cassert>

#include "common/fixed_format.h"
#include "common/text_helpers.h"
#include "common/text_file.h"
#include "series/tucson.h"

namespace tolv {
namespace {

// Start values of the new extremes; a kept series always replaces them.
constexpr int kNoFirstYear = 9999;
constexpr int kNoLastYear = -9999;

// Moves the series that `keep` accepts to the front, in order, with their
// places in `loadOrder` (if given), clears the columns freed behind them
// (rows of the old span) and sets the summary row from the kept series'
// extremes. Returns the kept count.
template <typename Keep>
int compactSeries(SeriesSet& set, Keep keep, std::span<int> loadOrder) {
  // loadOrder is either empty, and then skipped, or must have a slot for every current series.
  assert(loadOrder.empty() || loadOrder.size() >= static_cast<std::size_t>(set.count));
  const int oldSpan = set.summary().span();
  // The rows are clamped to the matrix, so the copy never runs past a column; a negative span
  // copies nothing.
  const std::size_t rows = static_cast<std::size_t>(std::clamp(oldSpan, 0, set.values.rows()));
  YearTable::Row extremes{kNoFirstYear, kNoLastYear, 0};
  int k = 0;
  for (int i = 0; i < set.count; ++i) {
    if (!keep(set.years[i])) continue;
    // k never exceeds i, so moving forward only overwrites columns already moved or dropped; k ==
    // i needs no copy.
    if (k != i) {
      set.years[k] = set.years[i];
      set.ids[static_cast<std::size_t>(k)] = set.ids[static_cast<std::size_t>(i)];
      if (!loadOrder.empty()) loadOrder[static_cast<std::size_t>(k)] = loadOrder[static_cast<std::size_t>(i)];
      const auto from = set.values.column(i).first(rows);
      std::copy(from.begin(), from.end(), set.values.column(k).begin());
    }
    extremes.first = std::min(extremes.first, set.years[k].first);
    extremes.last = std::max(extremes.last, set.years[k].last);
    ++k;
  }
  // Columns k to count-1 now hold dropped or duplicated series; they get missing values and blank
  // ids.
  for (int j = k; j < set.count; ++j) {
    const auto freed = set.values.column(j).first(rows);
    std::fill(freed.begin(), freed.end(), kMissingValue);
    set.ids[static_cast<std::size_t>(j)].assign(kSeriesIdLength, ' ');
  }
  set.count = k;
  // Kept series spanning 1800-1900 and 1850-1950 leave the summary at 1800 to 1950, with its count
  // taken from that span.
  extremes.count = extremes.span();
  set.summary() = extremes;
  return k;
}

// The console summary after a censoring: how much shorter the span got
// (`alwaysShortened`: even when it did not), then the kept count and span.
void writeCensorSummary(const SeriesSet& set, int oldSpan, std::string_view label, bool alwaysShortened,
                        Console& console) {
  const YearTable::Row& summary = set.summary();
  // With alwaysShortened set, the line is written even when the span did not change, showing a
  // difference of 0.
  if (alwaysShortened || summary.count < oldSpan) {
    writeLine(console, "");
    writeLine(console, Line().at(2).text("Total chronology length shortened: ").i(oldSpan - summary.count, 6).text("  years").str());
  }
  writeLine(console, "");
  writeLine(console, Line().at(30).text("    NS   IFY   ILY   NYR").str());
  writeLine(console, Line()
                         .at(2)
                         .text(label)
                         .at(30)
                         .i(set.count, 6)
                         .i(summary.first, 6)
                         .i(summary.last, 6)
                         .i(summary.count, 6)
                         .text("  Years total time span")
                         .str());
}

template <typename Keep>
bool anyQualifies(const SeriesSet& set, Keep keep) {
  for (int i = 0; i < set.count; ++i) {
    if (keep(set.years[i])) return true;
  }
  return false;
}

// The censorings that only select series.
template <typename Keep>
bool censorBy(SeriesSet& set, Keep keep, std::span<int> loadOrder, std::string_view label, Console& console,
              bool echoSpan = false) {
  // Qualification is checked before anything changes, so an empty selection leaves the set, the
  // summary and loadOrder untouched.
  if (!anyQualifies(set, keep)) return false;
  // The old span is read before compaction, which overwrites the summary row.
  const int oldSpan = set.summary().span();
  compactSeries(set, keep, loadOrder);
  if (echoSpan) {
    const YearTable::Row& s = set.summary();
    // Only cenayify asks for this extra line of first year, last year and count.
    writeLine(console, Line().i(s.first, 12).i(s.last, 12).i(s.count, 12).str());
  }
  writeCensorSummary(set, oldSpan, label, false, console);
  return true;
}

struct CensorTags {
  std::string_view suffix;  // before the number field(s)
  std::string_view title;   // columns 85-88 of the title lines
  std::string_view line;    // columns 75-80 of the data lines
};

CensorTags tagsOf(CensorOption option) {
  switch (option) {
    // Each tag is 4 letters for the title columns; the data-line tag is padded with blanks to 6
    // characters.
    case CensorOption::kMinSegmentLength: return {"_mnsl=", "MNSL", "mnsl  "};
    case CensorOption::kMaxStartYear: return {"_mxsy=", "MXSY", "mxsy  "};
    case CensorOption::kMinStartYear: return {"_mnsy=", "MNSY", "mnsy  "};
    case CensorOption::kTruncateBefore: return {"_trunb=", "TRNB", "trnb  "};
    case CensorOption::kTruncateAfter: return {"_truna=", "TRNA", "trna  "};
    case CensorOption::kCommonPeriod: return {"_comm=", "COMM", "comm  "};
    case CensorOption::kAllSeries: break;
  }
  // kAllSeries has no censored-data tag; an empty tag set is returned only when asserts are off.
  assert(false && "the censored-data file records options 2 to 7 only");
  return {};
}

// A number right-justified in its field of the name. Mended: a number too
// wide for the field (a year before -999) widens it instead of turning into
// asterisks, so the name still says what was done.
std::string nameField(int value, int width) {
  // The width grows to the digit count including the sign: -1000 has 5 characters, so it is
  // written in 5 columns instead of 4.
  const std::string text = std::to_string(value);
  return formatI(value, std::max(width, static_cast<int>(text.size())));
}

// Length and truncation fields: 2 digits below 100, 3 below 1000, else 4.
int widthByMagnitude(int value) { return value < 100 ? 2 : value < 1000 ? 3 : 4; }

constexpr int kTitleTagColumn = 85;

}  // namespace

bool cenbyseg(int minLength, SeriesSet& set, Console& console, std::span<int> loadOrder) {
  return censorBy(
      set, [minLength](const YearTable::Row& r) { return r.count >= minLength; }, loadOrder,
      "Min segment length series:", console);
}

bool cenayify(int year, SeriesSet& set, Console& console, std::span<int> loadOrder) {
  return censorBy(
      set, [year](const YearTable::Row& r) { return r.first >= year; }, loadOrder, "Min starting year series:",
      console, /*echoSpan=*/true);
}

bool cenbyify(int year, SeriesSet& set, Console& console, std::span<int> loadOrder) {
  return censorBy(
      set, [year](const YearTable::Row& r) { return r.first <= year; }, loadOrder, "Max starting year series:",
      console);
}

bool cenbycom(int firstYear, int lastYear, SeriesSet& set, Console& console, std::span<int> loadOrder) {
  assert(firstYear <= lastYear);
  // A series qualifies only if it starts no later than firstYear and ends no earlier than
  // lastYear.
  const auto covers = [&](const YearTable::Row& r) { return r.first <= firstYear && r.last >= lastYear; };
  if (!anyQualifies(set, covers)) return false;
  const int oldSpan = set.summary().span();
  compactSeries(set, covers, loadOrder);
  // A common period of 1800-1850 gives 51 rows for every kept series.
  const int length = lastYear - firstYear + 1;
  set.summary() = {firstYear, lastYear, length};
  for (int i = 0; i < set.count; ++i) {
    YearTable::Row& row = set.years[i];
    const auto column = set.values.column(i);
    // offset counts the rows before firstYear: a series starting in 1790 cut to 1800 moves its
    // values up by 10 rows.
    const auto offset = static_cast<std::size_t>(firstYear - row.first);
    const auto oldLength = static_cast<std::size_t>(row.span());
    if (offset > 0) {
      std::copy(column.begin() + static_cast<std::ptrdiff_t>(offset),
                column.begin() + static_cast<std::ptrdiff_t>(offset) + length, column.begin());
    }
    // Rows between the new length and the series' old length become missing, so no old values
    // survive below the period.
    std::fill(column.begin() + length, column.begin() + static_cast<std::ptrdiff_t>(oldLength), kMissingValue);
    row = {firstYear, lastYear, length};
  }
  // The shortened line is always written here, even when the span did not shrink.
  writeCensorSummary(set, oldSpan, "Max starting year series:", true, console);
  return true;
}

void truncateSeries(CensorOption direction, int year, SeriesSet& set, Console& console) {
  assert(direction == CensorOption::kTruncateBefore || direction == CensorOption::kTruncateAfter);
  const bool before = direction == CensorOption::kTruncateBefore;
  YearTable::Row& summary = set.summary();
  for (int i = 0; i < set.count; ++i) {
    YearTable::Row& row = set.years[i];
    // Series already inside the limit are left alone: for before, those starting at or after the
    // year; for after, those ending at or before it.
    if (before ? row.first >= year : row.last <= year) continue;
    // Mended: a year at the ends of the int range overflowed the length,
    // which then cleared rows far past the column; in 64 bits it is short.
    const long long length = before ? static_cast<long long>(row.last) - year + 1
                                    : static_cast<long long>(year) - row.first + 1;
    // Series changed earlier in the loop stay truncated when this throws.
    if (length < kMinTruncatedLength) {
      writeLine(console, "");
      writeLine(console, Line()
                             .at(2)
                             .text("Series  ")
                             .text(set.ids[static_cast<std::size_t>(i)])
                             .text(before ? "  truncation before " : "  truncation after ")
                             .i(year, 4)
                             .text(" only leaves ")
                             .i(length, 4)
                             .text("  values for analysis.")
                             .str());
      writeLine(console, "");
      writeLine(console, " Please evaluate your truncation choice and see if it is");
      writeLine(console, " appropriate for your data. You might want to consider deleting");
      writeLine(console, " these series from further analysis if you want to truncate.");
      throw ProgramStop(kExitAbnormal, " Review your truncation choice!");
    }
    const auto column = set.values.column(i);
    const int oldLength = row.span();
    if (before) {
      const int shift = year - row.first;
      // Values move up so that row 0 holds the new first year: a first year of 1700 cut before
      // 1750 shifts them by 50.
      if (shift > 0) std::copy(column.begin() + shift, column.begin() + oldLength, column.begin());
      row.first = year;
      // Every changed series writes the same year, so the summary ends at the cut year if any
      // series changed.
      summary.first = year;
    } else {
      row.last = year;
      summary.last = year;
    }
    // A series that changes keeps fewer rows than it had: length < oldLength.
    row.count = static_cast<int>(length);
    // The freed tail from the new count up to the old length becomes missing.
    std::fill(column.begin() + row.count, column.begin() + oldLength, kMissingValue);
  }
  // The summary count is recomputed from first and last, which may both have moved.
  summary.count = summary.span();
}

std::string censoredFileName(const CensorRecord& record, std::string_view outputBase) {
  // tagsOf asserts on kAllSeries, so only options 2 to 7 reach the name.
  const CensorTags tags = tagsOf(record.option);
  std::string name(outputBase);
  name += tags.suffix;
  switch (record.option) {
    case CensorOption::kMaxStartYear:
    case CensorOption::kMinStartYear:
      // Start-year options always use a width of 4, widened only for longer numbers.
      name += nameField(record.first, 4);
      break;
    case CensorOption::kCommonPeriod:
      // Base "x" with common period 1800-1900 gives "x_comm=1800-1900.txt".
      name += nameField(record.first, 4) + "-" + nameField(record.second, 4);
      break;
    default:
      // A minimum segment length of 50 gives "_mnsl=50".
      name += nameField(record.first, widthByMagnitude(record.first));
      break;
  }
  return name + ".txt";
}

void savcen(const CensorRecord& record, SeriesSet& set, std::string_view outputBase, Console& console) {
  const CensorTags tags = tagsOf(record.option);
  const std::string name = censoredFileName(record, outputBase);
  TextOutput out;
  out.create(name);
  writeLine(console, "");
  writeLine(console, " File for censored data created: " + name);
  for (std::string& title : set.titles) {
    title = fixedField(title, kTitleLength);
    // Column 85 is index 84; each title is rewritten in the set itself, so the tag stays in the
    // titles after the save.
    title.replace(kTitleTagColumn - 1, tags.title.size(), tags.title);
    out.writeLine(title);
  }
  for (int j = 0; j < set.count; ++j) {
    const YearTable::Row& row = set.years[j];
    trrw(out, TucsonLayout::kRingWidths,
         {.id = set.ids[static_cast<std::size_t>(j)],
          .firstYear = row.first,
          .values = set.values.column(j).first(static_cast<std::size_t>(row.count)),
          .tag = tags.line});
  }
  out.close();
}

}  // namespace tolv

/*
 * Supports the series loaders with console messages for the series, column, row and year limits, a
 * running record of the years covered by the series admitted so far, the stop raised when an
 * answer is not a number, the cut of an identifier from a line's first word, and a warning pass
 * over repeated identifiers. admitSeriesYears is the gate callers use: it asks YearExtremes::add
 * and turns each refusal into a message naming the file, line and series. The extremes change only
 * when a series is admitted, and writeSummary copies them into the set's summary row.
 */
#include "series/load_support.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/text_helpers.h"

namespace tolv {

// The series that overflows is numbered maxSeries + 1, the first one beyond what the program
// holds.
void reportTooManySeries(Console& console, std::string_view file, std::string_view id, int maxSeries) {
  writeMessage(console, fmt::format(" File {}: series {} is number {}, but this program holds at most {} series.",
                                    file, trimRight(id), maxSeries + 1, maxSeries));
}

void reportSeriesTooLong(Console& console, std::string_view file, std::string_view id, int maxYears) {
  writeMessage(console, fmt::format(" File {}: series {} holds more than {} values, the most this program holds "
                                    "per series.",
                                    file, trimRight(id), maxYears));
}

// One column holds the years, so the series are columns - 1: 11 columns report 10 series.
void reportTooManyColumns(Console& console, std::string_view file, int columns, int maxSeries) {
  writeMessage(console, fmt::format(" File {}: {} columns hold {} series, but this program holds at most {} series.",
                                    file, columns, columns - 1, maxSeries));
}

void reportTooManyRows(Console& console, std::string_view file, int maxYears) {
  writeMessage(console, fmt::format(" File {}: more than {} rows of years, the most this program holds.", file,
                                    maxYears));
}

// With last = first + count - 1, a series starting in 1950 with 51 values ends in 2000. The year
// range is tested first, then the span these years would make with the series already admitted;
// the extremes are updated only when both tests pass.
YearCheck YearExtremes::add(long long first, long long count) {
  const long long last = first + count - 1;
  if (first < kLowestYear || first > kHighestYear || last > kHighestYear) return YearCheck::kOutOfRange;
  if (spanWith(first, last) > maxYears_) return YearCheck::kSpanTooLong;
  first_ = static_cast<int>(firstWith(first));
  last_ = static_cast<int>(lastWith(last));
  any_ = true;
  return YearCheck::kOk;
}

// The span counts both ends: if firstWith gives 1900 and lastWith gives 2010, it is 111 years.
long long YearExtremes::spanWith(long long first, long long last) const { return lastWith(last) - firstWith(first) + 1; }

void YearExtremes::writeSummary(SeriesSet& set) const {
  // With no series admitted the summary is a default row.
  set.summary() = any_ ? YearTable::Row{first_, last_, last_ - first_ + 1} : YearTable::Row{};
}

bool admitSeriesYears(Console& console, const SeriesPlace& place, long long first, long long count,
                      YearExtremes& extremes) {
  const long long last = first + count - 1;
  // A range refusal prints the candidate's own years; a span refusal prints the combined span it
  // would have made.
  switch (extremes.add(first, count)) {
    case YearCheck::kOk:
      return true;
    case YearCheck::kOutOfRange:
      writeMessage(console, fmt::format(" File {}, line {}: series {} holds the years {} to {}, outside the years "
                                        "this program holds ({} to {}).",
                                        place.file, place.line, trimRight(place.id), first, last, kLowestYear,
                                        kHighestYear));
      return false;
    case YearCheck::kSpanTooLong:
      writeMessage(console, fmt::format(" File {}, line {}: with series {} the series span the years {} to {}, {} "
                                        "years, but this program holds at most {} years.",
                                        place.file, place.line, trimRight(place.id), extremes.firstWith(first),
                                        extremes.lastWith(last), extremes.spanWith(first, last), extremes.maxYears()));
      return false;
  }
  // Reached only for a value outside the enum, which is treated as a refusal.
  return false;
}

// Ends the program by throwing ProgramStop with kReadErrorStatus, so it never returns.
void stopOnReadError(std::string_view question, std::string_view answer) {
  throw ProgramStop(kReadErrorStatus,
                    fmt::format("Read error: the answer \"{}\" to \"{}\" is not a number. The program ends.",
                                trimRight(answer), question));
}

// The identifier is the first run of characters up to a blank, comma or slash, passed through
// fixedField at kSeriesIdLength; a blank text passes an empty string to fixedField.
std::string firstWordId(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return fixedField("", kSeriesIdLength);
  const std::size_t end = text.find_first_of(" ,/", start);
  return fixedField(text.substr(start, end == std::string_view::npos ? end : end - start), kSeriesIdLength);
}

void RepeatedIdCheck::warn(Console& console, std::string_view file, const SeriesSet& set,
                           std::span<const int> firstLines) {
  // Enough to show what happened; a file whose series all share one
  // name would otherwise fill the screen.
  constexpr int kMostNamed = 20;
  // Only series that have an identifier are examined, even when count says more.
  const int n = std::clamp(set.count, 0, static_cast<int>(set.ids.size()));
  const auto id = [&set](int s) -> const std::string& { return set.ids[static_cast<std::size_t>(s)]; };
  const auto where = [&](int s) {
    const YearTable::Row& row = set.years[s];
    // A series beyond the end of firstLines is shown without a line number.
    const std::string line = static_cast<std::size_t>(s) < firstLines.size()
                                 ? fmt::format(", line {}", firstLines[static_cast<std::size_t>(s)])
                                 : std::string();
    return fmt::format("series {} (years {} to {}{})", s + 1, row.first, row.last, line);
  };
  int named = 0;
  int more = 0;
  // Cleared on each call, so an earlier warn leaves nothing behind for this one.
  firstWithId_.clear();
  for (int s = 0; s < n; ++s) {
    // The first series of an identifier is the one met first.
    const int first = firstWithId_.try_emplace(id(s), s).first->second;
    if (first == s) continue;
    // After 20 pairs have been named, the rest are only counted, and their total is printed once
    // at the end.
    if (named == kMostNamed) {
      ++more;
      continue;
    }
    ++named;
    writeLine(console, "");
    writeLine(console, fmt::format(" Warning: file {}: the identifier {} stands twice: {}", file, trimRight(id(s)),
                                   where(first)));
    writeLine(console, fmt::format(" and {}; they are kept as two series.", where(s)));
  }
  if (more > 0) {
    writeLine(console, fmt::format(" ... and {} more series with an identifier that came before.", more));
  }
}

}  // namespace tolv

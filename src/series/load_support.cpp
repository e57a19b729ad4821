#include "series/load_support.h"

#include <fmt/format.h>

#include "common/text_helpers.h"

namespace tolv {

void reportTooManySeries(Console& console, std::string_view file, std::string_view id, int maxSeries) {
  writeMessage(console, fmt::format(" File {}: series {} is number {}, but this program holds at most {} series.",
                                    file, trimRight(id), maxSeries + 1, maxSeries));
}

void reportSeriesTooLong(Console& console, std::string_view file, std::string_view id, int maxYears) {
  writeMessage(console, fmt::format(" File {}: series {} holds more than {} values, the most this program holds "
                                    "per series.",
                                    file, trimRight(id), maxYears));
}

void reportTooManyColumns(Console& console, std::string_view file, int columns, int maxSeries) {
  writeMessage(console, fmt::format(" File {}: {} columns hold {} series, but this program holds at most {} series.",
                                    file, columns, columns - 1, maxSeries));
}

void reportTooManyRows(Console& console, std::string_view file, int maxYears) {
  writeMessage(console, fmt::format(" File {}: more than {} rows of years, the most this program holds.", file,
                                    maxYears));
}

YearCheck YearExtremes::add(long long first, long long count) {
  const long long last = first + count - 1;
  if (first < -kYearLimit || first > kYearLimit || last > kYearLimit) return YearCheck::kOutOfRange;
  if (spanWith(first, last) > maxYears_) return YearCheck::kSpanTooLong;
  first_ = static_cast<int>(firstWith(first));
  last_ = static_cast<int>(lastWith(last));
  any_ = true;
  return YearCheck::kOk;
}

long long YearExtremes::spanWith(long long first, long long last) const { return lastWith(last) - firstWith(first) + 1; }

void YearExtremes::writeSummary(SeriesSet& set) const {
  set.summary() = any_ ? YearTable::Row{first_, last_, last_ - first_ + 1} : YearTable::Row{};
}

bool admitSeriesYears(Console& console, const SeriesPlace& place, long long first, long long count,
                      YearExtremes& extremes) {
  const long long last = first + count - 1;
  switch (extremes.add(first, count)) {
    case YearCheck::kOk:
      return true;
    case YearCheck::kOutOfRange:
      writeMessage(console, fmt::format(" File {}, line {}: series {} holds the years {} to {}, outside the years "
                                        "this program holds ({} to {}).",
                                        place.file, place.line, trimRight(place.id), first, last, -kYearLimit,
                                        kYearLimit));
      return false;
    case YearCheck::kSpanTooLong:
      writeMessage(console, fmt::format(" File {}, line {}: with series {} the series span the years {} to {}, {} "
                                        "years, but this program holds at most {} years.",
                                        place.file, place.line, trimRight(place.id), extremes.firstWith(first),
                                        extremes.lastWith(last), extremes.spanWith(first, last), extremes.maxYears()));
      return false;
  }
  return false;
}

void stopOnReadError(std::string_view question, std::string_view answer) {
  throw ProgramStop(kReadErrorStatus,
                    fmt::format("Read error: the answer \"{}\" to \"{}\" is not a number. The program ends.",
                                trimRight(answer), question));
}

std::string firstWordId(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return fixedField("", kSeriesIdLength);
  const std::size_t end = text.find_first_of(" ,/", start);
  return fixedField(text.substr(start, end == std::string_view::npos ? end : end - start), kSeriesIdLength);
}

}  // namespace tolv

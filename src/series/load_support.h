#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/console.h"
#include "common/series_set.h"

namespace tolv {

// Exit status of the read-error stop that ends the program when an answer
// that is read without a second chance is not a number.
inline constexpr int kReadErrorStatus = kExitAbnormal;

// Ends the program with a read-error report naming the question and the answer.
[[noreturn]] void stopOnReadError(std::string_view question, std::string_view answer);

// The years a data set may hold: those the six-column year field of the
// chronology table shows, which leaves room so that no year computation
// (a series' last year, a decade's start) overflows the integers. Mended:
// years up to 999,999,999 were taken, and a data set beyond these ran to
// its end with every year of its output files written as asterisks.
inline constexpr long long kLowestYear = -99'999;
inline constexpr long long kHighestYear = 999'999;

// What a series' years do to the data set.
enum class YearCheck {
  kOk,
  kOutOfRange,   // a year outside kLowestYear..kHighestYear
  // With this series the data set spans more than maxYears. Mended:
  // series that fit one by one but together spanned more overflowed the
  // engine's year-aligned matrices.
  kSpanTooLong,
};

// The data set's first and last year, taken from the series as they are
// stored. Mended: the extremes started from 9999 and -9999, so a data set
// wholly before -9999 or after 9999 got a wrong summary row or a span
// that does not exist.
class YearExtremes {
 public:
  explicit YearExtremes(int maxYears) : maxYears_(maxYears) {}

  // A series of `count` values from the year `first`, that is the years
  // first to first + count - 1 (a series without values counts with its
  // first year and the year before, as its row in the year table shows).
  // Nothing is added unless kOk. Wide integers: nothing overflows here.
  YearCheck add(long long first, long long count);

  // The summary row after the last series: first year, last year, span.
  // A load without a series gets (0, 0, 0).
  void writeSummary(SeriesSet& set) const;

  // The span the data set would have with a series of these years.
  long long spanWith(long long first, long long last) const;
  long long firstWith(long long first) const { return any_ ? std::min<long long>(first_, first) : first; }
  long long lastWith(long long last) const { return any_ ? std::max<long long>(last_, last) : last; }
  int maxYears() const { return maxYears_; }

 private:
  int maxYears_;
  int first_ = 0;
  int last_ = 0;
  bool any_ = false;
};

// Where a series was read, for the messages that name it.
struct SeriesPlace {
  std::string_view file;
  int line = 0;
  std::string_view id;
};

// Adds a series' years to the extremes; when they cannot be stored, says
// so naming the file, the line and the series, and returns false.
bool admitSeriesYears(Console& console, const SeriesPlace& place, long long first, long long count,
                      YearExtremes& extremes);

// Messages for data that exceed the storage of this build; each names the
// file and the limit (and the series where one is concerned).
void reportTooManySeries(Console& console, std::string_view file, std::string_view id, int maxSeries);
void reportSeriesTooLong(Console& console, std::string_view file, std::string_view id, int maxYears);
void reportTooManyColumns(Console& console, std::string_view file, int columns, int maxSeries);
void reportTooManyRows(Console& console, std::string_view file, int maxYears);

// An identifier of 8 characters from the first word of a text (words end
// at a blank, comma or slash).
std::string firstWordId(std::string_view text);

// Series of one file that share an identifier (a series given again as a
// later block, two cores named alike): the load keeps each as a series of
// its own; this warns, naming the identifier and the years (and lines,
// where the layout tells them) of each. Owns its working storage.
class RepeatedIdCheck {
 public:
  // `firstLines`: the line each series begins at, or empty.
  void warn(Console& console, std::string_view file, const SeriesSet& set, std::span<const int> firstLines);

 private:
  // Per identifier met (a view of the set's own): the first series of
  // it. Emptied as each warning starts; its storage serves every load.
  std::unordered_map<std::string_view, int> firstWithId_;
};

}  // namespace tolv

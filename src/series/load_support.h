#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/series_set.h"

namespace tolv {

// Exit status of the read-error stop that ends the program when an answer
// that is read without a second chance is not a number.
inline constexpr int kReadErrorStatus = 2;

// Ends the program with a read-error report naming the question and the answer.
[[noreturn]] void stopOnReadError(std::string_view question, std::string_view answer);

// The data set's first and last year, gathered while series are stored.
class YearExtremes {
 public:
  void add(const YearTable::Row& row) {
    first_ = std::min(first_, row.first);
    last_ = std::max(last_, row.last);
    any_ = true;
  }
  // The summary row after the last series: first year, last year, span.
  // A load without a series gets (0, 0, 0) rather than the reset values.
  void writeSummary(SeriesSet& set) const {
    set.summary() = any_ ? YearTable::Row{first_, last_, last_ - first_ + 1} : YearTable::Row{};
  }

 private:
  static constexpr int kNoFirstYear = 9999;
  static constexpr int kNoLastYear = -9999;
  int first_ = kNoFirstYear;
  int last_ = kNoLastYear;
  bool any_ = false;
};

// Messages for data that exceed the storage of this build; each names the
// file and the limit (and the series where one is concerned).
void reportTooManySeries(Console& console, std::string_view file, std::string_view id, int maxSeries);
void reportSeriesTooLong(Console& console, std::string_view file, std::string_view id, int maxYears);
void reportTooManyColumns(Console& console, std::string_view file, int columns, int maxSeries);
void reportTooManyRows(Console& console, std::string_view file, int maxYears);
// The series fit one by one but together span more years than the
// year-aligned matrices of the engine hold.
void reportSpanTooLong(Console& console, std::string_view file, const YearTable::Row& summary, int maxYears);

// An identifier of 8 characters from the first word of a text (words end
// at a blank, comma or slash).
std::string firstWordId(std::string_view text);

}  // namespace tolv

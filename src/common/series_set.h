#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/build_limits.h"
#include "common/year_matrix.h"

namespace tolv {

// One row per series: first year, last year, number of values. The row
// after the last series holds the data set's first year, last year and
// span (the summary row).
class YearTable {
 public:
  struct Row {
    int first = 0;
    int last = 0;
    int count = 0;
  };

  YearTable() = default;
  explicit YearTable(int maxSeries) : rows_(static_cast<std::size_t>(maxSeries) + 1) {}

  Row& operator[](int series) { return rows_.at(static_cast<std::size_t>(series)); }
  const Row& operator[](int series) const { return rows_.at(static_cast<std::size_t>(series)); }
  int capacity() const { return static_cast<int>(rows_.size()) - 1; }
  void clear() { std::fill(rows_.begin(), rows_.end(), Row{}); }

 private:
  std::vector<Row> rows_;
};

inline constexpr int kSeriesIdLength = 8;
inline constexpr int kTitleLength = 100;

// One loaded data set. Column j of `values` holds series j from row 0
// (its first year) on; the rest of the column is kMissingValue.
struct SeriesSet {
  SeriesSet() = default;
  explicit SeriesSet(const BuildLimits& limits)
      : values(limits.maxYears, limits.maxSeries, kMissingValue),
        years(limits.maxSeries),
        ids(static_cast<std::size_t>(limits.maxSeries), std::string(kSeriesIdLength, ' ')) {
    for (auto& t : titles) t.assign(kTitleLength, ' ');
  }

  YearMatrix values;
  YearTable years;
  std::vector<std::string> ids;  // 8-character identifiers, blank padded
  int count = 0;                 // number of series loaded
  std::array<std::string, 3> titles;  // 100-character title lines

  // The summary row of the year table (data set's first/last year, span).
  YearTable::Row& summary() { return years[count]; }
  const YearTable::Row& summary() const { return years[count]; }
};

// Chronology value (column 0) and spread (column 1) for every year of the
// span, with the number of contributing series per year. The stabilized
// pair uses the same shape: stabilized standard (0) and signal-free (1).
struct Chronology {
  Chronology() = default;
  explicit Chronology(const BuildLimits& limits)
      : values(limits.maxYears, 2, 0.0f),
        sampleDepth(static_cast<std::size_t>(limits.maxYears), 0) {}

  YearMatrix values;
  std::vector<int> sampleDepth;
};

}  // namespace tolv

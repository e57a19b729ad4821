#pragma once

#include <algorithm>
#include <array>
#include <span>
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
    // Years from first to last (0 or less for a row that holds none).
    int span() const { return last - first + 1; }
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
// (its first year) on; the rest of the column is kMissingValue. The values
// matrix has as many columns as series were stored and as many rows as
// the longest of them (the engine's runs give it the span's rows).
struct SeriesSet {
  SeriesSet() = default;
  explicit SeriesSet(const BuildLimits& limits)
      : years(limits.maxSeries),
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

  // Rows 0..length-1 of series `series`' column, for a reader storing it:
  // the values matrix grows to hold them (kMissingValue in what it adds),
  // by half again at a time, so that a data set read series by series
  // moves the matrix only a few times.
  std::span<float> valuesFor(int series, int length) {
    const int rows = values.rows();
    const int cols = values.cols();
    if (length > rows || series >= cols) {
      values.reserve(length > rows ? std::max(length, rows + rows / 2) : rows,
                     series >= cols ? std::max(series + 1, cols + cols / 2) : cols);
      values.resize(std::max(length, rows), std::max(series + 1, cols), kMissingValue);
    }
    return values.column(series).first(static_cast<std::size_t>(length));
  }
};

// How every engine run of a data set starts: each series' own values of
// `from` (series-aligned, a column per series), plus `constant`, in the
// set's values matrix shaped to the span's rows (the engine turns it
// year-aligned in place).
inline void startFromValues(SeriesSet& set, const YearMatrix& from, float constant) {
  set.values.reshape(std::max(set.summary().span(), 0), set.count, kMissingValue);
  for (int s = 0; s < set.count; ++s) {
    const auto own = from.column(s).first(static_cast<std::size_t>(std::max(set.years[s].span(), 0)));
    std::transform(own.begin(), own.end(), set.values.column(s).begin(), [constant](float v) { return v + constant; });
  }
}

// Chronology value (column 0) and spread (column 1) for every year of the
// span, with the number of contributing series per year. The stabilized
// pair uses the same shape: stabilized standard (0) and signal-free (1).
struct Chronology {
  Chronology() = default;
  explicit Chronology(int years) { fitYears(years); }

  // Rows 0..years-1: the values of the rows it had stay (the re-runs of
  // a data set keep what the first run wrote), new rows are 0.
  void fitYears(int years) {
    values.resize(years, 2, 0.0f);
    sampleDepth.resize(static_cast<std::size_t>(years), 0);
  }

  YearMatrix values;
  std::vector<int> sampleDepth;
};

}  // namespace tolv

#include "run/batch_run_state.h"

#include <algorithm>

namespace tolv {

void BatchRunState::clearSeriesValues() {
  for (int c = 0; c < usedColumns_; ++c) {
    const auto column = series.values.column(c).first(static_cast<std::size_t>(usedRows_));
    std::fill(column.begin(), column.end(), kMissingValue);
  }
  usedRows_ = 0;
  usedColumns_ = 0;
  series.count = 0;
  for (auto& title : series.titles) title.assign(kTitleLength, ' ');
}

void BatchRunState::noteLoad(bool loaded) {
  if (!loaded) {
    usedRows_ = limits.maxYears;
    usedColumns_ = limits.maxSeries;
    return;
  }
  // Each series from row 0 over its own length (series-aligned), and the
  // engine's runs over the span (year-aligned); censoring only shrinks them.
  int rows = std::max(series.summary().last - series.summary().first + 1, 0);
  for (int s = 0; s < series.count; ++s) rows = std::max(rows, series.years[s].count);
  usedRows_ = std::min(rows, limits.maxYears);
  usedColumns_ = series.count;
}

}  // namespace tolv

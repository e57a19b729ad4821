/*
 * Resets and records the per-data-set series state: clearing before a load, and noting the file
 * order after it.
 */
#include "run/batch_run_state.h"

#include <algorithm>
#include <numeric>

namespace tolv {

void BatchRunState::clearSeriesValues() {
  series.values.reshape(0, 0, kMissingValue);
  series.count = 0;
  for (auto& title : series.titles) title.assign(kTitleLength, ' ');
  // The flag is copied into carryOver before it is cleared, or the next data set could not tell
  // that offsets were in use.
  carryOver.previousPithOffsets = settings.pithFlag;
  settings.pithFlag = false;
  std::fill(pith.begin(), pith.end(), 0);
  loadedSeries = 0;
}

void BatchRunState::noteLoad() {
  loadedSeries = series.count;
  // Numbers every slot 0, 1, 2 and so on, across the whole maxSeries-long vector and not just the
  // loaded count.
  std::iota(loadOrder.begin(), loadOrder.end(), 0);
}

}  // namespace tolv

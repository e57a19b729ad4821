#include "run/batch_run_state.h"

namespace tolv {

void BatchRunState::clearSeriesValues() {
  series.values.reshape(0, 0, kMissingValue);
  series.count = 0;
  for (auto& title : series.titles) title.assign(kTitleLength, ' ');
}

}  // namespace tolv

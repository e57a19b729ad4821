#include "run/batch_run_state.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "run/dialogue_fixture.h"

namespace tolv {
namespace {

using testing::addSeries;
using testing::smallProfile;

bool allMissing(const YearMatrix& m) {
  const auto all = m.all();
  return std::all_of(all.begin(), all.end(), [](float v) { return v == kMissingValue; });
}

// Before every load only what the previous data set wrote is cleared;
// the matrix must then be as missing as it was at start-up.
TEST(BatchRunState, ClearingBeforeALoadLeavesNothingOfThePreviousDataSet) {
  BatchRunState state(smallProfile(batchProfile()));
  SeriesSet& set = state.series;
  // A loaded data set, then the engine's year-aligned copy of it (series 1
  // moved down by its offset, within the span).
  addSeries(set, "A", 1800, 30);
  addSeries(set, "B", 1810, 25);
  state.noteLoad(true);
  for (int j = 0; j < 25; ++j) set.values(10 + j, 1) = 2.0f;
  state.clearSeriesValues();
  EXPECT_TRUE(allMissing(set.values));

  // A failed load may have written anywhere: the next clearing takes all.
  set.values(set.values.rows() - 1, set.values.cols() - 1) = 1.0f;
  state.noteLoad(false);
  state.clearSeriesValues();
  EXPECT_TRUE(allMissing(set.values));
}

}  // namespace
}  // namespace tolv

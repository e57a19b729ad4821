#include "run/batch_run_state.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "run/dialogue_fixture.h"

namespace tolv {
namespace {

using testing::addSeries;
using testing::smallProfile;

// Before every load the values matrix is emptied: a smaller data set
// loaded after a larger one finds nothing of it, whatever the runs of the
// larger one wrote, and the matrix takes the smaller one's shape.
TEST(BatchRunState, ClearingBeforeALoadLeavesNothingOfThePreviousDataSet) {
  BatchRunState state(smallProfile(batchProfile()));
  SeriesSet& set = state.series;
  // A loaded data set, then the engine's year-aligned copy of it (series 1
  // moved down by its offset, within the span).
  addSeries(set, "A", 1800, 30);
  addSeries(set, "B", 1810, 25);
  set.values.resize(35, 2, kMissingValue);
  for (int j = 0; j < 25; ++j) set.values(10 + j, 1) = 2.0f;
  state.clearSeriesValues();
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.values.rows(), 0);
  EXPECT_EQ(set.values.cols(), 0);

  addSeries(set, "C", 1900, 3);
  addSeries(set, "D", 1900, 5);
  ASSERT_EQ(set.values.rows(), 5);
  ASSERT_EQ(set.values.cols(), 2);
  for (int j = 3; j < 5; ++j) EXPECT_EQ(set.values(j, 0), kMissingValue) << "row " << j;
  EXPECT_EQ(set.values(4, 1), 1.04f);
}

// The pith offsets belong to the data file they were read for: the next
// load starts without them, noting that the previous data set had some.
TEST(BatchRunState, ALoadStartsWithoutTheOffsetsOfThePreviousDataFile) {
  BatchRunState state(smallProfile(batchProfile()));
  addSeries(state.series, "A", 1800, 30);
  addSeries(state.series, "B", 1810, 25);
  state.noteLoad();
  EXPECT_EQ(state.loadedSeries, 2);
  EXPECT_EQ(state.loadOrder[0], 0);
  EXPECT_EQ(state.loadOrder[1], 1);
  state.settings.pithFlag = true;
  state.pith[0] = 12;
  state.pith[1] = 30;
  state.clearSeriesValues();
  EXPECT_FALSE(state.settings.pithFlag);
  EXPECT_TRUE(state.carryOver.previousPithOffsets);
  EXPECT_TRUE(std::all_of(state.pith.begin(), state.pith.end(), [](int p) { return p == 0; }));
  state.clearSeriesValues();
  EXPECT_FALSE(state.carryOver.previousPithOffsets);
}

}  // namespace
}  // namespace tolv

#pragma once

#include <string>
#include <vector>

#include "common/program_profile.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
#include "engine/signal_free_engine.h"
#include "run/carry_over.h"
#include "run/segment_statistics.h"

namespace tolv {

inline constexpr int kNameFieldLength = 50;

// The run state of a main program, sized once from the build limits and
// kept for the whole run; nothing here is allocated per data set.
struct BatchRunState {
  explicit BatchRunState(const ProgramProfile& profile)
      : limits(profile.limits),
        series(profile.limits),
        censoredValues(profile.limits.maxYears, profile.limits.maxSeries, kMissingValue),
        pith(static_cast<std::size_t>(profile.limits.maxSeries), 0),
        segmentLengths(static_cast<std::size_t>(profile.limits.maxSeries), 0.0f),
        outputs(profile.limits) {}

  // Before a data set is loaded: sets back to kMissingValue what the
  // previous load and the runs after it wrote into the values matrix (the
  // rest has held kMissingValue since start-up), so that a pass costs
  // the size of its data set, not of the whole matrix. The title lines
  // become blank: mended, a layout without title lines kept the previous
  // data set's titles (and its censored-data tag), so its files carried
  // another site's titles. The series count becomes 0: mended, a load
  // failing before its first series, or reading none (the format menu's
  // Q), left the previous load's count, and the gap test named series
  // never read, their columns cleared, as full of missing values.
  void clearSeriesValues();
  // After a load: what it wrote, as far as the next clearing must reach.
  // A failed load may have written anywhere: the next clearing takes the
  // whole matrix.
  void noteLoad(bool loaded);

  BuildLimits limits;
  int dataSetNumber = 0;         // increased at every announcement
  std::string listFileName;      // 50 characters
  std::string dataFileName;      // 50 characters: the current list line
  SeriesSet series;
  // The series after the series-processing menu (each column's own rows);
  // every engine run of the data set starts from these values.
  YearMatrix censoredValues;
  RunSettings settings;          // rcsMode and pithFlag are the regional-curve flags
  CarryOver carryOver;           // answers kept from one data set to the next
  std::vector<int> pith;         // pith offset of every series (all 0 unless read from a file)
  std::vector<float> segmentLengths;  // work: the series lengths, sorted by mfs
  SegmentStatistics segments;    // of the data set as it stands after the series menu
  bool askrcs = false;           // the engine asks for other regional-curve options
  int retry = 0;                 // re-run count of the current data set
  EngineOutputs outputs;         // the engine's chronologies of the latest run
  // The curve codes as they were when the engine last started (it writes
  // 6 back for 0, and the code fitted in regional-curve mode); they are
  // restored after every run.
  int savedOption = 0;
  int savedRegionalOption = 0;

 private:
  // Rows and columns of the values matrix the last load and its runs wrote.
  int usedRows_ = 0;
  int usedColumns_ = 0;
};

}  // namespace tolv

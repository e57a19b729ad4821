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

// The run state of a main program, kept for the whole run. Its matrices
// take the shape of the data set in hand; their storage grows to the
// largest data set of the run and is reused after that.
struct BatchRunState {
  explicit BatchRunState(const ProgramProfile& profile)
      : series(profile.limits),
        pith(static_cast<std::size_t>(profile.limits.maxSeries), 0),
        loadOrder(static_cast<std::size_t>(profile.limits.maxSeries), 0),
        segmentLengths(static_cast<std::size_t>(profile.limits.maxSeries), 0.0f) {}

  // Before a data set is loaded: the values matrix holds no series (the
  // load gives it the new data set's shape, kMissingValue wherever no
  // value is read), so nothing of the previous data set and its runs is
  // left in it. The title lines become blank: mended, a layout without
  // title lines kept the previous data set's titles (and its censored-data
  // tag), so its files carried another site's titles. The series count
  // becomes 0: mended, a load failing before its first series, or reading
  // none (the format menu's Q), left the previous load's count, and the
  // gap test named series never read, their columns cleared, as full of
  // missing values. The pith offsets go: they belong to the data file they
  // were read for (carryOver notes that the previous data set had some).
  void clearSeriesValues();
  // After a load: the series stand in the file's order (loadOrder).
  void noteLoad();

  int dataSetNumber = 0;         // increased at every announcement
  std::string listFileName;      // 50 characters
  std::string dataFileName;      // 50 characters: the current list line
  std::string outputBase;        // every output of the data set is named from it (output_names.h)
  SeriesSet series;
  // The series after the series-processing menu (each column's own rows);
  // every engine run of the data set starts from these values.
  YearMatrix censoredValues;
  RunSettings settings;          // rcsMode and pithFlag are the regional-curve flags
  CarryOver carryOver;           // answers kept from one data set to the next
  std::vector<int> pith;         // pith offset of every series (all 0 unless read from a file)
  // Per series, its place in the data file (from 0); the series menu moves
  // it with the series it keeps.
  std::vector<int> loadOrder;
  int loadedSeries = 0;          // the number of series the data file held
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
};

}  // namespace tolv

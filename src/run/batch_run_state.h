#pragma once

#include <string>
#include <vector>

#include "common/program_profile.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/year_matrix.h"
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
        aligned(profile.limits.maxYears, profile.limits.maxSeries, kMissingValue),
        censoredValues(profile.limits.maxYears, profile.limits.maxSeries, kMissingValue),
        pith(static_cast<std::size_t>(profile.limits.maxSeries), 0),
        segmentLengths(static_cast<std::size_t>(profile.limits.maxSeries), 0.0f) {}

  BuildLimits limits;
  int dataSetNumber = 0;         // increased at every announcement
  std::string listFileName;      // 50 characters
  std::string dataFileName;      // 50 characters: the current list line
  int baseLength = 0;            // length of the data-file name's base
  SeriesSet series;
  YearMatrix aligned;            // the engine's year-aligned work matrix
  // The series after the series-processing menu (each column's own rows);
  // every engine run of the data set starts from these values.
  YearMatrix censoredValues;
  RunSettings settings;          // rcsMode and pithFlag are the regional-curve flags
  CarryOver carryOver;           // answers kept from one data set to the next
  std::vector<int> pith;         // pith offset of every series (all 0 unless read from a file)
  std::vector<float> segmentLengths;  // work: the series lengths, sorted by mfs
  SegmentStatistics segments;    // of the data set as it stands after the series menu
  int askrcs = 0;                // the engine asks for other regional-curve options
  int retry = 0;                 // re-run count of the current data set
};

}  // namespace tolv

#pragma once

#include <string>

#include "common/program_profile.h"
#include "common/run_settings.h"
#include "common/series_set.h"
#include "common/year_matrix.h"

namespace tolv {

inline constexpr int kNameFieldLength = 50;

// The run state of a main program, sized once from the build limits and
// kept for the whole run; nothing here is allocated per data set.
struct BatchRunState {
  explicit BatchRunState(const ProgramProfile& profile)
      : limits(profile.limits),
        series(profile.limits),
        aligned(profile.limits.maxYears, profile.limits.maxSeries, kMissingValue) {}

  BuildLimits limits;
  int dataSetNumber = 0;         // increased at every announcement
  std::string listFileName;      // 50 characters
  std::string dataFileName;      // 50 characters: the current list line
  int baseLength = 0;            // length of the data-file name's base
  SeriesSet series;
  YearMatrix aligned;            // the engine's year-aligned work matrix
  RunSettings settings;
  int rcsmode = 0;               // regional-curve flags, 0 at start
  int pithflag = 0;
  int askrcs = 0;
  int retry = 0;                 // re-run count of the current data set
};

}  // namespace tolv

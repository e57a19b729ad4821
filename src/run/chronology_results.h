#pragma once

#include <span>
#include <string_view>

#include "common/series_set.h"

namespace tolv {

// What a data set's output files (chronology files, spectra) are made
// from once its runs are over: the engine's chronologies of the kept run,
// the data set they belong to and the choices they were made with. Row k
// of every chronology and of `depth` is year k of the data set's span.
struct ChronologyResults {
  const SeriesSet& series;         // titles, and the span (summary row)
  std::string_view dataFileName;   // 50 characters, as the list or the prompt gave it
  std::string_view outputBase;     // the files are named from it
  const Chronology& stdcopy;       // standard chronology of the first run
  const Chronology& ssfcrn;        // signal-free chronology
  const Chronology& stbcrn;        // stabilized standard (column 0) and signal-free (1); window > 0 only
  std::span<const int> depth;      // sample depth per year
  int savedOption = 0;             // CurveOption the engine last started with; 0: raw data average
  int rbarWindow = 0;              // running-RBAR window; 0: no stabilized chronologies

  int firstYear() const { return series.summary().first; }
  int span() const { return series.summary().span(); }
  bool stabilized() const { return rbarWindow > 0; }
  // With the raw data average the chronologies are named raw and adjusted
  // rather than standard and signal free.
  bool rawAverage() const { return savedOption == 0; }
};

}  // namespace tolv

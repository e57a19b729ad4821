#pragma once

// A data set's chronologies as the engine leaves them, built by hand for
// the tests of the chronology files and the spectra.

#include <string>
#include <vector>

#include "common/series_set.h"
#include "common/text_helpers.h"
#include "run/chronology_results.h"

namespace tolv::testing {

struct ChronologyFixture {
  explicit ChronologyFixture(int firstYear, int span, BuildLimits limits = {.maxYears = 2000, .maxSeries = 2})
      : series(limits), stdcopy(limits.maxYears), ssfcrn(limits.maxYears), stbcrn(limits.maxYears),
        depth(static_cast<std::size_t>(limits.maxYears), 0) {
    series.count = 1;
    series.years[0] = {firstYear, firstYear + span - 1, span};
    series.years[1] = series.years[0];  // the summary row
    series.titles = {fixedField("Site ABC  Pinus ponderosa", kTitleLength),
                     fixedField("Collected 1998", kTitleLength), fixedField("", kTitleLength)};
  }

  ChronologyResults results(int savedOption, int rbarWindow) const {
    return {series, dataFileName, outputBase, stdcopy, ssfcrn, stbcrn, depth, savedOption, rbarWindow};
  }

  // Year k of the span: value and spread of each chronology, the depth.
  void setYear(int k, int d, float std, float stdSpread, float ssf, float ssfSpread, float stbStd = 0.0f,
               float stbSsf = 0.0f) {
    depth[static_cast<std::size_t>(k)] = d;
    stdcopy.values(k, 0) = std;
    stdcopy.values(k, 1) = stdSpread;
    ssfcrn.values(k, 0) = ssf;
    ssfcrn.values(k, 1) = ssfSpread;
    stbcrn.values(k, 0) = stbStd;
    stbcrn.values(k, 1) = stbSsf;
  }

  SeriesSet series;
  Chronology stdcopy, ssfcrn, stbcrn;
  std::vector<int> depth;
  std::string dataFileName = fixedField("my site.rwl", 50);
  std::string outputBase = "my site";
};

}  // namespace tolv::testing

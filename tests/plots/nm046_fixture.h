#pragma once

// A real data set for the screens' tests, read with the system's own Tucson reader.

#include <algorithm>

#include "common/series_set.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv::testing {

// nm046.rwl (8 Douglas-fir series, 1681-1969) series-aligned, as the
// engine holds a data set: ring widths, and indices (each series divided
// by its own mean).
struct Nm046 {
  static constexpr int kRows = 400;
  static constexpr int kCols = 10;
  YearMatrix widths{kRows, kCols, kMissingValue};
  YearMatrix indices{kRows, kCols, kMissingValue};
  YearTable years{kCols};
  int count = 0;

  Nm046() {
    int first = 100000, last = -100000;
    for (const TucsonFileSeries& s : readTucsonFile(testDataFile("nm046.rwl"))) {
      if (count == kCols) break;
      const int n = static_cast<int>(s.values.size());
      float sum = 0.0f;
      for (int k = 0; k < n; ++k) sum += s.values[static_cast<std::size_t>(k)];
      const float mean = sum / static_cast<float>(n);
      for (int k = 0; k < n; ++k) {
        widths(k, count) = s.values[static_cast<std::size_t>(k)];
        indices(k, count) = s.values[static_cast<std::size_t>(k)] / mean;
      }
      years[count] = {s.firstYear, s.firstYear + n - 1, n};
      first = std::min(first, s.firstYear);
      last = std::max(last, s.firstYear + n - 1);
      ++count;
    }
    years[count] = {first, last, last - first + 1};
  }
};

}  // namespace tolv::testing

#pragma once

// A real data set for the screens' tests, read with the shared Tucson reader.

#include <algorithm>

#include "common/console.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "series/tucson.h"
#include "support/scratch_dir.h"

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
    TextInput in;
    if (!in.open(testing::sharedDataFile("nm046.rwl"))) return;
    TucsonReader reader(BuildLimits{});
    TucsonReadState state;
    ScriptedConsole console;
    int first = 100000, last = -100000;
    for (;;) {
      const TucsonSeriesIn s = reader.trrw(in, console, {}, state);
      if (s.count == kEndOfData || count == kCols) break;
      float sum = 0.0f;
      for (int k = 0; k < s.count; ++k) sum += s.values[static_cast<std::size_t>(k)];
      const float mean = sum / static_cast<float>(s.count);
      for (int k = 0; k < s.count; ++k) {
        widths(k, count) = s.values[static_cast<std::size_t>(k)];
        indices(k, count) = s.values[static_cast<std::size_t>(k)] / mean;
      }
      years[count] = {s.firstYear, s.firstYear + s.count - 1, s.count};
      first = std::min(first, s.firstYear);
      last = std::max(last, s.firstYear + s.count - 1);
      ++count;
    }
    years[count] = {first, last, last - first + 1};
  }
};

}  // namespace tolv::testing

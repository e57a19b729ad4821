#pragma once

// Real Tucson files for tests that need data sets, read with the system's
// own reader. Header only: the test programs that include it link the
// series library.

#include <string>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"
#include "common/text_file.h"
#include "series/tucson.h"

namespace tolv::testing {

struct TucsonFileSeries {
  std::string id;             // 8 characters, blank padded
  int firstYear = 0;
  std::vector<float> values;  // as read: ring widths in mm
};

// Hands every series of a Tucson file to `take`, in file order; nothing
// when the file cannot be opened.
template <class Take>
void forEachTucsonSeries(const std::string& path, const TucsonReadOptions& options, Take take) {
  TextInput in;
  if (!in.open(path)) return;
  TucsonReader reader(BuildLimits{});
  TucsonReadState state;
  ScriptedConsole console;
  for (;;) {
    const TucsonSeriesIn s = reader.trrw(in, console, options, state);
    if (s.count == kEndOfData) return;
    take(s);
  }
}

// Every series of a Tucson decadal file, in file order; empty when the
// file cannot be opened.
inline std::vector<TucsonFileSeries> readTucsonFile(const std::string& path) {
  std::vector<TucsonFileSeries> out;
  forEachTucsonSeries(path, {}, [&](const TucsonSeriesIn& s) {
    out.push_back({s.id, s.firstYear, {s.values.begin(), s.values.end()}});
  });
  return out;
}

struct TucsonFileChronology {
  std::string id;             // 8 characters, blank padded
  int firstYear = 0;
  std::vector<float> values;  // the indices, as read (x 1000 in the file)
  std::vector<int> depths;    // the sample depths
};

// Every chronology of a Tucson chronology file, in file order; empty when
// the file cannot be opened.
inline std::vector<TucsonFileChronology> readTucsonChronologies(const std::string& path) {
  std::vector<TucsonFileChronology> out;
  forEachTucsonSeries(path, {.layout = TucsonLayout::kChronology}, [&](const TucsonSeriesIn& s) {
    out.push_back({s.id, s.firstYear, {s.values.begin(), s.values.end()}, {s.depths.begin(), s.depths.end()}});
  });
  return out;
}

}  // namespace tolv::testing

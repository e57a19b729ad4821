#pragma once

#include <array>
#include <span>
#include <string_view>

#include "common/console.h"
#include "common/series_set.h"
#include "common/text_file.h"

namespace tolv {

// Summary of the series lengths (numbers of values) of a data set.
struct SegmentStatistics {
  int seriesCount = 0;  // 0: no statistics (an empty set has none)
  // MIN, 25%, MED, 75%, MAX: mfs's minimum, lower fourth, median, upper
  // fourth and maximum, each truncated toward zero.
  std::array<int, 5> values{};
  // Series whose length equals MIN; is at least 25%, MED, 75%; equals MAX.
  std::array<int, 5> counts{};

  int median() const { return values[2]; }
};

// The statistics of the series as the year table gives them. `work` holds
// at least series.count places (sorted in place by mfs). A set without
// series gets seriesCount 0 and nothing is computed.
SegmentStatistics segmentStatistics(const SeriesSet& series, std::span<float> work);

// The three lines under `consoleHeading` on the console and under
// `reportHeading` in the report (the labels in capitals there). Nothing
// for a set without series.
void writeSegmentStatistics(const SegmentStatistics& stats, std::string_view consoleHeading,
                            std::string_view reportHeading, Console& console, TextOutput& report);

}  // namespace tolv

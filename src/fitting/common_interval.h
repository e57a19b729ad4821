#pragma once

#include <span>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"

namespace tolv {

// The time coverage of a data set as listed before the regional curve is
// truncated: the span of all series, the optimum common interval (the
// interval from some series' first year to some series' last year that
// holds the most rings: covering series times years), and the longest and
// shortest series.

struct CommonIntervalSummary {
  int firstYear = 0;      // earliest first year
  int lastYear = 0;       // latest last year
  int seriesCount = 0;
  int optimumFirst = 0;   // optimum common interval, first and last year
  int optimumLast = 0;
  int optimumYears = 0;   // its length in years
  int optimumSeries = 0;  // series covering all of it
  long long rings = 0;    // optimumSeries * optimumYears
  int longest = 0;        // longest and shortest series, in values
  int shortest = 0;
};

// Series the listing has room for: 6000 in the batch program, 3000 in the
// single-file program.
int commonIntervalRoom(const ProgramProfile& profile);

// Keeps the working storage for `room` series.
class CommonIntervalLister {
 public:
  explicit CommonIntervalLister(int room);

  // Computes the summary of the series with the given first years and
  // lengths (one each per series) and writes the listing to the console.
  // More series than the room end the program (message, ProgramStop).
  // Without series, or without any series of positive length, the figures
  // that have no value are written as 0.
  CommonIntervalSummary comint(std::span<const int> first, std::span<const int> length, Console& console);

  // The same figures without the listing (the room is not checked).
  CommonIntervalSummary summarize(std::span<const int> first, std::span<const int> length);

 private:
  int room_;
  std::vector<int> order_;         // series by last year (latest first), first year, length
  std::vector<int> coverFirsts_;   // first years of the series reaching a last year, ascending
};

// The smallest and largest element (0 for an empty vector).
int minimum(std::span<const int> ivec);
int maximum(std::span<const int> ivec);

}  // namespace tolv

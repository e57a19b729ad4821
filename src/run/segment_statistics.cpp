/*
 * Summarises the lengths of a data set's series as five numbers and counts the series reaching
 * each one, then prints both rows on the console and in the report. The statistics are computed
 * first and can be printed later as often as needed.
 */
#include "run/segment_statistics.h"

#include <cassert>

#include "common/fixed_format.h"
#include "fitting/robust_means.h"

namespace tolv {

// Works on a copy of the lengths in `work`, because mfs sorts its input in place and the year
// table must keep its order.
SegmentStatistics segmentStatistics(const SeriesSet& series, std::span<float> work) {
  SegmentStatistics stats;
  if (series.count <= 0) return stats;
  assert(work.size() >= static_cast<std::size_t>(series.count));
  const std::span<float> lengths = work.first(static_cast<std::size_t>(series.count));
  for (int s = 0; s < series.count; ++s) lengths[static_cast<std::size_t>(s)] = static_cast<float>(series.years[s].count);
  const Fourths f = mfs(lengths);
  stats.seriesCount = series.count;
  // The casts truncate, so a fourth of 87.5 shows as 87 and is compared as 87 below.
  stats.values = {static_cast<int>(f.xmin), static_cast<int>(f.lh), static_cast<int>(f.med), static_cast<int>(f.uh),
                  static_cast<int>(f.xmax)};
  for (int s = 0; s < series.count; ++s) {
    const int n = series.years[s].count;
    // The outer columns count exact matches and the inner three count lengths at or above the
    // value. With values {50,80,100,120,200}, a series of length 100 adds to the 25% and MED
    // counts only.
    if (n == stats.values[0]) ++stats.counts[0];
    if (n >= stats.values[1]) ++stats.counts[1];
    if (n >= stats.values[2]) ++stats.counts[2];
    if (n >= stats.values[3]) ++stats.counts[3];
    if (n == stats.values[4]) ++stats.counts[4];
  }
  return stats;
}

void writeSegmentStatistics(const SegmentStatistics& stats, std::string_view consoleHeading,
                            std::string_view reportHeading, Console& console, TextOutput& report) {
  // An empty set was never computed (seriesCount 0), so nothing is printed.
  if (stats.seriesCount == 0) return;
  auto heading = [](std::string_view text) {
    return Line().at(2).text(text).at(30).text("   MIN   25%   MED   75%   MAX").str();
  };
  // Each number takes 6 places from column 30, so it sits under its 6-wide heading word ("   MIN",
  // "   25%", and so on).
  auto row = [](std::string_view label, const std::array<int, 5>& numbers) {
    Line line;
    line.at(2).text(label).at(30);
    for (const int n : numbers) line.i(n, 6);
    return line.str();
  };
  writeLine(console, "");
  writeLine(console, heading(consoleHeading));
  writeLine(console, row("Segment length statistics:", stats.values));
  writeLine(console, row("Series .ge. segment length:", stats.counts));
  report.writeLine("");
  report.writeLine(heading(reportHeading));
  report.writeLine(row("SEGMENT LENGTH STATISTICS:", stats.values));
  report.writeLine(row("SERIES .GE. SEGMENT LENGTH:", stats.counts));
}

}  // namespace tolv

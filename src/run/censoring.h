#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/series_set.h"

namespace tolv {

// The series-processing choice of a data set.
enum class CensorOption {
  kAllSeries = 1,         // as read in
  kMinSegmentLength = 2,  // keep series of at least a number of values
  kMaxStartYear = 3,      // keep series starting on or before a year
  kMinStartYear = 4,      // keep series starting on or after a year
  kTruncateBefore = 5,    // cut every series before a year
  kTruncateAfter = 6,     // cut every series after a year
  kCommonPeriod = 7,      // keep series covering a period, cut to it
};

// Censoring in place on a loaded set: the kept series move to the front
// in their order, what was freed becomes kMissingValue with blank
// identifiers, the year table and its summary row are rewritten and a
// summary goes to the console.
//
// Each returns false when no series qualifies; the set and the console are
// then left alone. Mended: a censoring that keeps nothing used to leave an
// empty set behind (cenbyseg, cenbycom), and the start-year routines
// signalled "none" by setting the year to 0, a year a data set may hold.
//
// `loadOrder`, when given, holds a number per series of the set (its place
// in the data file) and moves with the series, so that what was read in
// the file's order (the pith offsets) still finds its series.
bool cenbyseg(int minLength, SeriesSet& set, Console& console, std::span<int> loadOrder = {});
bool cenayify(int year, SeriesSet& set, Console& console, std::span<int> loadOrder = {});
bool cenbyify(int year, SeriesSet& set, Console& console, std::span<int> loadOrder = {});
// firstYear must not be after lastYear.
bool cenbycom(int firstYear, int lastYear, SeriesSet& set, Console& console, std::span<int> loadOrder = {});

// Fewest values a truncated series may keep.
inline constexpr int kMinTruncatedLength = 20;

// Cuts every series before the year (kTruncateBefore: the year's value
// moves to the series' first row) or after it (kTruncateAfter), in place,
// updating the year table and its summary row. A series that would keep
// fewer than kMinTruncatedLength values is named on the console and the
// program stops (ProgramStop with " Review your truncation choice!"); the
// series before it are already cut.
void truncateSeries(CensorOption direction, int year, SeriesSet& set, Console& console);

// A censoring or truncation as the censored-data file records it: the
// option and the numbers typed (option 7: the period; otherwise the
// length or year and 0).
struct CensorRecord {
  CensorOption option = CensorOption::kAllSeries;
  int first = 0;
  int second = 0;
};

// The censored-data file's name: the data set's output base followed by a
// suffix recording the censoring, e.g. "site_mnsl= 5.txt",
// "site_comm=1900-1950.txt". Options 2 to 7 only.
std::string censoredFileName(const CensorRecord& record, std::string_view outputBase);

// Writes the censored set in the Tucson ring-width layout to its
// censored-data file (created or replaced) and names it on the console:
// the three title lines with the option's tag in columns 85-88, then every
// series with the tag in columns 75-80 of its lines. Options 2 to 7 only.
// The set's titles keep the tag, so that the censored data set's later
// outputs carry it too (the caller takes it away before the next data set).
// A file that cannot be created or written stops the run naming it.
void savcen(const CensorRecord& record, SeriesSet& set, std::string_view outputBase, Console& console);

}  // namespace tolv

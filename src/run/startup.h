#pragma once

#include <string>
#include <string_view>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/text_file.h"

namespace tolv {

// Start of either program: the plotting-library variable, the banner box
// and the no-gap-filling warning box on the console.
void startUp(const ProgramProfile& profile, Console& console);

// The console test for gaps inside series: lists every series holding
// values below 0 within its own span. Returns the total count.
long long reportMissingValues(const SeriesSet& series, Console& console);

// "Missing (negative) values encountered" with the total and the advice
// to fill the gaps first.
void writeMissingValueSummary(long long total, Console& console);

// Series count, first and last year and span, on the console and in the
// report file.
void reportSeriesCounts(const SeriesSet& series, Console& console, TextOutput& report);

// The abnormal-end text of the program, leaving "Hit RETURN to Quit" open
// on its line.
void writeAbnormalTermination(const ProgramProfile& profile, Console& console);

}  // namespace tolv

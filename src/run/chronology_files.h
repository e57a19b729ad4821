#pragma once

#include <array>
#include <span>
#include <string_view>

#include "common/console.h"
#include "common/text_file.h"
#include "run/chronology_results.h"

namespace tolv {

// The chronology files of a data set, written once the user keeps a fit:
//   ChronologyColumnFile  (base + "_crns_col.txt"): per year of the span
//       the year, the sample depth, then F8.3 columns: standard and
//       signal-free value, their spreads, the spreads over the square root
//       of the depth (the standard errors) and, with a running-RBAR window,
//       the two stabilized values;
//   ChronologyTucsonFile  (base + "_crns_tuc.txt"): each chronology as the
//       three title lines, with its tag in columns 83-88 of lines 2 and 3,
//       and the Tucson chronology lines (trrw, chronology layout);
//   BatchChronologyFiles  (batch program only): each chronology's entry of
//       the Tucson file appended to its collection file.
// The standard columns come from the first run's standard chronology.

// The collection files of a batch run, in the order of the chronologies:
// standard, signal-free, stabilized standard, stabilized signal-free.
inline constexpr std::array<std::string_view, 4> kBatchChronologyFileNames = {
    "STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};

// Writes both chronology files of the data set (created or replaced) and,
// when `collections` holds the four open BatchChronologyFiles, the data
// set's entries in them; the single-file program passes none. Fields too
// wide for their columns are written as asterisks and counted in a note
// on the console. A file that cannot be created or written stops the run
// naming it (FileWriteError), as every output file of the system does.
void writeChronologyFiles(const ChronologyResults& results, std::span<TextOutput> collections,
                          Console& console);

}  // namespace tolv

#pragma once

#include <string>

#include "common/regional_curve_history.h"

namespace tolv {

// The regional-curve table of a run ("_RCScurves.txt" after the output
// base): every stored curve and its fit by biological age. A header
// " Bio Year " and "   RC     fRC   " per curve; then one row per age 1 to
// `nage`: the age and, for every curve, its value and its fit, each F8.2
// (-999.00 where nothing is stored), at most 400 numbers to a line.
inline constexpr int kRegionalCurveFileNumbersPerLine = 400;

// Creates (or replaces) the file, writes the table and closes it. A file
// that cannot be created or written stops the run (FileWriteError).
void writeRegionalCurveFile(const std::string& path, const RegionalCurveHistory& history, int nage);

}  // namespace tolv

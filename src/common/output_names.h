#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolv {

// Every output file of a data set is named from the base of its data-file
// name: the report, the censored data, the engine's series, RBAR and
// regional-curve files, and the chronology files. One rule for all of them.

// Where the file's own name starts in a path: after its last "/" (0
// when it has none). A folder in front of a data-file name stays in front
// of every output name, so the outputs go beside the data file.
std::size_t fileNameStart(std::string_view path);

// Length of the base of a data-file name: the position before the first
// "." of its file name (after the last "/"), or its trimmed length when
// that has none. "../data/site.rwl" gives the base "../data/site".
int dataFileBaseLength(std::string_view dataFileName);

// The base itself (the first dataFileBaseLength characters).
std::string dataFileBase(std::string_view dataFileName);

// The chronology files: the base followed by "_crns_col.txt" (the column
// table) or "_crns_tuc.txt" (the Tucson chronologies); blanks inside the
// base stay.
std::string chronologyColumnFileName(std::string_view dataFileName);
std::string chronologyTucsonFileName(std::string_view dataFileName);

// The spectra file has a shorter base of its own: the data-file name up
// to its first blank or "." among the first 40 characters (the first 40
// characters when neither occurs there), followed by "_spectra.txt"; with
// a folder, the folder and that much of the file's own name.
inline constexpr std::size_t kSpectraBaseLimit = 40;
std::string spectraFileBase(std::string_view dataFileName);
std::string spectraFileName(std::string_view dataFileName);

}  // namespace tolv

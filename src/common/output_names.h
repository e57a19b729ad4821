#pragma once

#include <string>
#include <string_view>

namespace tolv {

// Every output file of a data set is named from the base of its data-file
// name: the report, the censored data, the engine's series, RBAR and
// regional-curve files, and the chronology files. One rule for all of them.

// Length of the base of a data-file name: the position before its first
// ".", or its trimmed length when it has none.
int dataFileBaseLength(std::string_view dataFileName);

// The base itself (the first dataFileBaseLength characters).
std::string dataFileBase(std::string_view dataFileName);

}  // namespace tolv

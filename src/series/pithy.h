#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "common/console.h"

namespace tolv {

// The pith-offset dialogue of regional-curve standardization. A pith
// offset is the number of rings between a series' first ring and the
// pith, added to the ring number to give the biological age.
//
// Asks "Use a pith offset file?". Without a yes, or when `fileAllowed` is
// false, every offset becomes 0 and the result is nullopt. Otherwise it
// asks for the file, the reading method (an integer in columns 1-4 of each
// line, or an edit descriptor the user types) and the header lines to
// skip, and reads one offset per series in file order into `offsets`;
// places after the last offset read keep their values. Returns the number
// of offsets read from the file.
//
// Ends the program (ProgramStop) on "/" at the file-name question, on a
// method or header answer that is not a number, on more offsets than
// `offsets` has places, and on a "\" after a value that cannot be read.
std::optional<std::size_t> pithy(Console& console, std::span<int> offsets, bool fileAllowed,
                                 std::string_view dataFileName);

}  // namespace tolv

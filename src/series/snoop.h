#pragma once

#include "common/console.h"
#include "common/text_file.h"

namespace tolv {

// The data-file browser of the format help: pages through the data file
// from its start, five numbered lines at a time under a column ruler
// (the first 100 characters of each line), or reads on to the end and
// shows the last five lines. Leaves the file rewound.
//
// A TAB is shown as one blank. Every other byte that is not printable
// ASCII (control bytes, bytes of a binary file or of another encoding) is
// shown as '?', one column for one byte, so that the file's bytes cannot
// drive the console and the ruler stays true to the columns.
void snoop(Console& console, TextInput& data);

}  // namespace tolv

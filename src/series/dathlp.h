#pragma once

#include "common/console.h"
#include "common/text_file.h"

namespace tolv {

// The Input Format Help Menu, choice 0 of the Input Data Format Menu: an
// example screen of each input layout, and the data-file browser (snoop)
// for any answer that is not a digit, so that the user can see which
// layout the file has before choosing one. Returns when the user enters 0
// or nothing. The data file is left rewound when the browser ran and
// untouched otherwise; no data are changed.
void dathlp(Console& console, TextInput& data);

}  // namespace tolv

#pragma once

#include <string_view>

namespace tolv {

// Sets the process environment variable "plplot_lib" to `path` without
// its trailing blanks; it stays set for the rest of the process.
void set_plplot_libvar(std::string_view path);

}  // namespace tolv

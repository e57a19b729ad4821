#pragma once

#include <span>

#include "common/console.h"

namespace tolv {

// Plain arithmetic mean of x, summed in single precision. An empty vector
// ends the program (message, pause, ProgramStop).
float xmean2(std::span<const float> x, Console& console);

}  // namespace tolv

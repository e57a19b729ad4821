/*
 * Single-precision arithmetic mean of a vector; an empty vector stops the program instead of
 * dividing by zero.
 */
#include "fitting/vector_mean.h"

#include "common/fixed_format.h"

namespace tolv {

float xmean2(std::span<const float> x, Console& console) {
  if (x.empty()) {
    writeLine(console, "");
    writeLine(console, Line().at(2).text("error in xmean2: n=0").str());
    pause(console, "");
    throw ProgramStop(kExitAbnormal);
  }
  float sum = 0.0f;
  for (const float v : x) sum += v;
  return sum / static_cast<float>(x.size());
}

}  // namespace tolv

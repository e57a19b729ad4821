/*
 * Checks RunSettings one field at a time, in a fixed order, and returns a message for the first
 * value the engine cannot run with, naming that value; it returns nullopt when every check passes.
 */
#include "common/run_settings.h"

#include <fmt/format.h>

namespace tolv {

std::optional<std::string> checkRunSettings(const RunSettings& s) {
  if (s.indexMode != IndexMode::kRatios && s.indexMode != IndexMode::kResiduals) {
    return fmt::format("index mode {} is neither ratios (0) nor residuals (1)", static_cast<int>(s.indexMode));
  }
  if (s.meanChoice != MeanChoice::kArithmetic && s.meanChoice != MeanChoice::kBiweight) {
    return fmt::format("mean choice {} is neither arithmetic (1) nor biweight (2)", static_cast<int>(s.meanChoice));
  }
  if (s.rbarWindow < 0) return fmt::format("running-RBAR window {} is negative", s.rbarWindow);
  // Only 0, 1, -10 and below, or 10 and above pass; 5 or -3 is rejected.
  if ((s.extraSpline >= 2 && s.extraSpline <= 9) || (s.extraSpline >= -9 && s.extraSpline <= -1)) {
    return fmt::format("additional spline stabilization {} is not 0, 1, <= -10 or >= 10", s.extraSpline);
  }
  if (s.alpha < 0.0f || s.alpha > 10.0f) return fmt::format("super smoother alpha {} is outside 0 to 10", s.alpha);
  // The negated comparison also rejects a NaN floor, because every comparison with NaN is false.
  if (!(s.curveFloor >= 0.0f)) return fmt::format("curve floor {} is negative", s.curveFloor);
  return std::nullopt;
}

}  // namespace tolv

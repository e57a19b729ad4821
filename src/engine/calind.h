#pragma once

#include <span>

#include "common/run_settings.h"

namespace tolv {

// calind: the indices of one series from its measurements x and its curve
// (all n long). Ratios x / curve; residuals x - curve rescaled to the
// ratios' mean and standard deviation, so that both kinds lie around 1
// (Cook and Peters 1997, The Holocene 7: 361-370), negatives becoming 0.
//
// Chosen where the arithmetic has no answer: a curve value of 0 or below
// gives the ratio 1 (the year carries no growth information, and the
// residual is then 0); residuals whose spread cannot be rescaled (fewer
// than two values, or the ratios or residuals without spread) all take
// the ratios' mean.
void calind(std::span<const float> x, std::span<const float> curve, std::span<float> idx,
            IndexMode mode);

}  // namespace tolv

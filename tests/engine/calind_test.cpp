#include "engine/calind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tolv {
namespace {

// Expected values are worked out by hand in double precision; the routine
// runs in float, so they agree to a few float ulps of values near 1.
constexpr float kTolerance = 2e-6f;

struct CalindCase {
  std::string name;
  IndexMode mode;
  std::vector<float> x;
  std::vector<float> curve;
  std::vector<float> expected;
};

TEST(Calind, FormsRatiosAndRescaledResiduals) {
  // Residuals of x = 2, 4, 3, 7 on curve 2, 2, 3, 5: ratios 1, 2, 1, 1.4
  // (mean 1.35, sd 0.4725816); residuals 0, 2, 0, 2 (mean 1, sd 1.1547005),
  // so every index is 1.35 -+ 0.4725816 / 1.1547005.
  const float half = static_cast<float>(0.47258156262526085 / 1.1547005383792515);
  const std::vector<CalindCase> cases = {
      {"ratios", IndexMode::kRatios, {2, 4, 3, 7}, {2, 2, 3, 5}, {1, 2, 1, 1.4f}},
      {"residuals", IndexMode::kResiduals, {2, 4, 3, 7}, {2, 2, 3, 5},
       {1.35f - half, 1.35f + half, 1.35f - half, 1.35f + half}},
      // A curve of 0 or below carries no information: ratio 1, residual 0.
      {"curve of zero, ratios", IndexMode::kRatios, {2, 4, 3}, {2, 0, -1}, {1, 1, 1}},
      {"curve of zero, residuals", IndexMode::kResiduals, {2, 4, 3, 6}, {1, 0, 3, 3},
       {1.5f, 1.0917517f, 1.0917517f, 2.3164966f}},
      // Residuals that cannot be rescaled take the ratios' mean.
      {"one value", IndexMode::kResiduals, {3}, {2}, {1.5f}},
      {"residuals without spread", IndexMode::kResiduals, {3, 4, 5}, {2, 3, 4}, {1.3611112f, 1.3611112f, 1.3611112f}},
      // A residual index below 0 becomes 0.
      {"negative residual index", IndexMode::kResiduals, {1, 1, 1, 1}, {0.25f, 1, 1, 4}, {2.875f, 2.125f, 2.125f, 0.0f}},
  };
  for (const CalindCase& c : cases) {
    std::vector<float> idx(c.x.size(), -1.0f);
    calind(c.x, c.curve, idx, c.mode);
    for (std::size_t j = 0; j < idx.size(); ++j) {
      EXPECT_TRUE(std::isfinite(idx[j])) << c.name << " index " << j;
      EXPECT_NEAR(idx[j], c.expected[j], kTolerance * std::max(1.0f, std::fabs(c.expected[j])))
          << c.name << " index " << j;
    }
  }
}

}  // namespace
}  // namespace tolv

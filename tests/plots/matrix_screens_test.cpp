#include "plots/matrix_screens.h"

#include <vector>

#include <gtest/gtest.h>

namespace tolv {
namespace {

constexpr DataRange kReset{99999.0f, -99999.0f};

TEST(SpaghettiColumnColour, FirstBlueLastCurveColourBetweenLineColour) {
  EXPECT_EQ(spaghettiColumnColour(0, 1, 15, 1), 9) << "a single column is blue, not the curve colour";
  const int three[] = {spaghettiColumnColour(0, 3, 15, 1), spaghettiColumnColour(1, 3, 15, 1),
                       spaghettiColumnColour(2, 3, 15, 1)};
  EXPECT_EQ(three[0], 9);
  EXPECT_EQ(three[1], 15);
  EXPECT_EQ(three[2], 1);
  EXPECT_EQ(spaghettiColumnColour(2, 3, 15, 3), 3) << "an edited curve colour recolours the last column";
}

TEST(SpaghettiYRange, SkipsTheMissingValueAndTheReferenceCurve) {
  YearMatrix x(50, 4, 0.5f);
  x(3, 1) = kMissingValue;
  x(7, 2) = 2.0f;
  x(20, 0) = -0.25f;
  x(30, 3) = 9.0f;  // beyond ncol: not drawn, not scanned
  x(40, 0) = 7.0f;  // beyond n
  const float yref[] = {100.0f};
  const SpaghettiInput in{.x = &x, .yref = yref, .n = 30, .ncol = 3, .first = 1700};
  const DataRange r = spaghettiYRange(in, kReset);
  EXPECT_EQ(r.min, -0.25f);
  EXPECT_EQ(r.max, 2.0f);
}

struct TwoMatrices {
  YearMatrix x1{100, 2, kMissingValue};
  YearMatrix x2{100, 2, kMissingValue};
  YearTable years{2};
  Linguine2Input input() { return {.x1 = &x1, .x2 = &x2, .yref = {}, .nser = 2, .years = &years}; }
};

TEST(Linguine2Ranges, WidenByATenthAndFloorAtZero) {
  struct Case {
    float lo, hi;        // lowest value in x1, highest in x2
    float min, max;      // range handed to ticit
  } cases[] = {
      {0.2f, 2.2f, 0.0f, 2.4f},  // d = 0.2: 0.2 - 0.2 is 0
      {0.5f, 1.5f, 0.4f, 1.6f},
      {0.1f, 2.1f, 0.0f, 2.3f},  // 0.1 - 0.2 < 0 becomes 0
  };
  for (const Case& c : cases) {
    TwoMatrices d;
    d.years[0] = {1800, 1850, 51};
    d.years[1] = {1900, 1950, 51};
    d.years[2] = {1800, 1950, 151};
    for (int k = 0; k <= 50; ++k) {
      for (int s = 0; s < 2; ++s) {
        d.x1(k, s) = 1.0f;
        d.x2(k, s) = 1.0f;
      }
    }
    d.x1(10, 1) = c.lo;
    d.x2(40, 0) = c.hi;
    d.x1(51, 0) = -50.0f;  // past series 0's rows: not scanned
    const Linguine2Ranges r = linguine2DataRanges(d.input());
    EXPECT_EQ(r.x.min, 1800.0f);
    EXPECT_EQ(r.x.max, 1950.0f);
    EXPECT_FLOAT_EQ(r.y.min, c.min) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(r.y.max, c.max) << c.lo << ".." << c.hi;
  }
}

}  // namespace
}  // namespace tolv

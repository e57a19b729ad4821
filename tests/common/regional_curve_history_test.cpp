#include "common/regional_curve_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolv {
namespace {

// A curve whose value at age a is tag + a / 1000 and whose fit is its negative.
struct TaggedCurve {
  std::vector<float> curve, fit;
  TaggedCurve(int ages, float tag) {
    for (int a = 1; a <= ages; ++a) {
      curve.push_back(tag + static_cast<float>(a) / 1000.0f);
      fit.push_back(-curve.back());
    }
  }
};

TEST(RegionalCurveHistory, StoresTheGivenAgesOfEachCurveAndMarksTheRest) {
  RegionalCurveHistory h(300);
  EXPECT_EQ(h.count(), 0);
  const TaggedCurve first(200, 1.0f), second(200, 2.0f);
  h.add(first.curve, first.fit, 1, 150);
  h.add(second.curve, second.fit, 11, 200);  // ages from minpith + 1 = 11
  EXPECT_EQ(h.count(), 2);
  EXPECT_EQ(h.ages(), 300);
  EXPECT_EQ(h.curve(0)[0], first.curve[0]);
  EXPECT_EQ(h.fit(0)[149], first.fit[149]);
  EXPECT_EQ(h.curve(0)[150], kMissingValue);
  EXPECT_EQ(h.curve(1)[9], kMissingValue);
  EXPECT_EQ(h.curve(1)[10], second.curve[10]);
  EXPECT_EQ(h.fit(1)[199], second.fit[199]);
  EXPECT_EQ(h.curve(2)[10], kMissingValue);
  // The next data set's ages, fewer: nothing of the curves before stays.
  h.clear(120);
  EXPECT_EQ(h.count(), 0);
  EXPECT_EQ(h.ages(), 120);
  EXPECT_EQ(h.curve(0).size(), 120u);
  EXPECT_EQ(h.curve(0)[0], kMissingValue);
  EXPECT_EQ(h.fit(1)[119], kMissingValue);
}

// Beyond 100 curves (the fallback refits add one per series and
// iteration) nothing is written outside the table: the first 99 curves
// stay and the last place always holds the latest.
TEST(RegionalCurveHistory, PastOneHundredCurvesTheLatestReplacesTheLast) {
  RegionalCurveHistory h(50);
  for (int c = 0; c < 130; ++c) {
    const TaggedCurve t(50, static_cast<float>(c));
    h.add(t.curve, t.fit, 1, c == 129 ? 20 : 50);
  }
  EXPECT_EQ(h.count(), RegionalCurveHistory::kCapacity);
  EXPECT_EQ(h.offered(), 130);
  EXPECT_FLOAT_EQ(h.curve(98)[0], 98.001f);
  EXPECT_FLOAT_EQ(h.curve(99)[0], 129.001f);
  EXPECT_EQ(h.curve(99)[20], kMissingValue) << "nothing of the curve it replaced";
}

TEST(RegionalCurveHistory, AgesBeyondTheStorageOrTheCurveAreNotCopied) {
  RegionalCurveHistory h(40);
  const TaggedCurve t(60, 1.0f);
  h.add(t.curve, t.fit, -3, 80);
  EXPECT_EQ(h.curve(0)[0], t.curve[0]);
  EXPECT_EQ(h.curve(0)[39], t.curve[39]);
  const TaggedCurve shortOne(10, 2.0f);
  h.add(shortOne.curve, shortOne.fit, 1, 40);
  EXPECT_EQ(h.curve(1)[9], shortOne.curve[9]);
  EXPECT_EQ(h.curve(1)[10], kMissingValue);
}

}  // namespace
}  // namespace tolv

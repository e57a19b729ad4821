#include "fitting/convergence_stats.h"
#include "fitting/variance_stabilization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/growth_curves.h"
#include "fitting/index_set_fixture.h"
#include "fitting/moments.h"
#include "fitting/smoothing_spline.h"

namespace tolv {
namespace {

TEST(Sftest, WeightsEachChangeByTheRootOfItsRelativeDepth) {
  struct Case {
    const char* name;
    std::vector<float> v;
    std::vector<int> cnt;
    ConvergenceStats expected;
  } cases[] = {
      // cmax 4: weights 1/2, 1, 1; the year of depth 0 is left out.
      {"mixed depths", {1, 2, 3, 4}, {1, 4, 0, 4}, {7.0f / 3, 2.0f, 6.5f / 3, 2.0f}},
      // Equal depths: the weighted statistics are the unweighted ones.
      {"equal depths", {5, 1, 4, 2, 3}, {3, 3, 3, 3, 3}, {3.0f, 3.0f, 3.0f, 3.0f}},
      // cmax 9: the change of 6 carried by one series weighs a third.
      {"one thin year", {2, 6, 100, 4}, {9, 1, 0, 9}, {4.0f, 4.0f, 8.0f / 3, 2.0f}},
      // Chosen: no year with depth, nothing measured.
      {"no depth", {1, 2}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    std::vector<float> work(c.v.size(), -1.0f);
    const ConvergenceStats s = sftest(c.v, work, c.cnt);
    EXPECT_FLOAT_EQ(s.mn1, c.expected.mn1) << c.name;
    EXPECT_FLOAT_EQ(s.md1, c.expected.md1) << c.name;
    EXPECT_FLOAT_EQ(s.mn2, c.expected.mn2) << c.name;
    EXPECT_FLOAT_EQ(s.md2, c.expected.md2) << c.name;
  }
}

// ---- Variance stabilization -------------------------------------------

// A chronology around `level` with noise of spread `noise`; the years of
// `deep` get depth 8 and a level raised by `lift`, the others depth 3.
struct Chronology {
  std::vector<float> crn;
  std::vector<int> cnt;
};

Chronology makeChronology(int n, int deepFrom, int deepCount, float lift, std::uint64_t seed) {
  testing::TestRandom rnd(seed);
  Chronology c;
  for (int i = 0; i < n; ++i) {
    const bool deep = i >= deepFrom && i < deepFrom + deepCount;
    c.cnt.push_back(deep ? 8 : 3);
    c.crn.push_back(static_cast<float>(1.0 + (deep ? lift : 0.0f) + 0.08 * rnd.normal()));
  }
  return c;
}

MeanSd meanSdWhere(const std::vector<float>& x, const std::vector<int>& cnt, int minDepth) {
  std::vector<float> kept;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (cnt[i] >= minDepth) kept.push_back(x[i]);
  }
  return mnsd(kept);
}

class Stabilization : public ::testing::Test {
 protected:
  ScriptedConsole console_;
  VarianceStabilizer stabilizer_{batchProfile(), console_};
};

// The rescaled chronology has, over the years that defined them, exactly
// the mean and standard deviation of the original over those years:
// depth >= 5 when they are more than a third of the span, else all years.
// The comparison allows for 32-bit sums over a few hundred values.
TEST_F(Stabilization, StabitTakesLevelAndSpreadFromTheWellReplicatedYearsWhenEnough) {
  constexpr float kMomentTolerance = 2e-5f;
  struct Case {
    int deepCount;
    int definingDepth;  // the years whose mean and sd are kept
  } cases[] = {{100, 0}, {133, 0}, {134, 5}, {150, 5}};
  for (const Case& c : cases) {
    Chronology chron = makeChronology(400, 120, c.deepCount, 0.3f, 31);
    const std::vector<float> original = chron.crn;
    std::vector<float> smooth(400), stab(400);
    stabilizer_.stabit(chron.crn, smooth, stab, chron.cnt);
    for (float v : stab) ASSERT_GT(v, 0.0f) << "no value may be floored in this case";
    const MeanSd want = meanSdWhere(original, chron.cnt, c.definingDepth);
    const MeanSd got = meanSdWhere(stab, chron.cnt, c.definingDepth);
    EXPECT_NEAR(got.mean, want.mean, kMomentTolerance) << c.deepCount << " deep years";
    EXPECT_NEAR(got.sd, want.sd, kMomentTolerance) << c.deepCount << " deep years";
    // The other choice gives a visibly different level.
    const MeanSd other = meanSdWhere(original, chron.cnt, c.definingDepth == 0 ? 5 : 0);
    EXPECT_GT(std::fabs(other.mean - want.mean), 0.05f);
    // The caller's array now holds the absolute deviations from that mean.
    for (std::size_t i = 0; i < 400; ++i) {
      EXPECT_EQ(chron.crn[i], std::fabs(original[i] - want.mean)) << "year " << i;
    }
  }
}

// Fewer than 40 well-replicated years: the super smoother runs with the
// fixed span 0.3; from 40 on with the cross-validated span. Checked by
// running the smoothing chain (super smoother, age-dependent spline, end
// flattening, spline again) by hand with each span.
TEST_F(Stabilization, StabitSmoothsWithTheFixedSpanBelowFortyDeepYears) {
  ScriptedConsole console;
  SmoothingSpline splines(batchProfile(), console);
  SuperSmoother smoother(400);
  auto chain = [&](const std::vector<float>& dev, float span) {
    const std::size_t n = dev.size();
    std::vector<float> a(n), b(n);
    std::vector<int> ls(n);
    smoother.smoothSeries(dev, span, kStabilizationAlpha, a);
    lsmake(static_cast<int>(n), kStabilizationStiffness, ls);
    splines.spline2(a, b, ls);
    flattenRisingEnd(b);
    splines.spline2(b, a, ls);
    return a;
  };
  for (int deep : {39, 40}) {
    Chronology chron = makeChronology(200, 50, deep, 0.0f, 37);
    std::vector<float> smooth(200), stab(200);
    stabilizer_.stabit(chron.crn, smooth, stab, chron.cnt);
    const std::vector<float> fixed = chain(chron.crn, 0.3f);
    const std::vector<float> crossValidated = chain(chron.crn, 0.0f);
    EXPECT_EQ(smooth, deep < 40 ? fixed : crossValidated) << deep << " deep years";
    EXPECT_NE(fixed, crossValidated);
  }
}

TEST_F(Stabilization, Stabit1ConvertsAPercentageAndUsesTheYearsWithDepthOnly) {
  Chronology chron = makeChronology(300, 0, 0, 0.0f, 41);
  // Years without depth keep their values in crn and get no stab value.
  for (int i = 0; i < 20; ++i) {
    chron.cnt[static_cast<std::size_t>(i)] = 0;
    chron.crn[static_cast<std::size_t>(i)] = 7.0f;
  }
  const std::vector<float> original = chron.crn;
  std::vector<float> smooth(300), stab(300, -5.0f);
  const StabilizationResult r = stabilizer_.stabit1(chron.crn, smooth, stab, chron.cnt, -50);
  EXPECT_EQ(r.wavelength, 150);

  const Moments level = moment1(original, chron.cnt);
  for (std::size_t i = 0; i < 300; ++i) {
    if (i < 20) {
      EXPECT_EQ(chron.crn[i], 7.0f);
      EXPECT_EQ(stab[i], -5.0f);
    } else {
      EXPECT_EQ(chron.crn[i], std::fabs(original[i] - level.mean));
    }
  }
  // The smooth is the 150-year spline of the deviations (and of the kept
  // values of the years without depth).
  ScriptedConsole console;
  SmoothingSpline splines(batchProfile(), console);
  std::vector<float> expected(300);
  splines.spline(chron.crn, expected, 150);
  EXPECT_EQ(smooth, expected);

  constexpr float kMomentTolerance = 2e-5f;
  const Moments got = moment1(stab, chron.cnt);
  EXPECT_NEAR(got.mean, level.mean, kMomentTolerance);
  EXPECT_NEAR(got.sd, level.sd, kMomentTolerance);

  // A wavelength in years is used as it is.
  Chronology again = makeChronology(300, 0, 0, 0.0f, 41);
  EXPECT_EQ(stabilizer_.stabit1(again.crn, smooth, stab, again.cnt, 60).wavelength, 60);
}

// A year far below its neighbours, where the local spread is small, is
// stabilized to a large negative deviation: it becomes 0.
TEST_F(Stabilization, ValuesBelowZeroBecomeZero) {
  for (bool fixedSpline : {false, true}) {
    Chronology chron = makeChronology(300, 0, 300, 0.0f, 43);
    for (std::size_t i = 0; i < 300; ++i) {
      const float spread = (i >= 100 && i < 200) ? 0.01f : 2.5f;
      chron.crn[i] = 1.0f + (chron.crn[i] - 1.0f) * spread;
    }
    chron.crn[150] = 0.1f;
    std::vector<float> smooth(300), stab(300);
    if (fixedSpline) {
      stabilizer_.stabit1(chron.crn, smooth, stab, chron.cnt, 30);
    } else {
      stabilizer_.stabit(chron.crn, smooth, stab, chron.cnt);
    }
    EXPECT_EQ(stab[150], 0.0f) << (fixedSpline ? "stabit1" : "stabit");
    for (float v : stab) EXPECT_GE(v, 0.0f);
  }
}

// Chosen: a smoothed deviation of 0 or below gives the year the mean level,
// and a chronology without spread stays at its mean; never an infinite or
// undefined value.
TEST_F(Stabilization, ZeroSmoothedDeviationGivesFiniteValues) {
  for (bool fixedSpline : {false, true}) {
    const char* name = fixedSpline ? "stabit1" : "stabit";
    std::vector<int> cnt(240, 6);
    std::vector<float> smooth(240), stab(240);
    std::vector<float> flat(240, 1.25f);
    if (fixedSpline) {
      stabilizer_.stabit1(flat, smooth, stab, cnt, 30);
    } else {
      stabilizer_.stabit(flat, smooth, stab, cnt);
    }
    for (std::size_t i = 0; i < 240; ++i) {
      EXPECT_EQ(smooth[i], 0.0f) << name;
      EXPECT_EQ(stab[i], 1.25f) << name << " year " << i;
    }
    // A first century of exactly the mean, then deviations of 0.5: the
    // smoothed deviation undershoots to 0 and below before the step.
    std::vector<float> step(240);
    for (std::size_t i = 0; i < 240; ++i) step[i] = i < 100 ? 1.0f : (i % 2 == 0 ? 1.5f : 0.5f);
    if (fixedSpline) {
      stabilizer_.stabit1(step, smooth, stab, cnt, 30);
    } else {
      stabilizer_.stabit(step, smooth, stab, cnt);
    }
    bool notPositive = false;
    for (std::size_t i = 0; i < 240; ++i) {
      notPositive = notPositive || !(smooth[i] > 0.0f);
      EXPECT_TRUE(std::isfinite(stab[i])) << name << " year " << i;
      EXPECT_GE(stab[i], 0.0f) << name;
    }
    EXPECT_TRUE(notPositive) << name << ": the case must reach a smoothed deviation of 0 or below";
  }
}

// Chosen: a smoothed deviation that rises over the whole span has no
// turning point; it is flattened to its first value before the second
// spline.
TEST_F(Stabilization, StabitFlattensAWhollyRisingSpreadToItsFirstValue) {
  std::vector<float> crn(300);
  std::vector<int> cnt(300, 6);
  for (std::size_t i = 0; i < 300; ++i) {
    crn[i] = 2.0f + (i % 2 == 0 ? 1.0f : -1.0f) * 0.005f * static_cast<float>(i + 1);
  }
  std::vector<float> smooth(300), stab(300);
  stabilizer_.stabit(crn, smooth, stab, cnt);
  // A spline of a constant is that constant up to 64-bit rounding.
  for (std::size_t i = 1; i < 300; ++i) EXPECT_NEAR(smooth[i], smooth[0], 1e-5f) << "year " << i;
}

}  // namespace
}  // namespace tolv

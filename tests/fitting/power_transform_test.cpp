#include "fitting/power_transform.h"
#include "support/normal_noise.h"
#include "fitting/robust_means.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <vector>

namespace tolv {
namespace {

constexpr BuildLimits kLimits{.maxYears = 3000, .maxSeries = 8};

// A relative float tolerance for values passed through pow/log and a
// rescaling: a few ulps of each step.
constexpr float kRel = 4e-6f;

ProgramProfile profileWithSmallLimits(const ProgramProfile& base) {
  ProgramProfile p = base;
  p.limits = kLimits;
  return p;
}

SeriesSet makeSet(const std::vector<std::vector<float>>& series) {
  SeriesSet set(kLimits);
  set.count = static_cast<int>(series.size());
  for (int i = 0; i < set.count; ++i) {
    const auto& s = series[i];
    std::ranges::copy(s, set.valuesFor(i, static_cast<int>(s.size())).begin());
    set.years[i] = {1001, 1000 + static_cast<int>(s.size()), static_cast<int>(s.size())};
  }
  return set;
}

std::vector<float> seriesOf(const SeriesSet& set, int i) {
  auto c = set.values.column(i);
  const int n = set.years[i].last - set.years[i].first + 1;
  return {c.begin(), c.begin() + n};
}


// Level rising from 2 to 100 over 2000 years, noise of sd k level^e.
std::vector<float> levelSeries(float exponent, float scale, std::uint64_t seed) {
  testing::NormalNoise noise(seed);
  std::vector<float> x(2000);
  for (int t = 0; t < 2000; ++t) {
    const float level = 2.0f + 98.0f * static_cast<float>(t) / 1999.0f;
    x[t] = level + scale * std::pow(level, exponent) * noise.next();
  }
  return x;
}

TEST(Trend2, FitsALineAndFallsBackToTheMean) {
  const std::vector<float> x = {1, 2, 3, 4}, y = {3, 5, 7, 9};
  Trend2Result r = trend2(x, y);
  EXPECT_FLOAT_EQ(r.slope, 2.0f);
  EXPECT_FLOAT_EQ(r.intercept, 1.0f);
  const std::vector<float> same = {2, 2}, ys = {1, 4};
  r = trend2(same, ys);  // d = 0
  EXPECT_EQ(r.slope, 0.0f);
  EXPECT_EQ(r.intercept, 2.5f);
  r = trend2({}, {});  // mended: no points is the zero line, not 0/0
  EXPECT_EQ(r.slope, 0.0f);
  EXPECT_EQ(r.intercept, 0.0f);
}

TEST(Slpt1, SpreadGrowingWithLevelGivesPowerBelowOne) {
  // Spread proportional to the square root of the level: slope about 0.5.
  SeriesSet set = makeSet({levelSeries(0.5f, 0.3f, 11)});
  const std::vector<float> before = seriesOf(set, 0);
  PowerTransform pt(profileWithSmallLimits(batchProfile()));
  const float pmean = pt.slpt1(set);
  // The slope's standard error is about 0.02 (log|N(0,2)| has sd 1.1, the
  // log levels sd 0.9, 2000 pairs); 0.1 is five of them.
  EXPECT_NEAR(pt.powers()[0], 0.5f, 0.1f);
  EXPECT_EQ(pmean, pt.powers()[0]);
  const std::vector<float> after = seriesOf(set, 0);
  const auto [bmin, bmax] = std::minmax_element(before.begin(), before.end());
  const auto [amin, amax] = std::minmax_element(after.begin(), after.end());
  EXPECT_NEAR(*amin, *bmin, kRel * *bmax);
  EXPECT_NEAR(*amax, *bmax, kRel * *bmax);
  // A power below 1 is concave: rescaled to the same ends, the middle rises.
  EXPECT_GT(after[1000], before[1000]);
}

TEST(Slpt1, ConstantSpreadGivesPowerNearOne) {
  SeriesSet set = makeSet({levelSeries(0.0f, 1.0f, 12)});
  const std::vector<float> before = seriesOf(set, 0);
  PowerTransform pt(profileWithSmallLimits(batchProfile()));
  pt.slpt1(set);
  EXPECT_GE(pt.powers()[0], 0.9f);
  if (pt.powers()[0] == 1.0f) {
    const std::vector<float> after = seriesOf(set, 0);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], kRel * 100.0f);
  }
}

TEST(Slpt1, PowerIsLimitedAndTheMeanCountsZeros) {
  struct Case {
    const char* name;
    std::vector<float> values;
    float power;
    std::optional<std::vector<float>> after;  // expected values, when checked
  } cases[] = {
      // Steps half the new value: spread proportional to level, slope 1:
      // logarithms rescaled to 1..16, i.e. 1 + 15 k/4.
      {"slope 1", {1, 2, 4, 8, 16}, 0.0f, std::vector<float>{1, 4.75f, 8.5f, 12.25f, 16}},
      // Two pairs on a line of slope 0.97: p = 0.03 < 0.05, so 0.
      {"slope 0.97", {0.5f, 1.0f, 1.962f}, 0.0f, std::nullopt},
      // Big step at the low level, small at the high: slope -23, p 1.
      {"negative slope", {1, 10, 11}, 1.0f, std::vector<float>{1, 10, 11}},
      {"one usable pair", {3, 5}, 1.0f, std::vector<float>{3, 5}},
      // Left open: no usable pair, power 1, the series stays as it is.
      {"constant", {2, 2, 2}, 1.0f, std::vector<float>{2, 2, 2}},
  };
  std::vector<std::vector<float>> all;
  for (const Case& c : cases) all.push_back(c.values);
  SeriesSet set = makeSet(all);
  PowerTransform pt(profileWithSmallLimits(batchProfile()));
  const float pmean = pt.slpt1(set);
  float sum = 0.0f;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(pt.powers()[i], c.power) << c.name;
    sum += c.power;
    if (!c.after) continue;
    const std::vector<float> got = seriesOf(set, static_cast<int>(i));
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k], (*c.after)[k], kRel * 16.0f) << c.name << " value " << k;
    }
  }
  EXPECT_FLOAT_EQ(pmean, sum / static_cast<float>(std::size(cases)));
}

TEST(Slpt1, ValuesAtOrBelowZeroTakeTheFloors) {
  // Power 0 (slope 1 from the doubling; the last step to 0 is no usable
  // pair): 0 becomes ln 0.05, the lowest value, and the series is rescaled
  // to its old 0..16.
  SeriesSet set = makeSet({{1, 2, 4, 8, 16, 0}});
  PowerTransform pt(profileWithSmallLimits(batchProfile()));
  pt.slpt1(set);
  ASSERT_EQ(pt.powers()[0], 0.0f);
  const std::vector<float> got = seriesOf(set, 0);
  const float lo = std::log(0.05f), hi = std::log(16.0f);
  for (int k = 0; k < 5; ++k) {
    const float expected = (std::log(static_cast<float>(1 << k)) - lo) * 16.0f / (hi - lo);
    EXPECT_NEAR(got[k], expected, kRel * 16.0f) << k;
  }
  EXPECT_EQ(got[5], 0.0f);
}

struct ScreenCall {
  int calls = 0;
  int nseries = 0;
  std::vector<int> count;
  std::vector<float> firstLevels, firstSpreads, slope;
  std::size_t pooled = 0;
  float r = 0.0f, a = 0.0f, b = 0.0f;
};

SpreadLevelScreen recordInto(ScreenCall& call) {
  return [&call](const SpreadLevelPlotData& d) {
    ++call.calls;
    call.nseries = d.nseries;
    call.count.assign(d.count.begin(), d.count.end());
    for (int k = 0; k < d.count[0]; ++k) {
      call.firstLevels.push_back((*d.levels)(k, 0));
      call.firstSpreads.push_back((*d.spreads)(k, 0));
    }
    call.slope.assign(d.slope.begin(), d.slope.end());
    call.pooled = d.pooledLevels.size();
    call.r = d.r;
    call.a = d.a;
    call.b = d.b;
  };
}

TEST(Slpt1, SingleFileProgramShowsTheScatterOnTheFirstRunOnly) {
  // Series 2 repeats a value: that step is no usable pair.
  const std::vector<std::vector<float>> data = {{1, 2, 4, 8, 16}, {3, 5, 5, 9}};
  ScreenCall call;
  PowerTransform single(profileWithSmallLimits(singleProfile()), recordInto(call));
  SeriesSet set = makeSet(data);
  single.slpt1(set, 0);
  ASSERT_EQ(call.calls, 1);
  EXPECT_EQ(call.nseries, 2);
  EXPECT_EQ(call.count, (std::vector<int>{4, 2}));
  EXPECT_EQ(call.pooled, 6u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(call.firstLevels[k], std::log(data[0][k + 1]));
    EXPECT_FLOAT_EQ(call.firstSpreads[k], std::log(data[0][k + 1] - data[0][k]));
  }
  EXPECT_NEAR(call.slope[0], 1.0f, 1e-5f);
  // Pooled pairs: (ln x, ln x - ln 2) for 2, 4, 8, 16, then (ln 5, ln 2) and
  // (ln 9, ln 4): not on one line, so |r| < 1, and b lies near 1.
  EXPECT_GT(call.r, 0.9f);
  EXPECT_LT(call.r, 1.0f);
  EXPECT_GT(call.b, 0.5f);

  set = makeSet(data);
  single.slpt1(set, 1);  // a re-run with a constant: no plot
  EXPECT_EQ(call.calls, 1);

  ScreenCall batchCall;
  PowerTransform batch(profileWithSmallLimits(batchProfile()), recordInto(batchCall));
  set = makeSet(data);
  batch.slpt1(set);
  EXPECT_EQ(batchCall.calls, 0);
}

}  // namespace
}  // namespace tolv

namespace tolv {
namespace {

// The transformation keeps each series' minimum and range as a sorted copy
// gives them (first and last value): series with ties, zeros, negatives
// and constant stretches come out bit for bit as the sorted-copy
// computation makes them.
TEST(Slpt1, MinimumAndRangeAreThoseOfASortedCopy) {
  testing::NormalNoise noise(77);
  std::vector<std::vector<float>> series;
  for (int s = 0; s < 6; ++s) {
    std::vector<float> x(400 + 37 * s);
    for (std::size_t k = 0; k < x.size(); ++k) {
      const float level = 0.2f + 3.0f * static_cast<float>(k % 97) / 97.0f;
      x[k] = std::round((level + 0.3f * static_cast<float>(s) * level * noise.next()) * 100.0f) / 100.0f;
    }
    if (s == 2) std::fill(x.begin() + 50, x.begin() + 90, 0.0f);  // a stretch of zero rings
    if (s == 3) x[10] = -0.4f;
    series.push_back(x);
  }
  SeriesSet set = makeSet(series);
  PowerTransform pt(profileWithSmallLimits(batchProfile()));
  pt.slpt1(set);

  for (int i = 0; i < set.count; ++i) {
    std::vector<float> x = series[static_cast<std::size_t>(i)];
    const auto minRange = [](std::vector<float> v) {
      qcksrt(v);
      return std::pair<float, float>{v.front(), v.back() - v.front()};
    };
    const auto [min, range] = minRange(x);
    const float p = pt.powers()[static_cast<std::size_t>(i)];
    for (float& v : x) v = p > 0.0f ? std::pow(std::max(v, 0.01f), p) : (v > 0.0f ? std::log(v) : std::log(0.05f));
    const auto [newMin, newRange] = minRange(x);
    for (float& v : x) v = (v - newMin) * range / newRange + min;
    const std::vector<float> got = seriesOf(set, i);
    for (std::size_t k = 0; k < x.size(); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(x[k]))
          << "series " << i << " value " << k;
    }
  }
}

}  // namespace
}  // namespace tolv

#include "engine/year_means.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "fitting/worker_pool.h"

namespace tolv {
namespace {

constexpr int kSeries = 40;
constexpr int kYears = 300;
constexpr int kFirstYear = 1701;

// Staggered series over the span (every year covered, depths 1 to ~20),
// indices around 1 with a few years of ties, NaNs and signed zeros.
struct Data {
  YearMatrix x{kYears, kSeries, kMissingValue};
  YearTable years{kSeries};

  Data() {
    for (int s = 0; s < kSeries; ++s) {
      const int start = s == 0 ? 0 : (s * 7) % (kYears - 40);
      const int end = s == 0 ? kYears : std::min(kYears, start + 40 + (s * 13) % 150);
      years[s] = {kFirstYear + start, kFirstYear + end - 1, end - start};
    }
    years[kSeries] = {kFirstYear, kFirstYear + kYears - 1, kYears};
    perturb(1);
    for (int s = 0; s < kSeries; ++s) {
      if (covers(s, 100)) x(100, s) = 1.0f;  // ties
      if (covers(s, 150) && s % 3 == 0) x(150, s) = std::numeric_limits<float>::quiet_NaN();
      if (covers(s, 200)) x(200, s) = s % 2 == 0 ? 0.0f : -0.0f;
    }
  }
  bool covers(int s, int row) const {
    return years[s].first - kFirstYear <= row && row <= years[s].last - kFirstYear;
  }
  // New indices in every year of every series (the order within a year changes a little).
  void perturb(std::uint32_t seed) {
    for (int s = 0; s < kSeries; ++s) {
      for (int row = 0; row < kYears; ++row) {
        if (!covers(s, row)) continue;
        seed = seed * 1664525u + 1013904223u;
        const float wiggle = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        x(row, s) = std::isnan(x(row, s)) || x(row, s) == 0.0f ? x(row, s)
                    : x(row, s) == kMissingValue            ? 1.0f + wiggle
                                                              : x(row, s) * (1.0f + 0.05f * wiggle);
      }
    }
  }
};

struct Outputs {
  std::vector<float> mean = std::vector<float>(kYears), sd = std::vector<float>(kYears);
  std::vector<int> count = std::vector<int>(kYears);
  std::array<std::vector<float>, 4> summary{std::vector<float>(kYears), std::vector<float>(kYears),
                                            std::vector<float>(kYears), std::vector<float>(kYears)};
  RobsumOutputs spans() {
    return {.mean = mean, .sd = sd, .count = count, .ratio = {},
            .weightSummary = {summary[0], summary[1], summary[2], summary[3]}};
  }
};

std::vector<std::uint32_t> bits(const std::vector<float>& v) {
  std::vector<std::uint32_t> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(float));
  return b;
}

void expectSame(Outputs& got, Outputs& want, const std::string& what) {
  EXPECT_EQ(bits(got.mean), bits(want.mean)) << what;
  EXPECT_EQ(bits(got.sd), bits(want.sd)) << what;
  EXPECT_EQ(got.count, want.count) << what;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(bits(got.summary[k]), bits(want.summary[k])) << what;
}

// The engine's year means equal robsum's, bit for bit, on any number of
// threads, on the first call of an engine run and on later calls that
// start from the order the last one left, also after that order is
// forgotten for a data set with other years.
TEST(YearMeans, GiveRobsumsEstimateWhateverTheThreadsAndTheKeptOrder) {
  const ProgramProfile& profile = batchProfile();
  ScriptedConsole console;
  RobustMeans reference(robustMeansLimits(profile), console);
  for (const int threads : {1, 4}) {
    WorkerPool pool(threads);
    YearMeans means(profile, console, pool);
    Data data;
    for (const MeanChoice choice : {MeanChoice::kBiweight, MeanChoice::kArithmetic}) {
      for (int call = 0; call < 4; ++call) {
        if (call == 3) {
          // Another data set: the series end ten years earlier.
          means.forgetOrder();
          for (int s = 1; s < kSeries; ++s) {
            if (data.years[s].count <= 20) continue;
            data.x(data.years[s].last - kFirstYear, s) = kMissingValue;
            data.years[s].last -= 1;
            data.years[s].count -= 1;
          }
        }
        data.perturb(static_cast<std::uint32_t>(10 + call));
        Outputs want, got;
        reference.robsum(data.x, kYears, kSeries, {.choice = choice}, want.spans());
        means.robsum(data.x, data.years, kSeries, kYears, {.choice = choice}, got.spans());
        expectSame(got, want,
                   "threads " + std::to_string(threads) + ", call " + std::to_string(call) +
                       (choice == MeanChoice::kBiweight ? ", biweight" : ", arithmetic"));
      }
    }
  }
  EXPECT_TRUE(console.output().empty());
}

}  // namespace
}  // namespace tolv

#include "fitting/running_median.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tolv {
namespace {

constexpr int kMaxn = 6000;

struct MsmoorCase {
  const char* name;
  std::vector<float> x;
  int k;
  int kAfter;  // the span written back
  std::vector<float> y;
  int iter;
  RunningMedianStatus status;
};

TEST(Msmoor, SpansCodesAndPasses) {
  const std::vector<float> untouched = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  const MsmoorCase cases[] = {
      {"span 3", {1, 5, 2, 8, 3}, 3, 3, {2, 2, 3, 3, 3}, 3, RunningMedianStatus::kOk},
      {"even span lowered", {1, 5, 2, 8, 3}, 4, 3, {2, 2, 3, 3, 3}, 3, RunningMedianStatus::kOk},
      {"span 1 copies", {1, 5, 2, 8, 3}, 1, 1, {1, 5, 2, 8, 3}, 1, RunningMedianStatus::kOk},
      {"span 2 lowered to 1", {1, 5, 2, 8, 3}, 2, 1, {1, 5, 2, 8, 3}, 1, RunningMedianStatus::kOk},
      {"span equal to n", {1, 5, 2, 8, 3}, 5, 5, {3, 3, 3, 3, 3}, 2, RunningMedianStatus::kOk},
      {"span above n", {1, 5, 2, 8, 3}, 7, 7, untouched, 0, RunningMedianStatus::kLengthShorterThanSpan},
      {"negative span", {1, 5, 2, 8, 3}, -5, -6, untouched, 0, RunningMedianStatus::kSpanNotOdd},
      {"zero span", {1, 5, 2, 8, 3}, 0, -1, untouched, 0, RunningMedianStatus::kSpanNotOdd},
  };
  for (const MsmoorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = c.x, y(untouched), w(x.size());
    int k = c.k;
    const bool error = c.status != RunningMedianStatus::kOk;
    ScriptedConsole console(std::vector<std::string>(error ? 1 : 0, ""));
    const RunningMedianResult r = msmoor(x, y, w, k, kMaxn, console);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(k, c.kAfter);
    EXPECT_EQ(r.iter, c.iter);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(console.answersLeft(), 0u) << "one pause per input error";
    if (error) {
      EXPECT_EQ(console.output(), "\n input error " + std::to_string(static_cast<int>(c.status)) + " in msmoor.\n");
      EXPECT_EQ(x, c.x);
    } else {
      EXPECT_EQ(console.output(), "");
      EXPECT_EQ(x, c.y) << "x holds the input of the last pass";
    }
  }
}

TEST(Msmoor, RemovesIsolatedOutliersFromAMonotoneCurve) {
  // On a monotone curve a window's median is its centre; a spike in the
  // window shifts the median by one rank at most (one step of the curve),
  // and it never survives as a value.
  const int n = 60;
  const float step = 0.02f;
  const std::vector<int> spikes = {10, 20, 23, 45};
  std::vector<float> curve(n), x(n), y(n), w(n);
  for (int i = 0; i < n; ++i) curve[i] = 2.0f - step * static_cast<float>(i);
  x = curve;
  x[10] += 5.0f;
  x[20] -= 4.0f;
  x[23] += 3.0f;
  x[45] += 10.0f;
  int k = 5;
  ScriptedConsole console;
  const RunningMedianResult r = msmoor(x, y, w, k, kMaxn, console);
  EXPECT_EQ(r.status, RunningMedianStatus::kOk);
  const int reach = 2 * (k / 2);  // two passes of half-span 2 reach 4 values
  for (int i = 2; i < n - 2; ++i) {
    bool nearSpike = false;
    for (int s : spikes) nearSpike = nearSpike || std::abs(i - s) <= reach;
    if (nearSpike) {
      EXPECT_NEAR(y[i], curve[i], 2.0f * step * 1.001f) << "age " << i + 1;
    } else {
      EXPECT_EQ(y[i], curve[i]) << "age " << i + 1;
    }
  }
  // The ends are held at the first and last full-window medians.
  EXPECT_EQ(y[0], y[2]);
  EXPECT_EQ(y[1], y[2]);
  EXPECT_EQ(y[n - 1], y[n - 3]);
  EXPECT_EQ(y[n - 2], y[n - 3]);
}

TEST(Msmoor, StopsAfterTenPassesWithoutConvergence) {
  // Span 3 flips an alternating run every pass; only the held ends creep
  // inward, one value per pass, so 30 values are still changing after 10.
  const int n = 30;
  std::vector<float> x(n), y(n), w(n);
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i % 2);
  int k = 3;
  ScriptedConsole console;  // no answers: the message has no pause
  const RunningMedianResult r = msmoor(x, y, w, k, kMaxn, console);
  EXPECT_EQ(r.status, RunningMedianStatus::kNoConvergence);
  EXPECT_EQ(r.iter, 11);
  EXPECT_EQ(console.output(), "\n *** maximum iterations reached in msmoor ***\n");
}

TEST(Msmoo, InputErrorsReportTheLastApplicableCode) {
  struct Case {
    int n, k, maxn;
    RunningMedianStatus status;
  } cases[] = {
      {5, 7, 10, RunningMedianStatus::kLengthShorterThanSpan},
      {12, 3, 10, RunningMedianStatus::kLengthShorterThanSpan},
      {5, 7, 5, RunningMedianStatus::kSpanOutOfRange},
      {5, 0, 10, RunningMedianStatus::kSpanNotOdd},
      {5, 4, 10, RunningMedianStatus::kSpanNotOdd},  // not lowered here
  };
  for (const Case& c : cases) {
    std::vector<float> x(static_cast<std::size_t>(c.n), 1.0f), y(x.size(), -1.0f), w(16);
    ScriptedConsole console({""});
    EXPECT_EQ(msmoo(x, y, w, c.k, c.maxn, console), c.status) << "n " << c.n << " k " << c.k;
    EXPECT_EQ(console.output(), "\n input error " + std::to_string(static_cast<int>(c.status)) + " in msmoo.\n");
    EXPECT_EQ(console.answersLeft(), 0u);
    EXPECT_EQ(y, std::vector<float>(x.size(), -1.0f));
  }
}

}  // namespace
}  // namespace tolv

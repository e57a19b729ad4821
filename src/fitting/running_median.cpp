/*
 * Smooths a series by running medians of an odd span. msmoo makes one pass: it copies each full
 * window of x into the work vector, sorts it, takes the middle value, then fills the h rows at
 * each end from the nearest full-window median. msmoor repeats msmoo, copying y back into x after
 * each pass, until the summed absolute change falls below the limit or the pass limit is reached.
 * Both report an input error on the console with a pause before returning its code.
 */
#include "fitting/running_median.h"

#include <cmath>
#include <string_view>

#include "common/fixed_format.h"
#include "fitting/heapsort.h"

namespace tolv {
namespace {

// The checks both routines share, the last applicable code standing.
RunningMedianStatus lengthAndSpanStatus(int n, int k, int maxn) {
  RunningMedianStatus status = RunningMedianStatus::kOk;
  if (n < k || n > maxn) status = RunningMedianStatus::kLengthShorterThanSpan;
  if (k < 1 || k > maxn) status = RunningMedianStatus::kSpanOutOfRange;
  return status;
}

// Remainder with the sign of k, as the old odd test took it: every k <= 0
// fails the test.
bool isOdd(int k) { return k % 2 == 1; }

void reportInputError(Console& console, RunningMedianStatus status, std::string_view routine) {
  writeLine(console, "");
  writeLine(console, Line().at(2).text("input error ").i(static_cast<int>(status), 1).text(" in ").text(routine).text(".").str());
  pause(console, "");
}

}  // namespace

RunningMedianStatus msmoo(std::span<const float> x, std::span<float> y, std::span<float> w, int k, int maxn,
                          Console& console) {
  const int n = static_cast<int>(x.size());
  RunningMedianStatus status = lengthAndSpanStatus(n, k, maxn);
  // The odd test runs last, so it overrides the range codes: k = 4 with n = 2 gives kSpanNotOdd.
  if (!isOdd(k)) status = RunningMedianStatus::kSpanNotOdd;
  if (status != RunningMedianStatus::kOk) {
    reportInputError(console, status, "msmoo");
    return status;
  }
  if (k == 1) {
    for (int i = 0; i < n; ++i) y[i] = x[i];
    return status;
  }
  // For k = 5, h = 2 and the windows centre on rows 2 to n - 3.
  const int h = (k - 1) / 2;
  const std::span<float> window = w.first(static_cast<std::size_t>(k));
  for (int i = h; i < n - h; ++i) {
    for (int m = 0; m < k; ++m) window[m] = x[i - h + m];
    sort(window);
    y[i] = window[h];
  }
  // n >= k guarantees n - h - 1 >= h, so both source rows were filled by the loop.
  for (int i = 0; i < h; ++i) y[i] = y[h];
  for (int i = n - h; i < n; ++i) y[i] = y[n - h - 1];
  return status;
}

RunningMedianResult msmoor(std::span<float> x, std::span<float> y, std::span<float> w, int& k, int maxn,
                           Console& console) {
  const int n = static_cast<int>(x.size());
  RunningMedianResult result;
  result.status = lengthAndSpanStatus(n, k, maxn);
  // k = 4 becomes 3; k = 0 becomes -1, whose remainder is -1, so kSpanNotOdd.
  if (!isOdd(k)) {
    k -= 1;
    if (!isOdd(k)) result.status = RunningMedianStatus::kSpanNotOdd;
  }
  if (result.status != RunningMedianStatus::kOk) {
    reportInputError(console, result.status, "msmoor");
    return result;
  }

  for (result.iter = 1; result.iter <= kRunningMedianMaxPasses; ++result.iter) {
    const RunningMedianStatus pass = msmoo(x, y, w, k, maxn, console);
    if (pass != RunningMedianStatus::kOk) {
      // For example, a pass returning 3 yields 13 (kPassSpanNotOdd).
      result.status = static_cast<RunningMedianStatus>(static_cast<int>(pass) + 10);
      return result;
    }
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += std::fabs(x[i] - y[i]);
    // On convergence, iter counts the passes made and x still holds the last pass's input.
    if (s < kRunningMedianConvergence) return result;
    for (int i = 0; i < n; ++i) x[i] = y[i];
  }
  writeLine(console, "");
  writeLine(console, Line().at(2).text("*** maximum iterations reached in ").text("msmoor ***").str());
  result.status = RunningMedianStatus::kNoConvergence;
  return result;
}

}  // namespace tolv

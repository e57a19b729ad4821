/*
 * Fits autoregressive coefficients with Burg's recursion and uses them to predict values beyond
 * both ends of a series. arpad centres the series on its mean inside a zeroed output buffer, gets
 * the coefficients from memcof into coefficients_, lets extend fill the padding on each side, and
 * then adds the mean back. The workspace and coefficient vector are sized once from the build
 * limits and reused, so each arpad call overwrites the previous call's coefficients.
 */
#include "fitting/ar_extension.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>

#include "fitting/moments.h"

namespace tolv {

namespace {

// The order may not exceed two thirds of the series (0.67 n, truncated).
constexpr float kMaxOrderShare = 0.67f;

}  // namespace

BurgWorkspace::BurgWorkspace(int maxValues)
    : forward(static_cast<std::size_t>(maxValues), 0.0),
      backward(static_cast<std::size_t>(maxValues), 0.0),
      previous(static_cast<std::size_t>(maxValues), 0.0) {}

MemcofResult memcof(std::span<const float> data, int m, std::span<double> d, BurgWorkspace& work,
                    Console& console) {
  const int n = static_cast<int>(data.size());
  // f and b hold n - 1 error pairs, so n may exceed the workspace size by one. The order must stay
  // below n so that every stage keeps at least one pair.
  if (static_cast<std::size_t>(n) > work.forward.size() + 1 ||
      static_cast<std::size_t>(std::max(m, 0)) > d.size() ||
      static_cast<std::size_t>(std::max(m, 0)) > work.previous.size() || m >= n) {
    throw std::invalid_argument("memcof: series or order beyond the working storage");
  }
  MemcofResult result;
  double sum = 0.0;
  for (float v : data) sum += static_cast<double>(v) * static_cast<double>(v);
  // The mean square starts as the data's mean power, and each order scales it by 1 - d². For
  // example, 4.0 with a first coefficient of 0.5 becomes 3.0.
  result.meanSquare = sum / n;
  if (m < 1) {
    pause(console, "never get here");
    return result;
  }
  std::span<double> f(work.forward);
  std::span<double> b(work.backward);
  std::span<double> wkm(work.previous);
  for (int j = 0; j + 1 < n; ++j) {
    f[j] = static_cast<double>(data[j]);
    b[j] = static_cast<double>(data[j + 1]);
  }
  for (int k = 1; k <= m; ++k) {
    double numerator = 0.0;
    double denominator = 0.0;
    for (int j = 0; j < n - k; ++j) {
      numerator += f[j] * b[j];
      denominator += f[j] * f[j] + b[j] * b[j];
    }
    // Mended: vanished errors (e.g. a constant series) gave 0/0; the coefficient is then 0.
    d[k - 1] = denominator != 0.0 ? 2.0 * numerator / denominator : 0.0;
    result.meanSquare *= 1.0 - d[k - 1] * d[k - 1];
    // Levinson update: the earlier coefficients are corrected from the previous order's set in
    // wkm, which is why wkm is refreshed only after this step.
    for (int i = 1; i < k; ++i) d[i - 1] = wkm[i - 1] - d[k - 1] * wkm[k - i - 1];
    if (k == m) break;
    for (int i = 0; i < k; ++i) wkm[i] = d[i];
    for (int j = 0; j < n - k - 1; ++j) {
      f[j] -= wkm[k - 1] * b[j];
      // b[j] reads f[j+1] before this pass updates it, so it uses the old forward error, as the
      // recursion needs. Both error sequences get one pair shorter per order.
      b[j] = b[j + 1] - wkm[k - 1] * f[j + 1];
    }
  }
  result.fitted = true;
  return result;
}

void extend(std::span<float> out, int n, int m, std::span<const double> d, ExtendDirection direction) {
  const int order = static_cast<int>(d.size());
  // Reads stay in range while the order is at most n + m, because the first prediction after the
  // series reaches back to out[m + n - order].
  assert(order <= n + m && out.size() >= static_cast<std::size_t>(n + 2 * m));
  const bool after = direction != ExtendDirection::kBefore;
  const bool before = direction != ExtendDirection::kAfter;
  // Example with n = 5 and m = 2: the series sits in out[2..6], the values after it go to out[7]
  // and then out[8], and the values before it go to out[1] and then out[0]. Each new value feeds
  // the next prediction.
  for (int j = 1; j <= m; ++j) {
    const int next = m + n + j - 1;  // 0-based position of the j-th value after the series
    double sum = 0.0;
    if (after) {
      for (int k = 1; k <= order; ++k) sum += d[k - 1] * static_cast<double>(out[next - k]);
    }
    // When this end is not asked for, sum stays 0 and the slot is zeroed.
    out[next] = static_cast<float>(sum);
  }
  for (int j = 1; j <= m; ++j) {
    const int prior = m - j;  // 0-based position of the j-th value before the series
    double sum = 0.0;
    if (before) {
      for (int k = 1; k <= order; ++k) sum += d[k - 1] * static_cast<double>(out[prior + k]);
    }
    out[prior] = static_cast<float>(sum);
  }
}

ArPadder::ArPadder(const BuildLimits& limits, Console& console)
    : console_(console), work_(limits.maxYears), coefficients_(static_cast<std::size_t>(limits.maxYears), 0.0) {}

ArpadResult ArPadder::arpad(std::span<const float> x, int order, std::span<float> out) {
  const int n = static_cast<int>(x.size());
  const int room = static_cast<int>(out.size());
  if (n < 1 || order < 0 || room < n) throw std::invalid_argument("arpad: no room for the series");
  ArpadResult result;
  // Example: n = 50 and order 40 give 33 (0.67 × 50 = 33.5, truncated). With out.size() 100, the
  // room cap (100 - 50) / 2 = 25 lowers it to 25, so npad is 100.
  result.order = std::min(order, static_cast<int>(kMaxOrderShare * static_cast<float>(n)));
  // Mended: an order too large for `out` wrote past its end; it is lowered to the room.
  result.order = std::min(result.order, (room - n) / 2);
  result.npad = n + 2 * result.order;

  std::fill(out.begin(), out.end(), 0.0f);
  // The AR model is fitted to deviations from the mean, and the mean is added back over the whole
  // padded span.
  const float mean = mnsd(x).mean;
  std::span<float> series = out.subspan(static_cast<std::size_t>(result.order), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) series[i] = x[i] - mean;

  order_ = static_cast<std::size_t>(result.order);
  std::span<double> d(coefficients_.data(), order_);
  memcof(series, result.order, d, work_, console_);
  extend(out, n, result.order, d, ExtendDirection::kBoth);
  for (int i = 0; i < result.npad; ++i) out[i] = out[i] + mean;
  return result;
}

}  // namespace tolv

/*
 * Keeps every regional curve and its fit in one flat float vector, with age varying fastest, then
 * column, then curve. clear sizes the storage and fills it with kMissingValue, start turns a curve
 * and column into an offset, and add fills the next curve slot.
 */
#include "common/regional_curve_history.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace tolv {

namespace {

// The two columns per curve: 0 is the curve, 1 its fit.
constexpr int kColumns = 2;

}  // namespace

RegionalCurveHistory::RegionalCurveHistory(int ages) { clear(ages); }

void RegionalCurveHistory::clear(int ages) {
  // A negative age count clamps to 0, which leaves every column empty.
  ages_ = std::max(ages, 0);
  values_.assign(static_cast<std::size_t>(ages_) * kColumns * kCapacity, kMissingValue);
  count_ = 0;
  offered_ = 0;
}

std::size_t RegionalCurveHistory::start(int c, int col) const {
  assert(c >= 0 && c < kCapacity);
  // With 50 ages, curve 3's fit column (col 1) starts at (3*2+1)*50 = 350.
  return (static_cast<std::size_t>(c) * kColumns + static_cast<std::size_t>(col)) * static_cast<std::size_t>(ages_);
}

std::span<float> RegionalCurveHistory::column(int c, int col) {
  return {values_.data() + start(c, col), static_cast<std::size_t>(ages_)};
}

std::span<const float> RegionalCurveHistory::curve(int c) const {
  return {values_.data() + start(c, 0), static_cast<std::size_t>(ages_)};
}

std::span<const float> RegionalCurveHistory::fit(int c) const {
  return {values_.data() + start(c, 1), static_cast<std::size_t>(ages_)};
}

void RegionalCurveHistory::add(std::span<const float> curve, std::span<const float> fit, int firstAge,
                               int lastAge) {
  ++offered_;
  // Once 100 curves are held, count_ stays 100 and c stays 99, so each later add overwrites slot
  // 99 while offered_ keeps counting.
  const int c = std::min(count_, kCapacity - 1);
  count_ = std::min(count_ + 1, kCapacity);
  const std::span<float> rc = column(c, 0);
  const std::span<float> rf = column(c, 1);
  // A replaced last curve keeps nothing of the one before it.
  std::fill(rc.begin(), rc.end(), kMissingValue);
  std::fill(rf.begin(), rf.end(), kMissingValue);
  // Copies only ages that both inputs and the storage hold. If from exceeds to, nothing is copied
  // and the slot stays all missing.
  const int from = std::max(firstAge, 1);
  const int to = std::min({lastAge, ages_, static_cast<int>(curve.size()), static_cast<int>(fit.size())});
  for (int a = from; a <= to; ++a) {
    const std::size_t k = static_cast<std::size_t>(a - 1);
    rc[k] = curve[k];
    rf[k] = fit[k];
  }
}

}  // namespace tolv

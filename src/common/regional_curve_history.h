#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/build_limits.h"  // kMissingValue

namespace tolv {

// Every regional curve an engine run makes, with its fit: the initial curve
// first, then each curve of the signal-free iterations (and of their
// fallback refits). The engine fills it; the history screens draw it and
// the regional-curve table is written from it.
//
// Storage: ages x 2 columns x 100 curves, kMissingValue where nothing is
// stored; the ages are those of the data set in hand (the clearing sets
// them), the storage grows to the most ages of the run and is kept. Curves
// are numbered from 0 (the initial one); ages from 1 (element a - 1 of a
// column is age a).
class RegionalCurveHistory {
 public:
  static constexpr int kCapacity = 100;

  RegionalCurveHistory() = default;
  explicit RegionalCurveHistory(int ages);

  int ages() const { return ages_; }      // rows of a column
  int count() const { return count_; }    // curves held, at most kCapacity
  int offered() const { return offered_; }  // curves added since the last clear

  // Room for `ages` ages, every value kMissingValue, no curves.
  void clear(int ages);

  // Adds a curve: ages firstAge .. lastAge (1-based, cut to the storage)
  // of `curve` and `fit` (indexed by age like the columns) become the next
  // curve. Once kCapacity curves are held, a new curve replaces the last
  // one, so the table keeps the first 99 curves and the latest, which the
  // screens and the table show as the final curve.
  void add(std::span<const float> curve, std::span<const float> fit, int firstAge, int lastAge);

  // Column 1 (the regional curve) and column 2 (its fit) of curve c,
  // c in 0 .. kCapacity - 1.
  std::span<const float> curve(int c) const;
  std::span<const float> fit(int c) const;

 private:
  std::size_t start(int c, int col) const;  // first element of a column
  std::span<float> column(int c, int col);

  int ages_ = 0;
  int count_ = 0;
  int offered_ = 0;
  std::vector<float> values_;  // age fastest, then column, then curve
};

}  // namespace tolv

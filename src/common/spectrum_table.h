#pragma once

#include <cassert>
#include <span>
#include <vector>

namespace tolv {

// The power spectra of a data set's two chronologies: per row a frequency
// in cycles per year (rising from row 0) and the power of the first and of
// the second chronology at it. Sized once to the program's row capacity;
// the spectra of each data set fill its leading rows.
class SpectrumTable {
 public:
  SpectrumTable() = default;
  explicit SpectrumTable(int capacity)
      : frequency_(static_cast<std::size_t>(capacity), 0.0f),
        power_{std::vector<float>(static_cast<std::size_t>(capacity), 0.0f),
               std::vector<float>(static_cast<std::size_t>(capacity), 0.0f)} {}

  int capacity() const { return static_cast<int>(frequency_.size()); }

  // Rows filled by the last spectra.
  int rows() const { return rows_; }
  void setRows(int rows) {
    assert(rows >= 0 && rows <= capacity());
    rows_ = rows;
  }

  // The filled rows of a column; `which` 0 is the first chronology, 1 the second.
  std::span<const float> frequency() const { return filled(frequency_); }
  std::span<const float> power(int which) const { return filled(power_[index(which)]); }
  std::span<float> frequency() { return filled(frequency_); }
  std::span<float> power(int which) { return filled(power_[index(which)]); }

 private:
  static std::size_t index(int which) {
    assert(which == 0 || which == 1);
    return static_cast<std::size_t>(which);
  }
  std::span<const float> filled(const std::vector<float>& column) const {
    return std::span<const float>(column).first(static_cast<std::size_t>(rows_));
  }
  std::span<float> filled(std::vector<float>& column) {
    return std::span<float>(column).first(static_cast<std::size_t>(rows_));
  }

  std::vector<float> frequency_;
  std::vector<float> power_[2];
  int rows_ = 0;
};

}  // namespace tolv

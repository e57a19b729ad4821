#pragma once

#include <cassert>
#include <cstddef>
#include <span>
#include <algorithm>
#include <vector>

namespace tolv {

// A year-by-series matrix of 32-bit reals, stored column by column (one
// column per series), sized once and reused for every data set. Rows and
// columns are 0-based here: row r of column c is year first+r of series c.
class YearMatrix {
 public:
  YearMatrix() = default;
  YearMatrix(int rows, int cols, float fill = 0.0f)
      : rows_(rows), cols_(cols),
        data_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill) {}

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  float& operator()(int row, int col) {
    assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
    return data_[index(row, col)];
  }
  float operator()(int row, int col) const {
    assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
    return data_[index(row, col)];
  }

  std::span<float> column(int col) {
    assert(col >= 0 && col < cols_);
    return {data_.data() + index(0, col), static_cast<std::size_t>(rows_)};
  }
  std::span<const float> column(int col) const {
    assert(col >= 0 && col < cols_);
    return {data_.data() + index(0, col), static_cast<std::size_t>(rows_)};
  }

  void fill(float value) { std::fill(data_.begin(), data_.end(), value); }
  std::span<float> all() { return data_; }
  std::span<const float> all() const { return data_; }

 private:
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
           static_cast<std::size_t>(row);
  }

  int rows_ = 0;
  int cols_ = 0;
  std::vector<float> data_;
};

}  // namespace tolv

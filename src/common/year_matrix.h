#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

namespace tolv {

// A year-by-series matrix of 32-bit reals, stored column by column (one
// column per series). Rows and columns are 0-based here: row r of column c
// is year first+r of series c.
//
// Its shape follows the data set in hand; its storage grows to the largest
// shape it has held and is reused after that. Only the elements of the
// shape are ever written, so storage that the data set in hand does not
// use costs no memory pages.
class YearMatrix {
 public:
  YearMatrix() = default;
  YearMatrix(int rows, int cols, float fill = 0.0f) { reshape(rows, cols, fill); }
  YearMatrix(const YearMatrix& other) { *this = other; }
  YearMatrix& operator=(const YearMatrix& other) {
    if (this == &other) return *this;
    reshape(other.rows_, other.cols_, 0.0f);
    for (int c = 0; c < cols_; ++c) std::ranges::copy(other.column(c), column(c).begin());
    return *this;
  }
  YearMatrix(YearMatrix&& other) noexcept { *this = std::move(other); }
  YearMatrix& operator=(YearMatrix&& other) noexcept {
    rows_ = std::exchange(other.rows_, 0);
    cols_ = std::exchange(other.cols_, 0);
    stride_ = std::exchange(other.stride_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::move(other.data_);
    return *this;
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // The shape rows x cols with every element `fill`; the previous values
  // are gone.
  void reshape(int rows, int cols, float fill) {
    assert(rows >= 0 && cols >= 0);
    if (size(rows, cols) > capacity_) {
      data_.reset();
      allocate(size(rows, cols));
    }
    rows_ = rows;
    cols_ = cols;
    stride_ = static_cast<std::size_t>(rows);
    std::fill_n(data_.get(), size(rows, cols), fill);
  }

  // Room for rows x cols without moving the values again; the shape stays.
  // A matrix filled series by series (a loader) reserves ahead, so that
  // it is copied only a few times in all.
  void reserve(int rows, int cols) {
    assert(rows >= 0 && cols >= 0);
    const std::size_t stride = std::max(stride_, static_cast<std::size_t>(rows));
    const std::size_t needed = stride * static_cast<std::size_t>(std::max(cols, cols_));
    if (stride == stride_ && needed <= capacity_) return;
    std::unique_ptr<float[]> from = std::move(data_);
    const std::size_t fromStride = stride_;
    if (needed > capacity_) {
      allocate(needed);
    } else {
      data_ = std::move(from);
    }
    stride_ = stride;
    // Columns move up, the last one first, so that a move within the same
    // storage reads every value before it is overwritten.
    const float* const source = from ? from.get() : data_.get();
    for (int c = cols_ - 1; c >= 0; --c) {
      const float* const column = source + static_cast<std::size_t>(c) * fromStride;
      if (column != start(c)) std::copy_backward(column, column + rows_, start(c) + rows_);
    }
  }

  // The shape rows x cols keeping the values both shapes hold; new
  // elements are `fill`.
  void resize(int rows, int cols, float fill) {
    reserve(rows, cols);
    const int keptRows = std::min(rows, rows_);
    const int keptCols = std::min(cols, cols_);
    for (int c = 0; c < cols; ++c) {
      std::fill(start(c) + (c < keptCols ? keptRows : 0), start(c) + rows, fill);
    }
    rows_ = rows;
    cols_ = cols;
  }

  float& operator()(int row, int col) {
    assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
    return start(col)[row];
  }
  float operator()(int row, int col) const {
    assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
    return start(col)[row];
  }

  std::span<float> column(int col) {
    assert(col >= 0 && col < cols_);
    return {start(col), static_cast<std::size_t>(rows_)};
  }
  std::span<const float> column(int col) const {
    assert(col >= 0 && col < cols_);
    return {start(col), static_cast<std::size_t>(rows_)};
  }

 private:
  static std::size_t size(int rows, int cols) {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  }
  float* start(int col) const { return data_.get() + static_cast<std::size_t>(col) * stride_; }

  // Storage of `elements` values, not value-initialized: pages of it that
  // are never written are never touched.
  void allocate(std::size_t elements) {
    data_ = std::make_unique_for_overwrite<float[]>(elements);
    capacity_ = elements;
  }

  int rows_ = 0;
  int cols_ = 0;
  std::size_t stride_ = 0;    // elements from one column's start to the next, >= rows_
  std::size_t capacity_ = 0;  // elements of storage
  std::unique_ptr<float[]> data_;
};

}  // namespace tolv

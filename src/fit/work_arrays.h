// Owned 1-based work arrays of the optimisers: a vector and a row-pointer matrix whose row
// pointers never point before their storage.
#pragma once
#include <cstddef>
#include <vector>

template <class T>
class WorkVector {
 public:
  explicit WorkVector(int n) : data_(static_cast<size_t>(n > 0 ? n : 0) + 1) {}
  T* get() { return data_.data(); }
  T& operator[](int i) { return data_[static_cast<size_t>(i)]; }

 private:
  std::vector<T> data_;
};

template <class T>
class WorkMatrix {
 public:
  WorkMatrix(int rows, int cols)
      : data_(static_cast<size_t>(rows) * static_cast<size_t>(cols) + 1),
        rows_(static_cast<size_t>(rows) + 1, nullptr) {
    for (int i = 1; i <= rows; ++i) rows_[static_cast<size_t>(i)] = data_.data() + static_cast<size_t>(i - 1) * cols;
  }
  T** get() { return rows_.data(); }
  T* operator[](int i) { return rows_[static_cast<size_t>(i)]; }

 private:
  std::vector<T> data_;
  std::vector<T*> rows_;
};

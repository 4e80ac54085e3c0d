// LammBlock: one zero-filled allocation that holds several 1-based double work vectors back to
// back, so that the vectors of a Lamm solver are contiguous and come from a single allocation.
#pragma once
#include <cstddef>
#include <memory>

#include "numeric/debug_check.h"

class LammBlock {
 public:
  LammBlock() = default;
  LammBlock(const LammBlock&) = delete;
  LammBlock& operator=(const LammBlock&) = delete;
  // Releases the block (its storage kept as by Release).
  ~LammBlock();
  // Replaces the block by nVectors slices of n + 1 doubles (slot 0 of each slice is unused), all
  // zero. False, with the block empty, when the storage cannot be had or the sizes are not
  // positive.
  bool Allocate(int nVectors, int n);
  // Empties the block; its storage is kept on this thread for a later block that fits in it.
  void Release();
  bool Allocated() const { return data_ != nullptr; }
  // The 1-based vector k (k = 0 .. nVectors - 1): element i of the vector is [i], i = 1 .. n.
  double* Vector(int k) const {
    if (!data_) return nullptr;
    VELCARO_CHECK(k >= 0 && (std::size_t(k) + 1) * stride_ <= size_);
    return data_.get() + std::size_t(k) * stride_;
  }
  // Bytes of the block; 0 when empty.
  std::size_t Bytes() const { return data_ ? size_ * sizeof(double) : 0; }

 private:
  std::unique_ptr<double[]> data_;
  std::size_t stride_ = 0;  // n + 1
  std::size_t size_ = 0;    // doubles in the vectors
  std::size_t capacity_ = 0;  // doubles allocated (at least size_)
};

#include "lamm/work_block.h"

#include <new>

bool LammBlock::Allocate(int nVectors, int n) {
  Release();
  if (nVectors <= 0 || n <= 0) return false;
  std::size_t stride = std::size_t(n) + 1;
  std::size_t size = stride * std::size_t(nVectors);
  data_.reset(new (std::nothrow) double[size]());
  if (!data_) return false;
  stride_ = stride;
  size_ = size;
  return true;
}

void LammBlock::Release() {
  data_.reset();
  stride_ = 0;
  size_ = 0;
}

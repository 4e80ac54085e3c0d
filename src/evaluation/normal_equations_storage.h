// Storage shared by the normal equations of the continuous and of the hybrid distributions:
// blocks that are had whole or not at all, carved into consecutive pieces, and the species
// signals with their 1-based row tables. Internal to src/evaluation/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace ne_storage {

// A new block whose vectors size(block) sizes; null when the memory cannot be had.
template <class Block, class Size>
Block* NewBlock(Size size) {
  auto* block = new (std::nothrow) Block;
  if (!block) return nullptr;
  try {
    size(*block);
  } catch (const std::bad_alloc&) {
    delete block;
    return nullptr;
  }
  return block;
}

// Hands out consecutive pieces of a block.
template <class T>
struct Carver {
  T* p;
  T* take(size_t n) {
    T* s = p;
    p += n;
    return s;
  }
};

// Species signals L_m(f, i): species m, scan f is a run of N + 1 zero floats (element 0 unused);
// species()[m][f] is that run. The floats come zero from calloc (fresh pages are not written
// twice).
struct SpeciesSignals {
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float[], Free> data;
  size_t count = 0;              // floats in data
  std::vector<float*> rows;      // [m * (S + 1) + f]
  std::vector<float**> species;  // [m]

  // Sizes and carves the block for M species, S scans and N grid points; throws std::bad_alloc.
  void Size(size_t M, size_t S, size_t N) {
    const size_t N1 = N + 1;
    count = M * S * N1;
    data.reset(static_cast<float*>(std::calloc(std::max<size_t>(count, 1), sizeof(float))));
    if (!data) throw std::bad_alloc();
    rows.assign((M + 1) * (S + 1), nullptr);
    species.assign(M + 1, nullptr);
    for (size_t m = 1; m <= M; ++m) {
      float** table = &rows[m * (S + 1)];
      for (size_t f = 1; f <= S; ++f) table[f] = &data[((m - 1) * S + (f - 1)) * N1];
      species[m] = table;
    }
  }
};

// A count of the record as a size (0 when not positive).
inline size_t Count(int n) { return static_cast<size_t>(n > 0 ? n : 0); }

}  // namespace ne_storage

#include "lamm/work_block.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

// Under AddressSanitizer a kept block is poisoned until it is taken again, so that a stale
// vector pointer is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VELCARO_LAMM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELCARO_LAMM_ASAN 1
#endif
#endif
#ifdef VELCARO_LAMM_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {
#ifdef VELCARO_LAMM_ASAN
void Poison(double* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n * sizeof(double)); }
void Unpoison(double* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n * sizeof(double)); }
#else
void Poison(double*, std::size_t) {}
void Unpoison(double*, std::size_t) {}
#endif

// Blocks released on this thread, kept for a later allocation that fits in them: the next
// solver of a list (or of an evaluation) on this thread takes one over, zeroed as far as it
// needs, instead of asking the allocator for fresh memory while the other workers do the same
// (the grid, and so the size, differs from species to species; a freed block returns its pages
// to the system, and taking them again faults them in and flushes every worker's TLB).
thread_local bool tReleasedGone = false;  // the thread's list is destroyed (thread exit)
struct ReleasedBlocks {
  std::vector<std::pair<std::size_t, std::unique_ptr<double[]>>> blocks;  // capacity, block
  std::size_t doubles = 0;                                                 // held in all
  ~ReleasedBlocks() {
    for (auto& b : blocks) Unpoison(b.second.get(), b.first);
    tReleasedGone = true;
  }
};
constexpr std::size_t kMaxKeptDoubles = std::size_t(1) << 20;  // 8 MB a thread
constexpr std::size_t kMaxKeptBlocks = 8;
thread_local ReleasedBlocks tReleased;

// Capacities come in steps of an eighth between powers of two, so that a block serves the
// grids of neighbouring species.
std::size_t CapacityFor(std::size_t size) {
  std::size_t step = 1;
  while (step * 16 <= size) step *= 2;
  return (size + step - 1) / step * step;
}

// The smallest kept block of at least `size` doubles, its capacity in `capacity`.
std::unique_ptr<double[]> TakeReleased(std::size_t size, std::size_t& capacity) {
  if (tReleasedGone) return nullptr;
  auto& kept = tReleased.blocks;
  auto best = kept.end();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first >= size && (best == kept.end() || it->first < best->first)) best = it;
  if (best == kept.end()) return nullptr;
  std::unique_ptr<double[]> data = std::move(best->second);
  capacity = best->first;
  kept.erase(best);
  tReleased.doubles -= capacity;
  return data;
}
}  // namespace

bool LammBlock::Allocate(int nVectors, int n) {
  Release();
  if (nVectors <= 0 || n <= 0) return false;
  std::size_t stride = std::size_t(n) + 1;
  std::size_t size = stride * std::size_t(nVectors);
  std::size_t capacity = 0;
  data_ = TakeReleased(size, capacity);
  if (!data_) {
    capacity = CapacityFor(size);
    data_.reset(new (std::nothrow) double[capacity]);
  }
  if (!data_) return false;
  // In use: the vectors zeroed, the rest of the block out of bounds.
  Unpoison(data_.get(), size);
  std::fill(data_.get(), data_.get() + size, 0.0);
  Poison(data_.get() + size, capacity - size);
  stride_ = stride;
  size_ = size;
  capacity_ = capacity;
  return true;
}

LammBlock::~LammBlock() { Release(); }

void LammBlock::Release() {
  if (data_ && capacity_ <= kMaxKeptDoubles && !tReleasedGone) {
    auto& kept = tReleased;
    // The oldest go first when the new one would not fit.
    while (!kept.blocks.empty() && (kept.blocks.size() >= kMaxKeptBlocks ||
                                    kept.doubles + capacity_ > kMaxKeptDoubles)) {
      kept.doubles -= kept.blocks.front().first;
      Unpoison(kept.blocks.front().second.get(), kept.blocks.front().first);
      kept.blocks.erase(kept.blocks.begin());
    }
    Poison(data_.get(), capacity_);
    kept.blocks.emplace_back(capacity_, std::move(data_));
    kept.doubles += capacity_;
  } else if (data_) {
    Unpoison(data_.get(), capacity_);
  }
  data_.reset();
  stride_ = 0;
  size_ = 0;
  capacity_ = 0;
}

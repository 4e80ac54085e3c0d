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

// Blocks released on this thread, kept for the next allocation of the same size: the next
// solver of a list (or of an evaluation) on this thread takes them over, zeroed, instead of
// asking the allocator for fresh zeroed memory while the other workers do the same.
struct ReleasedBlocks {
  std::vector<std::pair<std::size_t, std::unique_ptr<double[]>>> blocks;  // doubles, block
  std::size_t doubles = 0;                                                 // held in all
  ~ReleasedBlocks() {
    for (auto& b : blocks) Unpoison(b.second.get(), b.first);
  }
};
constexpr std::size_t kMaxKeptDoubles = std::size_t(1) << 20;  // 8 MB a thread
constexpr std::size_t kMaxKeptBlocks = 8;
thread_local ReleasedBlocks tReleased;

std::unique_ptr<double[]> TakeReleased(std::size_t size) {
  auto& kept = tReleased.blocks;
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->first != size) continue;
    std::unique_ptr<double[]> data = std::move(it->second);
    kept.erase(it);
    tReleased.doubles -= size;
    Unpoison(data.get(), size);
    std::fill(data.get(), data.get() + size, 0.0);
    return data;
  }
  return nullptr;
}
}  // namespace

bool LammBlock::Allocate(int nVectors, int n) {
  Release();
  if (nVectors <= 0 || n <= 0) return false;
  std::size_t stride = std::size_t(n) + 1;
  std::size_t size = stride * std::size_t(nVectors);
  data_ = TakeReleased(size);
  if (!data_) data_.reset(new (std::nothrow) double[size]());
  if (!data_) return false;
  stride_ = stride;
  size_ = size;
  return true;
}

void LammBlock::Release() {
  if (data_ && size_ <= kMaxKeptDoubles) {
    auto& kept = tReleased;
    // The oldest go first when the new one would not fit.
    while (!kept.blocks.empty() && (kept.blocks.size() >= kMaxKeptBlocks ||
                                    kept.doubles + size_ > kMaxKeptDoubles)) {
      kept.doubles -= kept.blocks.front().first;
      Unpoison(kept.blocks.front().second.get(), kept.blocks.front().first);
      kept.blocks.erase(kept.blocks.begin());
    }
    Poison(data_.get(), size_);
    kept.blocks.emplace_back(size_, std::move(data_));
    kept.doubles += size_;
  }
  data_.reset();
  stride_ = 0;
  size_ = 0;
}

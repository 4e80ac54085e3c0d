/*
 * Rounds block addresses and sizes to 2 MB so that the kernel can back large arrays with huge
 * pages.
 */
#include "numeric/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

void AdviseHugePages(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
  // The start rounds up and the end rounds down: 5 MB starting 1 MB past a boundary advises only 2
  // MB to 6 MB.
  const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
  // Only a hint: where the system refuses, the block stays on small pages.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void* AllocateHugeBlock(std::size_t bytes) {
  // aligned_alloc needs a multiple of the alignment, so 5 MB becomes 6 MB.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, size);
  if (p) AdviseHugePages(p, size);
  return p;
}

void FreeHugeBlock(void* p) { std::free(p); }

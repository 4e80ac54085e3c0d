// Large arrays on 2 MB pages where the system offers them: the matrix loops that step from row to
// row (16 KB apart on 2000 columns) then miss the address cache far less often.
#pragma once

#include <cstddef>
#include <new>

// Blocks from this size on (a 725 x 725 double matrix) go onto 2 MB pages.
constexpr std::size_t kHugeBlockFrom = std::size_t(4) << 20;

// Asks for 2 MB pages for the whole 2 MB pages inside [p, p + bytes); nothing for small blocks.
void AdviseHugePages(void* p, std::size_t bytes);

// A block of at least `bytes` aligned to 2 MB and advised as above (freed with FreeHugeBlock);
// nullptr when there is no memory.
void* AllocateHugeBlock(std::size_t bytes);
void FreeHugeBlock(void* p);

// For std::vector: blocks from kHugeBlockFrom on are huge blocks, smaller ones come from new.
template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHugeBlockFrom) return static_cast<T*>(::operator new(bytes));
    void* p = AllocateHugeBlock(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kHugeBlockFrom)
      ::operator delete(p);
    else
      FreeHugeBlock(p);
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};

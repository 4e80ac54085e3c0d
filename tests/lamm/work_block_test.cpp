// The Lamm solver's work blocks: storage released on a thread serves a later block that fits in
// it, and every block starts zero whatever its storage held before.
#include <gtest/gtest.h>

#include <thread>

#include "lamm/work_block.h"

namespace {

void Scribble(const LammBlock& b, int vectors, int n) {
  for (int k = 0; k < vectors; ++k)
    for (int i = 1; i <= n; ++i) b.Vector(k)[i] = -1.5 * (i + k);
}

bool AllZero(const LammBlock& b, int vectors, int n) {
  for (int k = 0; k < vectors; ++k)
    for (int i = 0; i <= n; ++i)
      if (b.Vector(k)[i] != 0) return false;
  return true;
}

TEST(LammBlock, ReusedStorageStartsZero) {
  // On a thread of its own, so that no earlier block of this process is kept there.
  std::thread([] {
    LammBlock big;
    ASSERT_TRUE(big.Allocate(16, 1200));
    Scribble(big, 16, 1200);
    const double* storage = big.Vector(0);
    big.Release();
    EXPECT_FALSE(big.Allocated());
    // Smaller grids of the next species (sizes in every order) take the kept storage, zeroed.
    for (int n : {1100, 700, 1150}) {
      SCOPED_TRACE(n);
      LammBlock next;
      ASSERT_TRUE(next.Allocate(16, n));
      EXPECT_EQ(next.Vector(0), storage);
      EXPECT_TRUE(AllZero(next, 16, n));
      EXPECT_EQ(next.Bytes(), sizeof(double) * 16 * size_t(n + 1));
      Scribble(next, 16, n);
    }  // released by its destructor
    // A block that does not fit is new, and zero as well.
    LammBlock larger;
    ASSERT_TRUE(larger.Allocate(16, 4000));
    EXPECT_TRUE(AllZero(larger, 16, 4000));
  }).join();
}

TEST(LammBlock, RefusesSizesThatAreNotPositive) {
  LammBlock b;
  EXPECT_FALSE(b.Allocate(0, 10));
  EXPECT_FALSE(b.Allocate(3, 0));
  EXPECT_FALSE(b.Allocated());
  EXPECT_EQ(b.Vector(0), nullptr);
}

}  // namespace

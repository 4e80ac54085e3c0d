// Rows 1..n of a large matrix shared out in blocks to the workers of the normal equations: for
// loops whose rows are independent of each other (each row's own terms keep their order), so
// the bits are the same on any number of threads.
#pragma once

#include <algorithm>
#include <atomic>

#include "evaluation/worker_threads.h"

namespace distribution_rows {

// Smaller matrices stay on the calling thread: the hand-off would cost more than it saves.
constexpr int kBlockedRowsFrom = 512;
constexpr int kRowBlock = 64;

// fn(i0, i1) for the blocks i0..i1-1 of rows 1..n, on up to `threads` workers.
template <class Fn>
void ForRowBlocks(int n, int threads, Fn fn) {
  if (threads <= 1 || n < kBlockedRowsFrom) {
    fn(1, n + 1);
    return;
  }
  const int blocks = (n + kRowBlock - 1) / kRowBlock;
  std::atomic<int> next{0};
  workers::RunWorkers(std::min(threads, blocks), [&](int) {
    for (int b = next.fetch_add(1); b < blocks; b = next.fetch_add(1))
      fn(1 + b * kRowBlock, std::min(n + 1, 1 + (b + 1) * kRowBlock));
  });
}

}  // namespace distribution_rows

/*
 * Cuts a range of grid points into contiguous pieces and evaluates them on worker threads, each
 * with its own copy of the default mass-action context. RunInBlocks plans the pieces and hands
 * them to RunOnWorkers, which also lets the window thread do a side task. Afterwards the
 * root-finder results are merged into the default context.
 */
#include "explorer/plane_blocks.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "evaluation/worker_threads.h"
#include "massaction/context.h"
#include "massaction/state.h"
#include "shell/state.h"

namespace plane_blocks {

int BlockCount(int npoints) {
  if (!bWITHMULTITHREAD || npoints < 2) return 1;
  return std::min(workers::WorkerCount(iNUMBEROFTHREADS), npoints);
}

void RunOnWorkers(int n, const std::function<void(int t)>& body,
                  const std::function<void()>& alongside) {
  std::atomic<int> ended{0};  // workers done
  bool alongsideDone = false;
  // The flag limits the side task to one run, however often the wrapper is called.
  const std::function<void()> once = [&] {
    if (alongsideDone) return;
    alongsideDone = true;
    alongside();
  };
  workers::RunWorkers(
      n,
      [&](int t) {
        body(t);
        ended.fetch_add(1, std::memory_order_relaxed);
      },
      alongside ? once : std::function<void()>{},
      [&] { return ended.load(std::memory_order_relaxed) > 0; });
}

void RunInBlocks(
    int npoints, int blocks,
    const std::function<void(int block, int first, int last, MassActionContext& ctx)>& body,
    const std::function<void()>& alongside, int pieces) {
  if (npoints < 1) {
    if (alongside) alongside();
    return;
  }
  MassActionContext& own = DefaultMassActionContext();
  blocks = std::clamp(blocks, 1, npoints);
  if (blocks == 1) {
    if (alongside) alongside();
    body(1, 1, npoints, own);
    return;
  }
  // Piece k (1-based) holds points (k − 1)·n/count + 1 .. k·n/count.
  const int count = std::clamp(pieces, 1, std::max(1, npoints / blocks)) * blocks;
  // Ten points in four pieces end at 2, 5, 7 and 10. The 64-bit product keeps large grids from
  // overflowing int.
  auto last = [&](int k) { return int(static_cast<long long>(k) * npoints / count); };
  std::vector<MassActionContext> contexts(size_t(blocks), own);
  const long before = own.rootFailures;  // the workers' contexts start from it
  std::atomic<int> next{1};
  int lastPieceBy = blocks;  // the worker that took the last piece
  RunOnWorkers(
      blocks,
      [&](int b) {
        MassActionContext& ctx = contexts[size_t(b) - 1];
        if (count == blocks) {
          body(b, last(b - 1) + 1, last(b), ctx);
          return;
        }
        // The atomic increment alone gives each piece to one worker.
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k <= count;
             k = next.fetch_add(1, std::memory_order_relaxed)) {
          body(b, last(k - 1) + 1, last(k), ctx);
          // Only one worker gets piece count, so this write has no rival.
          if (k == count) lastPieceBy = b;
        }
      },
      alongside);
  // Each copy started at before, so only new failures are added: 5 grown to 7 adds 2.
  for (const MassActionContext& c : contexts) own.rootFailures += c.rootFailures - before;
  own.lastRootStatus = contexts[size_t(lastPieceBy) - 1].lastRootStatus;
}

}  // namespace plane_blocks

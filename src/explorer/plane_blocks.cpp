#include "explorer/plane_blocks.h"

#include <algorithm>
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

void RunInBlocks(
    int npoints, int blocks,
    const std::function<void(int block, int first, int last, MassActionContext& ctx)>& body,
    const std::function<void()>& alongside) {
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
  // Block b holds points (b − 1)·n/blocks + 1 .. b·n/blocks.
  auto last = [&](int b) { return int(static_cast<long long>(b) * npoints / blocks); };
  std::vector<MassActionContext> contexts(size_t(blocks), own);
  const long before = own.rootFailures;  // the workers' contexts start from it
  bool alongsideDone = false;
  const std::function<void()> first = [&] {
    if (alongsideDone) return;
    alongsideDone = true;
    alongside();
  };
  workers::RunWorkers(
      blocks, [&](int b) { body(b, last(b - 1) + 1, last(b), contexts[size_t(b) - 1]); },
      alongside ? first : std::function<void()>{});
  for (const MassActionContext& c : contexts) own.rootFailures += c.rootFailures - before;
  own.lastRootStatus = contexts.back().lastRootStatus;
}

}  // namespace plane_blocks

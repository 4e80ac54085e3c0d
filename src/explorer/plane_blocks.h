// The concentration plane's grid in contiguous blocks of points, evaluated by worker threads
// that each own a mass-action context (a copy of the window thread's, with the caller's
// switches as they stand). With the thread preference off there is one block, run on the
// window thread on its own context, exactly as a serial loop.
#pragma once
#include <functional>

struct MassActionContext;

namespace plane_blocks {

// Blocks for npoints grid points: the preferred number of threads when threads are switched on
// (never more than the points), else 1.
int BlockCount(int npoints);

// Runs body(t) for t = 1..n on n worker threads, alongside (when given) once on the window
// thread meanwhile; once a worker has ended the window thread waits for the others spinning (on
// a free core), so that it goes on without a wake-up delay when the last one ends.
void RunOnWorkers(int n, const std::function<void(int t)>& body,
                  const std::function<void()>& alongside = {});

// Runs body(block, first, last, ctx) over the blocks 1..blocks of points 1..npoints, one worker
// per block; the root-finder reports of the workers' contexts are added to the window thread's
// afterwards. alongside (when given) runs on the window thread, on its own context, while the
// workers run (before the block with one block).
// With pieces above 1 the points are cut into blocks × pieces contiguous pieces that the workers
// take in order as each gets free (a worker the machine slows down takes fewer): block is then
// the worker's number, body runs once for each piece it takes, and ctx is the worker's.
void RunInBlocks(
    int npoints, int blocks,
    const std::function<void(int block, int first, int last, MassActionContext& ctx)>& body,
    const std::function<void()>& alongside = {}, int pieces = 1);

}  // namespace plane_blocks

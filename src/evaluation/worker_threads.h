// Round-robin worker threads: worker t of n takes the items i with i mod n = t − 1. Each worker
// owns its solver objects and result slots; BKBINTERRUPT stops them between items. The window
// thread starts the workers in order, watches the keyboard (a key press sets BKBINTERRUPT) and
// serves the window requests that workers queue (message boxes, texts) until all have ended.
#pragma once
#include <functional>

namespace workers {

// The number of workers for a requested count: fewer than 1 counts as 1.
inline int WorkerCount(int requested) { return requested < 1 ? 1 : requested; }

// Whether item i belongs to worker t of n.
inline bool OwnsItem(int i, int t, int n) { return i % n == t - 1; }

// Runs body(t) for t = 1 .. n on n worker threads and returns when all have ended.
void RunWorkers(int n, const std::function<void(int t)>& body);

}  // namespace workers

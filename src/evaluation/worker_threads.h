// Round-robin worker threads: worker t of n takes the items i with i mod n = t − 1. Each worker
// owns its solver objects and result slots; BKBINTERRUPT stops them between items. The window
// thread starts the workers in order, watches the keyboard (a key press sets BKBINTERRUPT),
// serves the window requests that workers queue (message boxes, texts) and does its own share
// of the work between those looks, until all workers have ended.
//
// The threads are kept between runs (started on first use, more when a run needs more), so a
// run costs no thread creation; each run still hands worker t its own body. After its body a
// thread stays awake for a short while, so that the next run of a fit starts it without a
// wake-up; it yields its core meanwhile and goes to sleep at once when others want the core.
// Where the system can make no more threads, or a memory limit of the process leaves no room for
// another thread's stack (numeric/memory_budget.h), the window thread runs the bodies of the
// workers that have none itself, after handing out the others (so no uncaught std::system_error
// ends the program); after such a run the kept threads end, so that their stacks are given back to
// the allocations that follow. A body that ends with an exception (an allocation refused) does not
// end the program: the run waits for the other workers and then rethrows the first such exception
// on the window thread, for the command that asked to report.
#pragma once
#include <functional>

namespace workers {

// The number of workers for a requested count: fewer than 1 counts as 1.
inline int WorkerCount(int requested) { return requested < 1 ? 1 : requested; }

// Whether item i belongs to worker t of n.
inline bool OwnsItem(int i, int t, int n) { return i % n == t - 1; }

// Runs body(t) for t = 1 .. n on n worker threads and returns when all have ended. The window
// thread calls whileWaiting (when given) at every look, and once more after the end. While
// nearEnd (when given) is true, the window thread waits between two looks by spinning instead
// of sleeping, so that it goes on without a wake-up delay as soon as the last worker ends: for the
// short last stretch of a run, when the workers left do not need every core (it yields the core
// to any thread that waits for it, and sleeps for the rest of the run once it gets less than its
// share of the time). Without nearEnd only the last worker's end wakes the window thread.
void RunWorkers(int n, const std::function<void(int t)>& body,
                const std::function<void()>& whileWaiting = {},
                const std::function<bool()>& nearEnd = {});

// Called by a worker when something the window thread waits for is ready: it looks at once
// instead of at its next regular look.
void WakeWindowThread();

// Window requests in a fixed order. While a worker of a run has a key above 0, each of its
// window requests (message boxes, sounds) waits until the window thread serves that key with
// ServeKeyedRequests; with key 0 they are served at the next look as usual.
void SetRequestKey(long key);
// On the window thread, inside whileWaiting: runs the requests waiting under key, in the order
// they were made, and returns when none is waiting (later ones wait for the next call).
void ServeKeyedRequests(long key);

}  // namespace workers

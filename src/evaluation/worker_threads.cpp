#include "evaluation/worker_threads.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "lamm/lamm_lists.h"
#include "numeric/keypoll.h"
#include "numeric/memory_budget.h"
#include "numeric/state.h"
#include "platform/backend.h"
#include "platform/request_router.h"

namespace workers {
namespace {

// How long the window thread waits between two looks at the keyboard, the workers' window
// requests and its own share of the work.
constexpr std::chrono::milliseconds kPollInterval(2);

// A window request of a worker, waiting until the window thread serves its key.
struct KeyedRequest {
  long key = 0;
  const std::function<void()>* fn = nullptr;
  bool done = false;
};

// What a run's window thread waits on: the workers still running, a wake-up and the keyed
// requests. Shared with the workers, so that the last one may still touch it while the window
// thread has already returned.
struct Run {
  std::mutex m;
  std::condition_variable cv;      // the window thread's wait
  std::condition_variable served;  // workers waiting for their keyed requests
  // Changed under m; atomic so that a spinning window thread may read them without it.
  std::atomic<int> running{0};
  std::atomic<bool> woken{false};
  std::deque<KeyedRequest*> requests;
  std::exception_ptr failure;  // the first exception a body ended with; under m
};

// Whether the workers still running leave a core free for a spinning window thread.
bool CoreToSpare(int running) {
  static const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return running < cores;
}

// The run a worker thread belongs to, and its request key.
thread_local Run* tRun = nullptr;
thread_local long tRequestKey = 0;
// The run the window thread waits for.
thread_local Run* tWindowRun = nullptr;

// A key taken here also ends the Lamm solutions the workers are in (they look at the list's
// key stop, not at the keyboard); every run that hands them out clears it at its start.
void PollKeyboard() {
  if (BKBINTERRUPT.load() || !WinKbHit()) return;
  BKBINTERRUPT.store(true);
  SetLammListKeyStop();
}

void RouteKeyedRequest(const std::function<void()>& fn) {
  Run* run = tRun;
  KeyedRequest r;
  r.key = tRequestKey;
  r.fn = &fn;
  std::unique_lock<std::mutex> lock(run->m);
  run->requests.push_back(&r);
  run->woken = true;
  run->cv.notify_all();
  run->served.wait(lock, [&r] { return r.done; });
}

// ---- The kept threads ----

// How long a kept thread stays awake after its job, looking for the next one. Runs follow each
// other closely in a fit (one per evaluation): a thread that is still awake starts its next job
// at once and where it ran before, whereas a sleeping one needs a wake-up, which can take
// longer than a solution when its core has gone idle, and may be placed on a core another
// worker already has.
constexpr std::chrono::milliseconds kKeepAwake(2);
// Staying awake is only for a core nobody else wants: once the thread has had less than this
// share of the time since its job ended (after a short start), other threads wait for its core,
// and it goes to sleep. On a busy machine an awake thread would take the time of the
// program's own workers.
constexpr std::chrono::microseconds kAwakeStart(100);
constexpr double kAwakeShare = 0.75;

std::chrono::nanoseconds ThreadCpuTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// One kept thread: it waits for a job, runs it and waits again. On a cache line of its own, as
// it polls its flag while the window thread hands jobs to the others.
struct alignas(64) PoolThread {
  std::mutex m;
  std::condition_variable cv;
  std::function<void()> job;
  std::atomic<bool> ready{false};  // a job waits; set with it, under m
  bool retire = false;             // set (under m, with ready) to end the thread
  std::thread thread;              // joined when the thread is retired
};

// Waits, yielding, until a job is handed, the time to stay awake is over or the core is wanted.
void StayAwake(const PoolThread& t) {
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds cpuStart = ThreadCpuTime();
  while (!t.ready.load(std::memory_order_acquire)) {
    std::this_thread::yield();
    const auto awake = std::chrono::steady_clock::now() - start;
    if (awake >= kKeepAwake) return;
    if (awake >= kAwakeStart && double((ThreadCpuTime() - cpuStart).count()) <
                                    kAwakeShare * double(awake.count()))
      return;
  }
}

void PoolLoop(PoolThread* t) {
  for (;;) {
    StayAwake(*t);
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(t->m);
      t->cv.wait(lock, [t] { return t->ready.load(std::memory_order_relaxed); });
      if (t->retire) return;
      job = std::move(t->job);
      t->job = nullptr;
      t->ready.store(false, std::memory_order_relaxed);
    }
    job();
  }
}

struct Pool {
  pid_t pid = getpid();
  std::atomic<bool> busy{false};  // a run has the threads
  std::vector<PoolThread*> threads;
};

// Ends the idle kept threads and gives their stacks back: after a run that could not have all
// the threads it asked for, the memory they hold is what the next allocation lacks.
void RetireThreads(Pool& pool) {
  for (PoolThread* t : pool.threads) {
    {
      std::lock_guard<std::mutex> lock(t->m);
      t->retire = true;
      t->ready.store(true, std::memory_order_release);
    }
    t->cv.notify_one();
  }
  for (PoolThread* t : pool.threads) {
    t->thread.join();
    delete t;
  }
  pool.threads.clear();
}

// The threads live as long as the program; they wait idle between runs.
Pool& ThePool() {
  static Pool* pool = new Pool;
  // A forked child (a death test) has none of its parent's threads: it keeps its own.
  if (pool->pid != getpid()) pool = new Pool;
  return *pool;
}

void Hand(PoolThread* t, std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(t->m);
    t->job = std::move(job);
    t->ready.store(true, std::memory_order_release);
  }
  t->cv.notify_one();
}

// The window thread's wait between two looks, spinning: until the run has ended, a wake-up
// came or the look is due; yielding, so that a thread waiting for this core (a worker, on a
// loaded machine) runs. False when the core is wanted (the window thread has had less than its
// share of the time): it then waits sleeping for the rest of the run.
bool SpinWhileRunning(const Run& run) {
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds cpuStart = ThreadCpuTime();
  while (run.running.load() != 0 && !run.woken.load()) {
    std::this_thread::yield();
    const auto spun = std::chrono::steady_clock::now() - start;
    if (spun >= kPollInterval) return true;
    if (spun >= kAwakeStart &&
        double((ThreadCpuTime() - cpuStart).count()) < kAwakeShare * double(spun.count()))
      return false;
  }
  return true;
}

// Starts fn on a new thread in *out; false, with nothing started, when the system can make no
// more threads, or when the stack of one more would leave too little of a memory limit.
template <class F>
bool TryStartThread(std::thread* out, F fn) {
  if (!RoomForAnotherThread()) return false;
  try {
    *out = std::thread(std::move(fn));
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The first failure of a worker's body (an allocation refused), taken to the window thread.
void KeepFailure(Run& run) {
  std::lock_guard<std::mutex> lock(run.m);
  if (!run.failure) run.failure = std::current_exception();
}

}  // namespace

void WakeWindowThread() {
  Run* run = tRun;
  if (!run) return;
  {
    std::lock_guard<std::mutex> lock(run->m);
    run->woken = true;
  }
  run->cv.notify_all();
}

void SetRequestKey(long key) {
  tRequestKey = key;
  platform::SetThreadRequestRouter(key > 0 && tRun ? RouteKeyedRequest : nullptr);
}

void ServeKeyedRequests(long key) {
  Run* run = tWindowRun;
  if (!run) return;
  for (;;) {
    KeyedRequest* r = nullptr;
    {
      std::lock_guard<std::mutex> lock(run->m);
      for (auto it = run->requests.begin(); it != run->requests.end(); ++it) {
        if ((*it)->key != key) continue;
        r = *it;
        run->requests.erase(it);
        break;
      }
    }
    if (!r) return;
    (*r->fn)();
    {
      std::lock_guard<std::mutex> lock(run->m);
      r->done = true;
    }
    run->served.notify_all();
  }
}

void RunWorkers(int n, const std::function<void(int t)>& body,
                const std::function<void()>& whileWaiting,
                const std::function<bool()>& nearEnd) {
  n = WorkerCount(n);
  auto run = std::make_shared<Run>();
  run->running = n;
  Run* const outerWindowRun = tWindowRun;
  tWindowRun = run.get();

  Pool& pool = ThePool();
  // A run inside a run (not expected) gets threads of its own.
  const bool kept = !pool.busy.exchange(true);
  std::vector<std::thread> own;
  bool lacking = false;  // fewer threads than workers could be made
  if (kept) {
    while (static_cast<int>(pool.threads.size()) < n) {
      auto* t = new PoolThread;
      if (!TryStartThread(&t->thread, [t] { PoolLoop(t); })) {
        delete t;
        lacking = true;
        break;  // the threads there are take the rest
      }
      pool.threads.push_back(t);
    }
  }
  // Without nearEnd the window thread only needs the last worker's end: a wake-up at every
  // worker's end would cost it a sleep and a wake-up each.
  const bool wakeAtEveryEnd = static_cast<bool>(nearEnd);
  // Workers for which no thread could be made: the window thread runs them itself.
  std::vector<int> here;
  for (int t = 1; t <= n; ++t) {
    auto job = [run, &body, t, wakeAtEveryEnd] {
      tRun = run.get();
      try {
        body(t);
      } catch (...) {
        KeepFailure(*run);
      }
      SetRequestKey(0);
      tRun = nullptr;
      std::lock_guard<std::mutex> lock(run->m);
      if (--run->running == 0 || wakeAtEveryEnd) run->cv.notify_all();
    };
    std::thread made;
    if (kept && static_cast<size_t>(t) <= pool.threads.size())
      Hand(pool.threads[static_cast<size_t>(t) - 1], std::move(job));
    else if (!kept && TryStartThread(&made, std::move(job)))
      own.push_back(std::move(made));
    else
      here.push_back(t);
    PollKeyboard();
  }
  // On the window thread, outside the run (tRun unset): its window requests are served at once.
  for (const int t : here) {
    try {
      body(t);
    } catch (...) {
      KeepFailure(*run);
    }
    SetRequestKey(0);
    std::lock_guard<std::mutex> lock(run->m);
    --run->running;
  }
  bool spinning = true;  // the window thread may wait spinning (until its core is wanted)
  for (;;) {
    platform::ServeWindowRequests();
    PollKeyboard();
    if (whileWaiting) whileWaiting();
    bool spun = false;
    if (spinning && nearEnd && CoreToSpare(run->running.load()) && nearEnd()) {
      spinning = SpinWhileRunning(*run);
      spun = spinning;
    }
    std::unique_lock<std::mutex> lock(run->m);
    if (!spun)
      run->cv.wait_for(lock, kPollInterval, [&] { return run->running == 0 || run->woken; });
    run->woken = false;
    if (run->running == 0) break;
  }
  for (std::thread& t : own) t.join();
  if (kept && lacking) RetireThreads(pool);
  if (kept) pool.busy.store(false);
  if (whileWaiting) whileWaiting();
  tWindowRun = outerWindowRun;
  // A body that failed (an allocation refused) fails the run, now that no worker is left
  // using what the caller owns; the command that asked for the run reports it.
  if (run->failure) std::rethrow_exception(run->failure);
}

}  // namespace workers

#include "evaluation/worker_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/backend.h"

namespace workers {
namespace {

// How long the window thread waits between two looks at the keyboard, the workers' window
// requests and its own share of the work.
constexpr std::chrono::milliseconds kPollInterval(2);

// What a run's window thread waits on: the workers still running, and a wake-up.
struct Run {
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
  bool woken = false;
};

// The run a worker thread belongs to.
thread_local Run* tRun = nullptr;

void PollKeyboard() {
  if (!BKBINTERRUPT.load() && WinKbHit()) BKBINTERRUPT.store(true);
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

void RunWorkers(int n, const std::function<void(int t)>& body,
                const std::function<void()>& whileWaiting) {
  n = WorkerCount(n);
  Run run;
  run.running = n;
  platform::WorkerGroup group;
  for (int t = 1; t <= n; ++t) {
    group.Start([&run, &body, t] {
      tRun = &run;
      body(t);
      tRun = nullptr;
      {
        std::lock_guard<std::mutex> lock(run.m);
        --run.running;
      }
      run.cv.notify_all();
    });
    PollKeyboard();
  }
  for (;;) {
    platform::ServeWindowRequests();
    PollKeyboard();
    if (whileWaiting) whileWaiting();
    std::unique_lock<std::mutex> lock(run.m);
    run.cv.wait_for(lock, kPollInterval, [&] { return run.running == 0 || run.woken; });
    run.woken = false;
    if (run.running == 0) break;
  }
  group.Wait();
  if (whileWaiting) whileWaiting();
}

}  // namespace workers

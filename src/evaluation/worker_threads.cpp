#include "evaluation/worker_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/backend.h"

namespace workers {
namespace {

// How long the window thread waits for the end of the workers between two looks at the
// keyboard and at the workers' window requests.
constexpr std::chrono::milliseconds kPollInterval(2);

void PollKeyboard() {
  if (!BKBINTERRUPT.load() && WinKbHit()) BKBINTERRUPT.store(true);
}

}  // namespace

void RunWorkers(int n, const std::function<void(int t)>& body) {
  n = WorkerCount(n);
  std::mutex m;
  std::condition_variable ended;
  int running = n;
  platform::WorkerGroup group;
  for (int t = 1; t <= n; ++t) {
    group.Start([&, t] {
      body(t);
      {
        std::lock_guard<std::mutex> lock(m);
        --running;
      }
      ended.notify_all();
    });
    PollKeyboard();
  }
  for (;;) {
    platform::ServeWindowRequests();
    PollKeyboard();
    std::unique_lock<std::mutex> lock(m);
    if (ended.wait_for(lock, kPollInterval, [&] { return running == 0; })) break;
  }
  group.Wait();
}

}  // namespace workers

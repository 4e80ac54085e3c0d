#include "platform/backend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/headless.h"
#include "platform/request_router.h"

namespace platform {

namespace {
std::mutex g_backend_mutex;
std::unique_ptr<Backend> g_backend;
std::thread::id g_window_thread;

struct Request {
  const std::function<void()>* fn;
  bool done = false;
};
std::mutex g_req_mutex;
std::condition_variable g_req_cv;
std::deque<Request*> g_requests;

constexpr int kWaitPumpMs = 20;  // longest wait for input between looks at the workers, ms
}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  g_backend = std::move(backend);
  g_window_thread = std::this_thread::get_id();
}

Backend& GetBackend() {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  if (!g_backend) {
    g_backend = std::make_unique<HeadlessBackend>();
    g_window_thread = std::this_thread::get_id();
  }
  return *g_backend;
}

Backend* InstalledBackend() {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  return g_backend.get();
}

bool IsWindowThread() {
  GetBackend();
  return std::this_thread::get_id() == g_window_thread;
}

namespace {
thread_local RequestRouter t_router = nullptr;
}  // namespace

void SetThreadRequestRouter(RequestRouter router) { t_router = router; }

void RunOnWindowThread(const std::function<void()>& fn) {
  if (t_router && !IsWindowThread()) {
    t_router(fn);
    return;
  }
  if (GetBackend().ThreadSafe() || IsWindowThread()) {
    fn();
    return;
  }
  Request r{&fn};
  {
    std::lock_guard<std::mutex> lock(g_req_mutex);
    g_requests.push_back(&r);
  }
  g_req_cv.notify_all();
  GetBackend().Wake();  // the window thread may be waiting for input rather than for us
  std::unique_lock<std::mutex> lock(g_req_mutex);
  g_req_cv.wait(lock, [&] { return r.done; });
}

void ServeWindowRequests() {
  for (;;) {
    Request* r;
    {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      if (g_requests.empty()) return;
      r = g_requests.front();
      g_requests.pop_front();
    }
    (*r->fn)();
    {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      r->done = true;
    }
    g_req_cv.notify_all();
  }
}

struct WorkerGroup::Impl {
  std::vector<std::thread> threads;
  std::atomic<int> running{0};
};

WorkerGroup::WorkerGroup() : impl_(std::make_unique<Impl>()) {}
WorkerGroup::~WorkerGroup() { Wait(); }

void WorkerGroup::Start(std::function<void()> work) {
  impl_->running++;
  impl_->threads.emplace_back([this, work = std::move(work)] {
    work();
    {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      impl_->running--;
    }
    g_req_cv.notify_all();
    if (Backend* b = InstalledBackend()) b->Wake();
  });
}

void WorkerGroup::Wait() {
  // A desktop window thread keeps its window alive while it waits: input is queued for later
  // and the workers' requests are served as they come.
  const bool pumpInput = !GetBackend().ThreadSafe() && IsWindowThread();
  for (;;) {
    ServeWindowRequests();
    if (pumpInput) {
      {
        std::lock_guard<std::mutex> lock(g_req_mutex);
        if (impl_->running == 0) break;
      }
      GetBackend().PumpInput(kWaitPumpMs);
      continue;
    }
    std::unique_lock<std::mutex> lock(g_req_mutex);
    if (impl_->running == 0) break;
    g_req_cv.wait(lock, [&] { return impl_->running == 0 || !g_requests.empty(); });
  }
  for (std::thread& t : impl_->threads) t.join();
  impl_->threads.clear();
}

}  // namespace platform

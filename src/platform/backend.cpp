#include "platform/backend.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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
    // A request that fails (an allocation refused) is still served: its worker goes on, and the
    // failure goes to the window thread's command.
    std::exception_ptr failure;
    try {
      (*r->fn)();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      r->done = true;
    }
    g_req_cv.notify_all();
    if (failure) std::rethrow_exception(failure);
  }
}

namespace {
// A kept worker thread: it waits for a job, runs it, goes back to the idle list, and only then
// reports the job done, so that the next group finds it idle.
struct KeptThread {
  std::mutex m;
  std::condition_variable cv;
  std::function<void()> work;  // the job
  std::function<void()> done;  // its report to the group, after the thread is idle again
  bool ready = false;          // a job waits; under m
};

// The kept threads of the process: made when a group needs more than are idle, never ended.
struct KeptThreads {
  pid_t pid = getpid();
  std::mutex m;
  std::vector<KeptThread*> idle;  // under m
};

KeptThreads* NewKeptThreads() { return new KeptThreads; }

KeptThreads& TheKeptThreads() {
  static std::atomic<KeptThreads*> pool{NewKeptThreads()};
  KeptThreads* p = pool.load();
  // A forked child (a death test) has none of its parent's threads: it keeps its own.
  if (p->pid != getpid()) {
    p = NewKeptThreads();
    pool.store(p);
  }
  return *p;
}

void KeptLoop(KeptThreads* pool, KeptThread* t) {
  for (;;) {
    std::function<void()> work, done;
    {
      std::unique_lock<std::mutex> lock(t->m);
      t->cv.wait(lock, [t] { return t->ready; });
      work = std::move(t->work);
      done = std::move(t->done);
      t->work = t->done = nullptr;
      t->ready = false;
    }
    work();
    work = nullptr;  // the job's captures go before the group hears of its end
    {
      std::lock_guard<std::mutex> lock(pool->m);
      pool->idle.push_back(t);
    }
    done();
  }
}

void HandToKeptThread(std::function<void()> work, std::function<void()> done) {
  KeptThreads& pool = TheKeptThreads();
  KeptThread* t = nullptr;
  {
    std::lock_guard<std::mutex> lock(pool.m);
    if (!pool.idle.empty()) {
      t = pool.idle.back();
      pool.idle.pop_back();
    }
  }
  if (!t) {
    t = new (std::nothrow) KeptThread;
    bool made = false;
    try {
      if (t) {
        std::thread(KeptLoop, &pool, t).detach();
        made = true;
      }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (!made) {
      // No thread can be made: the job runs here and now.
      delete t;
      work();
      work = nullptr;
      done();
      return;
    }
  }
  {
    std::lock_guard<std::mutex> lock(t->m);
    t->work = std::move(work);
    t->done = std::move(done);
    t->ready = true;
  }
  t->cv.notify_one();
}
}  // namespace

struct WorkerGroup::Impl {
  int running = 0;              // jobs started and not yet done; under g_req_mutex
  std::exception_ptr failure;   // the first exception a job ended with; under g_req_mutex
};

WorkerGroup::WorkerGroup() : impl_(std::make_unique<Impl>()) {}
WorkerGroup::~WorkerGroup() { WaitForAll(); }

void WorkerGroup::Start(std::function<void()> work) {
  Impl* impl = impl_.get();
  std::function<void()> guarded = [impl, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      if (!impl->failure) impl->failure = std::current_exception();
    }
  };
  {
    std::lock_guard<std::mutex> lock(g_req_mutex);
    impl_->running++;
  }
  HandToKeptThread(std::move(guarded), [impl] {
    // Under the lock to the end: once it is released, Wait may return and the group, and even
    // the backend, may go.
    std::lock_guard<std::mutex> lock(g_req_mutex);
    impl->running--;
    g_req_cv.notify_all();
    if (Backend* b = InstalledBackend()) b->Wake();
  });
}

void WorkerGroup::Wait() {
  WaitForAll();
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(g_req_mutex);
    failure = std::exchange(impl_->failure, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void WorkerGroup::WaitForAll() {
  // A desktop window thread keeps its window alive while it waits: input is queued for later
  // and the workers' requests are served as they come.
  const bool pumpInput = !GetBackend().ThreadSafe() && IsWindowThread();
  for (;;) {
    try {
      ServeWindowRequests();
    } catch (...) {
      std::lock_guard<std::mutex> lock(g_req_mutex);
      if (!impl_->failure) impl_->failure = std::current_exception();
    }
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
}

namespace {
thread_local int tKeyPollDepth = 0;
std::atomic<long> gKeyPolls{0};
}  // namespace

KeyPoll::KeyPoll() {
  if (tKeyPollDepth++ == 0) gKeyPolls.fetch_add(1);
}
KeyPoll::~KeyPoll() { --tKeyPollDepth; }
bool InKeyPoll() { return tKeyPollDepth > 0; }
long KeyPollCount() { return gKeyPolls.load(); }
void ResetKeyPollCount() { gKeyPolls.store(0); }

}  // namespace platform

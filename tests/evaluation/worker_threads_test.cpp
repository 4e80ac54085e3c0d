// The worker machinery: every body on a thread of its own, the same threads again in the next
// run at any gap after the last, and window requests made under keys shown in the order of the
// keys, whatever order the workers asked in and whether the window thread sleeps or spins
// between its looks; a body that fails (an allocation refused) ends its run, not the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "evaluation/worker_threads.h"
#include "numeric/messages.h"
#include "platform/backend.h"
#include "support/testing.h"

namespace {

class WorkerThreadsTest : public testing_support::VelcaroTest {};

std::vector<std::thread::id> WorkerThreadIds(int n) {
  std::mutex m;
  std::vector<std::thread::id> ids(static_cast<size_t>(n) + 1);
  workers::RunWorkers(n, [&](int t) {
    std::lock_guard<std::mutex> lock(m);
    ids[size_t(t)] = std::this_thread::get_id();
  });
  return ids;
}

TEST_F(WorkerThreadsTest, EveryBodyHasItsOwnThreadAndTheThreadsAreKept) {
  const std::vector<std::thread::id> first = WorkerThreadIds(4);
  const std::set<std::thread::id> distinct(first.begin() + 1, first.end());
  EXPECT_EQ(distinct.size(), 4u);
  EXPECT_EQ(distinct.count(std::this_thread::get_id()), 0u);
  EXPECT_EQ(WorkerThreadIds(4), first);
  // A larger run adds threads and keeps the first ones in their places.
  const std::vector<std::thread::id> larger = WorkerThreadIds(6);
  EXPECT_TRUE(std::equal(first.begin() + 1, first.end(), larger.begin() + 1));
  EXPECT_EQ(std::set<std::thread::id>(larger.begin() + 1, larger.end()).size(), 6u);
}

// A kept thread stays awake for a while after its body and then sleeps: a run must reach every
// worker whether it comes at once, while the threads are still awake, about when they go to
// sleep, or long after, and each body runs once per run, on the same threads.
TEST_F(WorkerThreadsTest, EveryRunReachesItsWorkersAtAnyGapAfterTheLast) {
  constexpr int kWorkers = 4;
  const std::vector<std::thread::id> first = WorkerThreadIds(kWorkers);
  const int gapsUs[] = {0, 50, 500, 1500, 1900, 2000, 2100, 2500, 4000, 10000, 0, 0};
  for (int round = 0; round < 3; ++round) {
    for (int gap : gapsUs) {
      std::this_thread::sleep_for(std::chrono::microseconds(gap));
      std::atomic<int> ran[kWorkers + 1] = {};
      EXPECT_EQ(WorkerThreadIds(kWorkers), first) << "gap " << gap << " us";
      workers::RunWorkers(kWorkers, [&](int t) { ran[t].fetch_add(1); });
      for (int t = 1; t <= kWorkers; ++t) EXPECT_EQ(ran[t].load(), 1) << "gap " << gap << " us";
    }
  }
}

TEST_F(WorkerThreadsTest, KeyedRequestsAreShownInTheOrderOfTheirKeys) {
  constexpr int kWorkers = 3;
  std::vector<std::string> expected;
  // The window thread waits between its looks sleeping, then spinning (near the end of a run).
  for (bool spin : {false, true}) {
    // Worker t asks under key kWorkers + 1 - t, and only after the workers before it have
    // asked: the later keys ask first.
    std::atomic<int> asked{0};
    std::atomic<bool> answered[kWorkers + 2] = {};
    long next = 1;  // the key the window thread serves
    workers::RunWorkers(
        kWorkers,
        [&](int t) {
          const long key = kWorkers + 1 - t;
          while (asked.load() < t - 1) std::this_thread::yield();
          workers::SetRequestKey(key);
          asked.fetch_add(1);
          ErrorMessage("key " + std::to_string(key), 0);
          workers::SetRequestKey(0);
          answered[key].store(true);
          workers::WakeWindowThread();
        },
        [&] {
          while (next <= kWorkers) {
            workers::ServeKeyedRequests(next);
            if (!answered[next].load()) return;
            ++next;
          }
        },
        [spin] { return spin; });
    expected.insert(expected.end(), {"key 1", "key 2", "key 3"});
    EXPECT_EQ(Messages(), expected) << "spinning " << spin;
  }
}

// A refused allocation in one body reaches the caller once every other body has ended, and the
// threads serve the next run; the same for a group of jobs. The program does not end in
// std::terminate.
TEST_F(WorkerThreadsTest, AFailedBodyEndsItsRunAfterTheOthersNotTheProgram) {
  constexpr int kWorkers = 4;
  for (const int failing : {1, kWorkers}) {
    std::atomic<int> ran[kWorkers + 1] = {};
    EXPECT_THROW(workers::RunWorkers(kWorkers,
                                     [&](int t) {
                                       if (t == failing) throw std::bad_alloc();
                                       std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                       ran[t].fetch_add(1);
                                     }),
                 std::bad_alloc);
    for (int t = 1; t <= kWorkers; ++t) EXPECT_EQ(ran[t].load(), t == failing ? 0 : 1) << t;
  }
  const std::vector<std::thread::id> ids = WorkerThreadIds(kWorkers);
  EXPECT_EQ(std::set<std::thread::id>(ids.begin() + 1, ids.end()).size(), size_t(kWorkers));

  std::atomic<int> jobs{0};
  platform::WorkerGroup group;
  group.Start([] { throw std::bad_alloc(); });
  group.Start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    jobs.fetch_add(1);
  });
  EXPECT_THROW(group.Wait(), std::bad_alloc);
  EXPECT_EQ(jobs.load(), 1);
  group.Start([&] { jobs.fetch_add(1); });
  group.Wait();  // the failure was handed over once
  EXPECT_EQ(jobs.load(), 2);
}

}  // namespace

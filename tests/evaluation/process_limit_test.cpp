// Where the system makes no more threads (a process limit reached), the work of the worker
// threads is still done, by the window thread, instead of the program ending with an uncaught
// std::system_error. Run in a child process whose process limit is its own single task (as
// nobody when the tests run as root, whose limits are not enforced otherwise).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "evaluation/worker_threads.h"
#include "explorer/ebel_figure.h"
#include "platform/backend.h"
#include "support/testing.h"

namespace {

using ProcessLimitTest = testing_support::VelcaroTest;

// The child's limit: no task besides itself. True when a thread can no longer be made.
bool LimitTasks() {
  if (geteuid() == 0 && setuid(65534) != 0) return false;
  const rlimit one{1, 1};
  if (setrlimit(RLIMIT_NPROC, &one) != 0) return false;
  try {
    std::thread([] {}).join();
  } catch (const std::system_error&) {
    return true;
  }
  return false;
}

bool WorkDoneWithoutThreads() {
  if (!LimitTasks()) return false;
  std::atomic<int> ran[5] = {};
  workers::RunWorkers(4, [&](int t) { ran[t].fetch_add(1); });
  for (int t = 1; t <= 4; ++t)
    if (ran[t].load() != 1) return false;
  int jobs = 0;
  {
    platform::WorkerGroup group;
    group.Start([&] { ++jobs; });
    group.Start([&] { ++jobs; });
    group.Wait();
  }
  if (jobs != 2) return false;
  CXEbelPlotFigure ebel;  // its curves on three workers
  if (!ebel.AllocateArrays()) return false;
  ebel.CalculateIsoPVec3d(3);
  int found = 0;
  for (int j = 1; j <= ebel.nff0vals; ++j)
    for (int i = 1; i <= ebel.BV_npoints; ++i) found += ebel.sminHmat[j][i] != 0 ? 1 : 0;
  return found > 0;
}

TEST_F(ProcessLimitTest, WorkersRunWhereNoThreadCanBeMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit: nothing of the child's teardown may need a thread either.
  EXPECT_EXIT(std::_Exit(WorkDoneWithoutThreads() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace

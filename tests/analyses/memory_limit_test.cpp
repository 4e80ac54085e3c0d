// Under a memory limit of the process (ulimit -v) a request is refused by its estimate, which
// names the limit, and an allocation refused anyway is reported where the command began: the
// program never aborts. Runs of the program under a limit (sh -c 'ulimit -v ...'), and the
// window and the worker threads in a child process whose own address space is limited.
// Release build only (Makefile, RELEASE_ONLY_TESTS): AddressSanitizer reserves terabytes of
// address space, which no such limit admits; the tests skip themselves there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis_runs.h"
#include "evaluation/worker_threads.h"
#include "numeric/memory_budget.h"
#include "numeric/state.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "shell/out_of_memory.h"
#include "shell/script_driver.h"
#include "support/program_run.h"
#include "support/testing.h"
#include "support/window_test.h"
#include "velocity_scans_script.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr double kMB = 1024.0 * 1024.0;

class MemoryLimitTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory exceeds any address-space limit";
    WindowTest::SetUp();
  }
  // The program run headless on a script under an address-space limit of `kB` kilobytes.
  testing_support::ProgramRun RunLimited(long kB, const std::string& script) {
    testing_support::ScopedEnv env("VELCARO_HOME", programHome.path().c_str());
    return testing_support::RunProgramIn(
        "/bin/sh",
        {"-c", "ulimit -v " + std::to_string(kB) + " && exec \"$0\" \"$@\"",
         analysis_runs::ProgramPath(), "--headless", "--script", home.Write("run.script", script)},
        home.path().string());
  }
  testing_support::TempDir programHome;
};

// Limits the address space of this (child) process to what it maps now and `room` bytes more.
bool LimitAddressSpace(double room) {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kB = 0;
  while (status >> key)
    if (key == "VmSize:" && status >> kB) break;
  if (!(kB > 0)) return false;
  const rlim_t bytes = static_cast<rlim_t>(kB * 1024 + room);
  const rlimit r{bytes, bytes};
  return setrlimit(RLIMIT_AS, &r) == 0;
}

// The velocity generator of 2000 scans of some 160,000 points (9.7 GB by its estimate, below
// half of a machine of 24 GB) allocated until an uncaught std::bad_alloc under an 8 GB limit.
TEST_F(MemoryLimitTest, GeneratorRefusesWhatTheLimitCannotHold) {
  const std::string xp = home.File("gen/SimSV_1.xp");
  for (const long kB : {1000000L, 8000000L}) {
    const testing_support::ProgramRun run = RunLimited(
        kB, "command 267\ncommand 1019\nanswer text " + xp +
                "\nanswer text 5\nanswer text 2000\nanswer text 6.1\nanswer text 50000\n"
                "answer text 0.000006875\ncommand 1012\nquit\n");
    EXPECT_LE(run.exitCode, 1) << kB << "\n" << run.err;
    EXPECT_NE(run.err.find("a velocity experiment of 2000 scans of 162910 points would need "
                           "9.7 GB of memory, more than half of the "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("that this process's address-space limit (ulimit -v) of "),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(xp));
  }
}

// 256 worker threads under 1 GB (64 under 400 MB): the idle threads kept their stacks after the
// threads ran out, and the next large allocation (painting) ended in an uncaught
// std::bad_alloc, or glibc aborted a worker that found no memory for its thread-local data.
TEST_F(MemoryLimitTest, ManyThreadsUnderALimitEndWithTheirWorkOrAMessage) {
  const std::string svg = home.File("window.svg");
  for (const auto& [threads, kB] : {std::pair{64, 400000L}, std::pair{256, 1000000L}}) {
    fs::remove(svg);
    const testing_support::ProgramRun run = RunLimited(
        kB, "answer yes\nanswer text " + std::to_string(threads) +
                "\nanswer no\ncommand 130\ncommand 527\nanswer dialog 445=0 ok\ncommand 212\n"
                "command 520\n" + analysis_scripts::LoadVelocityScans("6-continuous", 4, 10) +
                "command 213\npaint " + svg + "\nquit\n");
    SCOPED_TRACE(std::to_string(threads) + " threads under " + std::to_string(kB) + " kB\n" +
                 run.err);
    ASSERT_LE(run.exitCode, 1);
    if (run.exitCode == 0)
      EXPECT_TRUE(fs::exists(svg));
    else
      EXPECT_NE(run.err.find(kOutOfMemoryText), std::string::npos);
  }
}

// Past the estimate (the tests' budget made huge), a hybrid distribution of 20000 species (some
// 20 GB) meets the limit itself: the command is ended with one report and the program goes on
// to paint. The worker threads made under the limit leave half of it, and are ended after a run
// that lacked threads, so that their stacks are free again.
TEST_F(MemoryLimitTest, ThreadsAndAllocationsStayWithinTheLimitOfTheProcess) {
  Start();
  const std::string load = analysis_scripts::LoadVelocityScans("8-hybrid", 3, 10);
  const std::string svg = home.File("after.svg");
  // In a forked child (a death test shows nothing of it here): each failed check is told on
  // standard error and fails the child's exit code.
  const auto child = [&] {
    std::string failed;
    const auto check = [&failed](bool ok, const std::string& what) {
      if (!ok) failed += what + "\n";
    };
    if (!LimitAddressSpace(512 * kMB)) {
      std::fputs("no limit set\n", stderr);
      std::_Exit(1);
    }
    platform::CapAllocatorArenas();
    const std::string refusal = MemoryRefusal(400 * kMB, "a test");
    check(refusal.find("address-space limit (ulimit -v)") != std::string::npos,
          "refusal: " + refusal);

    // Threads: no more than the limit leaves room for, all bodies done, the stacks given back.
    std::mutex m;
    std::set<std::thread::id> used;
    std::atomic<int> bodies{0};
    workers::RunWorkers(256, [&](int) {
      bodies.fetch_add(1);
      std::lock_guard<std::mutex> lock(m);
      used.insert(std::this_thread::get_id());
    });
    check(bodies.load() == 256, "bodies run: " + std::to_string(bodies.load()));
    check(used.size() < 256, "threads used: " + std::to_string(used.size()));
    const double left = platform::ProcessMemoryRoom().left;
    check(left > 256 * kMB, "room left after the run: " + std::to_string(left / kMB) + " MB");

    MemoryBudgetOverride = 1e15;
    RunScriptText(*window, load + "command 549\nanswer dialog 809=1 601=20000 ok\ncommand 212\n");
    size_t reports = 0;
    for (const platform::LogEntry& e : platform::Headless()->LogOf("messagebox"))
      reports += e.text.find("memory") != std::string::npos ? 1 : 0;
    check(reports == 1, "reports of the memory: " + std::to_string(reports));
    MemoryBudgetOverride = 0;
    const ScriptResult after = RunScriptText(*window, "paint " + svg + "\n");
    check(after.ok && fs::exists(svg), "paint after: " + after.error);
    std::fputs(failed.c_str(), stderr);
    std::_Exit(failed.empty() ? 0 : 1);
  };
  const pid_t pid = fork();
  if (pid == 0) child();
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

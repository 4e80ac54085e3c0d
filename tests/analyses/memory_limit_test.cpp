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

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis_runs.h"
#include "evaluation/storage_estimate.h"
#include "evaluation/worker_threads.h"
#include "numeric/decimal_text.h"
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

// The velocity generator of 2000 scans of some 160,000 points (9.7 GB by its estimate then,
// below half of a machine of 24 GB) allocated until an uncaught std::bad_alloc under an 8 GB
// limit.
TEST_F(MemoryLimitTest, GeneratorRefusesWhatTheLimitCannotHold) {
  const std::string xp = home.File("gen/SimSV_1.xp");
  for (const long kB : {1000000L, 8000000L}) {
    const testing_support::ProgramRun run = RunLimited(
        kB, "command 267\ncommand 1019\nanswer text " + xp +
                "\nanswer text 5\nanswer text 2000\nanswer text 6.1\nanswer text 50000\n"
                "answer text 0.000006875\ncommand 1012\nquit\n");
    EXPECT_LE(run.exitCode, 1) << kB << "\n" << run.err;
    EXPECT_NE(run.err.find("a velocity experiment of 2000 scans of 162910 points would need "
                           "93.5 GB of memory, more than half of the "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("that this process's address-space limit (ulimit -v) of "),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(xp));
  }
}

// The limits of the checks: the program starts in some 84 MB of address space, so 100 MB leaves
// it little more than its own data; 2.5 GB leaves every command here room.
constexpr long kLimitsKB[] = {100000, 300000, 700000, 2500000};

// The lines of a table file (the clipboard written by a script), every cell a finite number;
// empty when the file is missing or a cell is not.
std::vector<std::string> FiniteRows(const std::string& path) {
  std::vector<std::string> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) {
      char* end = nullptr;
      const double v = std::strtod(cell.c_str(), &end);
      if (end == cell.c_str() || *end || !std::isfinite(v)) return {};
    }
    rows.push_back(line);
  }
  return rows;
}

// Two distribution tables (six columns) of the same grid whose concentrations agree to 1e-4 of
// the largest: what a run gives again (it starts from the regularisation weight of the run
// before it, which may differ).
::testing::AssertionResult SameDistribution(const std::vector<std::string>& a,
                                            const std::vector<std::string>& b) {
  if (a.size() != b.size() || a.empty())
    return ::testing::AssertionFailure() << a.size() << " rows against " << b.size();
  auto values = [](const std::string& line) {
    std::vector<double> v;
    std::istringstream cells(line);
    double x = 0;
    while (cells >> x) v.push_back(x);
    return v;
  };
  double largest = 0;
  for (const std::string& line : b) largest = std::max(largest, values(line).back());
  for (size_t r = 0; r < a.size(); ++r) {
    const std::vector<double> x = values(a[r]), y = values(b[r]);
    if (x.size() != 6 || y.size() != 6) return ::testing::AssertionFailure() << "row " << r + 1;
    for (size_t c = 0; c < 5; ++c)
      if (x[c] != y[c]) return ::testing::AssertionFailure() << "grid row " << r + 1;
    if (std::fabs(x[5] - y[5]) > 1e-4 * largest)
      return ::testing::AssertionFailure() << "row " << r + 1 << ": " << x[5] << " against " << y[5];
  }
  return ::testing::AssertionSuccess();
}

// A size a message names ("60.8 MB", "512 kB", "2.1 GB") right after `label`, in bytes; 0 when
// none stands there.
double SizeAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return 0;
  const char* p = text.c_str() + at + label.size();
  const char* end = text.c_str() + text.size();
  double value = 0;
  if (!ScanDecimal(p, end, &value)) return 0;
  const std::string unit(p, std::min<size_t>(3, end - p));
  for (const auto& [name, bytes] : {std::pair{" kB", 1024.0}, {" MB", kMB}, {" GB", 1024 * kMB}})
    if (unit == name) return value * bytes;
  return 0;
}

// c(s) of two scans at 100 points, then at a larger size and at 100 again, the table copied after
// each run, under address-space limits set from the program's own estimate of the runs: one below
// twice the estimate of 2000 points, one that leaves 100 points little more than their room, one
// that takes 100 points but not the larger size, one that takes both. Under every limit the
// program ends by itself, and a resolution or run that the memory estimate refuses leaves the
// table, and the next run, as they were. The larger size that runs is 300 points, a run of
// seconds.
TEST_F(MemoryLimitTest, ContinuousDistributionAt2000PointsRefusedOrRun) {
  constexpr int kSmall = 100, kLarge = 300, kMost = 2000;
  const std::string setup = "command 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" +
                            analysis_scripts::LoadVelocityScans("6-continuous", 2, 20);
  // The estimates of the runs, from the same scans loaded here.
  Start();
  const ScriptResult loaded = RunScriptText(*window, setup);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const double small = ContiSetBytes(kSmall), large = ContiSetBytes(kLarge),
               most = ContiSetBytes(kMost);
  ASSERT_GT(small, 0);
  ASSERT_LT(small, large / 2);  // the limit that refuses the larger size takes 100 points

  // What a limit leaves room for: the larger size refused (and 100 points too where the limit is
  // tight), or every run.
  enum class Expect { Tight, LargerRefused, AllRun };
  const auto check = [&](double limitBytes, int points, Expect expect) {
    const long kB = long(std::ceil(limitBytes / 1024));
    SCOPED_TRACE(std::to_string(kB) + " kB, " + std::to_string(points) + " points");
    for (const char* t : {"a.txt", "b.txt", "c.txt"}) fs::remove(home.File(t));
    const testing_support::ProgramRun run = RunLimited(
        kB, setup + "command 213\ncommand 274\nclipboard " + home.File("a.txt") +
                "\nanswer dialog 405=" + std::to_string(points) +
                " ok\ncommand 212\ncommand 213\ncommand 274\nclipboard " + home.File("b.txt") +
                "\nanswer dialog 405=100 ok\ncommand 212\ncommand 213\ncommand 274\nclipboard " +
                home.File("c.txt") + "\nquit\n");
    EXPECT_LT(run.exitCode, 128) << run.err;
    if (run.exitCode >= 128) return run;
    if (!fs::exists(home.File("a.txt"))) {
      // Not even 100 points fit: refused, with nothing to copy (the script stops there).
      EXPECT_EQ(expect, Expect::Tight);
      EXPECT_NE(run.err.find("a distribution of 100 species would need"), std::string::npos);
      EXPECT_EQ(run.exitCode, 1) << run.err;
      return run;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> a = FiniteRows(home.File("a.txt"));
    EXPECT_EQ(a.size(), 100u);
    const bool refused =
        run.err.find("a distribution of " + std::to_string(points) + " species would need") !=
        std::string::npos;
    EXPECT_EQ(refused, expect != Expect::AllRun) << run.err;
    if (refused)
      EXPECT_EQ(FiniteRows(home.File("b.txt")), a);
    else
      EXPECT_EQ(FiniteRows(home.File("b.txt")).size(), size_t(points));
    EXPECT_TRUE(SameDistribution(FiniteRows(home.File("c.txt")), a));
    EXPECT_EQ(run.err.find("allocation failure"), std::string::npos);
    EXPECT_EQ(run.err.find("not enough memory"), std::string::npos);
    return run;
  };

  // Below twice the estimate of 2000 points: refused whatever the program maps besides. Its
  // refusal names the room the limit leaves, and so what the program maps at that point.
  const testing_support::ProgramRun probe = check(2 * most, kMost, Expect::LargerRefused);
  const double limit = SizeAfter(probe.err, "address-space limit (ulimit -v) of ");
  const double room = SizeAfter(probe.err, "more than half of the ");
  EXPECT_NEAR(SizeAfter(probe.err, "species would need "), most, 0.1 * kMB);
  ASSERT_GT(room, 0) << probe.err;
  ASSERT_GT(limit, room) << probe.err;
  const double mapped = limit - room;
  // The larger size's threshold is twice its estimate in room: half an estimate below it and
  // twice above it. The tightest limit leaves the room of 100 points once the first run's
  // results are kept, so that 100 points may be refused from the first run on (the room before
  // the first run is not known here).
  check(mapped + small, kLarge, Expect::Tight);
  check(mapped + 1.5 * large, kLarge, Expect::LargerRefused);
  check(mapped + 4 * large, kLarge, Expect::AllRun);
  // The largest limit runs it.
  EXPECT_EQ(FiniteRows(home.File("b.txt")).size(), size_t(kLarge));
}

// A Monte-Carlo analysis of three refits of c(s) with the meniscus floating: refits that their
// memory estimate refused are said to have not run and give no limits; the next Global Run
// gives what the one before the analysis gave.
TEST_F(MemoryLimitTest, MonteCarloSaysWhichRefitsDidNotRun) {
  std::string load = analysis_scripts::LoadVelocityScans("6-continuous", 4, 10);
  load.replace(load.find("466=0"), 5, "466=1");
  for (const long kB : kLimitsKB) {
    SCOPED_TRACE(std::to_string(kB) + " kB");
    const std::string results = home.File("mc" + std::to_string(kB) + ".dat");
    const testing_support::ProgramRun run = RunLimited(
        kB, "seed 5\ncommand 527\nanswer dialog 445=0 ok\ncommand 212\ncommand 520\n" + load +
                "command 213\ncommand 274\nclipboard " + home.File("before.txt") +
                "\nanswer text 3\nanswer text 0.68\nanswer text " + results +
                "\ncommand 547\ncommand 213\ncommand 274\nclipboard " + home.File("rerun.txt") +
                "\nquit\n");
    ASSERT_LT(run.exitCode, 128) << run.err;
    if (run.err.find("a distribution of 100 species would need") != std::string::npos &&
        run.err.find("Monte-Carlo Error Analysis") == std::string::npos)
      continue;  // the first run refused: nothing to analyse
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> before = FiniteRows(home.File("before.txt"));
    ASSERT_EQ(before.size(), 100u);
    // The Global Run after the analysis, unless the memory left refused it too.
    const size_t summary = run.err.rfind("[Monte-Carlo Error Analysis]");
    const size_t lastRefusal = run.err.rfind("a distribution of 100 species would need");
    if (lastRefusal == std::string::npos || lastRefusal < summary) {
      EXPECT_TRUE(SameDistribution(FiniteRows(home.File("rerun.txt")), before));
    }
    const size_t notRun = run.err.find("refits did not run - no limits come from them");
    const size_t nothing = run.err.find("could not be evaluated at the current parameters");
    const std::string raw = fs::exists(results + "-raw") ? testing_support::ReadFile(results + "-raw")
                                                          : "";
    const long rows = long(std::count(raw.begin(), raw.end(), '\n'));
    if (nothing != std::string::npos) {
      EXPECT_FALSE(fs::exists(results + "-raw"));
    } else if (notRun == std::string::npos) {
      EXPECT_EQ(rows, 3);  // every refit ran and counts
      EXPECT_NE(run.err.find("Monte-Carlo Error Analysis, 3 iterations"), std::string::npos);
    } else {
      // Only the refits that ran are rows; with fewer than 3 no limits at all.
      EXPECT_LT(rows, 3);
      EXPECT_NE(run.err.find("fewer than 3 iterations completed - no statistics"),
                std::string::npos);
    }
    EXPECT_EQ(run.err.find("allocation failure"), std::string::npos);
  }
}

// The four generators (velocity, equilibrium, titration, velocity isotherm) under A + B <-> AB,
// each in a program of its own, the series picked on the plane and handed back: a generation
// that its estimate refuses writes nothing (no data, no experiment file, no configuration
// folder); one it takes writes its experiment.
TEST_F(MemoryLimitTest, GeneratorsRefuseBeforeWritingOrGenerate) {
  const std::string gen = home.File("gen") + "/";
  const std::vector<std::pair<std::string, std::string>> generations = {
      {"SimSV_1.xp", "answer text " + gen + "SimSV_1.xp\nanswer text 1\ncommand 1012\n"
                     "down R 804 415\nup R 804 415\nclick 125 287\n"},
      {"SimSE_1.xp", "answer text " + gen + "SimSE_1.xp\ncommand 581\ndown R 804 415\n"
                     "up R 804 415\nclick 125 287\n"},
      {"SimITC_1.xp", "command 1019\nanswer text " + gen + "SimITC_1.xp\nanswer dialog ok\n"
                      "answer text 350\nanswer text 50\ncommand 579\ndown R 489 415\n"
                      "move 699 415\nup R 909 415\nclick 125 287\n"},
      // The series' prompts come with the drag (a refused generation leaves their answers
      // unused, which ends the script there).
      {"SimSViso_1.xp", "command 1019\nanswer text " + gen + "SimSViso_1.xp\nanswer dialog ok\n"
                        "command 1013\ndown R 489 803\nmove 699 560\nanswer text 100\n"
                        "answer text 440\nanswer text 1\nanswer text 10\nanswer text 10\n"
                        "up R 909 318\nclick 125 287\n"}};
  for (const long kB : kLimitsKB) {
    for (const auto& [xp, lines] : generations) {
      SCOPED_TRACE(xp + " under " + std::to_string(kB) + " kB");
      fs::remove_all(gen);
      fs::remove_all(programHome.path() / "temp");
      fs::create_directories(gen);
      const testing_support::ProgramRun run = RunLimited(kB, "command 267\n" + lines + "quit\n");
      ASSERT_LT(run.exitCode, 128) << run.err;
      EXPECT_EQ(run.err.find("allocation failure"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("not enough memory"), std::string::npos) << run.err;
      const bool refused = run.err.find("would need") != std::string::npos;
      if (refused) {
        EXPECT_TRUE(fs::is_empty(gen)) << run.err;
        EXPECT_FALSE(fs::exists(programHome.path() / "temp/simconfig1.velcaro"));
      } else {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::exists(gen + xp)) << run.err;
      }
      // 2.5 GB holds any of them.
      if (kB == 2500000) {
        EXPECT_FALSE(refused) << run.err;
      }
    }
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

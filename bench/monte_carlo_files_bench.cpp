// The simplex Monte-Carlo analysis of analysis 2 (sedimentation equilibrium, monomer-dimer) in a
// folder on disk: its fit.script up to and with the saved configuration, then the simplex (959)
// and 200 refits (547, seed 11), which write the configuration backup beside the saved
// configuration at every improvement of every refit. Only the analysis is timed.
//
// Counters: wall_s and cpu_s (the process's user and system time) of the analysis, bound_s =
// 2 * cpu_s + 2 s and within_bound (1 when wall_s <= bound_s: the files cost a small share, not
// a wait on the disk per backup); same_numbers (1 when the results file holds the summary
// recorded for this seed); the label names the file system of the folder.
//
// The folder: VELCARO_BENCH_DISK_DIR when set, else TMPDIR, /var/tmp or /tmp, the first that is
// not held in memory (tmpfs, ramfs); a fresh folder is made in it and removed afterwards.
#include <benchmark/benchmark.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"

namespace {

namespace fs = std::filesystem;

constexpr long kTmpfsMagic = 0x01021994;
constexpr long kRamfsMagic = 0x858458f6;

// The file system of path, by name where it is a common one.
std::string FileSystemOf(const fs::path& path, bool* inMemory) {
  struct statfs st;
  *inMemory = false;
  if (statfs(path.c_str(), &st) != 0) return "";
  const long type = static_cast<long>(st.f_type);
  *inMemory = type == kTmpfsMagic || type == kRamfsMagic;
  switch (type) {
    case 0xEF53: return "ext2/ext3/ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case kTmpfsMagic: return "tmpfs";
    case kRamfsMagic: return "ramfs";
    case 0x794c7630: return "overlayfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%lx", type);
      return hex;
    }
  }
}

// The first candidate folder that exists and is not held in memory ("" when none is).
fs::path DiskFolder(std::string* system) {
  std::vector<std::string> candidates;
  for (const char* name : {"VELCARO_BENCH_DISK_DIR", "TMPDIR"})
    if (const char* v = std::getenv(name); v && *v) candidates.emplace_back(v);
  candidates.emplace_back("/var/tmp");
  candidates.emplace_back("/tmp");
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (!fs::is_directory(c, ec)) continue;
    bool inMemory = false;
    *system = FileSystemOf(c, &inMemory);
    if (!system->empty() && !inMemory) return c;
  }
  return {};
}

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The results file of the analysis with seed 11, as the program wrote it before its backups
// were left unforced.
constexpr const char* kRecordedSummary =
    "Monte-Carlo Error Analysis, 200 iterations, confidence level 0.680000\n"
    "parameter - avg. error, [lower limit, upper limit], standard deviation (assuming Gaussian "
    "distributed error)\n"
    "log10(Ka12): error +/- 1.810074e-02, [5.490261e+00,5.526463e+00] (std = 1.716917e-02) i.e. "
    "[2.975346e-06, 3.233992e-06]\n"
    "ctot A (xp 1): error +/- 1.916533e-08, [6.971553e-06,7.009884e-06] (std = 2.044941e-08)";

// Analysis 2 copied into a fresh folder under parent, with a program folder of its own, the
// working folder set to it and a headless main window.
class DiskSession {
 public:
  explicit DiskSession(const fs::path& parent) {
    std::string pattern = (parent / "velcaro_mc_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    fs::copy(fs::path(VELCARO_ANALYSES_DIR) / "2-equilibrium", root_ / "2-equilibrium",
             fs::copy_options::recursive);
    fs::create_directory(root_ / "home");
    setenv("VELCARO_HOME", (root_ / "home").c_str(), 1);
    old_ = fs::current_path();
    fs::current_path(root_ / "2-equilibrium");
    platform::InstallHeadless().KeepRecords(false);
    SetProgramPath();
    InitializeDirectories();
    window_ = std::make_unique<TXLAWindow>();
  }
  ~DiskSession() {
    if (root_.empty()) return;
    window_.reset();
    RemoveAllData();
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  DiskSession(const DiskSession&) = delete;
  DiskSession& operator=(const DiskSession&) = delete;

  bool Made() const { return window_ != nullptr; }
  bool Run(const std::string& text) { return RunScriptText(*window_, text).ok; }
  fs::path File(const std::string& name) const { return root_ / "2-equilibrium" / name; }

 private:
  fs::path root_, old_;
  std::unique_ptr<TXLAWindow> window_;
};

void BM_SimplexMonteCarloOnDisk(benchmark::State& state) {
  std::string system;
  const fs::path parent = DiskFolder(&system);
  if (parent.empty()) {
    state.SkipWithError("no folder on disk (every candidate is held in memory)");
    return;
  }
  state.SetLabel(parent.string() + " on " + system);
  double wall = 0, cpu = 0;
  bool same = true;
  for (auto _ : state) {
    state.PauseTiming();
    DiskSession session(parent);
    if (!session.Made()) {
      state.SkipWithError("the folder could not be made");
      return;
    }
    // fit.script up to and with the saved configuration (before the covariance matrix).
    const std::string script = ReadAll(session.File("fit.script"));
    const size_t end = script.find("answer ok\ncommand 541\n");
    if (end == std::string::npos || !session.Run(script.substr(0, end) + "command 959\n")) {
      state.SkipWithError("the fit of analysis 2 failed");
      return;
    }
    state.ResumeTiming();
    const double c0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = session.Run(
        "seed 11\nanswer ok\nanswer text 200\nanswer text 0.68\nanswer text mc.dat\n"
        "answer no\nanswer no\ncommand 547\n");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += ProcessCpuSeconds() - c0;
    state.PauseTiming();
    if (!ran) {
      state.SkipWithError("the Monte-Carlo analysis failed");
      return;
    }
    same = same && ReadAll(session.File("mc.dat")) == kRecordedSummary;
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["wall_s"] = wall / n;
  state.counters["cpu_s"] = cpu / n;
  state.counters["bound_s"] = 2 * cpu / n + 2;
  state.counters["within_bound"] = wall <= 2 * cpu + 2 * n ? 1 : 0;
  state.counters["same_numbers"] = same ? 1 : 0;
}
BENCHMARK(BM_SimplexMonteCarloOnDisk)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

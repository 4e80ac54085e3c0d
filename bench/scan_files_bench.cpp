// The scan files of a generated velocity experiment (50 scans of 562 points): writing them into
// a new folder as the generator does (unsynced saves on four file workers, the header's file
// times set), reading them back one after another, and loading them as an experiment without
// plots (files read on four workers). Wall time; each write goes to a fresh folder, made with
// the timer paused.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "evaluation/worker_threads.h"
#include "experiment/scan_file.h"
#include "experiment/scan_state.h"
#include "experiment/scan_writers.h"
#include "model/state.h"
#include "platform/files.h"
#include "program_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScans = 50;
constexpr int kPoints = 562;
constexpr int kFileWorkers = 4;

// The outer vectors are 0-based and the points inside a scan 1-based: scan i is r[i - 1], with its
// points in elements 1 to kPoints and element 0 unused.
struct Scans {
  std::vector<std::vector<float>> r, a;  // 1-based
  std::vector<XLAPARAMETER> headers;
  Scans() {
    for (int i = 1; i <= kScans; ++i) {
      std::vector<float> x(kPoints + 1), y(kPoints + 1);
      for (int j = 1; j <= kPoints; ++j) {
        x[j] = 6.09f + 0.002f * float(j - 1);
        // A step from 0 to 1 centred at 6.2 + 0.01 * i, so scan 1 has its midpoint at 6.21 and
        // scan 50 at 6.7, both within the radii 6.09 to 7.212. The small sine keeps the plateaus
        // from being constant.
        y[j] = float(0.5 * std::erfc((6.2 + 0.01 * i - x[j]) / 0.03) + 1e-3 * std::sin(j * 1.7));
      }
      r.push_back(std::move(x));
      a.push_back(std::move(y));
      XLAPARAMETER h;
      h.ScanType = 'R';
      h.cell = 1;
      h.Temperature = 20;
      h.Omega = 50000;
      h.RealTime = h.ElapsedSeconds = 72.0 * i;
      // The factor is the square of 50000 rpm in radians per second (about 5236), so it has to
      // change together with Omega.
      h.OmegaSquareT = 2.74e7 * (72.0 * i);
      h.Wavelength = 280;
      h.nAverages = 1;
      h.couldreadftime = 1;
      h.filetimestamp1 = h.filetimestamp2 = h.filetimestamp3 = 1700000000000000000LL + i;
      headers.push_back(h);
    }
  }
  // Takes the 1-based scan number, so loops over a 0-based k pass k + 1: k = 0 gives scan_1.r00.
  static std::string Name(int i) { return "scan_" + std::to_string(i) + ".r00"; }
};

// Each worker walks all indices and runs those that OwnsItem gives it, so no queue or lock is
// needed. Bodies can run at the same time and must write only to their own item or to atomics.
void RunFileTasksOn(int workers, int count, const std::function<void(int)>& body) {
  workers::RunWorkers(workers, [&](int t) {
    for (int k = 0; k < count; ++k)
      if (workers::OwnsItem(k, t, workers)) body(k);
  });
}

// Fixes the worker count so that the function has the two-argument form assigned to
// ScanLoadRunner.
void RunFileTasks(int count, const std::function<void(int)>& body) {
  RunFileTasksOn(kFileWorkers, count, body);
}

// The path is the same at each call and its old content is deleted first, so a second call
// destroys the folder of the first. A benchmark can hold only one such folder at a time.
fs::path BenchFolder() {
  const fs::path folder = fs::temp_directory_path() / "velcaro_scan_files_bench";
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The generator's writing: text, unsynced save, file times; on state.range(0) file workers.
void BM_WriteScans(benchmark::State& state) {
  const int workers = int(state.range(0));
  // Atomic because several file workers may set it at once.
  std::atomic<bool> failed{false};
  const Scans scans;
  const fs::path root = BenchFolder();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The trailing slash is needed because the scan name is appended as plain text.
    const std::string folder = (root / std::to_string(round++)).string() + "/";
    fs::create_directory(folder);
    state.ResumeTiming();
    RunFileTasksOn(workers, kScans, [&](int k) {
      const XLAPARAMETER& h = scans.headers[size_t(k)];
      const std::string path = folder + Scans::Name(k + 1);
      // Declared before the file, so it is still in force at Commit and is destroyed after the
      // file.
      platform::UnsyncedSaves unsynced;
      platform::SafeFile file;
      if (!file.Open(path)) {
        failed = true;
        return;
      }
      const std::string text = XlaScanText(kPoints, scans.r[size_t(k)].data(),
                                           scans.a[size_t(k)].data(), nullptr, "", h);
      const platform::FileTimes times{h.filetimestamp1, h.filetimestamp2, h.filetimestamp3};
      // A short write counts as a failure, and the || then skips Commit, so an incomplete text is
      // not committed under the scan's name.
      if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
          !file.Commit(&times))
        failed = true;
    });
    if (failed) {
      state.SkipWithError("a scan could not be saved");
      break;
    }
    // Deleting the files is kept out of the timing, and doing it each round keeps the disk use to
    // one set of scans.
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  fs::remove_all(root);
}
BENCHMARK(BM_WriteScans)
    ->Arg(kFileWorkers)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(6)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

// The text alone, on one thread.
void BM_ScanText(benchmark::State& state) {
  const Scans scans;
  size_t bytes = 0;
  for (auto _ : state)
    for (int k = 0; k < kScans; ++k) {
      const std::string text = XlaScanText(kPoints, scans.r[size_t(k)].data(),
                                           scans.a[size_t(k)].data(), nullptr, "",
                                           scans.headers[size_t(k)]);
      bytes += text.size();
      benchmark::DoNotOptimize(text.data());
    }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Writes the input files for the reading, copying and loading benchmarks. The folder comes from
// BenchFolder, and the caller has to remove it.
fs::path WrittenScans() {
  const Scans scans;
  const fs::path folder = BenchFolder();
  for (int k = 0; k < kScans; ++k) {
      const std::string text = XlaScanText(kPoints, scans.r[size_t(k)].data(),
                                           scans.a[size_t(k)].data(), nullptr, "",
                                           scans.headers[size_t(k)]);
      platform::WriteFileAtomically((folder / Scans::Name(k + 1)).string(), text);
    }
  return folder;
}

// The reader on one thread: bytes per second.
void BM_ReadScans(benchmark::State& state) {
  const fs::path folder = WrittenScans();
  const XlaReadSettings settings;
  size_t bytes = 0;
  for (auto _ : state)
    for (int k = 0; k < kScans; ++k) {
      const std::string path = (folder / Scans::Name(k + 1)).string();
      XlaScan scan;
      ReadXlaScan(path.c_str(), true, 0.0f, settings, &scan);
      if (!scan.ok) state.SkipWithError("a scan could not be read");
      // Counts the bytes on disk, so the reported rate is for file text, not for the parsed
      // values.
      bytes += fs::file_size(path);
    }
  state.SetBytesProcessed(int64_t(bytes));
  fs::remove_all(folder);
}
BENCHMARK(BM_ReadScans)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The 50 files copied into a new folder, unsynced, as an experiment's copies of its data are
// saved.
void BM_CopyScans(benchmark::State& state) {
  const fs::path folder = WrittenScans();
  // A root of its own, because BenchFolder's folder holds the source files during the run.
  const fs::path root = fs::temp_directory_path() / "velcaro_scan_files_bench_copies";
  fs::remove_all(root);
  fs::create_directories(root);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path copies = root / std::to_string(round++);
    fs::create_directory(copies);
    state.ResumeTiming();
    // Stays in force until the end of the iteration, so it covers all the copies of the round.
    platform::UnsyncedSaves unsynced;
    for (int k = 1; k <= kScans; ++k)
      if (!platform::CopyFile((folder / Scans::Name(k)).string(), (copies / Scans::Name(k)).string()))
        state.SkipWithError("a scan could not be copied");
    state.PauseTiming();
    fs::remove_all(copies);
    state.ResumeTiming();
  }
  fs::remove_all(root);
  fs::remove_all(folder);
}
BENCHMARK(BM_CopyScans)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// The 50 files loaded as a velocity experiment without plots, files read on four workers.
void BM_LoadScanSet(benchmark::State& state) {
  const fs::path folder = WrittenScans();
  // ProgramSession copies the folders found in its source. This one must exist for the directory
  // walk, but needs no content.
  const fs::path empty = fs::temp_directory_path() / "velcaro_scan_files_bench_source";
  fs::create_directories(empty);
  std::string names;
  for (int k = 1; k <= kScans; ++k) names += (k > 1 ? " " : "") + Scans::Name(k);
  // Held by pointer so that it can be ended before the scan folder is removed; its end also
  // restores the working folder.
  auto session = std::make_unique<bench_support::ProgramSession>(empty, "");
  // The flag and the runner are globals: the flag's old value is put back and the runner cleared
  // after the loop, so that later benchmarks in the same process do not inherit them.
  const bool unshown = bLoadScansUnshown;
  bLoadScansUnshown = true;
  ScanLoadRunner = RunFileTasks;
  for (auto _ : state) {
    const int slot = AddExperiment(&session->window(), folder.c_str(), names.c_str(), SEDVELOCITY);
    state.PauseTiming();
    if (slot < 1) {
      state.SkipWithError("the scans could not be loaded");
      break;
    }
    // Unloading is untimed and frees the slot, so experiments do not pile up from one iteration to
    // the next.
    RemoveExperiment(&session->window(), slot);
    state.ResumeTiming();
  }
  ScanLoadRunner = nullptr;
  bLoadScansUnshown = unshown;
  session.reset();
  fs::remove_all(folder);
}
BENCHMARK(BM_LoadScanSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

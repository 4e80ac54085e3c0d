// One titration fitted through the program's own commands, as a script does it: 56 injections
// of B into A (tests/fixtures/itc/buffer-linkage/single56.DAT), A + B <-> AB, log Ka and dH
// floating from log Ka 7 and dH -5 kcal/mol, Marquardt-Levenberg (818), Global Fit (215). The
// load is done before timing; each iteration sets the start values again (not timed) and fits.
// Each fit writes the backup configuration (with its parameter, prior and experiment copies)
// twice and the curvature file, as in the program's temporary folder. Target: under 3 ms a fit
// on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fit/state.h"
#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;

const char* const kStart =
    "answer dialog 418=0 423=0 425=1 428=7 909=1 908=-5 ok\ncommand 212\ncommand 818\n";

void BM_TitrationFitByCommands(benchmark::State& state) {
  char pattern[] = "/tmp/velcaro_itcbench_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  const fs::path root = pattern;
  setenv("VELCARO_HOME", root.c_str(), 1);
  // As the program's headless run: the drawing is done, and not kept.
  platform::InstallHeadless().KeepRecords(false);
  SetProgramPath();
  InitializeDirectories();
  {
    TXLAWindow window;
    const std::string data = std::string(VELCARO_FIXTURE_DIR) + "/itc/buffer-linkage/single56.DAT";
    const ScriptResult load = RunScriptText(
        window, "command 267\nanswer files " + data +
                    "\nanswer dialog 471=100 678=200 894=1 466=1 463=0 475=0 476=0 ok\n"
                    "command 905\n");
    if (!load.ok) state.SkipWithError(load.error.c_str());
    for (auto _ : state) {
      state.PauseTiming();
      if (!RunScriptText(window, kStart).ok) state.SkipWithError("start values refused");
      state.ResumeTiming();
      RunScriptText(window, "command 215\n");
    }
    state.counters["logKa"] = logHetKa;
    state.counters["dH"] = HetEnthalpyAB;
  }
  RemoveAllData();
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_TitrationFitByCommands)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

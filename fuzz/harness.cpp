/*
 * Gives the fuzz targets a private folder tree and resets the program's global state around each
 * input. BeginInput runs before the target and points the program at the home folder; the target
 * then writes its bytes into the scratch folder through InputFile and hands the path to a reader.
 * Targets that fill the experiment array finish with EndInput.
 */
#include "harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "experiment/state.h"
#include "model/state.h"
#include "platform/headless.h"
#include "platform/message_queue.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/reset_all_state.h"

namespace fuzz {

namespace {

struct Folders {
  std::string root, home, scratch;
};

// Made once per process, removed at its end (kept alive for the exit handler).
const Folders& TheFolders() {
  static const Folders* folders = [] {
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "velcaro_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* f = new Folders{pattern, pattern + "/home", pattern + "/data"};
    std::filesystem::create_directories(f->home);
    std::filesystem::create_directories(f->scratch);
    ::setenv("VELCARO_HOME", f->home.c_str(), 1);
    // Runs on a normal exit only: std::abort, and so Fail, skips exit handlers and leaves the
    // folder behind.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TheFolders().root, ec);
    });
    return f;
  }();
  return *folders;
}

}  // namespace

const std::string& ScratchDir() { return TheFolders().scratch; }

void BeginInput() {
  const Folders& f = TheFolders();
  // Made again should something have removed them (a clean-up of the temporary folder).
  std::error_code ec;
  std::filesystem::create_directories(f.home, ec);
  std::filesystem::create_directories(f.scratch, ec);
  platform::InstallHeadless();
  platform::ClearThisThreadQueue();
  testing_support::ResetAllState();
  VELCAROPATH = f.home + "/";
  InitializeDirectories();
  // File times of fuzz inputs say nothing; the check would only ask.
  bAlwaysCheckFileTimestamp = false;
}

// Callers let their window go out of scope first, then free the experiments here.
void EndInput() {
  FreeExperimentArray();
  platform::ClearThisThreadQueue();
}

std::string InputFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchDir() + "/" + name;
  // Truncating drops the tail of a longer earlier input; the stream closes before the caller
  // receives the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void RunScriptInWindow(const std::string& script) {
  TXLAWindow window(nullptr, "VELCARO Analysis");
  pMainWindow = &window;
  window.SetupWindow();
  RunScriptText(window, script);
  // Cleared before the local window is destroyed, so the global never dangles.
  pMainWindow = nullptr;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string VelocityScanText(int t, double plateau) {
  char text[2048];
  int n = std::snprintf(text, sizeof text, "fuzz\nR 1 20.0 50000 %d %.4E 12 1\n", t,
                        2.7416e7 * t);
  for (int j = 0; j < 12; ++j) {
    // Radii run from 6.02 to 7.01. At t = 600 the step lies at 6.16, so 6.02 and 6.11 give zero
    // and 6.20 onwards the plateau.
    const double r = 6.02 + 0.09 * j;
    n += std::snprintf(text + n, sizeof text - size_t(n), "%.4f %.5E 0\n", r,
                       r < 6.1 + 0.0001 * t ? 0.0 : plateau);
  }
  return text;
}

// The input is taken by value, so a caller may pass the same variable as input and rest to walk
// through lines.
void SplitFirstLine(std::string_view input, std::string_view* first, std::string_view* rest) {
  const size_t eol = input.find('\n');
  if (eol == std::string_view::npos) {
    *first = input;
    *rest = {};
    return;
  }
  *first = input.substr(0, eol);
  *rest = input.substr(eol + 1);
}

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace fuzz

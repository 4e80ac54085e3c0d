// A program folder and a copy of every folder under a source folder (analyses, fit cases), the
// working folder set to one of them and a headless main window, for the life of one benchmark.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"

namespace bench_support {

// The lines of an analysis script up to (not including) its fit: loading, model, options, start
// values.
inline std::string SetUpLines(const std::filesystem::path& script) {
  std::ifstream in(script);
  std::string line, text;
  while (std::getline(in, line)) {
    if (line == "command 818") break;
    text += line + "\n";
  }
  return text;
}

class ProgramSession {
 public:
  ProgramSession(const std::filesystem::path& source, const std::string& folder) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/velcaro_bench_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    for (const auto& e : fs::directory_iterator(source))
      if (e.is_directory())
        fs::copy(e.path(), root_ / e.path().filename(), fs::copy_options::recursive);
    fs::create_directory(root_ / "home");
    setenv("VELCARO_HOME", (root_ / "home").c_str(), 1);
    old_ = fs::current_path();
    fs::current_path(root_ / folder);
    // As `velcaro --headless` runs a script: the drawing is done and dropped.
    platform::InstallHeadless().KeepRecords(false);
    SetProgramPath();
    InitializeDirectories();
    window_ = std::make_unique<TXLAWindow>();
  }
  ~ProgramSession() {
    window_.reset();
    RemoveAllData();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Runs script lines as `velcaro --script` does; false when a line could not be done.
  bool Run(const std::string& text) { return RunScriptText(*window_, text).ok; }
  // The global fit by Marquardt-Levenberg (commands 818 and 215); its wall time in seconds.
  double FitByMarquardtLevenberg() {
    const auto t0 = std::chrono::steady_clock::now();
    Run("command 818\ncommand 215\n");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  TXLAWindow& window() { return *window_; }

 private:
  std::filesystem::path root_, old_;
  std::unique_ptr<TXLAWindow> window_;
};

}  // namespace bench_support

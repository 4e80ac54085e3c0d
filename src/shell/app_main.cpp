// The program's entry. Order: command line -> program folder -> directories -> start file ->
// application -> main window with its data -> SetupWindow -> message loop (or the script).
// A start file of another kind is reported, never passed over unnoticed, and --help, --version
// and options the program does not know are answered as Linux programs do. A start file that
// is not loaded ends a run without the desktop with exit code 1.
#include "shell/app_main.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/state.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"

#ifndef VELCARO_VERSION
#define VELCARO_VERSION "unknown"
#endif
#ifndef VELCARO_SOURCE_DIR
#define VELCARO_SOURCE_DIR ""
#endif

namespace {
constexpr int kUsageError = 2;  // exit code of a command line that cannot be understood
}  // namespace

std::string HelpAddress() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> folders;
  if (!ec) folders = {program.parent_path(), program.parent_path().parent_path()};
  if (*VELCARO_SOURCE_DIR) folders.push_back(VELCARO_SOURCE_DIR);
  for (const fs::path& folder : folders) {
    const fs::path readme = folder / "README.md";
    if (fs::is_regular_file(readme, ec)) return "file://" + fs::canonical(readme, ec).string();
  }
  return folders.empty() ? std::string() : "file://" + folders.front().string() + "/";
}

std::string UsageText() {
  return "Usage: velcaro [OPTION]... [START FILE]\n"
         "Global analysis of biophysical experiments on interacting macromolecules.\n"
         "\n"
         "START FILE is a configuration (.velcaro) to load at start, or an experiment file\n"
         "(.xp) to load as the only experiment. Without it the start-up configuration of the\n"
         "program folder is loaded.\n"
         "\n"
         "Options:\n"
         "  --headless     run without the desktop window; every message box, prompt and\n"
         "                 file dialog writes one line to standard error\n"
         "  --script FILE  run the actions of FILE, one a line, headless, then end\n"
         "                 (see README.md: Scripts)\n"
         "  --help         print this help and end\n"
         "  --version      print the version and end\n"
         "\n"
         "Environment:\n"
         "  VELCARO_HOME     the program folder: preferences, start-up and default parameter\n"
         "                   files, last folders, temp/ (created on first start)\n"
         "  XDG_CONFIG_HOME  without VELCARO_HOME the program folder is\n"
         "                   $XDG_CONFIG_HOME/velcaro (default ~/.config/velcaro)\n"
         "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
         "                   where the desktop window opens; without any of them the program\n"
         "                   runs headless\n";
}

bool ParseCommandLine(int argc, char** argv, CommandLine* line) {
  *line = CommandLine{};
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line->help = true;
    } else if (options && arg == "--version") {
      line->version = true;
    } else if (options && arg == "--headless") {
      line->headless = true;
    } else if (options && arg == "--script") {
      if (i + 1 >= argc) {
        line->error = "option --script needs a FILE";
        return false;
      }
      line->script = argv[++i];
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      line->error = "unknown option " + arg;
      return false;
    } else {
      line->positional.push_back(arg);
    }
  }
  return true;
}

bool RunsWithoutDesktop(int argc, char** argv) {
  // Looked for one by one: the toolkit's own options (-platform, -style, ...) are still in argv.
  for (int i = 1; i < argc && argv[i]; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") break;
    if (arg == "--headless" || arg == "--script" || arg == "--help" || arg == "-h" ||
        arg == "--version")
      return true;
  }
  return false;
}

void ApplyStartupArgument(const char* argument) {
  bSuppressLoadingProgress = true;
  bStartupConfigKnown = false;
  bStartupXPKnown = false;
  bStartupFileFailed = false;
  const std::string arg = argument ? argument : "";
  const std::string ext = FileExtension(arg);
  if (ext == ".velcaro") {
    bStartupConfigKnown = true;
    StartupConfig = arg;
  } else if (ext == ".xp") {
    bStartupXPKnown = true;
    StartupXP = arg;
  } else {
    bStartupFileFailed = true;
    platform::MessageBox(
        arg + "\nis neither a configuration (.velcaro) nor an experiment file (.xp): it is not "
              "loaded",
        "START FILE", platform::Buttons::Ok);
  }
}

int VelcaroMain(int argc, char** argv) {
  CommandLine line;
  if (!ParseCommandLine(argc, argv, &line)) {
    std::fprintf(stderr, "velcaro: %s\nTry 'velcaro --help' for more information.\n",
                 line.error.c_str());
    return kUsageError;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("velcaro %s\n", VELCARO_VERSION);
    return 0;
  }
  if (line.headless) platform::InstallHeadless();
  // Without a desktop nobody sees the dialogs: each one is told on standard error; nor the
  // drawing: nothing of it is kept.
  if (platform::HeadlessBackend* headless = platform::Headless()) {
    headless->SetEcho(stderr);
    headless->KeepRecords(false);
  }

  SetProgramPath();
  InitializeDirectories();
  if (!line.positional.empty()) ApplyStartupArgument(line.positional[0].c_str());
  for (size_t i = 1; i < line.positional.size(); ++i)
    std::fprintf(stderr, "velcaro: only one start file is loaded; ignored: %s\n",
                 line.positional[i].c_str());

  TXLAApp app("Data Analysis");
  app.InitMainWindow();
  // Without the desktop nobody sees that the start file is missing: the run ends at once, with
  // the failure in its exit code, instead of going on (or running a script) without the data.
  if (bStartupFileFailed && platform::Headless()) {
    std::fprintf(stderr, "velcaro: the start file %s was not loaded\n",
                 line.positional[0].c_str());
    return 1;
  }
  if (line.script.empty()) return app.Run();
  app.MainWindow()->SetupWindow();
  return RunScriptFile(*app.MainWindow(), line.script);
}

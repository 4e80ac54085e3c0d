// The program's entry. Order: program path -> directories -> command line -> application ->
// main window with its data -> SetupWindow -> message loop (or the script).
#include "shell/app_main.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/state.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"

void ApplyStartupArgument(const char* argument) {
  bSuppressLoadingProgress = true;
  bStartupConfigKnown = false;
  bStartupXPKnown = false;
  const std::string arg = argument ? argument : "";
  const std::string ext = FileExtension(arg);
  if (ext == ".velcaro") {
    bStartupConfigKnown = true;
    StartupConfig = arg;
  } else if (ext == ".xp") {
    bStartupXPKnown = true;
    StartupXP = arg;
  }
}

int VelcaroMain(int argc, char** argv) {
  bool headless = false;
  std::string script;
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      script = argv[++i];
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (headless) platform::InstallHeadless();

  SetProgramPath(argc > 0 ? argv[0] : nullptr);
  InitializeDirectories();
  if (!positional.empty()) ApplyStartupArgument(positional[0]);

  TXLAApp app("Data Analysis");
  app.InitMainWindow();
  if (script.empty()) return app.Run();
  app.MainWindow()->SetupWindow();
  return RunScriptFile(*app.MainWindow(), script);
}

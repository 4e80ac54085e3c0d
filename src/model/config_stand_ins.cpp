// STAND-INS of the configuration files, as far as the application shell's start-up, menus and
// exit need them: a plain configuration file (marker, model key, experiment count, one
// experiment-file path a line). The configuration subsystem replaces this file.
#include <cstdio>
#include <fstream>
#include <string>

#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

constexpr const char* kConfigMarker = "VELCARO configuration";
// Reads a configuration: model, then its experiments. False when the file is not one.
bool ReadConfiguration(TXLAWindow* w, const std::string& path) {
  std::ifstream in(path);
  std::string marker;
  if (!in || !std::getline(in, marker) || marker.rfind(kConfigMarker, 0) != 0) return false;
  int key = 0, n = 0;
  if (!(in >> key >> n) || n < 0) return false;
  StandInLoadLog.push_back("config:" + path);
  if (key != GetGlobalModelID() && w) w->SetDefaultModel(key);
  std::string line;
  std::getline(in, line);
  for (int i = 0; i < n && std::getline(in, line); ++i)
    if (!line.empty()) AddExperiment(w, line.c_str());
  return true;
}

}  // namespace

void IniConfigFileNames() {
  STARTUPCONFIGFILE = VELCAROPATH + "velcarostartupconfig.ini";
  CONFIGDIRFILE = VELCAROPATH + "configdir.ini";
  TMPCONFIGFILE = TEMPPATH + "tmpconfig.velcaro";
}

// ---- Window members of the models subsystem ----

bool TXLAWindow::SetDefaultConfig() {
  if (ReadConfiguration(this, STARTUPCONFIGFILE)) {
    SetTitle(STARTUPCONFIGFILE);
    return true;
  }
  char text[1200];
  std::snprintf(text, sizeof text, "could not read %s - reset default configuration?",
                STARTUPCONFIGFILE.c_str());
  if (platform::MessageBox(text, "READ CONFIGURATION", platform::Buttons::YesNo,
                           platform::Icon::None, this) == platform::Answer::Yes)
    CmResetDefaultConfig();
  return false;
}

bool TXLAWindow::LoadStartupConfig(const char* path) {
  const bool read = ReadConfiguration(this, path ? path : "");
  if (read) {
    SetTitle(path);
  } else {
    char text[1200];
    std::snprintf(text, sizeof text, "could not read configuration %s", path ? path : "");
    platform::MessageBox(text, "READ CONFIGURATION", platform::Buttons::Ok, platform::Icon::None,
                         this);
  }
  bSuppressLoadingProgress = false;
  return read;
}

void TXLAWindow::CmResetDefaultConfig() {
  platform::SafeFile f(STARTUPCONFIGFILE);
  bool ok = static_cast<bool>(f);
  if (ok) {
    std::fprintf(f.get(), "%s\n%d\n0\n", kConfigMarker, specieskey);
    ok = f.Commit();
  }
  if (!ok) {
    char text[1200];
    std::snprintf(text, sizeof text, "could not open file %s for writing",
                  STARTUPCONFIGFILE.c_str());
    platform::MessageBox(text, "ERROR", platform::Buttons::Ok, platform::Icon::None, this);
  }
}

void TXLAWindow::ConfigUnknown() { SetTitle(""); }

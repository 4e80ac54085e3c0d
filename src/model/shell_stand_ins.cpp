// STAND-INS of the configuration files and the experiment set, as far as the application
// shell's start-up, menus and exit need them. Each is the least that lets the start-up run and
// be checked: a plain configuration file (marker, model key, experiment count, one
// experiment-file path a line) and an experiment set: data files load into it through
// CExperiment::LoadData, experiment files through CExperiment::ReloadExperiment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/files.h"
#include "platform/services.h"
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

void AllocateExperimentArray() {
  if (ppAllExperiments) return;
  ppAllExperiments = new CExperiment*[static_cast<size_t>(iMaxExp) + 1]();
}

int GetNExpAllocated() {
  if (!ppAllExperiments) return 0;
  int n = 0;
  for (int i = 1; i <= iMaxExp; ++i) n += ppAllExperiments[i] ? 1 : 0;
  return n;
}

namespace {

// The first empty slot, 0 when the set is full (after the message).
int FirstFreeSlot() {
  for (int i = 1; i <= iMaxExp; ++i)
    if (!ppAllExperiments[i]) return i;
  ErrorMessage("AddExperiment: maximum # of experiments reached", 0);
  return 0;
}

// Keeps the experiments in slots 1..n in their order; the new slot of the record in `slot`.
int KeepSetContiguous(int slot) {
  const CExperiment* tracked = slot > 0 ? ppAllExperiments[slot] : nullptr;
  int n = 0, moved = 0;
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x) continue;
    ppAllExperiments[i] = nullptr;
    ppAllExperiments[++n] = x;
    if (x == tracked) moved = n;
  }
  return moved;
}

// Every experiment takes its place in the layout for the new count (a frame computed for fewer
// experiments would cover the others).
void RescaleAllExperiments() {
  for (int i = 1; i <= iMaxExp; ++i)
    if (CExperiment* x = ppAllExperiments[i]) x->RescaleToShowAllExperiments();
}

// A new experiment in the slot, filled by load; on failure the message and the slot is empty.
// Then the set is kept in order and the menus and plots follow it. The new experiment's slot, 0
// after a failure.
int LoadIntoSlot(TXLAWindow* window, int slot, const std::function<bool(CExperiment&)>& load) {
  auto* x = new CExperiment();
  ppAllExperiments[slot] = x;
  if (load(*x)) {
    newExperimentNumber = slot;
  } else {
    platform::MessageBox("AddExperiment: could not load data", "LOADING FAILED",
                         platform::Buttons::Ok, platform::Icon::None, window);
    ppAllExperiments[slot] = nullptr;
    delete x;
  }
  newExperimentNumber = KeepSetContiguous(newExperimentNumber);
  CheckXpTypes();
  if (window) window->UpdateXPDependentMenu();
  RescaleAllExperiments();
  return newExperimentNumber;
}

}  // namespace

int AddExperiment(TXLAWindow* window, const char* directory, const char* names,
                  EXPERIMENTTYPE type) {
  AllocateExperimentArray();
  newExperimentNumber = 0;
  const int slot = FirstFreeSlot();
  if (slot == 0) return 0;
  return LoadIntoSlot(window, slot, [&](CExperiment& x) {
    return x.LoadData(window, directory ? directory : "", names ? names : "", type);
  });
}

int AddExperiment(TXLAWindow* window, const char* path) {
  AllocateExperimentArray();
  newExperimentNumber = 0;
  const int slot = FirstFreeSlot();
  if (slot == 0) return 0;
  if (!path || !file_exists(path)) {
    char text[1200];
    std::snprintf(text, sizeof text, "AddExperiment: could not load data\n%s", path ? path : "");
    platform::MessageBox(text, "LOADING FAILED", platform::Buttons::Ok, platform::Icon::None,
                         window);
    return 0;
  }
  StandInLoadLog.push_back(std::string("xp:") + path);
  return LoadIntoSlot(window, slot, [&](CExperiment& x) { return x.ReloadExperiment(window, path); });
}

void RemoveAllData() {
  if (!ppAllExperiments) return;
  for (int i = 1; i <= iMaxExp; ++i) {
    delete ppAllExperiments[i];
    ppAllExperiments[i] = nullptr;
  }
}

void CheckXpTypes() {
  int n = 0, sv = 0, eq = 0, dls = 0, iso = 0, itc = 0, swiso = 0;
  if (ppAllExperiments)
    for (int i = 1; i <= iMaxExp; ++i) {
      const CExperiment* x = ppAllExperiments[i];
      if (!x) continue;
      ++n;
      EXPERIMENTTYPE t = x->ExperimentType;
      sv += (t == SEDVELOCITY || t == ELECTROPHORESIS) ? 1 : 0;
      eq += (t == SEDEQUILIBRIUM || t == MULTISEDEQ) ? 1 : 0;
      dls += t == DLS ? 1 : 0;
      iso += t == ISOTHERM ? 1 : 0;
      itc += t == ITC ? 1 : 0;
      swiso += (t == ISOTHERM && x->DataType == SWISOTHERMDATA) ? 1 : 0;
    }
  bAllXpVelocity = n > 0 && sv == n;
  bAllXpEquilibrium = n > 0 && eq == n;
  bAllXpDLS = n > 0 && dls == n;
  bAllXpIsotherm = n > 0 && iso == n;
  bAllXpITC = n > 0 && itc == n;
  bXpContainSVEL = sv > 0;
  bXpContainEquilibrium = eq > 0;
  bXpContainDLS = dls > 0;
  bXpContainIsotherm = iso > 0;
  bXpContainITC = itc > 0;
  bXpContainSwIsotherm = swiso > 0;
  // The titrations' variation census needs the titration records; it is kept as set unless
  // not all experiments are titrations.
  if (!bAllXpITC)
    bAllXpITC_saltVariation = bAllXpITC_TemperatureVariation = bAllXpITC_BufferVariation =
        bAllXpITC_pHVariation = false;
}

void PlayAllExperimentButtons(TXLAWindow*) {}

void ChangeAllDisplayNth() {
  if (!ppAllExperiments) return;
  for (int i = 1; i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || x->ExperimentType != SEDVELOCITY || x->DataType != INTERFERENCE) continue;
    if (bShowOnly3rdIFPoint)
      x->SetDisplayOnlyEveryNthPoint();
    else
      x->ResetDisplayOnlyEveryNthPoint();
  }
}

// ---- Window members of the models subsystem ----

void TXLAWindow::SetDefaultConfig() {
  if (ReadConfiguration(this, STARTUPCONFIGFILE)) {
    SetTitle(STARTUPCONFIGFILE);
    return;
  }
  char text[1200];
  std::snprintf(text, sizeof text, "could not read %s - reset default configuration?",
                STARTUPCONFIGFILE.c_str());
  if (platform::MessageBox(text, "READ CONFIGURATION", platform::Buttons::YesNo,
                           platform::Icon::None, this) == platform::Answer::Yes)
    CmResetDefaultConfig();
}

void TXLAWindow::LoadStartupConfig(const char* path) {
  if (ReadConfiguration(this, path ? path : "")) {
    SetTitle(path);
  } else {
    char text[1200];
    std::snprintf(text, sizeof text, "could not read configuration %s", path ? path : "");
    platform::MessageBox(text, "READ CONFIGURATION", platform::Buttons::Ok, platform::Icon::None,
                         this);
  }
  bSuppressLoadingProgress = false;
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

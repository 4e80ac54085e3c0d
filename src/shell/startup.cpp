// Initialisation of all data and the application object.
//
// The A+B <-> AB model of the second edition is selected unless the start-up read a
// configuration, so that the model and parameters of the configuration the user started with are
// kept. An experiment file brings no model: a titration read at start comes up under A+B <-> AB
// as one loaded by Load New ITC Data does (an experiment of another kind has switched to the main
// menu, whose start-up model stays), and its display ranges are those of a load.
#include <filesystem>
#include <optional>

#include "dialogs/parameter_display.h"
#include "model/parameter_checks.h"
#include "distribution/prior.h"
#include "fit/constraint_store.h"
#include "fit/float_store.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/backend.h"
#include "platform/message_loop.h"
#include "experiment/scan_state.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/state.h"

namespace {
constexpr float kFluorescenceSpikeAtStart = 1000.0f;

void AllocateZoomHistory() {
  for (float*** m : {&PrevXMin, &PrevXMax, &PrevYMin, &PrevYMax})
    if (!*m) *m = matrix(1, kZoomSlots, 1, kZoomLevels);
  for (int slot = 1; slot <= kZoomSlots; ++slot) {
    SelectRange[slot] = false;
    bSelectLim[slot] = false;
    PrevRangeIndex[slot] = 1;
    for (int level = 1; level <= kZoomLevels; ++level)
      PrevXMin[slot][level] = PrevXMax[slot][level] = PrevYMin[slot][level] =
          PrevYMax[slot][level] = 0.0f;
  }
}
}  // namespace

void TXLAWindow::IniAllData() {
  ConfigureVuvodode();
  bool preferencesApplied;
  {
    // Whether this is the first start, and the files a first start writes, under the program
    // folder's lock: a program that starts while another makes its first start in the same
    // folder waits for it and then finds the preference file and the start-up configuration
    // complete. The start-up configuration is written first, so that a preference file (which
    // tells a later start from the first) never stands without it.
    std::optional<platform::FolderLock> firstStart;
    if (!VELCAROPATH.empty()) firstStart.emplace(VELCAROPATH, true);
    preferencesApplied = LoadIniParams();
    ReadLammEqParameterPreferences();
    if (!preferencesApplied) {
      CmResetDefaultConfig();
      WriteIniParams();
    }
  }
  FLUORESCENCESPIKE = kFluorescenceSpikeAtStart;
  AllocateSedReactSpecTable();
  IniMaxEntPriorLists();
  InitializeFloatStore();
  StartupInitializeConstraints();
  CreateInfoFont();
  InitializeParameter();
  if (!ReadDefaultGlobalParams()) WriteDefaultGlobalParamsFile();
  AllocateExperimentArray();
  AllocateZoomHistory();
  SetDefaultModel(0);
  ReadLammEqParameterPreferences();

  // The start data may ask questions (the parameters of a configuration's model, a file that
  // cannot be read): the window is shown first, so that they stand over it.
  platform::GetBackend().ShowWindow(*this);

  // Start data: whether anything was read is what the loaders report.
  bool experimentRead = false;
  bool configurationRead = false;
  if (bStartupXPKnown) {
    bDontAskVBar20 = false;
    experimentRead = AddExperiment(this, StartupXP.c_str()) > 0;
    if (!experimentRead) bStartupFileFailed = true;
  } else if (bStartupConfigKnown) {
    const bool startupRead = SetDefaultConfig();
    const bool namedRead = LoadStartupConfig(StartupConfig.c_str());
    configurationRead = startupRead || namedRead;
    if (!namedRead) bStartupFileFailed = true;
  } else if (!bFirstTimeStartUp) {
    configurationRead = SetDefaultConfig();
  } else {
    CmSaveGlobalParamsAsDefault();
  }

  if (rOZUROVIVU != 0 && !configurationRead) {
    CmHetABC();
    bAllXpITC = true;
    bXpContainITC = true;
  }
  if (experimentRead) CmDataRange();
}

TXLAApp::~TXLAApp() { delete window_; }

void TXLAApp::InitMainWindow() {
  window_ = new TXLAWindow(nullptr, "VELCARO Analysis");
  pMainWindow = window_;
}

int TXLAApp::Run() {
  if (!window_) InitMainWindow();
  window_->SetupWindow();
  window_->Invalidate(true);
  // Headless, the loop also ends when no more input can come: a normal end of the program.
  const int code = platform::RunMessageLoop();
  return code < 0 ? 0 : code;
}

// The experiment commands beside the loaders: reloading an experiment file (523), saving
// experiment files one by one (524) or all at once (548), removing (239) and reordering (956)
// experiments, and opening a file in the text editor (201).
//
// - Save All offers the save dialog, with the proposal of a first save, for an experiment that was
//   never saved (it would otherwise be written under the provisional name it has before its
//   first save); Cancel skips it.
// - The file to edit reaches the editor as one argument of the platform's editor call, so a path
//   with blanks stays whole; without an editor the user is told so.
#include "shell/experiment_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "numeric/sounds.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

constexpr const char* kSaveExperimentCaption = "SAVE EXPERIMENT";
constexpr const char* kRemoveCaption = "REMOVE EXPERIMENT FROM ANALYSIS";
constexpr const char* kSwitchCaption = "SWITCH EXPERIMENT FROM ANALYSIS";

// The save dialog of one experiment file, set up as the shared block would be but on a copy of
// it, so that the loaders' filters stay in the block. It offers the experiment's own file, or for
// an experiment never saved the name of its first save: never a name chosen for another file
// (another experiment's, a fit's or the Monte-Carlo results'), which the save would replace. On
// OK the chosen path becomes OutputFileName and the file is written there. False on Cancel.
bool SaveExperimentByDialog(TXLAWindow* w, CExperiment* x, const char* title) {
  LoadOldDirFile(IniDirectory);
  w->ResetIniDirectory();
  platform::FileDialogSpec spec = w->OpenFileName.spec;
  spec.title = title;
  spec.multiSelect = false;
  spec.defaultExt = "*";
  spec.filters = ExperimentFileFilters();
  spec.initialName = x->bKnowExperimentFileName && x->ExperimentFileName
                        ? std::string(x->ExperimentFileName)
                        : ExperimentFileProposal(*x);
  if (x->pDataDirectory && x->pDataDirectory[0]) spec.initialDir = x->pDataDirectory;
  std::string chosen;
  if (!platform::SaveFileDialog(spec, chosen, w) || chosen.empty()) return false;
  OutputFileName = chosen;
  x->SaveExperiment(w, OutputFileName.c_str());
  return true;
}

}  // namespace

std::string ExperimentFileProposal(const CExperiment& x) {
  // In the data folder itself, beside the scans it keeps.
  const std::string dir = x.pDataDirectory ? x.pDataDirectory : "";
  const std::string first =
      x.NFILES > 0 && x.ppDataFileNames && x.ppDataFileNames[1] ? x.ppDataFileNames[1] : "";
  return JoinPath("", dir, SplitPath(first).name, "xp");
}

void TXLAWindow::CmLoadCompleteExperiment() {
  StopSoundFun();
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  DataFileNames.clear();
  OpenFileName.spec.title = "select experiment";
  OpenFileName.flags = kOfnOpenOne;
  OpenFileName.spec.multiSelect = false;
  OpenFileName.spec.filters = ExperimentFileFilters();
  OpenFileName.spec.initialName.clear();
  std::vector<std::string> files;
  if (platform::OpenFilesDialog(OpenFileName.spec, files, this) && !files.empty()) {
    SaveOldDirFile(files.front(), kOldDirOfFile);
    nskipfiles = 1;
    AddExperiment(this, files.front().c_str());
  }
  CmDataRange();
  UpdateXPDependentMenu();
  Invalidate(true);
}

void TXLAWindow::CmSaveAll() {
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    if (x->bKnowExperimentFileName && x->ExperimentFileName) {
      // A copy: the writer stores the path it is given into the experiment's own name buffer.
      const std::string path = x->ExperimentFileName;
      x->SaveExperiment(this, path.c_str());
    } else {
      SaveExperimentByDialog(this, x, "save experiment xp file as");
    }
  }
}

void TXLAWindow::CmSaveExperiment() {
  if (bSaveWhichOneIsNew || GetNExpAllocated() == 1) {
    const int slot = bSaveWhichOneIsNew ? newExperimentNumber : 1;
    CExperiment* x = ExperimentInSlot(slot);
    if (!x) return;
    if (!bSaveWhichOneIsNew) CmModifyExperiment(slot);
    SaveExperimentByDialog(this, x, "save experiment xp file as");
    return;
  }
  float answer = 1;
  for (int proposal = 1;;) {
    if (!GetCount(this, &answer, static_cast<float>(proposal), true, "save experiment #",
                  kSaveExperimentCaption))
      return;
    if (!(answer > 0) || answer > static_cast<float>(iMaxExp)) return;
    const int slot = TruncToInt(answer);
    CExperiment* x = ExperimentInSlot(slot);
    if (!x) return;
    CmModifyExperiment(slot);
    SaveExperimentByDialog(this, x, "save experiment data as");
    proposal = slot + 1;
    if (proposal > GetNExpAllocated()) return;
  }
}

void TXLAWindow::CmRemoveExperiment() {
  ConcLinkButtonsKill();
  if (GetNExpAllocated() == 1) {
    RemoveExperiment(this, 1);
    Invalidate(true);
  } else {
    float answer = 1;
    while (GetCount(this, &answer, 1.0f, true, "remove experiment#", kRemoveCaption)) {
      if (answer > 0 && answer <= static_cast<float>(iMaxExp)) {
        if (RemoveExperiment(this, FloorToInt(answer)) == 0) break;
      }
      Invalidate(true);
    }
  }
  ConfigUnknown();
  CmDataRange();
  if (GetNExpAllocated() == 0) Invalidate(true);
}

void TXLAWindow::CmSwitchXp() {
  ConcLinkButtonsKill();
  const int n = GetNExpAllocated();
  if (n < 2) return;
  int a = 1, b = 2;
  if (n > 2) {
    float first = 1, second = 1;
    if (!GetCount(this, &first, 1.0f, true, "switch experiment#", kSwitchCaption)) return;
    if (!GetCount(this, &second, first, true, "with experiment#", kSwitchCaption)) return;
    if (first > static_cast<float>(n) || second > static_cast<float>(n)) return;
    a = TruncToInt(first);
    b = TruncToInt(second);
    if (a == b) return;
    if (a > b) std::swap(a, b);
  }
  SwitchExperiments(a, b);  // refuses numbers below 1
  CmDataRange();
  Invalidate(true);
}

void TXLAWindow::CmEditDataFiles() {
  platform::FileDialogSpec spec;
  spec.title = "Select File to Edit";
  spec.filters = {{"Experiment files (*.xp)", "*.xp*"}, {"All Files (*.*)", "*.*"}};
  spec.defaultExt = "*";
  std::vector<std::string> files;
  if (!platform::OpenFilesDialog(spec, files, this) || files.empty()) return;
  OpenInTextEditor(this, files.front());
}

bool OpenInTextEditor(TXLAWindow* w, const std::string& path) {
  if (platform::TryOpenInEditor(path)) return true;
  platform::MessageBox("no text editor could be started to show\n" + path, "WARNING",
                       platform::Buttons::Ok, platform::Icon::Warning, w);
  return false;
}

// The global parameter commands (save and read a named file, save and read the default file of
// the selected model) and the default-file services of the model commands and the start-up.
#include "experiment/experiment.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

// Moves global parameters between files and the program, either through a file dialog or through
// the default file of the selected model. The dialog commands refresh the start directory, fill
// the shared OpenFileName block, and hand the chosen path to SaveGlobalParams or ReadGlobalParams.
// The default-file commands ask DefaultFileOfSelectedModel for the path, and an empty answer ends
// in a notice. Both read commands go on to CmFitParams only after a read that returned true.
constexpr const char* kNotImplemented = "not implemented for this model yet";

void Notice(TXLAWindow* w, const char* caption) {
  platform::MessageBox(kNotImplemented, caption, platform::Buttons::Ok, platform::Icon::None, w);
}

}  // namespace

// The shared open-file block is set up for one file; the save dialog asks before it overwrites
// a file but, saving being its purpose, does not require the file to exist.
void TXLAWindow::CmSaveGlobalParams() {
  // The order matters: ResetIniDirectory copies IniDirectory into the dialog's initialDir, so the
  // directory has to be loaded first.
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  std::vector<platform::FileFilter> filters = GlobalParamsFilterOfSelectedModel();
  if (filters.empty()) {
    Notice(this, "Save Global Parameters");
    return;
  }
  OpenFileName.spec.filters = filters;
  OpenFileName.spec.title = "enter global parameter filename ";
  OpenFileName.spec.initialName.clear();
  OpenFileName.spec.multiSelect = false;
  OpenFileName.flags = kOfnSaveAsk;
  std::string GlobalFileName;
  if (platform::SaveFileDialog(OpenFileName.spec, GlobalFileName, this))
    SaveGlobalParams(GlobalFileName.c_str());
  // Reached after a cancelled dialog too, so the shared block does not keep the save flags.
  OpenFileName.structSize = 76;
  OpenFileName.flags = kOfnOpenMulti;
}

void TXLAWindow::CmReadGlobalParams() {
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  std::vector<platform::FileFilter> filters = GlobalParamsFilterOfSelectedModel();
  // Unlike saving, reading goes on when the model has no filter of its own, with the general
  // filter list instead.
  OpenFileName.spec.filters = filters.empty() ? GlobalParsFilterAll() : filters;
  OpenFileName.spec.title = "select global parameters file";
  OpenFileName.spec.initialName.clear();
  OpenFileName.spec.multiSelect = false;
  OpenFileName.flags = kOfnOpenOne;
  std::vector<std::string> files;
  // Short-circuit order: files[0] is touched only once the dialog has succeeded and the list is
  // known not to be empty.
  if (platform::OpenFilesDialog(OpenFileName.spec, files, this) && !files.empty() &&
      ReadGlobalParams(files[0].c_str(), true))
    CmFitParams();
  OpenFileName.structSize = 76;
  OpenFileName.flags = kOfnOpenMulti;
}

bool TXLAWindow::ReadDefaultGlobalParams() {
  if (bDontAskSwitchModels && ppAllExperiments) {
    bool noticed = false;
    // Slots count from 1 to iMaxExp inclusive, and empty ones are skipped.
    for (int i = 1; i <= iMaxExp; ++i) {
      const CExperiment* x = ppAllExperiments[i];
      if (!x || !x->bIsActive) continue;
      if (x->ExperimentType != FLUORESCENCEBIND && x->ExperimentType != ANISOTROPY) continue;
      if (x->SpecDataModel == GetGlobalModelID()) continue;
      // The message appears once, before the first edit: if experiments 2 and 5 both mismatch, it
      // precedes 2 only, while CmModifyExperiment runs for both.
      if (!noticed)
        platform::MessageBox("need new xp entries for species' spectral changes",
                             "SWITCHING MODELS", platform::Buttons::Ok, platform::Icon::None,
                             this);
      noticed = true;
      CmModifyExperiment(i);
    }
  }
  // Tested after the loop, so mismatched experiments are still offered for editing when default
  // loading is off.
  if (bDontLoadDefaults) return false;
  const std::string path = DefaultFileOfSelectedModel();
  if (path.empty()) {
    Notice(this, "Read Default Global Parameters From File");
    return false;
  }
  return ReadGlobalParams(path.c_str(), false);
}

void TXLAWindow::CmReadDefaultGlobalParams() {
  if (ReadDefaultGlobalParams()) CmFitParams();
}

void TXLAWindow::CmSaveGlobalParamsAsDefault() {
  const std::string path = DefaultFileOfSelectedModel();
  if (path.empty()) {
    Notice(this, "Save Current Global Parameters As Default");
    return;
  }
  SaveGlobalParams(path.c_str());
}

// Takes its path straight from SPECIESFILE, without the empty-path notice of the command above.
void TXLAWindow::WriteDefaultGlobalParamsFile() { SaveGlobalParams(SPECIESFILE.c_str()); }

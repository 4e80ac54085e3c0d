// The ten commands that load new data and their one loader, CmLoadExperiment: the open dialog
// with the filters of the type (no dialog for a dropped file), the thinning of velocity scans,
// the last directory, the experiment added through AddExperiment, then menu and window.
//
// The dialog of the platform returns full paths; they become the directory and the
// blank-separated names that AddExperiment takes.
//
// - The directory stored in the last-directory file is the folder of the chosen files, also when
//   one file was chosen in a multiple-selection dialog (storing that file's path as a folder
//   would send the next dialog nowhere).
// - Files from more than one folder, and names with blanks (which the blank-separated name list
//   cannot carry), are refused with a message, so that no other files than chosen are loaded.
// - Only a velocity load thins the scans by "load every n'th file:"; the other types load every
//   file they are given (the setting stays for the next velocity load).
#include "shell/load_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model/state.h"
#include "numeric/conversions.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

constexpr const char* kLoadCaption = "LOAD FILES";
constexpr const char* kItcCaption = "LOAD ITC DATA";
constexpr const char* kRawItcExtension = ".itc";  // compared exactly: ".ITC" loads

// nskipfiles from the answer to "load every n'th file:": rounded down, at least 1.
int SkipFromAnswer(float answer) { return std::max(1, FloorToInt(answer)); }

// A raw titration file goes to the titration-integration program first.
void OfferKestin(TXLAWindow* w, const std::string& path) {
  platform::MessageBox(
      "Please load .itc data file in KESTIN first, then import xp-file to VELCARO", kItcCaption,
      platform::Buttons::Ok, platform::Icon::None, w);
  if (platform::MessageBox("do you want to start KESTIN?", kItcCaption, platform::Buttons::YesNo,
                           platform::Icon::Question, w) == platform::Answer::Yes)
    w->CallKESTIN(path.c_str());
}

// Types whose first load asks for the partial specific volume.
bool AsksVBarAfterLoad(EXPERIMENTTYPE type) {
  return type == SEDVELOCITY || type == SEDEQUILIBRIUM || type == MULTISEDEQ || type == ISOTHERM;
}

}  // namespace

bool SplitChosenFiles(const std::vector<std::string>& files, std::string* directory,
                      std::string* names, std::string* problem) {
  directory->clear();
  names->clear();
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(files[i], ec);
    if (ec) p = files[i];
    const std::string dir = p.parent_path().string();
    const std::string name = p.filename().string();
    if (name.empty()) {
      *problem = "not a file: " + files[i];
      return false;
    }
    if (i == 0) {
      *directory = dir;
    } else if (dir != *directory) {
      *problem = "the files to load must lie in one folder:\n" + *directory + "\n" + dir;
      return false;
    }
    if (name.find(' ') != std::string::npos) {
      *problem = "file names with blanks cannot be loaded: " + name;
      return false;
    }
    *names += (i == 0 ? "" : " ") + name;
  }
  if (files.empty()) {
    *problem = "no file chosen";
    return false;
  }
  return true;
}

void TXLAWindow::CmLoadExperiment(EXPERIMENTTYPE type) {
  ConcLinkButtonsKill();
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  if (!bFilePathDropped) DataFileNames.clear();
  OpenFileName.spec.title = "select files";
  OpenFileName.flags = type == SEDEQUILIBRIUM ? kOfnOpenOne : kOfnOpenMulti;
  OpenFileName.spec.multiSelect = (OpenFileName.flags & kOfnAllowMultiSelect) != 0;
  LoadFilters(type, &OpenFileName.spec.filters);
  OpenFileName.spec.initialName.clear();

  std::vector<std::string> files;
  if (bFilePathDropped) {
    if (!DataFileNames.empty()) files.push_back(DataFileNames);
  } else if (!platform::OpenFilesDialog(OpenFileName.spec, files, this)) {
    files.clear();
  }

  std::string directory, names, problem;
  bool load = !files.empty();
  if (load && !SplitChosenFiles(files, &directory, &names, &problem)) {
    platform::MessageBox(problem, kLoadCaption, platform::Buttons::Ok, platform::Icon::Error,
                         this);
    load = false;
  }

  if (load) {
    if (type == SEDVELOCITY) {
      float answer = 0;
      if (GetCount(this, &answer, static_cast<float>(nskipfiles), true, "load every n'th file:",
                   kLoadCaption))
        nskipfiles = SkipFromAnswer(answer);
    }
    if (type == SEDVELOCITY || type == MULTISEDEQ) SaveOldDirFile(directory, kOldDirIsDirectory);

    if (files.size() == 1 && type == ITC && SplitPath(names).ext == kRawItcExtension) {
      OfferKestin(this, directory + "/" + names);
      return;
    }

    DataFileDirectory = directory;
    DataFileNames = names;
    SetTitle(DataFileDirectory + "/" + names.substr(0, names.find(' ')) + "...");

    platform::SetCursor(platform::CursorShape::Wait);
    const int keepSkip = nskipfiles;
    if (type != SEDVELOCITY) nskipfiles = 1;
    const int added = AddExperiment(this, DataFileDirectory.c_str(), DataFileNames.c_str(), type);
    nskipfiles = keepSkip;
    if (GetNExpAllocated() == 1 && !bDontAskVBar20 && AsksVBarAfterLoad(type))
      CmEnterVBar();
    platform::SetCursor(platform::CursorShape::Arrow);
    if (added > 0) {
      bSaveWhichOneIsNew = true;
      CmSaveExperiment();
      bSaveWhichOneIsNew = false;
    }
  }

  UpdateXPDependentMenu();
  CmDataRange();
  Invalidate(true);
}

void TXLAWindow::CmLoadVelocityExperiment() { CmLoadExperiment(SEDVELOCITY); }
void TXLAWindow::CmLoadEquilibriumyExperiment() { CmLoadExperiment(SEDEQUILIBRIUM); }
void TXLAWindow::CmLoadMultiEQExperiment() { CmLoadExperiment(MULTISEDEQ); }
void TXLAWindow::CmLoadDLSExperiment() { CmLoadExperiment(DLS); }
void TXLAWindow::CmLoadIsothermExperiment() { CmLoadExperiment(ISOTHERM); }
void TXLAWindow::CmLoadITCExperiment() { CmLoadExperiment(ITC); }
void TXLAWindow::CmLoadSurfBindExperiment() { CmLoadExperiment(SURFBIND); }
void TXLAWindow::CmLoadSurfBindCompExperiment() { CmLoadExperiment(SPRSOLCOMP); }
void TXLAWindow::CmLoadAnisotropyExperiment() { CmLoadExperiment(ANISOTROPY); }
void TXLAWindow::CmLoadSpectroscopyExperiment() { CmLoadExperiment(FLUORESCENCEBIND); }

// The configuration commands of the main window: save as, read, update, copy all data, the
// clipboard exchange; the identity of the current configuration and the remembered folder.
// A configuration that fails to save is not made current; one that fails to read leaves the
// analysis, and which configuration is current, as they were (the read puts everything back; a
// message says so); the clipboard text has no fixed size; a path the clipboard names that is
// longer than a path may be is refused, and a paste that finds no configuration says why. The
// temporary copy of the clipboard exchange goes once the clipboard no longer names it (the next
// copy, or the quit), unless it was pasted.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_paths.h"
#include "config/config_reader.h"
#include "config/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "experiment/last_directory.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace {

constexpr size_t kPathMax = 259;
const char* const kSaveCaption = "SAVE CONFIGURATION";

// Borrows the shared open-file block for a configuration dialog and gives it back on every path.
// The folder of the first experiment's file, else of its data; "" without experiments.
std::string DataFolder() {
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    if (x->bKnowExperimentFileName && x->ExperimentFileName && x->ExperimentFileName[0])
      return FolderOf(x->ExperimentFileName);
    if (x->pDataDirectory && x->pDataDirectory[0]) return x->pDataDirectory;
  }
  return "";
}

class ConfigDialog {
 public:
  ConfigDialog(TXLAWindow* w, const char* title) : w_(w), saved_(w->OpenFileName) {
    if (!bCONFIGDIRknown) {
      w->LoadOldConfigDirFile(CONFIGDIR);
      bCONFIGDIRknown = true;
    }
    platform::FileDialogSpec& spec = w->OpenFileName.spec;
    spec.initialDir = CONFIGDIR;
    spec.filters = {{"velcaro configuration (*.velcaro)", "*.velcaro"}, {"All Files (*.*)", "*.*"}};
    spec.title = title;
    spec.multiSelect = false;
    spec.initialName.clear();
    GlobalFileName.clear();
  }
  ~ConfigDialog() {
    w_->OpenFileName = saved_;
    w_->ResetIniDirectory();
  }
  bool Save(const std::string& proposed = "") {
    w_->OpenFileName.spec.initialName = proposed;
    // A configuration not saved before starts beside the data it holds.
    if (!bConfigKnown) {
      const std::string folder = DataFolder();
      if (!folder.empty()) w_->OpenFileName.spec.initialDir = folder;
    }
    std::string file;
    if (!platform::SaveFileDialog(w_->OpenFileName.spec, file, w_)) return false;
    GlobalFileName = file;
    return true;
  }
  bool Open() {
    std::vector<std::string> files;
    if (!platform::OpenFilesDialog(w_->OpenFileName.spec, files, w_) || files.empty())
      return false;
    GlobalFileName = files.front();
    return true;
  }

 private:
  TXLAWindow* w_;
  OpenFileBlock saved_;
};

bool IsDistributionWithDialogAtStart() { return bMultiWLContiDisc || bFloMultiContiDisc; }

// The files of a clipboard copy in the temp folder: the configuration "~temp<n>.velcaro", its
// "_PAR" and "_PRIOR", and the experiment copies named after it ("~temp<n>_xp1.xp").
std::vector<std::string> ClipboardCopyFiles(const std::string& config) {
  std::vector<std::string> files;
  const PathParts p = SplitPath(config);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(p.drive + p.dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > p.name.size() && name.starts_with(p.name) &&
        (name[p.name.size()] == '.' || name[p.name.size()] == '_'))
      files.push_back(e.path().string());
  }
  return files;
}

// Removes the files of a clipboard copy unless the analysis still reads from it (it was pasted:
// the current configuration, or an experiment's file). True when removed or nothing to remove.
bool RemoveClipboardCopy(const std::string& config) {
  if (config.empty()) return true;
  if (CurrentConfigPath == config) return false;
  const std::vector<std::string> files = ClipboardCopyFiles(config);
  for (int s = 1; s <= iMaxExp; ++s)
    if (const CExperiment* x = ExperimentInSlot(s); x && x->ExperimentFileName)
      for (const std::string& f : files)
        if (std::filesystem::path(f) == std::filesystem::path(x->ExperimentFileName)) return false;
  for (const std::string& f : files) platform::RemoveFile(f);
  return true;
}

// The first line of the clipboard's text ("" when it holds none).
std::string ClipboardFirstLine() {
  std::string text;
  if (!platform::GetClipboardText(text)) return "";
  std::string first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first;
}

}  // namespace

void TXLAWindow::LoadOldConfigDirFile(std::string& buffer) {
  std::string text;
  if (!platform::ReadFileBytes(OLDCONFIGDIRSTORAGEFILE, &text)) return;
  const size_t end = text.find_first_of("\r\n");
  oldconfstorename = text.substr(0, std::min<size_t>(end, 99));
  buffer = FolderOf(oldconfstorename);
}

void TXLAWindow::SaveOldConfigDirFile(const std::string& folder) {
  oldconfstorename = folder;
  platform::WriteFileAtomically(OLDCONFIGDIRSTORAGEFILE, oldconfstorename);
}

void TXLAWindow::MakeConfigCurrent(const std::string& path) {
  CurrentConfigPath = path;
  SetTitle(path);
  bConfigKnown = true;
  CONFIGDIR = FolderOf(path);
  bCONFIGDIRknown = true;
  SaveOldConfigDirFile(CONFIGDIR);
}

void TXLAWindow::ConfigUnknown() {
  RelativeConfigPath = CurrentConfigPath;
  CurrentConfigPath.clear();
  SetTitle("");
  bConfigKnown = false;
}

bool TXLAWindow::ReadConfigFromFile(const char* path) {
  // The set is read whole: no other program's save of it in between (platform::FolderLock).
  platform::FolderLock set(FolderOf(path ? path : ""), false);
  ParsedConfig parsed;
  if (!ParseConfigFile(this, path ? path : "", parsed)) return false;
  if (ApplyParsedConfig(this, parsed)) return true;
  // An experiment file was not loaded (declined, not found or not readable): nothing was taken.
  platform::MessageBox("configuration " + std::string(path) +
                           " not read: not all of its experiments could be loaded - the "
                           "analysis is unchanged",
                       "Loading Configuration", platform::Buttons::Ok, platform::Icon::None,
                       this);
  return false;
}

void TXLAWindow::CmSaveConfig() {
  {
    ConfigDialog dialog(this, "enter configuration filename ");
    if (!dialog.Save()) return;
    if (bConfigDirIsRelative) {
      const std::string current =
          FolderOf(CurrentConfigPath.empty() ? RelativeConfigPath : CurrentConfigPath);
      if (current != FolderOf(GlobalFileName)) {
        const platform::Answer a = platform::MessageBox(
            "configuration has relative path information,\ndirectory cannot be changed!\nmake "
            "complete copy instead?",
            kSaveCaption, platform::Buttons::YesNo, platform::Icon::None, this);
        if (a != platform::Answer::Yes) {
          platform::MessageBox("ERROR: configuration was NOT SAVED", kSaveCaption,
                               platform::Buttons::Ok, platform::Icon::None, this);
          return;
        }
        bCmDeepCopyConfigDontAskFilename = true;
      }
    }
  }
  if (bCmDeepCopyConfigDontAskFilename) {
    CmDeepCopyConfig();
    return;
  }
  const std::string chosen = GlobalFileName;
  const bool deep =
      platform::MessageBox("include new copies of xp-files?", kSaveCaption,
                           platform::Buttons::YesNo, platform::Icon::None,
                           this) == platform::Answer::Yes;
  const bool saved = deep ? DeepSaveConfig(chosen.c_str()) : SaveConfigToFile(chosen.c_str());
  if (saved) MakeConfigCurrent(chosen);
}

void TXLAWindow::CmReadConfig() {
  {
    ConfigDialog dialog(this, "select configuration file");
    platform::SetCursor(platform::CursorShape::Wait);
    if (dialog.Open()) {
      const std::string chosen = GlobalFileName;
      if (ReadConfigFromFile(chosen.c_str())) {
        MakeConfigCurrent(chosen);
        CmFitParams();
      }
    }
  }
  platform::SetCursor(platform::CursorShape::Arrow);
  ResetWarningMessages();
  bSuppressLoadingProgress = false;
  ExPaint();
}

void TXLAWindow::CmUpdateConfig() {
  if (bConfigKnown)
    SaveConfigToFile(CurrentConfigPath.c_str());
  else
    CmSaveConfig();
  if (bXPAlreadyInPlace) return;
  if (platform::MessageBox("Configuration Updated. \nAlso update local parameters in current "
                           "xp-files?",
                           "UPDATE CONFIGURATION", platform::Buttons::YesNo, platform::Icon::None,
                           this) == platform::Answer::Yes)
    CmSaveAll();
}

void TXLAWindow::CmDeepCopyConfig() {
  if (bCmDeepCopyConfigDontAskFilename) {
    bCmDeepCopyConfigDontAskFilename = false;
  } else {
    ConfigDialog dialog(this, "enter new filename for configuration and data path");
    std::string proposed;
    CExperiment* x = ExperimentInSlot(1);
    if (GetNExpAllocated() == 1 && x && x->bKnowExperimentFileName && x->ExperimentFileName) {
      const PathParts p = SplitPath(x->ExperimentFileName);
      proposed = std::string(x->pDataDirectory ? x->pDataDirectory : "") + p.name + ".velcaro";
    }
    if (!dialog.Save(proposed)) return;
  }
  const PathParts chosen = SplitPath(GlobalFileName);
  const std::string folder = chosen.drive + chosen.dir + chosen.name + chosen.ext;
  NewConfigDestinationPath = folder + "/" + chosen.name + chosen.ext;
  bCopyRemoveTI = false;
  if (bXpContainAUCDirect &&
      platform::MessageBox("remove TI and RI noise?", "COPY CONFIGURATION DATA",
                           platform::Buttons::YesNo, platform::Icon::None,
                           this) == platform::Answer::Yes)
    bCopyRemoveTI = true;
  if (!platform::CreateFolder(folder)) {
    platform::MessageBox("could not create new directory", "", platform::Buttons::Ok,
                         platform::Icon::None, this);
    return;
  }
  bMakeConfigDirsRelative = true;
  const bool saved = DeepSaveConfig(NewConfigDestinationPath.c_str());
  bMakeConfigDirsRelative = false;
  if (!saved) return;
  const std::string target = NewConfigDestinationPath;
  if (!ReadConfigFromFile(target.c_str())) {
    ConfigUnknown();
    return;
  }
  MakeConfigCurrent(target);
  CmFitParams();
}

void TXLAWindow::CmCopyConfigToClpb() {
  MakeTempName(".velcaro");  // a name of this program's own (its empty file made)
  const std::string temp = TEMPFILENAME;
  bDoNotRenameXps = true;
  const bool saved = SaveConfigToFileWithXpAbsolute(temp.c_str());
  bDoNotRenameXps = false;
  if (!saved) {
    platform::RemoveFile(temp);  // the empty file that held the name
    return;
  }
  platform::SetClipboardText(temp + "\n" + CurrentConfigPath + "\n");
  // The clipboard no longer names the copy before: its files go, unless it was pasted.
  const std::string previous = LastClipboardCopy;
  LastClipboardCopy = temp;
  RemoveClipboardCopy(previous);
}

void TXLAWindow::RemoveUnneededClipboardCopy() {
  if (LastClipboardCopy.empty() || ClipboardFirstLine() == LastClipboardCopy) return;
  if (RemoveClipboardCopy(LastClipboardCopy)) LastClipboardCopy.clear();
}

void TXLAWindow::CmPasteConfigFromClpb() {
  auto refuse = [this](const std::string& why) {
    platform::MessageBox("nothing pasted: " + why, "PASTE CONFIGURATION", platform::Buttons::Ok,
                         platform::Icon::None, this);
  };
  std::string text;
  if (!platform::GetClipboardText(text) || text.find('\n') == std::string::npos) {
    refuse("the clipboard holds no configuration (Copy Configuration to Clipboard puts one "
           "there)");
    return;
  }
  const std::string first = ClipboardFirstLine();
  if (first.empty() || first.size() > kPathMax) {
    refuse(first.empty() ? "the clipboard's first line names no configuration"
                         : "the path on the clipboard's first line is longer than " +
                               std::to_string(kPathMax) + " characters");
    return;
  }
  if (!ReadConfigFromFile(first.c_str())) return;
  CurrentConfigPath = first;
  SetTitle(first);
  bConfigKnown = true;
  if (IsDistributionWithDialogAtStart()) CmFitParams();
}

void TXLAWindow::TmpUpateConfig() {
  CurrentTmpConfigPath = bConfigKnown ? BackupPathOf(CurrentConfigPath) : DEFAULTTMPCONFIGFILE;
  // A fit writes its backup at every improvement (thousands in a Monte-Carlo analysis): each
  // file is still written whole under a temporary name and renamed into place, but not forced
  // to disk one by one, and a file whose text is unchanged is left as it is.
  platform::UnsyncedSaves unsynced;
  savingBackup = true;
  DeepCopyConfig(CurrentTmpConfigPath.c_str());
  savingBackup = false;
}

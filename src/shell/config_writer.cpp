// Writer of configuration files. The file goes to a temporary name and is renamed into place only
// when everything was written, so a failed save leaves the old file as it was; the result tells the
// caller. In the copy modes (backup, clipboard copy) an experiment without an experiment file stays
// unnamed, since only a copy of it is written; the files of one save are written under a lock of
// the configuration's folder, which the reader takes too, so that programs saving the same
// configuration at once leave the set of one of them, never the experiment file of one mixed with
// the "_PAR" of another; an experiment file that cannot be written ends the save before the
// configuration and its companions are written. The configuration, its "_PAR" and "_PRIOR" and the
// experiment files it writes are one platform::SaveSet: put in place only when every one was
// written, so that a full disk half way leaves the earlier set whole (not a new experiment file
// beside the old configuration), and the experiments keep their file names. Each file of the set
// carries the set's stamp on its first line, and the configuration's first line names the
// experiment rows saved with it, so that the reader can tell a set mixed of two saves
// ("experiments:" stays the start of that line, so a reader without the check still reads the
// file).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "config/config_paths.h"
#include "config/set_check.h"
#include "config/settings_table.h"
#include "config/state.h"
#include "distribution/prior.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "numeric/state.h"
#include "platform/files.h"
#include "platform/services.h"
#include "explorer/state.h"
#include "shell/main_window.h"

namespace {

constexpr int kWrittenSpectralWidth = 10;
constexpr int kWrittenLinkColumns = 9;

void Append(std::string& out, const char* format, auto... args) {
  char line[600];
  std::snprintf(line, sizeof line, format, args...);
  out += line;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

int LinkAt(const std::vector<int>& links, int s) {
  return s < int(links.size()) ? links[s] : 0;
}

// The experiment rows, writing or copying the experiments as the switches ask; false when an
// experiment file of a save could not be written (the configuration would name a file of
// another save). *saved: the slots whose experiment file this save wrote.
bool WriteExperimentRows(TXLAWindow* w, const std::string& path, std::string& out,
                         std::vector<int>* saved) {
  bool written = true;
  const bool copyOnly = bMakeDeepCopyConfig || bDoNotRenameXps;
  bool deepSave = bMakeDeepSaveConfig;
  // A generator's pending template holds dummy data: it is not saved.
  auto kept = [](int s) {
    CExperiment* x = ExperimentInSlot(s);
    return x == pSIMParameterTemplateXP ? nullptr : x;
  };
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = kept(s);
    if (x && !x->bKnowExperimentFileName && !copyOnly) deepSave = true;
  }
  for (int s = 1; s <= iMaxExp; ++s) {
    CExperiment* x = kept(s);
    if (!x) continue;
    char unnamed[32];
    std::snprintf(unnamed, sizeof unnamed, "xp%d.xp", s);
    const std::string file =
        x->bKnowExperimentFileName && x->ExperimentFileName ? x->ExperimentFileName : unnamed;
    std::string row;
    if (bMakeConfigDirsRelative && !bMakeAbsolutePathSave) {
      row = LastComponent(file);
      if (!bXPAlreadyInPlace &&
          x->DeepCopyExperimentToDisk(w, (FolderOf(path) + row).c_str(), bCopyRemoveTI))
        saved->push_back(s);
    } else {
      const bool renamed = deepSave || bMakeDeepCopyConfig || !x->bKnowExperimentFileName;
      const std::string target =
          renamed ? NewExperimentPath(path, CurrentConfigPath, file, s) : file;
      row = bConfigDirIsRelative && !bMakeAbsolutePathSave ? LastComponent(target)
                                                           : ForwardSlashes(target);
      if (bMakeDeepCopyConfig || (copyOnly && renamed)) {
        if (x->CopyExperimentToDisk(w, target.c_str())) saved->push_back(s);
      } else if (deepSave) {
        const bool done = x->SaveExperiment(w, target.c_str());
        if (done) saved->push_back(s);
        written = (done || x->NFILES == 0) && written;
      }
    }
    Append(out, "%d %d %s\n", s, x->bIsActive ? 1 : 0, row.c_str());
  }
  out += "-1 0 end\n";
  return written;
}

void WriteLinks(std::string& out) {
  Append(out, "links:\n%d (iMaxExp)\n%d (#links)\n", iMaxExp, kWrittenLinkColumns);
  for (int s = 1; s <= iMaxExp; ++s)
    Append(out, "%d %d %d %d %d %d %d %d %d\n", LinkAt(iLINKCONCSA, s), LinkAt(iLINKCONCSB, s),
           LinkAt(iLINKCONCSC, s), LinkAt(iLINKMENBOTS, s), LinkAt(iLINKEXTCOEFFA, s),
           LinkAt(iLINKEXTCOEFFB, s), LinkAt(iLINKEXTCOEFFC, s), LinkAt(iLINKMWLSET, s),
           LinkAt(iLINKMWLWL, s));
}

void WriteLaterBlocks(std::string& out) {
  Append(out, "%d (#spectral links)\n", kWrittenSpectralWidth);
  for (int s = 1; s <= iMaxExp; ++s) {
    for (int k = 1; k <= kWrittenSpectralWidth; ++k) {
      const bool has = s < int(ppiLINKSPECCHANGES.size()) &&
                       k < int(ppiLINKSPECCHANGES[s].size());
      Append(out, "%d ", has ? ppiLINKSPECCHANGES[s][k] : s);
    }
    out += "\n";
  }
  Append(out, "%d (#constraints)\n", iConstrainParams);
  for (int j = 1; j <= iConstrainParams; ++j)
    Append(out, "%s %s %s %d\n", ConstrainParamsNames[j].c_str(),
           ExactDecimal(ConstrainParamsMin[j]).c_str(), ExactDecimal(ConstrainParamsMax[j]).c_str(),
           ConstrainParamsAbsoluteIndex[j]);
  out += bFitWithConstraints ? "1 (bFitWithConstraints)\n" : "0 (bFitWithConstraints)\n";
  const bool groups = nActiveExptsOrGroups >= 1 &&
                      int(iGroupSizes.size()) > nActiveExptsOrGroups &&
                      int(iiExptGroups.size()) > nActiveExptsOrGroups;
  if (!groups) {
    out += "0 (#groups)\n";
    return;
  }
  Append(out, "%d (#groups)\n", nActiveExptsOrGroups);
  for (int g = 1; g <= nActiveExptsOrGroups; ++g) {
    for (int k = 1; k <= iGroupSizes[g]; ++k) {
      if (k == 1) Append(out, "%d ", iGroupSizes[g]);
      Append(out, "%d ", iiExptGroups[g][k]);
    }
    out += "\n";
  }
}

}  // namespace

bool TXLAWindow::SaveConfigToFile(const char* pathArg) {
  const std::string path = pathArg ? pathArg : "";
  if (path.empty()) {
    platform::MessageBox("no file name for the configuration: nothing was saved", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, this);
    bMakeDeepSaveConfig = bMakeDeepCopyConfig = false;
    return false;
  }
  // The configuration, its companions and experiment files are written as one set: another
  // program's save or read of the folder waits for its end (platform::FolderLock).
  platform::FolderLock lock(FolderOf(path), true);
  platform::SaveSet set;
  platform::SafeFile f(path);
  if (!f) {
    platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                         platform::Buttons::Ok, platform::Icon::Error, this);
    bMakeDeepSaveConfig = bMakeDeepCopyConfig = false;
    return false;
  }
  f.StampInSet();
  // The experiments' file names, put back when the set is not saved.
  std::vector<std::pair<std::string, bool>> names(iMaxExp + 1);
  for (int s = 1; s <= iMaxExp; ++s)
    if (CExperiment* x = ExperimentInSlot(s); x && x->ExperimentFileName)
      names[s] = {x->ExperimentFileName, x->bKnowExperimentFileName};
  std::vector<int> savedRows;
  std::string out;
  const bool experiments = WriteExperimentRows(this, path, out, &savedRows);
  out = "experiments:" + SavedRowsLabel(savedRows) + "\n" + out;
  bMakeDeepSaveConfig = bMakeDeepCopyConfig = false;
  auto failed = [&] {
    f.Abort();
    for (int s = 1; s <= iMaxExp; ++s)
      if (CExperiment* x = ExperimentInSlot(s); x && x->ExperimentFileName) {
        std::snprintf(x->ExperimentFileName, experiment_storage::kPathChars, "%s",
                      names[s].first.c_str());
        x->bKnowExperimentFileName = names[s].second;
      }
    const std::string& file = set.FailedFile();
    platform::MessageBox("could not write configuration " + path +
                             (file.empty() || file == path
                                  ? std::string()
                                  : ": " + file + " could not be written") +
                             "; the files saved before are kept",
                         "ERROR", platform::Buttons::Ok, platform::Icon::Error, this);
    return false;
  };
  // The configuration, its parameter and prior files stay as they were.
  if (!experiments) return failed();
  Append(out, "%s %s (vbar20, hydration)\n", ExactDecimal(VBAR20).c_str(),
         ExactDecimal(HYDRATION).c_str());
  Append(out, "g %d (#global parameters)\n", kSettingsLines);
  WriteSettingsLines(out);
  MakeModelString();
  out += "model:\n" + tmpmodelstr + " \n";
  const bool bare = bMakeConfigDirsRelative || bConfigDirIsRelative;
  const std::string par = path + "_PAR", prior = path + "_PRIOR";
  out += "parameter file:\n" + (bare ? LastComponent(par) : ForwardSlashes(par)) + "\n";
  bool ok = SaveGlobalParams(par.c_str());
  WriteLinks(out);
  out += "prior file:\n" + (bare ? LastComponent(prior) : ForwardSlashes(prior)) + "\n";
  ok = WritePriorToFile(prior.c_str()) && ok;
  WriteLaterBlocks(out);
  const std::string text = WithCrLf(out);
  ok = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size() && ok;
  if (ok && f.Commit() && set.Commit()) return true;
  return failed();
}

bool TXLAWindow::DeepSaveConfig(const char* path) {
  bMakeDeepSaveConfig = true;
  return SaveConfigToFile(path);
}

bool TXLAWindow::DeepCopyConfig(const char* path) {
  bMakeDeepCopyConfig = true;
  return SaveConfigToFile(path);
}

bool TXLAWindow::SaveConfigToFileWithXpAbsolute(const char* path) {
  bMakeAbsolutePathSave = true;
  bMakeDeepSaveConfig = true;
  const bool ok = SaveConfigToFile(path);
  bMakeAbsolutePathSave = false;
  return ok;
}

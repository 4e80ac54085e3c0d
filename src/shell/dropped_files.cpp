// Files dropped onto the main window: each is handled by its extension (compared exactly, so
// both cases are listed where both are accepted), in the order the desktop delivers them; an
// extension without a row is not loaded, and neither are ultracentrifuge scan files. A
// configuration ends the drop.
// The files a drop leaves unread are named in one message with the reason, so that none is
// passed over in silence. Experiment files read from a drop set the display ranges as the
// experiment command does, once after the drop.
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "distribution/prior.h"
#include "model/state.h"
#include "numeric/sounds.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace {

enum class DropAction {
  kConfiguration,  // read the configuration; the files after it are ignored
  kGlobalParams,   // global parameter file
  kPrior,          // prior peak lists
  kLoad,           // a dropped load of the row's type
  kExperimentFile, // reload the experiment file
};

struct DropRow {
  const char* extension;
  DropAction action;
  EXPERIMENTTYPE type = NONE;
  bool noVBarQuestion = false;  // bDontAskVBar20 set for the load
};

constexpr DropRow kDropRows[] = {
    {".velcaro", DropAction::kConfiguration},
    {".velcaro_PAR", DropAction::kGlobalParams},
    {".velcaro_PRIOR", DropAction::kPrior},
    {".dlsdat", DropAction::kLoad, DLS, false},
    {".dat", DropAction::kLoad, ITC, true},
    {".DAT", DropAction::kLoad, ITC, true},
    {".itc", DropAction::kLoad, ITC, true},
    {".ITC", DropAction::kLoad, ITC, true},
    {".sprsolc", DropAction::kLoad, SPRSOLCOMP, true},
    {".SPRSOLC", DropAction::kLoad, SPRSOLCOMP, true},
    {".siso", DropAction::kLoad, FLUORESCENCEBIND, true},
    {".SISO", DropAction::kLoad, FLUORESCENCEBIND, true},
    {".faniso", DropAction::kLoad, ANISOTROPY, true},
    {".FANISO", DropAction::kLoad, ANISOTROPY, true},
    {".bnw", DropAction::kLoad, ITC, true},
    {".surfisotherm", DropAction::kLoad, SURFBIND, false},
    {".isotherm", DropAction::kLoad, ISOTHERM, false},
    {".xp", DropAction::kExperimentFile},
};

const DropRow* RowOf(const std::string& extension) {
  for (const DropRow& row : kDropRows)
    if (extension == row.extension) return &row;
  return nullptr;
}

// The message on the dropped files that were not read; empty when every file was.
std::string UnreadDropText(const std::vector<std::string>& unknown,
                           const std::vector<std::string>& afterConfiguration) {
  std::string text;
  if (!unknown.empty()) {
    text = "not loaded: dropped files are read by their extension (";
    for (const DropRow& row : kDropRows)
      text += std::string(row.extension) + (&row == std::end(kDropRows) - 1 ? "" : " ");
    text += "); scan files of the ultracentrifuge are loaded through the Data menu";
    for (const std::string& f : unknown) text += "\n" + f;
  }
  if (!afterConfiguration.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "not read: a dropped configuration ends the drop";
    for (const std::string& f : afterConfiguration) text += "\n" + f;
  }
  return text;
}

}  // namespace

void TXLAWindow::EvDropFiles(const platform::Message& m) {
  StopSoundFun();
  std::vector<std::string> unknown, afterConfiguration;
  bool experimentRead = false;
  for (size_t k = 0; k < m.files.size(); ++k) {
    const std::string& path = m.files[k];
    const DropRow* row = RowOf(FileExtension(path));
    if (!row) {
      unknown.push_back(path);
      continue;
    }
    bool endOfDrop = false;
    switch (row->action) {
      case DropAction::kConfiguration:
        LoadStartupConfig(path.c_str());
        endOfDrop = true;
        break;
      case DropAction::kGlobalParams:
        ReadGlobalParams(path.c_str(), true);
        break;
      case DropAction::kPrior:
        ReadPriorFromFile(path.c_str(), true);
        break;
      case DropAction::kLoad: {
        const bool oldDontAsk = bDontAskVBar20;
        if (row->noVBarQuestion) bDontAskVBar20 = true;
        DataFileNames = path;
        bFilePathDropped = true;
        CmLoadExperiment(row->type);
        bFilePathDropped = false;
        bDontAskVBar20 = oldDontAsk;
        break;
      }
      case DropAction::kExperimentFile:
        experimentRead = AddExperiment(this, path.c_str()) > 0 || experimentRead;
        break;
    }
    if (endOfDrop) {
      afterConfiguration.assign(m.files.begin() + std::ptrdiff_t(k) + 1, m.files.end());
      break;
    }
  }
  if (experimentRead) CmDataRange();
  UpdateXPDependentMenu();
  ExPaint();
  const std::string unread = UnreadDropText(unknown, afterConfiguration);
  if (!unread.empty())
    platform::MessageBox(unread, "LOAD FILES", platform::Buttons::Ok, platform::Icon::Information,
                         this);
}

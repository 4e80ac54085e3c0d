// The generation's configuration folder simconfig<n>.velcaro: in the temp folder while no
// configuration is known, inside a folder named like the known configuration otherwise, or the
// open generated configuration itself.
// The current analysis is saved into a new folder when the generation finishes, not when its
// folder is planned, and a folder made for a generation that is abandoned is taken back, so
// that a cancelled generation leaves no configuration and no parameter or prior files. A
// numbered folder that exists already is passed over for the next number, so that two programs
// sharing the program folder never take the same number (the second one's planning would fail
// with "could not create new config directory" and its configuration would never be saved).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/state.h"
#include "experiment/command_window.h"
#include "experiment/experiment.h"
#include "experiment/last_directory.h"
#include "explorer/generate.h"
#include "explorer/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;

std::string Numbered(const std::string& folder, int n) {
  const std::string name = "simconfig" + std::to_string(n) + ".velcaro";
  return folder + name + "/" + name;
}

std::string FolderOfFile(const std::string& path) {
  const PathParts p = SplitPath(path);
  return p.drive + p.dir;
}

// The first free numbered configuration under folder (ending in '/'), its folder made new;
// empty after the message when no folder can be made there. A folder that exists already is
// not free, even without its configuration file: another program's generation may be under way
// in it, and its configuration is saved there only when that generation finishes.
std::string NewNumberedConfig(platform::AppWindow* w, const std::string& folder) {
  for (int n = 1;; ++n) {
    const std::string path = Numbered(folder, n);
    if (file_exists(path.c_str())) continue;
    // Made here or taken by another program at the same moment: one of the two (atomic).
    std::error_code ec, exists;
    if (fs::create_directory(fs::path(path).parent_path(), ec)) return path;
    if (!ec || fs::exists(fs::path(path).parent_path(), exists)) continue;
    platform::MessageBox("could not create new config directory", "", platform::Buttons::Ok,
                         platform::Icon::None, AsPlatformWindow(w));
    return {};
  }
}

}  // namespace

bool IsGeneratedConfigPath(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().filename().string();
  const std::string head = "simconfig", tail = ".velcaro";
  if (folder.size() <= head.size() + tail.size() || folder.rfind(head, 0) != 0 ||
      folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t k = head.size(); k < folder.size() - tail.size(); ++k)
    if (folder[k] < '0' || folder[k] > '9') return false;
  return true;
}

bool PrepareConfigPaths(platform::AppWindow* w, std::string& config, std::string& proposal,
                        const char* base) {
  DropGenerationFolder();  // an earlier plan that was never finished
  std::vector<std::string> made;
  std::string W;
  if (!bConfigKnown) {
    W = NewNumberedConfig(w, TEMPPATH);
    if (W.empty()) return false;
  } else if (IsGeneratedConfigPath(CurrentConfigPath)) {
    W = CurrentConfigPath;
  } else {
    const PathParts p = SplitPath(CurrentConfigPath);
    const std::string beside = p.drive + p.dir + p.name;
    std::error_code ec;
    const bool besideMade = fs::create_directory(beside, ec);
    W = NewNumberedConfig(w, beside + "/");
    if (W.empty()) {
      if (besideMade) fs::remove(beside, ec);
      return false;
    }
    if (besideMade) made.push_back(beside);
  }
  // A new folder: the analysis is saved into it only when the generation finishes.
  ExplorerState& S = TheExplorerState();
  S.bSimConfigSaveAtFinish = W != CurrentConfigPath;
  if (S.bSimConfigSaveAtFinish) made.insert(made.begin(), fs::path(W).parent_path().string());
  S.SimConfigFoldersMade = made;
  config = W;
  const std::string folder = FolderOfFile(W);
  for (int m = 1;; ++m) {
    proposal = folder + base + "_" + std::to_string(m) + ".xp";
    if (!file_exists(proposal.c_str())) break;
  }
  return true;
}

void SaveGenerationConfig(platform::AppWindow* w, int generated) {
  ExplorerState& S = TheExplorerState();
  S.SimConfigFoldersMade.clear();  // they hold the generation now
  if (!S.bSimConfigSaveAtFinish) return;
  S.bSimConfigSaveAtFinish = false;
  CurrentConfigPath = SimConfigName;
  if (!w) return;
  CExperiment* hidden = nullptr;
  if (ppAllExperiments && generated >= 1 && generated <= iMaxExp) {
    hidden = ppAllExperiments[generated];
    ppAllExperiments[generated] = nullptr;
  }
  Commands(w)->DeepSaveConfig(SimConfigName.c_str());
  if (hidden) ppAllExperiments[generated] = hidden;
}

void DropGenerationFolder() {
  ExplorerState& S = TheExplorerState();
  S.bSimConfigSaveAtFinish = false;
  for (const std::string& folder : S.SimConfigFoldersMade) {
    std::error_code ec;
    if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
  }
  S.SimConfigFoldersMade.clear();
}

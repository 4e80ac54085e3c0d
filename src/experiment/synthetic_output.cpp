/*
 * Supports writing generated data: it derives the target folder, refuses paths that hold data of
 * loaded experiments, and enters the written files in the experiment record. MayWrite has to be
 * asked before the files are written, RecordWrittenFiles called after. The functions keep no state
 * of their own.
 */
#include "experiment/synthetic_output.h"

#include <cstdio>
#include <cstring>

#include "experiment/experiment.h"
#include "experiment/loaded_files.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "platform/app_window.h"

namespace synthetic_output {

namespace {

constexpr int kStatusX = 10;
constexpr int kStatusY = 50;

}  // namespace

std::string OutputFolder(const char* outputFileName) {
  // A null name counts as an empty one. A name without drive and directory gives an empty folder,
  // which stays empty; adding a separator would turn it into the root.
  const PathParts p = SplitPath(outputFileName ? outputFileName : "");
  std::string folder = p.drive + p.dir;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool MayWrite(const CExperiment& x, const std::vector<std::string>& paths, platform::AppWindow* window) {
  for (const std::string& path : paths) {
    // A file not there replaces nothing.
    if (platform::FileExists(path) &&
        (loaded_files::HoldsDataOf(x, path) || loaded_files::ExperimentWithDataIn(path) > 0)) {
      platform::MessageBox(path + " holds data of a loaded experiment - choose another folder",
                           "ERROR", platform::Buttons::Ok, platform::Icon::None, window);
      return false;
    }
  }
  return true;
}

void RecordWrittenFiles(CExperiment& x, const std::string& folder,
                        const std::vector<std::string>& names) {
  // The quoted folder has no trailing separators, but the last character is kept so that the root
  // "/" survives. pDataDirectory below gets the folder unshortened.
  std::string bare = folder;
  while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\')) bare.pop_back();
  // Folder "/d/" with the names a.0 and b.0 gives "/d" " a.0 b.0", quotes included.
  std::string list = "\"" + bare + "\" \"";
  for (const std::string& name : names) list += " " + name;
  list += "\"";
  std::snprintf(x.pDataDirectory, experiment_storage::kPathChars, "%s", folder.c_str());
  std::snprintf(x.LoadFilenamesString, experiment_storage::kLoadNamesChars, "%s", list.c_str());
  std::snprintf(x.ExperimentFileName, experiment_storage::kPathChars, "not saved");
  x.bKnowExperimentFileName = false;
  x.bExPathIsRelative = false;
}

void DrawStatus(platform::AppWindow* window, const std::string& text) {
  if (!window) return;
  std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window);
  if (dc) dc->TextOut(kStatusX, kStatusY, text);
}

}  // namespace synthetic_output

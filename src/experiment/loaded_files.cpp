// The files of the loaded experiments. Paths are compared as files (platform::NameOneFile),
// never as texts: an experiment file named relative to the working folder, a data folder
// reached through a link or written with "." parts names the same files as the absolute paths
// a dialog returns. A data file copied with its experiment (a copy of all data) stands for the
// file it was copied from as well: that one holds the same measured data.
#include "experiment/loaded_files.h"

#include <algorithm>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "model/state.h"
#include "platform/files.h"

namespace loaded_files {

namespace {

// Extension of the confidence limits stored beside a titration's table.
constexpr const char* kTitrationLimitsExtension = ".error-dat";

std::string WithoutExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t sep = path.find_last_of("/\\");
  return dot == std::string::npos || (sep != std::string::npos && dot < sep) ? path
                                                                             : path.substr(0, dot);
}

// Whether path is file or a file it was copied from (through any number of copies).
bool IsOrCopiedFrom(const std::string& path, std::string file) {
  for (size_t step = 0; step <= CopiedDataFiles.size(); ++step) {
    if (platform::NameOneFile(path, file)) return true;
    const auto copy =
        std::find_if(CopiedDataFiles.begin(), CopiedDataFiles.end(),
                     [&](const auto& c) { return platform::NameOneFile(c.first, file); });
    if (copy == CopiedDataFiles.end()) return false;
    file = copy->second;
  }
  return false;
}

}  // namespace

bool HoldsDataOf(const CExperiment& x, const std::string& path) {
  if (path.empty() || !x.ppDataFileNames) return false;
  std::string folder = x.pDataDirectory ? x.pDataDirectory : "";
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  for (int f = 1; f <= x.NFILES; ++f) {
    if (!x.ppDataFileNames[f] || !x.ppDataFileNames[f][0]) continue;
    const std::string data = folder + x.ppDataFileNames[f];
    if (IsOrCopiedFrom(path, data)) return true;
    if (x.ExperimentType == ITC &&
        IsOrCopiedFrom(path, WithoutExtension(data) + kTitrationLimitsExtension))
      return true;
  }
  return false;
}

int ExperimentWithDataIn(const std::string& path) {
  for (int s = 1; s <= iMaxExp; ++s)
    if (const CExperiment* x = ExperimentInSlot(s); x && HoldsDataOf(*x, path)) return s;
  return 0;
}

std::string HeldDataNote(const std::string& path) {
  const int s = ExperimentWithDataIn(path);
  return s > 0 ? "the measured data of experiment #" + std::to_string(s) : std::string();
}

bool IsLoadedExperimentFile(const std::string& path) {
  for (int s = 1; s <= iMaxExp; ++s) {
    const CExperiment* x = ExperimentInSlot(s);
    if (!x) continue;
    if (x->bKnowExperimentFileName && x->ExperimentFileName &&
        platform::NameOneFile(path, x->ExperimentFileName))
      return true;
    if (HoldsDataOf(*x, path)) return true;
  }
  return false;
}

}  // namespace loaded_files

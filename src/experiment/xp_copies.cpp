// An experiment file with its data: copied into a folder of its own beside a new experiment
// file (optionally without the systematic noise), and deleted with its data and their folder.
// For safety, data file names are checked again before anything is copied or deleted;
// a name that could reach outside the data folder stops the operation.
#include <string>

#include "experiment/experiment.h"
#include "experiment/state.h"
#include "experiment/xp_data_files.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

constexpr const char* kErrorCompanionExtension = ".error-dat";

class CopyFlag {
 public:
  explicit CopyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~CopyFlag() { flag_ = false; }

 private:
  bool& flag_;
};

// The first data file name that is not a plain name ("" when all are).
std::string UnsafeName(const CExperiment& x) {
  for (int i = 1; i <= x.NFILES; ++i)
    if (!x.ppDataFileNames || !x.ppDataFileNames[i] || !xpfile::IsPlainName(x.ppDataFileNames[i]))
      return x.ppDataFileNames && x.ppDataFileNames[i] ? x.ppDataFileNames[i] : "(none)";
  return std::string();
}

std::string WithSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

// The path with its extension replaced by that of the error companion of titration data.
std::string ErrorCompanionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t sep = path.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  return (hasExtension ? path.substr(0, dot) : path) + kErrorCompanionExtension;
}

// The copy remembers its source (CopiedDataFiles), both as absolute paths.
void NoteCopy(const std::string& from, const std::string& to) {
  CopiedDataFiles.emplace_back(platform::AbsolutePath(to), platform::AbsolutePath(from));
}

void Say(platform::AppWindow* window, const std::string& text) {
  platform::MessageBox(text, "", platform::Buttons::Ok, platform::Icon::None, window);
}

}  // namespace

bool CExperiment::DeepCopyExperimentToDisk(platform::AppWindow* window, const char* path, bool bRemoveNoise) {
  CopyFlag copying(bInCopyX);
  if (!path) return false;
  const std::string unsafe = UnsafeName(*this);
  if (!unsafe.empty()) {
    Say(window, "refused data file name " + unsafe);
    return false;
  }
  const std::string folder = xpfile::CopyFolderOf(xpfile::NormalizePath(path));
  if (!platform::CreateFolder(folder)) {
    Say(window, "could not create new directory");
    return false;
  }
  const std::string source = WithSeparator(xpfile::ListFolder(LoadFilenamesString));
  for (int i = 1; i <= NFILES; ++i) {
    const std::string name = ppDataFileNames[i];
    const std::string copy = folder + "/" + name;
    if (!platform::CopyFile(source + name, copy)) {
      Say(window, "could not create new directory");
      return false;
    }
    NoteCopy(source + name, copy);
    if (bRemoveNoise) {
      const float offset = blocalFitRINoise && pCommonRIBaseline && pCumCommonRIBaseline
                               ? pCommonRIBaseline[i] + pCumCommonRIBaseline[i]
                               : 0.0f;
      SubtractOffsetAndTINoiseFromFile(window, copy.c_str(), copy.c_str(), offset);
    }
    if (ExperimentType == ITC) {
      const std::string companion = ErrorCompanionOf(source + name);
      const std::string companionCopy = folder + "/" + xpfile::FileNameOf(companion);
      if (platform::FileExists(companion) && !platform::CopyFile(companion, companionCopy)) {
        Say(window, "could not copy error file");
        return false;
      }
      if (platform::FileExists(companion)) NoteCopy(companion, companionCopy);
    }
  }
  return SaveExperiment(window, path);
}

bool CExperiment::___DeleteAssociatedFiles___() {
  if (!bKnowExperimentFileName || !UnsafeName(*this).empty()) return false;
  if (!platform::RemoveFile(ExperimentFileName)) return false;
  std::string folder = xpfile::ListFolder(LoadFilenamesString);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (bExPathIsRelative) {
    const std::string last = xpfile::FileNameOf(folder);
    if (last.empty() || last[0] != '_')
      folder = folder.substr(0, folder.size() - last.size()) + "_" + last;
  }
  const std::string prefix = WithSeparator(folder);
  for (int i = 1; i <= NFILES; ++i)
    if (!platform::RemoveFile(prefix + ppDataFileNames[i])) return false;
  return platform::RemoveFolder(folder);
}

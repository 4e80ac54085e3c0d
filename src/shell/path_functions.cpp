// Path functions of the main window that subsystems use to ask the user for a file: the open and
// save dialogs on the shared open-file block, the file test and the offer to locate a missing
// data file.
//
// A chosen path that does not fit the caller's buffer is refused with a message (never cut short or
// left unterminated); a directory does not count as an existing file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/services.h"
#include "experiment/last_directory.h"
#include "shell/main_window.h"
#include "shell/open_file_filters.h"
#include "shell/state.h"

namespace {

// Copies path into buffer (size characters with the terminating zero); false after a message
// when it does not fit.
bool CopyChosenPath(TXLAWindow* w, const std::string& path, char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  if (path.size() >= static_cast<size_t>(size)) {
    char text[200];
    std::snprintf(text, sizeof text, "path too long (at most %d characters):\n", size - 1);
    platform::MessageBox(text + path, "FILE ERROR", platform::Buttons::Ok, platform::Icon::Error,
                         w);
    return false;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", path.c_str());
  return true;
}

}  // namespace

void TXLAWindow::ResetIniDirectory() { OpenFileName.spec.initialDir = IniDirectory; }

bool TXLAWindow::DoesFileExist(const char* path) {
  if (!path || !*path) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  return platform::FileExists(path);
}

bool TXLAWindow::GetAPath(char* buffer, int size, const char* title) {
  std::string path;
  return GetAPath(path, title) && CopyChosenPath(this, path, buffer, size);
}

bool TXLAWindow::GetAPath(std::string& path, const char* title) {
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  OpenFileName.spec.title = title ? title : "";
  OpenFileName.flags = kOfnOpenOne;
  OpenFileName.spec.multiSelect = false;
  OpenFileName.spec.filters = AnyFileFilters();
  OpenFileName.spec.initialName.clear();
  std::vector<std::string> files;
  if (!platform::OpenFilesDialog(OpenFileName.spec, files, this) || files.empty()) return false;
  path = files.front();
  return true;
}

bool TXLAWindow::GetASavePath(char* buffer, int size, const char* title,
                              const char* defaultExtension) {
  LoadOldDirFile(IniDirectory);
  ResetIniDirectory();
  const int oldFlags = OpenFileName.flags;
  const bool oldMulti = OpenFileName.spec.multiSelect;
  const std::string oldExt = OpenFileName.spec.defaultExt;
  OpenFileName.spec.title = title ? title : "";
  OpenFileName.flags = kOfnSaveAsk;
  OpenFileName.spec.multiSelect = false;
  OpenFileName.spec.filters = AnyFileFilters();
  OpenFileName.spec.defaultExt = defaultExtension ? defaultExtension : "";
  OpenFileName.spec.initialName.clear();
  std::string file;
  const bool ok = platform::SaveFileDialog(OpenFileName.spec, file, this);
  // The open dialogs that follow keep their multiple selection and default extension.
  OpenFileName.flags = oldFlags;
  OpenFileName.spec.multiSelect = oldMulti;
  OpenFileName.spec.defaultExt = oldExt;
  return ok && CopyChosenPath(this, file, buffer, size);
}

bool TXLAWindow::SuggestASavePath(char* path, int size, const char* title,
                                  const char* defaultExtension) {
  if (!path) return false;
  const PathParts parts = SplitPath(path);
  platform::FileDialogSpec spec;
  // The caller's caption says what is saved ("select files" without one).
  spec.title = title && *title ? title : "select files";
  spec.initialDir = parts.drive + parts.dir;
  spec.initialName = parts.name + parts.ext;
  spec.filters = AnyFileFilters();
  spec.defaultExt = defaultExtension ? defaultExtension : "";
  std::string file;
  if (!platform::SaveFileDialog(spec, file, this)) return false;
  return CopyChosenPath(this, file, path, size);
}

char* TXLAWindow::ValidatePath(char* path, int size, bool askUser) {
  if (!path) return nullptr;
  if (DoesFileExist(path)) return path;
  std::string located = path;
  if (!ValidatePath(located, askUser)) return nullptr;
  return CopyChosenPath(this, located, path, size) ? path : nullptr;
}

bool TXLAWindow::ValidatePath(std::string& path, bool askUser) {
  if (DoesFileExist(path.c_str())) return true;
  if (!askUser) return false;
  const std::string missing = path;
  if (platform::MessageBox("cannot find " + missing + " - locate manually?", "FILE ERROR",
                           platform::Buttons::YesNo, platform::Icon::None,
                           this) != platform::Answer::Yes)
    return false;
  const std::string title = "locate " + missing;
  return GetAPath(path, title.c_str());
}

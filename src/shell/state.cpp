#include "shell/state.h"

bool bSwitchOnSounds = false;
std::string SOUNDFILEERROR, SOUNDFILEINFO, SOUNDFILEQUESTION, SOUNDFILEFITDONE, SOUNDFILEHI,
    SOUNDFILEBYE, SOUNDFILEACKNOWLEDGE, SOUNDFILEBEER;

void ResetShellState() {
  bSwitchOnSounds = false;
  SOUNDFILEERROR.clear();
  SOUNDFILEINFO.clear();
  SOUNDFILEQUESTION.clear();
  SOUNDFILEFITDONE.clear();
  SOUNDFILEHI.clear();
  SOUNDFILEBYE.clear();
  SOUNDFILEACKNOWLEDGE.clear();
  SOUNDFILEBEER.clear();
}

// ---- STAND-INS used by the experiment data model (replaced by the application shell) ----
#include <cstdio>
#include <cstring>
#include <vector>

#include "numeric/messages.h"
#include "platform/services.h"

std::string NotesFileName;

char* TXLAWindow::ValidatePath(char* path, int size, bool askUser) {
  if (!path) return nullptr;
  if (file_exists(path)) return path;
  if (!askUser) return nullptr;
  char text[600];
  std::snprintf(text, sizeof text, "cannot find %s - locate manually?", path);
  if (platform::MessageBox(text, "FILE ERROR", platform::Buttons::YesNo, platform::Icon::None,
                           this) != platform::Answer::Yes)
    return nullptr;
  platform::FileDialogSpec spec;
  char title[600];
  std::snprintf(title, sizeof title, "locate %s", path);
  spec.title = title;
  std::vector<std::string> files;
  if (!platform::OpenFilesDialog(spec, files, this) || files.empty()) return nullptr;
  std::snprintf(path, static_cast<size_t>(size), "%s", files[0].c_str());
  return path;
}

void TXLAWindow::ExPaint() { Invalidate(true); }

int TXLAWindow::ChangeIniParams(int index, int value) {
  lastIniIndex = index;
  lastIniValue = value;
  return 0;
}

bool TXLAWindow::IsMenuItemChecked(int id) const {
  auto it = menuChecks_.find(id);
  return it != menuChecks_.end() && it->second;
}

void ResetShellStandInState() { NotesFileName.clear(); }

// Program-wide state of the application shell.
#pragma once
#include <string>

// The user's sound setting (preference value 2); false until the preferences are read.
extern bool bSwitchOnSounds;
// Base files of the event sounds: the program directory, the folder sounds and the file name.
extern std::string SOUNDFILEERROR, SOUNDFILEINFO, SOUNDFILEQUESTION, SOUNDFILEFITDONE, SOUNDFILEHI,
    SOUNDFILEBYE, SOUNDFILEACKNOWLEDGE, SOUNDFILEBEER;

// Restores every built-in default of the shell's program-wide state.
void ResetShellState();

// ---- STAND-INS used by the experiment data model (replaced by the application shell) ----
#include <map>

#include "platform/window.h"

// The main window, as far as the experiment data model needs it: owner of message boxes and
// prompts, repainting, the preference file, menu check marks and the time-stamp command.
class TXLAWindow : public platform::Window {
 public:
  // Width and height of the client area in pixels, stored at every paint.
  float WindXExt = 1400.0f, WindYExt = 1000.0f;

  // path when the file exists; otherwise null, or with askUser the user may locate it
  // ("cannot find %s - locate manually?", "FILE ERROR"; dialog "locate %s") and path receives
  // the chosen file (at most size characters).
  char* ValidatePath(char* path, int size, bool askUser);
  // Marks the whole client area for repainting with background erase.
  void ExPaint();
  // STAND-IN: the preference file belongs to the shell; this only remembers the last request
  // (lastIniIndex, lastIniValue) and returns 0 (not written).
  int ChangeIniParams(int index, int value);
  int lastIniIndex = -1;
  int lastIniValue = 0;
  // Check marks of menu items by command id (the stand-in keeps them here).
  void CheckMenuItem(int id, bool checked) { menuChecks_[id] = checked; }
  bool IsMenuItemChecked(int id) const;

  // Menu command 600: the automatic scan time-stamp check (experiment/timestamps.cpp).
  void CmCheckTimestamps();

 private:
  std::map<int, bool> menuChecks_;
};

// Path of the notes file of the current data directory; set by the loaders.
extern std::string NotesFileName;
// Thinning step when velocity interference plots show only every n-th point.
constexpr int DILUTEDISPLAYEVERYNTH = 4;

// Restores the built-in values of the block above.
void ResetShellStandInState();

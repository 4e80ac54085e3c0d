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

// ---- STAND-IN used by the Lamm solver (the shell's preferences will own it) ----
// The program's folder for temporary and debugging files, ending in a separator. Defaults to
// "temp/" under VELCARO_HOME when that is set, else to "velcaro/" in the system's temp folder;
// the writers create the folder when it is missing.
extern std::string TEMPPATH;
// The default of TEMPPATH for the present environment.
std::string DefaultTempPath();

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

// The program's directory and file names, built once at start, and unique temporary names.
#pragma once
#include <string>

// VELCAROPATH: the folder VELCARO_HOME names, else $XDG_CONFIG_HOME/velcaro/ (default
// ~/.config/velcaro/), ending in '/'; created with its parents when missing. False, after a
// message box, when it cannot be created (start-up goes on; files fail where they are written).
bool SetProgramPath();
// Builds TEMPPATH (creating the temp directory when missing; one that another program made in
// the meantime counts as made), the model and configuration file names, the sound files and the
// other path variables from VELCAROPATH.
void InitializeDirectories();
// Writes into TEMPFILENAME the temp directory + "~temp" + number + suffix with the next number
// for which no file exists, and creates that file empty, so that no other program sharing the
// temp folder takes the same name; numbers used in this run are never tried again.
void MakeTempName(const char* suffix);
// The extension of a path: from the last dot of its file name on, dot included ("" when none).
std::string FileExtension(const std::string& path);

// The program's directory and file names, built once at start, and unique temporary names.
#pragma once
#include <string>

// VELCAROPATH from the program's own path (argument 0): the directory of the executable, ending
// in '/', unless the environment variable VELCARO_HOME names another directory.
void SetProgramPath(const char* argv0);
// Builds TEMPPATH (creating the temp directory when missing), the model and configuration file
// names, the sound files and the other path variables from VELCAROPATH.
void InitializeDirectories();
// Writes into TEMPFILENAME the temp directory + "~temp" + number + suffix with the next number
// for which no file exists; numbers used in this run are never tried again. No file is created.
void MakeTempName(const char* suffix);
// The extension of a path: from the last dot of its file name on, dot included ("" when none).
std::string FileExtension(const std::string& path);

// Path variables and temporary names. Paths are std::string rather than 260-character buffers,
// so no path is ever cut short. The program directory is the user's configuration folder, made
// when missing, not the folder of the executable (a build folder that `make clean` empties, or a
// read-only install, is no place for preferences). Several programs may share it and start at
// the same moment: a temp folder another program has just made counts as made, and each
// temporary name is taken by creating its file, so that no two programs get the same one.
#include "shell/paths.h"

#include <cstdio>
#include <filesystem>

#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/services.h"
#include "shell/state.h"

bool SetProgramPath() {
  std::string folder = platform::ProgramHomeFolder();
  if (folder.empty()) {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    folder = (ec ? std::string("/tmp") : tmp.string()) + "/velcaro/";
    platform::MessageBox("neither VELCARO_HOME nor HOME is set: the program folder is " + folder,
                         "ATTENTION", platform::Buttons::Ok);
  }
  VELCAROPATH = folder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return true;
  std::string text = "could not create the program folder " + folder;
  if (ec) text += "\n" + ec.message();
  text += "\n(set VELCARO_HOME to a folder you can write to)";
  platform::MessageBox(text, "ERROR", platform::Buttons::Ok);
  return false;
}

std::string FileExtension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

void InitializeDirectories() {
  TEMPPATH = VELCAROPATH + "temp";
  std::error_code ec;
  if (!std::filesystem::exists(TEMPPATH, ec)) {
    std::filesystem::create_directory(TEMPPATH, ec);
    // Another program starting at the same moment may have made it in between: the folder is
    // there, which is all that counts.
    std::error_code ignored;
    if (!std::filesystem::is_directory(TEMPPATH, ignored)) {
      char text[1200];
      std::snprintf(text, sizeof text, "could not create %s", TEMPPATH.c_str());
      platform::MessageBox(text, "ERROR", platform::Buttons::Ok);
    }
  }
  TEMPPATH += "/";
  IniModelFileNames();
  IniConfigFileNames();
  SOUNDFILEERROR = VELCAROPATH + "sounds/error.wav";
  SOUNDFILEINFO = VELCAROPATH + "sounds/info.wav";
  SOUNDFILEQUESTION = VELCAROPATH + "sounds/question.wav";
  SOUNDFILEFITDONE = VELCAROPATH + "sounds/fitdone.wav";
  SOUNDFILEHI = VELCAROPATH + "sounds/hi.wav";
  SOUNDFILEBYE = VELCAROPATH + "sounds/bye.wav";
  SOUNDFILEACKNOWLEDGE = VELCAROPATH + "sounds/ok.wav";
  SOUNDFILEBEER = VELCAROPATH + "sounds/beer.wav";
  RESULTSFILE2D = VELCAROPATH + "results.2ddat";
  GRIDFILE2D = VELCAROPATH + "grid.2ddat";
  OLDDIRSTORAGEFILE = VELCAROPATH + "vuvodode.ini";
  INIPARAMSFILE = VELCAROPATH + "velcaroparams.ini";
  INILAMMPREFSFILE = VELCAROPATH + "velcarolammparams.ini";
  COVARFILE = TEMPPATH + "covarmatrix.txt";
}

void MakeTempName(const char* suffix) {
  const std::string tail = suffix ? suffix : "";
  // The name is taken by creating its (empty) file: another program sharing the temp folder
  // finds it present and goes on to the next number. A file that cannot be created at all (no
  // temp folder) ends the search; the write to the name then reports the failure.
  do {
    ++tempfilenb;
    TEMPFILENAME = TempFolder() + "~temp" + std::to_string(tempfilenb) + tail;
  } while (platform::CreateNewFile(TEMPFILENAME) == platform::NewFile::kExists);
}

// Path variables and temporary names. Paths are std::string rather than 260-character buffers,
// so no path is ever cut short.
#include "shell/paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {
std::string WithSlash(std::string dir) {
  if (dir.empty()) return "./";
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}
}  // namespace

void SetProgramPath(const char* argv0) {
  const char* home = std::getenv("VELCARO_HOME");
  if (home && *home) {
    VELCAROPATH = WithSlash(home);
    return;
  }
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "", ec);
  VELCAROPATH = WithSlash(exe.parent_path().string());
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
    if (!std::filesystem::create_directory(TEMPPATH, ec)) {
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
  do {
    ++tempfilenb;
    TEMPFILENAME = TEMPPATH + "~temp" + std::to_string(tempfilenb) + tail;
  } while (file_exists(TEMPFILENAME.c_str()));
}

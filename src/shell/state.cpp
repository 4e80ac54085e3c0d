#include "shell/state.h"

#include <cstdlib>
#include <filesystem>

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
  TEMPPATH = DefaultTempPath();
}

// ---- STAND-IN used by the Lamm solver ----
std::string DefaultTempPath() {
  const char* home = std::getenv("VELCARO_HOME");
  std::filesystem::path p;
  if (home && *home) {
    p = std::filesystem::path(home) / "temp";
  } else {
    std::error_code ec;
    p = std::filesystem::temp_directory_path(ec);
    if (ec) p = ".";
    p /= "velcaro";
  }
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string TEMPPATH = DefaultTempPath();

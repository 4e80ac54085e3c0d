// The start-up configuration in the program folder (a configuration, or one "CALL " line naming
// another), the factory configuration that replaces it, and the file names of the configuration
// commands. A start-up or named configuration that fails to read is not made current.
#include <cstdio>
#include <string>

#include "config/config_paths.h"
#include "config/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

const char* const kStartupCaption = "LOADING STARTUP CONFIGURATION";

// Settings lines 2 to 34 of the factory configuration.
constexpr const char* kFactorySettings[] = {
    "40000 (CompressLimit)", "5 (threshold s for switching algorithms)", "500 (nGridSize)",
    "1 (adjust dt with max relative increase)", "0.5 (SRMAXSED)", "0.5 (SRMAXREACT)",
    "0 (SRLIMITRANGE)", "0 (SRTESTING)", "1 (SRCORRLEVEL)", "0 (SRTESTING)", "0 (bSRFixedDt)",
    "1 (bShutOffBackDiffusion)", "1 (bRampOmega)", "500 (nSAItMax)", "2 (SAmaxTemp)",
    "10 (nSANumberOfTemps)", "1 (bSAFinalML)", "1000 (nDefaultGridSize)",
    "2000 (nGridSizeUpperLimit)", "75 (nGridSizeLowerLimit)", "5 (fGridSizePPS)",
    "1 (bAutoDynamicGridSize)", "1 (bAutoGridSed)", "0 (GridSedCoeff)", "60 (SCHANGEMETHODOPT)",
    "1 (bOptimizeClaverieGrid)", "1 (bWithLowLimCutOffIfPossible)", "0.000001 (RELCUTOFFLIM)",
    "2.43 (fAbsorbanceScanVelocity)", "0.008 (fAbsorbanceScanRadialResolution)",
    "0 (bCorrectAbsorbanceTimeRes)", "0 (bCorrectAbsorbanceRadialRes)",
    "0.0005 (SettingsBackDiffusionLimit)",
};

// Builds the whole text in memory, section by section with CR LF line ends, from fixed values and
// a few globals (SPECIESFILE, iMaxExp), so those must be set before the call.
std::string FactoryConfiguration() {
  char line[400];
  std::string out = "experiments:\r\n-1 0 end\r\n";
  // The 34 announces how many settings lines follow: the compressibility line written next plus
  // the 33 entries of kFactorySettings. Adding or removing an entry means changing this number
  // too.
  std::snprintf(line, sizeof line, "%f %f (vbar20, hydration)\r\ng %d (#global parameters)\r\n",
                0.73, 0.3, 34);
  out += line;
  std::snprintf(line, sizeof line, "%d %f\r\n", 1, double(WATERCOMPRESSIBILITY));
  out += line;
  for (const char* s : kFactorySettings) out += std::string(s) + "\r\n";
  std::snprintf(line, sizeof line, "model:\r\n%d (Species Analysis)\r\nparameter file:\r\n",
                specieskey);
  // The path is appended as a string instead of being formatted into line, so its length is not
  // cut at the 400-character buffer.
  out += line + ForwardSlashes(SPECIESFILE) + "\r\n";
  std::snprintf(line, sizeof line, "links:\r\n%d (iMaxExp)\r\n%d (#links)\r\n", iMaxExp, 9);
  out += line;
  // One row per experiment number, nine numbers each to match the 9 announced above: s = 3 gives
  // "3 3 3 3 3 3 3 0 0".
  for (int s = 1; s <= iMaxExp; ++s) {
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d 0 0\r\n", s, s, s, s, s, s, s);
    out += line;
  }
  return out;
}

void CannotWrite(TXLAWindow* w, const std::string& path) {
  platform::MessageBox("could not open file " + path + " for writing", "ERROR",
                       platform::Buttons::Ok, platform::Icon::Error, w);
}

}  // namespace

// The names are joined without adding a separator, so both folder paths must already be set and
// end in one. Everything below that uses INICONFIGFILE relies on this having run.
void IniConfigFileNames() {
  INICONFIGFILE = VELCAROPATH + "velcarostartupconfig.ini";
  OLDCONFIGDIRSTORAGEFILE = VELCAROPATH + "configdir.ini";
  DEFAULTTMPCONFIGFILE = TEMPPATH + "tmpconfig.velcaro";
}

// Returns whether the start-up file was read. It stays false after a reset, because a reset only
// writes the factory file and does not load it; IniAllData uses the result to decide whether to
// select its own start model.
bool TXLAWindow::SetDefaultConfig() {
  const bool read = ReadConfigFromFile(INICONFIGFILE.c_str());
  if (read) {
    if (bMultiWLContiDisc || bFloMultiContiDisc) CmFitParams();
    CurrentConfigPath = INICONFIGFILE;
    SetTitle(INICONFIGFILE);
    bConfigKnown = true;
  } else if (bIniResetStartupConfig) {
    platform::MessageBox("creating new startup configuration file", kStartupCaption,
                         platform::Buttons::Ok, platform::Icon::None, this);
    CmResetDefaultConfig();
    // The flag replaces the question with a plain notice once; a later failed read asks before
    // overwriting the file.
    bIniResetStartupConfig = false;
  } else if (platform::MessageBox("could not read default configuration - reset?",
                                  kStartupCaption, platform::Buttons::YesNo, platform::Icon::None,
                                  this) == platform::Answer::Yes) {
    CmResetDefaultConfig();
  }
  return read;
}

// A null path is treated as an empty one. IniAllData calls this after SetDefaultConfig, so a named
// configuration that reads well takes over as the current one.
bool TXLAWindow::LoadStartupConfig(const char* path) {
  const std::string p = path ? path : "";
  const bool read = ReadConfigFromFile(p.c_str());
  if (read) {
    MakeConfigCurrent(p);
    CmFitParams();
  } else {
    ConfigUnknown();
  }
  // Cleared on success and failure alike, so the suppression does not outlast this load.
  bSuppressLoadingProgress = false;
  return read;
}

// Replaces the entire start-up file with the one CALL line; the current path and title stay as
// they are.
void TXLAWindow::RedirectDefaultConfig(const std::string& path) {
  if (!platform::WriteFileAtomically(INICONFIGFILE, "CALL " + path + "\n"))
    CannotWrite(this, INICONFIGFILE);
}

void TXLAWindow::CmSetDefaultConfig() {
  if (bConfigDirIsRelative) {
    // A redirection to the start-up file itself would never end.
    if (CurrentConfigPath.empty() || CurrentConfigPath == INICONFIGFILE) {
      platform::MessageBox("the configuration has relative path information and no file of its "
                           "own: save it first",
                           "ERROR", platform::Buttons::Ok, platform::Icon::Error, this);
      return;
    }
    RedirectDefaultConfig(CurrentConfigPath);
    return;
  }
  // A failed save leaves here, before path, title and flag change, so the window goes on naming
  // the configuration it had.
  if (!SaveConfigToFile(INICONFIGFILE.c_str())) return;
  CurrentConfigPath = INICONFIGFILE;
  SetTitle(INICONFIGFILE);
  bConfigKnown = true;
}

// Only the file changes; the settings in memory are untouched until something reads it.
void TXLAWindow::CmResetDefaultConfig() {
  if (!platform::WriteFileAtomically(INICONFIGFILE, FactoryConfiguration()))
    CannotWrite(this, INICONFIGFILE);
}

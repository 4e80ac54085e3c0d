// Program-wide state of the configuration files and commands: the start-up file names, the
// identity of the current configuration (its path is CurrentConfigPath, model/state.h), the
// remembered configuration folder, and the writer's mode switches.
#pragma once
#include <string>

struct ConfigState {
  // ---- Files in the program and temporary folders (IniConfigFileNames) ----
  std::string INICONFIGFILE;            // start-up configuration, or "CALL " + another path
  std::string OLDCONFIGDIRSTORAGEFILE;  // last configuration folder, one path, no newline
  std::string DEFAULTTMPCONFIGFILE;     // backup during fits while no configuration is current

  // ---- Current configuration ----
  // CurrentConfigPath holds a path (set when one is made current, cleared by ConfigUnknown).
  bool bConfigKnown = false;
  // What CurrentConfigPath held when the configuration was last marked as changed.
  std::string RelativeConfigPath;
  // Path of the last backup copy written during a fit.
  std::string CurrentTmpConfigPath;
  // Initial folder of the configuration dialogs; taken from the folder file once per run.
  std::string CONFIGDIR;
  bool bCONFIGDIRknown = false;
  // Text read from or written to the folder file.
  std::string oldconfstorename;
  // File chosen in the configuration dialogs; target of the copy-all-data command.
  std::string GlobalFileName, NewConfigDestinationPath;
  // The copy-all-data command takes GlobalFileName as already chosen (set by save as).
  bool bCmDeepCopyConfigDontAskFilename = false;
  // The next failed start-up read writes the factory configuration without asking.
  bool bIniResetStartupConfig = true;

  // ---- Writer switches, set by a caller around one save ----
  // Every experiment is saved under a new name beside the configuration and takes it as its own.
  bool bMakeDeepSaveConfig = false;
  // The same names, but copies are written; the experiments keep their own files.
  bool bMakeDeepCopyConfig = false;
  // With bMakeConfigDirsRelative: the experiment files are already in the configuration's folder
  // (the experiment generators), so nothing is copied.
  bool bXPAlreadyInPlace = false;
  // With bMakeConfigDirsRelative: copied scans lose their time- and radially invariant noise.
  bool bCopyRemoveTI = false;
  // State, not a request: an experiment row of the last file read was relative; the writer then
  // writes bare names. Cleared at the start of every read.
  bool bConfigDirIsRelative = false;

  bool operator==(const ConfigState&) const = default;
};

ConfigState& TheConfigState();
void ResetConfigState();

extern std::string &INICONFIGFILE, &OLDCONFIGDIRSTORAGEFILE, &DEFAULTTMPCONFIGFILE;
extern bool& bConfigKnown;
extern std::string &RelativeConfigPath, &CurrentTmpConfigPath, &CONFIGDIR, &oldconfstorename,
    &GlobalFileName, &NewConfigDestinationPath;
extern bool &bCONFIGDIRknown, &bCmDeepCopyConfigDontAskFilename, &bIniResetStartupConfig;
extern bool &bMakeDeepSaveConfig, &bMakeDeepCopyConfig, &bXPAlreadyInPlace, &bCopyRemoveTI,
    &bConfigDirIsRelative;

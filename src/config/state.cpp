/*
 * Keeps the configuration state in one file-local object and binds a global reference to its
 * fields, so code using the plain names and code going through TheConfigState() read and write the
 * same memory.
 */
#include "config/state.h"

#include "platform/state_init.h"

namespace {
VELCARO_STATE_INIT ConfigState g;
}  // namespace

ConfigState& TheConfigState() { return g; }
// Assigns into the existing object, so the references below stay bound and see the defaults at
// once, for example bIniResetStartupConfig back at true.
void ResetConfigState() { g = ConfigState{}; }

std::string& INICONFIGFILE = g.INICONFIGFILE;
std::string& OLDCONFIGDIRSTORAGEFILE = g.OLDCONFIGDIRSTORAGEFILE;
std::string& DEFAULTTMPCONFIGFILE = g.DEFAULTTMPCONFIGFILE;
bool& bConfigKnown = g.bConfigKnown;
std::string& RelativeConfigPath = g.RelativeConfigPath;
std::string& CurrentTmpConfigPath = g.CurrentTmpConfigPath;
std::string& CONFIGDIR = g.CONFIGDIR;
bool& bCONFIGDIRknown = g.bCONFIGDIRknown;
std::string& oldconfstorename = g.oldconfstorename;
std::string& GlobalFileName = g.GlobalFileName;
std::string& NewConfigDestinationPath = g.NewConfigDestinationPath;
bool& bCmDeepCopyConfigDontAskFilename = g.bCmDeepCopyConfigDontAskFilename;
bool& bIniResetStartupConfig = g.bIniResetStartupConfig;
bool& bMakeDeepSaveConfig = g.bMakeDeepSaveConfig;
bool& bMakeDeepCopyConfig = g.bMakeDeepCopyConfig;
bool& bXPAlreadyInPlace = g.bXPAlreadyInPlace;
bool& bCopyRemoveTI = g.bCopyRemoveTI;
bool& bConfigDirIsRelative = g.bConfigDirIsRelative;

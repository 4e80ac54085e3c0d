// The temporary folder of the program (TEMPPATH of shell/state.h), read by every layer that writes
// scratch files.
#include <string>

#include "platform/files.h"
#include "shell/state.h"

std::string DefaultTempPath() { return platform::ProgramHomeFolder() + "temp/"; }

std::string TempFolder() { return TEMPPATH.empty() ? DefaultTempPath() : TEMPPATH; }

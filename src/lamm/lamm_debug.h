// Fields of the Lamm solver: debugging switches, the debug file and the last array error.
#pragma once

#include <string>

// Copied whole from a template (CopyCLammIdealParams).
struct LammDebugSettings {
  bool bCLDebugArrays = false;  // set to the program-wide bCLAMMDEBUG when the solver is made

  bool operator==(const LammDebugSettings&) const = default;
};

// Per object: the debug file and the last array error.
struct LammDebug : LammDebugSettings {
  bool bCLDebugStop = false;              // an array check wrote its line
  std::string CLDebugFile;                // made on first use
  bool bCLDebugFilesInitialized = false;  // the opening line was written
  bool CLbCheckOneArrayError = false;     // an array check found a value out of range
  std::string CLErrorString;              // the last line written to the debug file
};

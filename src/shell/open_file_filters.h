// The filters and flags of the open and save dialogs of the experiment commands, as tables.
#pragma once
#include <vector>

#include "experiment/experiment_types.h"
#include "platform/backend.h"

// Dialog flags of the shared open-file block (the values older settings and callers know).
constexpr int kOfnAllowMultiSelect = 0x200;
constexpr int kOfnOpenMulti = 0x81a00;    // explorer, multi-select, path and file must exist
constexpr int kOfnOpenOne = 0x81800;      // the same for one file
constexpr int kOfnSaveAskExisting = 0x81802;  // explorer, path and file must exist, ask overwrite
constexpr int kOfnSaveAsk = 0x80802;      // explorer, path must exist, ask before overwriting
constexpr int kOfnSave = 0x80800;         // explorer, path must exist
constexpr int kOfnSaveAskOnly = 0x80002;  // explorer, ask before overwriting

// The filters of the open dialog for data of a type; false (and filters untouched) for the types
// that keep the filter in place (ELECTROPHORESIS, LEBSISOTHERMXP and others without a table).
bool LoadFilters(EXPERIMENTTYPE type, std::vector<platform::FileFilter>* filters);
// Experiment files; any file.
std::vector<platform::FileFilter> ExperimentFileFilters();
std::vector<platform::FileFilter> AnyFileFilters();

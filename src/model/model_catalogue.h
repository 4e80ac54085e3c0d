// The catalogue of keyed models: per model its key, model flag, the line that names it in files,
// its default parameter file, the question that offers to switch to it and its file-dialog
// filter (the selection commands are in model_commands.h).
#pragma once
#include <string>
#include <vector>

#include "model/state.h"
#include "platform/backend.h"

namespace platform {
class AppWindow;
}

struct ModelCatalogueEntry {
  int key;
  bool GlobalModelState::*flag;
  // Multi-wavelength mode only: the wavelength-count flag that selects this key.
  bool GlobalModelState::*wavelengthFlag;
  const char* modelLine;  // "%d (...)", formatted with the key
  std::string GlobalModelState::*defaultPath;
  const char* defaultFile;
  const char* switchPrompt;  // yes/no question of the parameter-file reader
  const char* filterDescription;  // null: no filter of its own
  const char* filterPattern;
  bool canSave;  // the exit command may offer to save the parameters
};

// All keyed models; the three multi-wavelength keys share the model flag.
const std::vector<ModelCatalogueEntry>& ModelCatalogue();
// The entry of a key; null when no model has it (0 included).
const ModelCatalogueEntry* ModelOfKey(int key);
// The entry of the selected model (multi-wavelength: 7 with bMultiWL_3, else 6 with bMultiWL_2,
// else 5); null when no keyed model is selected.
const ModelCatalogueEntry* SelectedModel();
// True when the model of entry is the selected one (any wavelength count of the multi-wavelength
// mode counts as the mode).
bool IsSelected(const ModelCatalogueEntry& entry);

// The key of the selected model; 0 when none.
int GetGlobalModelID();
// Writes the model line of the selected model into tmpmodelstr ("0 (model not implemented for
// saving)" with no keyed model).
void MakeModelString();
// The default file paths of all models and INIMODELFILE, from VELCAROPATH.
void IniModelFileNames();
// True when the selected model is keyed and may be saved (not the fluorescence model).
bool CanSaveGlobalParams();

// Path of the selected model's default file (multi-wavelength: multiwl1.ini with bMultiWL_1,
// multiwl2.ini with bMultiWL_2, otherwise multiwl3.ini); empty when the model has none.
std::string DefaultFileOfSelectedModel();
// The save/open dialog filters of the selected model (its own, the configuration companions,
// all files); empty when the model has no filter of its own.
std::vector<platform::FileFilter> GlobalParamsFilterOfSelectedModel();
// The general filter the read command offers when the model has none.
const std::vector<platform::FileFilter>& GlobalParsFilterAll();

// Clears every model flag (the model-selection commands set their own afterwards).
void ClearModelFlags();

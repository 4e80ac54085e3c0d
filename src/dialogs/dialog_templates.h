// The templates of the experiment and Lamm parameter dialogs, from the program's resources.
// An experiment template holds the controls it shows; the base (xp_dialog_base.txt) adds every
// other control of the experiment buffer hidden and disabled, so that each of the 98 fields has
// a control in every template.
#pragma once
#include <span>
#include <string>

#include "platform/dialog.h"

// The global parameter templates built so far; their base (param_dialog_base.txt) likewise holds
// all 115 controls of the global parameter buffer.
std::span<const int> ParamTemplateIds();
bool LoadParamDialogTemplate(int id, platform::DialogTemplate* t, std::string* error);

// The 26 experiment templates.
std::span<const int> XPTemplateIds();
constexpr int kLammTemplateId = 880;

// False (with the reason in *error) when the resource is missing or malformed.
bool LoadXPDialogTemplate(int id, platform::DialogTemplate* t, std::string* error);
bool LoadLammDialogTemplate(platform::DialogTemplate* t, std::string* error);

// The hybrid model's templates (666 local, 349 global; the same controls).
bool LoadHybridDialogTemplate(int id, platform::DialogTemplate* t, std::string* error);
// The prior peak list's template (976).
bool LoadPriorDialogTemplate(platform::DialogTemplate* t, std::string* error);
// The multi-wavelength model's templates (786, 787, 788 for one, two, three wavelengths).
bool LoadMultiWLDialogTemplate(int id, platform::DialogTemplate* t, std::string* error);
// The fluorescence model's template (1021).
bool LoadFloDialogTemplate(int id, platform::DialogTemplate* t, std::string* error);

// What the noise algebra reads of the model and the fitting engine.
#pragma once

#include "model/state.h"

// STAND-INS until the model state and the fitting engine's state exist (model_stand_ins.cpp).
// The model is a non-interacting species model.
extern bool bNonInteract;
// Loading concentrations are solved algebraically after each evaluation.
extern bool bAutoVaryConc;
// Species present in the species model, 1 .. 4 (non-zero: present); null until allocated.
extern int* piComponentExist;
// A fit is running.
extern bool bInOptimization;
// A self-association or a two- or three-component hetero-association model is current.
bool IsInteractingSystem();
// Restores the stand-ins above.
void ResetEvaluationModelStandIns();

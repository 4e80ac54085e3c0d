// What the noise algebra reads of the model and the fitting engine: the model flags
// (bNonInteract, bContinuous, bNonIdealSedimentation, bAutoVaryConc), the existing species
// (piComponentExist) and whether a fit runs (bInOptimization).
#pragma once

#include "fit/state.h"
#include "model/state.h"

// A self-association or a two- or three-component hetero-association model is current.
bool IsInteractingSystem();

// What the evaluation and the noise algebra read of the model and the fitting engine: the model
// flags (bNonInteract, bContinuous, bNonIdealSedimentation, bAutoVaryConc), the existing
// species (piComponentExist), whether a fit runs (bInOptimization) and the model predicates.
#pragma once

#include "fit/state.h"
#include "model/state.h"

// STAND-IN of the concentration-link update of the experiment set (the least the evaluation
// needs): under a two- or three-component model every active experiment takes the loading
// concentrations of A, B and C from the experiments its links name (per scan for the types
// other than velocity and light scattering without mass conservation).
void UpdateABCConcs();

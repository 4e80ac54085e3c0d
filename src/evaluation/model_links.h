// What the evaluation and the noise algebra read of the model and the fitting engine: the model
// flags (bNonInteract, bContinuous, bNonIdealSedimentation, bAutoVaryConc), the existing
// species (piComponentExist), whether a fit runs (bInOptimization) and the model predicates.
#pragma once

#include "fit/state.h"
#include "model/state.h"

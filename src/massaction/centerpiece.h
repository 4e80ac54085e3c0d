// Cell geometry of an ultracentrifuge experiment, which decides how a sedimentation-equilibrium
// profile is averaged over the cell.
// The enum itself belongs to the experiment data model.
#pragma once

#include "experiment/experiment_types.h"  // CENTERPIECETYPE

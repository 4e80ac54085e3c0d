// STAND-INS for operations of CExperiment that other subsystems own (the storage of the model
// evaluation, of the distributions). Each is the least the
// record's release code and the fitting limits need; the owning subsystem replaces it with its
// own definition and deletes it here.
#include <algorithm>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"

using namespace experiment_storage;


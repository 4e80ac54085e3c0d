// STAND-INS of the multi-wavelength and fluorescence analysis (replaced when it is built).
#pragma once
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/mwl_set.h"

class CExperiment;

// Deletes the sets a run made and forgets ppmwlXSets (tests may point it at sets of their own).
void ResetMultiWavelengthStandIns();

// STAND-INS of the multi-wavelength and fluorescence analysis.
#include "multiwavelength/stand_ins.h"

#include "distribution/stand_ins.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"

void ResetMultiWavelengthStandIns() {
  ReleaseMultiWLSets();
  bMultiWLFirstUseDone = false;
  bFloAllocationFails = false;
}

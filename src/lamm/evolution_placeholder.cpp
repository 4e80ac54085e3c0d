// PLACEHOLDERS of the time evolutions, replaced when they are built: the Claverie
// finite-element propagation, the moving-hat propagation (with the mapping of its grid back to
// radii), the concentration-dependent evolution and the loading of the second component's
// non-ideality coefficients. Each evolution refuses with code 4 so that a run never reports
// scans it did not compute.
#include "lamm/lamm_ideal.h"
#include "numeric/messages.h"

int CLammIdeal::CLCCNCompleteEvolution() {
  ErrorMessage("Claverie propagation is not available in CLammIdeal", 0);
  return kLammInvalidSettings;
}

int CLammIdeal::CLMHCompleteEvolution() {
  ErrorMessage("moving-hat propagation is not available in CLammIdeal", 0);
  return kLammInvalidSettings;
}

int CLammIdeal::MoDiEvolution() {
  ErrorMessage("concentration-dependent propagation is not available in CLammIdeal", 0);
  return kLammInvalidSettings;
}

void CLammIdeal::CLMapCurrentGrid() {}

bool CLammIdeal::CLSecondComponentLoadNonidCoeffs() { return false; }

// PLACEHOLDERS of the time evolutions, replaced when they are built: the concentration-dependent
// evolution and the loading of the second component's non-ideality coefficients. The evolution
// refuses with code 4 so that a run never reports scans it did not compute.
#include "lamm/lamm_ideal.h"
#include "numeric/messages.h"

int CLammIdeal::MoDiEvolution() {
  ErrorMessage("concentration-dependent propagation is not available in CLammIdeal", 0);
  return kLammInvalidSettings;
}

bool CLammIdeal::CLSecondComponentLoadNonidCoeffs() { return false; }

// PLACEHOLDER of the loading of the second component's non-ideality coefficients, replaced when
// it is built.
#include "lamm/lamm_ideal.h"

bool CLammIdeal::CLSecondComponentLoadNonidCoeffs() { return false; }

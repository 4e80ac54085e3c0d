// The global floating flags of the titration analyses that the experiments' local settings decide.
#pragma once
#include "experiment/experiment.h"
#include "model/state.h"

// Calls fn(slot, experiment) for every active experiment, in slot order.
template <class Fn>
void ForEachActive(Fn fn) {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) fn(e, *x);
}

// Clears VaryIncompetentFractA (B, C) when every active experiment uses its own local
// incompetent fraction of that component (or none is active); sets the floating flags of the
// global titration concentration corrections to whether an active experiment asks for them.
void CheckGlobalLocalIncomp();

// The hybrid settings a test gives before it builds the species list (MakeGlobalMCDLists), as
// the hybrid dialog leaves them.
#pragma once

#include "distribution/state.h"

namespace mcd_test {

// Continuous segment k = 1..3 of n points from smin to smax S, equidistant in s.
inline void SetSegment(int k, int n, float smin, float smax) {
  int* points[] = {&nMCDspecies1, &nMCDspecies2, &nMCDspecies3};
  float* lows[] = {&MCDsmin1, &MCDsmin2, &MCDsmin3};
  float* highs[] = {&MCDsmax1, &MCDsmax2, &MCDsmax3};
  int* linlog[] = {&MCDlinlog1, &MCDlinlog2, &MCDlinlog3};
  *points[k - 1] = n;
  *lows[k - 1] = smin;
  *highs[k - 1] = smax;
  *linlog[k - 1] = 1;
}

// Discrete species i switched on at s (S) and M (Da).
inline void SetDiscrete(int i, float s, float M) {
  MCDSpecExistArray[i] = 1;
  MCDglobS[i] = s;
  MCDglobM[i] = M;
}

}  // namespace mcd_test

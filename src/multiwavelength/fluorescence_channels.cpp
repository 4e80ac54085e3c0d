/*
 * Turns the component switches of the three segments into counts and index maps, and empties the
 * grid of a segment that no component uses.
 */
#include "multiwavelength/fluorescence_channels.h"

#include "distribution/state.h"
#include "distribution/mcd_lists.h"
#include "multiwavelength/state.h"

int FloSegmentComponents(const int (&with)[NMAXWL + 1], int (&index)[NMAXWL + 1]) {
  int n = 0;
  for (int c = 1; c <= NMAXWL; ++c)
    if (with[c] != 0) index[++n] = c;
  // k carries on from n, so index ends as a permutation of 1..NMAXWL: switches 0, 1, 1 give 2, 3,
  // 1 and n = 2.
  int k = n;
  for (int c = 1; c <= NMAXWL; ++c)
    if (with[c] == 0) index[++k] = c;
  return n;
}

void FloSetgNMULTIContiMwls(int n) {
  gNMULTIWLVEL = n;
  nMultiWLParametersEntered = n;
  gNMULTIWLCONT1 = FloSegmentComponents(WithCont1Chroms, Cont1Indx);
  gNMULTIWLCONT2 = FloSegmentComponents(WithCont2Chroms, Cont2Indx);
  gNMULTIWLCONT3 = FloSegmentComponents(WithCont3Chroms, Cont3Indx);
  const int counts[] = {gNMULTIWLCONT1, gNMULTIWLCONT2, gNMULTIWLCONT3};
  int* sizes[] = {&nMCDspecies1, &nMCDspecies2, &nMCDspecies3};
  for (int s = 0; s < 3; ++s) {
    if (counts[s] != 0) continue;
    *sizes[s] = 0;
    MakeGlobalMCDLists();
  }
}

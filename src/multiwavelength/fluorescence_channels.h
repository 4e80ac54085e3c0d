// Active fluorophores and the signal components each continuous segment carries.
#pragma once
#include "multiwavelength/state.h"

// Components in use of one segment (entries of with that are not 0), and its index map: those in
// use first in ascending order, then the others.
int FloSegmentComponents(const int (&with)[NMAXWL + 1], int (&index)[NMAXWL + 1]);

// Sets gNMULTIWLVEL and nMultiWLParametersEntered to n, counts the components in use of each
// segment (entries of WithCont1Chroms .. WithCont3Chroms that are not 0) into gNMULTIWLCONT1 ..
// gNMULTIWLCONT3 with their index maps Cont1Indx .. Cont3Indx (those in use first, ascending),
// and gives a segment without a component no grid points (its list rebuilt).
void FloSetgNMULTIContiMwls(int n);

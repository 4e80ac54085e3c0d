// Layout of the multi-wavelength list (the unknowns of a set): the active discrete species, then
// for each component c = 1..NMULTIWLVEL the grid points of every segment that carries c.
#pragma once

#include "multiwavelength/state.h"

// One block of the list: the grid points of one segment seen through one component.
struct MultiWLBlock {
  int component = 0;      // c, 1..NMULTIWLVEL
  int segment = 0;        // 1, 2, 3
  int listOffset = 0;     // list position of grid point j is listOffset + j
  int speciesOffset = 0;  // hybrid-list species of grid point j is speciesOffset + j
  int n = 0;              // grid points
  int extinctionRow = 0;  // row of the segment's working extinctions (ContkIndx[c])
};

// The blocks in list order for the current class-wide counts; returns their number (at most 9).
int MultiWLListBlocks(MultiWLBlock (&blocks)[NMAXWL * 3]);
// species[k] = the hybrid-list species that list element k refers to, k = 1..nMultiWLlist.
void MultiWLSpeciesOfList(int* species);
// e[k] = working extinction of list element k at wavelength w, k = 1..nMultiWLlist.
void MultiWLListExtinctions(int w, double* e);

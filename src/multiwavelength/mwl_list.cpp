/*
 * Lays out the unknowns of a set: MultiWLListBlocks derives the blocks from shared counts, and the
 * other two functions walk them to give list elements their species or extinction. The counts must
 * therefore stay unchanged while such arrays are in use.
 */
#include "multiwavelength/mwl_list.h"

#include "distribution/mcd_lists.h"
#include "distribution/state.h"
#include "multiwavelength/mwl_set.h"

int MultiWLListBlocks(MultiWLBlock (&blocks)[NMAXWL * 3]) {
  const int counts[3] = {nMCDspecies1, nMCDspecies2, nMCDspecies3};
  const int carried[3] = {CmwlXSet::NMWLCONT1, CmwlXSet::NMWLCONT2, CmwlXSet::NMWLCONT3};
  const int* order[3] = {Cont1Indx, Cont2Indx, Cont3Indx};
  int count = 0, position = MCDnactivedisc;
  for (int c = 1; c <= CmwlXSet::NMULTIWLVEL && c <= NMAXWL; ++c) {
    int species = MCDnactivedisc;
    for (int g = 0; g < 3; ++g) {
      if (c <= carried[g]) {
        blocks[count++] = {c, g + 1, position, species, counts[g], order[g][c]};
        position += counts[g];
      }
      // Species advance even past a segment that c does not carry, as the hybrid list holds each
      // segment once. With 2 discrete species and segments of 10 and 5 points, segment 2 starts
      // after species 12 for each c.
      species += counts[g];
    }
  }
  return count;
}

void MultiWLSpeciesOfList(int* species) {
  for (int a = 1; a <= MCDnactivedisc; ++a) species[a] = a;
  MultiWLBlock blocks[NMAXWL * 3];
  const int nb = MultiWLListBlocks(blocks);
  for (int b = 0; b < nb; ++b)
    for (int j = 1; j <= blocks[b].n; ++j) species[blocks[b].listOffset + j] = blocks[b].speciesOffset + j;
}

void MultiWLListExtinctions(int w, double* e) {
  for (int a = 1; a <= MCDnactivedisc; ++a) e[a] = MultiWLactivediscE ? MultiWLactivediscE[a][w] : 0.0;
  const float(*rows[3])[NMAXWL + 1] = {RealMultiWLExtCont1, RealMultiWLExtCont2, RealMultiWLExtCont3};
  MultiWLBlock blocks[NMAXWL * 3];
  const int nb = MultiWLListBlocks(blocks);
  for (int b = 0; b < nb; ++b) {
    const double ext = rows[blocks[b].segment - 1][blocks[b].extinctionRow][w];
    for (int j = 1; j <= blocks[b].n; ++j) e[blocks[b].listOffset + j] = ext;
  }
}

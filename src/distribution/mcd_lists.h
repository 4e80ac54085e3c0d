// The hybrid species list: every discrete species that is on and every grid point of the three
// continuous segments, with s and D at standard conditions, rebuilt from the hybrid settings
// (distribution/state.h) by MakeGlobalMCDLists (below).
// Positions 1..K hold the discrete species in species order, then the points of segments 1, 2
// and 3; in the fluorescence model each segment's block is repeated once per channel it carries
// and the short lists hold the plain layout once.
#pragma once

// 1-based lists of nMCDlist entries (null when empty): s in S and D in cm²/s.
extern double *MCDSlist, *MCDDlist;
// Fluorescence model: the plain layout (nMCDShortList entries), and room for it at one
// experiment's conditions.
extern int nMCDShortList;
extern double *MCDShortSlist, *MCDShortDlist, *ExpCondMCDShortSlist, *ExpCondMCDShortDlist;
// Multi-wavelength model: extinction of each discrete species that is on, per wavelength
// ([1..K][1..NMAXWL]).
extern float** MultiWLactivediscE;

// List position of the negative-signal species: 1 when discrete species 1 is on and
// bMCDfloatSpec1 is set, else 0.
extern int nMCDnegspecies;
// bMCDfloatSpec1 was changed by the last accepted hybrid dialog; the runs then recompute
// species 1.
extern bool bMCDfloatSpecChanged;
// Set by the optimiser's objective to bInOptimization around the hybrid runs: no
// regularisation, and failures stop the optimiser.
extern bool bInMCDOpt;

// Discrete species that are on (MCDSpecExistArray entry 1), and all species of the list.
int MCDGetDiscSpecs();
int MCDGetTotalSpecs();
// The list length of the fluorescence layout: K + G1·N1 + G2·N2 + G3·N3, also stored in
// MCDnSimSpecsFlo.
int CalculateMCDnSimSpecsFlo();
// Rebuilds the species list from the hybrid settings.
void MakeGlobalMCDLists();
// Grid points of continuous segment k = 1..3 in the list built last: the length of MCDcont<k>S,
// MCDcont<k>M and PriorProb<k>P (0 before a list, or for a segment that is off then).
int MCDSegmentPoints(int k);
// Zeroes the five discrete-species arrays on the first call after start (or a state reset).
void InitializeGlobMixContiDiscArrays();
// Releases the lists (state reset).
void ReleaseMCDLists();

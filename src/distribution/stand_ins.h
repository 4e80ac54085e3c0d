// STAND-INS of the size distributions for the application shell (replaced when they are built).
// The per-experiment component getters are free functions here; the subsystem makes them
// members of CExperiment. Each returns a new metafile owned by the caller, or null.
#pragma once
#include "distribution/conti_plot.h"
#include "distribution/grid.h"
#include "distribution/mcd_metafiles.h"
#include "distribution/mcd_plot.h"
#include "distribution/prior.h"
#include "distribution/test_button.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "platform/metafile.h"

class CExperiment;
class CWINPlot;
class CScreenButton;

extern bool bWithPriorProb1, bWithPriorProb2, bWithPriorProb3;
extern bool bPARAMBOXOPEN;

// The prior lists were emptied (IniMaxEntPriorLists ran).
extern bool bPriorListsEmpty;

// Rebuilds the hybrid species list (distribution/mcd_lists.h) from the hybrid settings.
void MakeGlobalMCDLists();
// Test hook of the storage stand-ins of the multi-wavelength and fluorescence analysis.
extern bool bStandInAllocationFails;
// The grid of the continuous and two-dimensional distributions (distribution/grid.h); the reset
// only forgets it (tests fill it with arrays of their own).
// The continuous segments of the hybrid model: s (S) and M (Da) per grid point
// 1..nMCDspecies1 (2, 3).
extern float *MCDcont1S, *MCDcont2S, *MCDcont3S, *MCDcont1M, *MCDcont2M, *MCDcont3M;
// The prior of each segment per grid point, and the prior maps of the multi-signal models by
// segment, then signal (MapPriorProbMWLSeg23P: segment 2, signal 3).
extern double *PriorProb1P, *PriorProb2P, *PriorProb3P;
extern double *MapPriorProbMWLSeg11P, *MapPriorProbMWLSeg12P, *MapPriorProbMWLSeg13P,
    *MapPriorProbMWLSeg21P, *MapPriorProbMWLSeg22P, *MapPriorProbMWLSeg23P,
    *MapPriorProbMWLSeg31P, *MapPriorProbMWLSeg32P, *MapPriorProbMWLSeg33P;
void ResetDistributionStandIns();

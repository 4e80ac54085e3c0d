// STAND-INS of the size distributions for the application shell (replaced when they are built).
// The per-experiment component getters are free functions here; the subsystem makes them
// members of CExperiment. Each returns a new metafile owned by the caller, or null.
#pragma once
#include "distribution/grid.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "platform/metafile.h"

class CExperiment;
class CWINPlot;
class CScreenButton;

extern CWINPlot* pContiMPlot;  // continuous and two-dimensional distributions
extern CWINPlot* pMCDPlot;     // hybrid and multi-wavelength distributions
extern CScreenButton* pTestButton;
extern bool bWithPriorProb1, bWithPriorProb2, bWithPriorProb3;
extern bool bPARAMBOXOPEN;

void IniMaxEntPriorLists();
// The prior lists were emptied (IniMaxEntPriorLists ran).
extern bool bPriorListsEmpty;
platform::MetafileHandle GetContiDistributionMetaFile();
platform::MetafileHandle GetMCDMetaFile();

// The component curves, in the order the painting asks for them; `which` names the getter.
enum class MCDComponent {
  DiscGauss, Conti1Gauss, Conti2Gauss, Conti3Gauss, Disc, Conti1, Conti2, Conti3,
  Conti1Flo, Conti2Flo, Conti3Flo, Prior1, Prior2, Prior3, Prior1Flo, Prior2Flo, Prior3Flo
};
// index: the discrete species m or the fluorophore f (0 when the getter takes none); peak for
// the priors.
platform::MetafileHandle GetLocalMCDMetaFile(CExperiment* x, MCDComponent which, int index,
                                             double peak);
// Test hook: when set, called for every request (the stand-in itself draws nothing).
extern void (*MCDRequestHook)(CExperiment*, MCDComponent, int);
// Rebuilds the hybrid species list (distribution/mcd_lists.h) from the hybrid settings.
void MakeGlobalMCDLists();
// Test hook of the storage stand-ins of the multi-wavelength and fluorescence analysis.
extern bool bStandInAllocationFails;
// For every active experiment i of the hybrid model: signal[i] and the signal-weighted average s
// sw[i] of the species and distribution segments with s in [smin, smax], and names[i] a new
// 256-character copy of its file name that the caller frees (delete[]). The stand-in reports no
// signal (0 and 0).
void MCDContiIntegration(float smin, float smax, float* signal, float* sw, char** names);
// The prior companion of a configuration: the twelve peak lists of the distribution prior
// (10 peaks of s-value, width and amplitude each) as a matrix of 3 rows and 120 columns
// (PriorPeaks[1..3][1..120]). The writer stores the matrix (false when it cannot be written);
// the reader takes a file of 3 rows of 120 numbers, else shows "could not load prior file" and
// leaves the lists. Switching the priors on by the flag comes with the distributions.
extern float PriorPeaks[4][121];
bool WritePriorToFile(const char* path);
bool ReadPriorFromFile(const char* path, bool setUse);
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

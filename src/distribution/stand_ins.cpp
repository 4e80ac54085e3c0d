// STAND-INS of the size distributions: no distribution exists, so nothing is drawn.
#include "distribution/stand_ins.h"

#include "distribution/mcd_plot.h"
#include "distribution/mcd_lists.h"
#include "distribution/run.h"
#include "distribution/work_space.h"

#include <cstdio>

#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "plot/winplot.h"

bool bWithPriorProb1 = false, bWithPriorProb2 = false, bWithPriorProb3 = false;
bool bPARAMBOXOPEN = false;
bool bPriorListsEmpty = false;
bool bStandInAllocationFails = false;
// Nothing in this file allocates or frees what these pointers refer to. Grid points count from 1,
// so element 0 is not a grid point.
float *MCDcont1S = nullptr, *MCDcont2S = nullptr, *MCDcont3S = nullptr, *MCDcont1M = nullptr,
      *MCDcont2M = nullptr, *MCDcont3M = nullptr;
double *PriorProb1P = nullptr, *PriorProb2P = nullptr, *PriorProb3P = nullptr;
double *MapPriorProbMWLSeg11P = nullptr, *MapPriorProbMWLSeg12P = nullptr,
       *MapPriorProbMWLSeg13P = nullptr, *MapPriorProbMWLSeg21P = nullptr,
       *MapPriorProbMWLSeg22P = nullptr, *MapPriorProbMWLSeg23P = nullptr,
       *MapPriorProbMWLSeg31P = nullptr, *MapPriorProbMWLSeg32P = nullptr,
       *MapPriorProbMWLSeg33P = nullptr;

// Repeats the start-up values by hand, so a variable added above needs its own line here, or the
// value one test sets reaches the next.
void ResetDistributionStandIns() {
  FreeContiPlot();
  // The plot made by the subsystem goes before pMCDPlot is cleared. A lent plot is only forgotten,
  // and its lender still has to free it.
  ReleaseMadeMCDPlot();
  pMCDPlot = nullptr;  // tests lend their own plot and button
  pTestButton = nullptr;
  bShowSappDiffBroadeing = false;
  MCDPlotSmin = 0;
  MCDPlotSmax = 1;
  bWithPriorProb1 = bWithPriorProb2 = bWithPriorProb3 = bPARAMBOXOPEN = false;
  bPriorListsEmpty = false;
  MCDRequestHook = nullptr;
  bStandInAllocationFails = false;
  ResetPriors();
  ReleaseDistributionGrid();
  ForgetDistributionWorkSpace();
  ReleaseMCDLists();
  pAfterUnitSignalsHook = nullptr;
  // The loop runs over the addresses of the pointers, since a loop over their values would clear
  // only copies. The arrays themselves are not freed here.
  for (float** p : {&MCDcont1S, &MCDcont2S, &MCDcont3S, &MCDcont1M, &MCDcont2M, &MCDcont3M})
    *p = nullptr;
  // A second loop is needed because a braced list must deduce to one element type, and float** and
  // double** differ.
  for (double** p : {&PriorProb1P, &PriorProb2P, &PriorProb3P, &MapPriorProbMWLSeg11P,
                     &MapPriorProbMWLSeg12P, &MapPriorProbMWLSeg13P, &MapPriorProbMWLSeg21P,
                     &MapPriorProbMWLSeg22P, &MapPriorProbMWLSeg23P, &MapPriorProbMWLSeg31P,
                     &MapPriorProbMWLSeg32P, &MapPriorProbMWLSeg33P})
    *p = nullptr;
}


// STAND-INS of calls into subsystems that are built later (see neighbour_stand_ins.h).
#include "model/neighbour_stand_ins.h"

#include <cstdio>
#include <string>

#include "distribution/stand_ins.h"
#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "numeric/messages.h"
#include "plot/winplot.h"

bool bNonIdealMode = false;
bool bResetDefaults = false;

bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow*, const char* path) {
  if (!path || !file_exists(path)) return false;
  StandInLoadLog.push_back(std::string("xp:") + path);
  if (x.ExperimentFileName)
    std::snprintf(x.ExperimentFileName, experiment_storage::kPathChars, "%s", path);
  x.bKnowExperimentFileName = true;
  x.bIsActive = true;
  return true;
}

bool AllocateVisualizeFreeOf(CExperiment& x) {
  x.VisualizationDataAllocated = true;
  return true;
}

void RemoveVisualizeFreeOf(CExperiment& x) { x.ReleaseVisualization(x.NFILES); }

void FreeDistributionData() {
  delete pContiMPlot;
  pContiMPlot = nullptr;
}

void CleanUpMCDPlot() {
  delete pMCDPlot;
  pMCDPlot = nullptr;
}

void Change2dPlot() {}
void InitializeGlobMixContiDiscArrays() {}
void InitializeMCDPlot() {}

void StopMultiWLVariation() {
  bFitChromo1WL1 = bFitChromo1WL2 = bFitChromo1WL3 = bFitChromo2WL1 = bFitChromo2WL2 =
      bFitChromo2WL3 = bFitChromo3WL1 = bFitChromo3WL2 = bFitChromo3WL3 = false;
}

void StopFloContiDiscVariation() { StopMultiWLVariation(); }

void InitializeMultiWLContiDiscArrays() {}
void InitializeMultiWLPlot() {}
void InitializeMonoChromFloContiDiscArrays() {}
void InitializeMonoChromFloPlot() {}
bool bUserSetNWLLinks() { return false; }

void ResetNeighbourStandIns() {
  bNonIdealMode = bResetDefaults = false;
}

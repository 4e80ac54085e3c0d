// STAND-INS of calls into subsystems that are built later (see neighbour_stand_ins.h).
#include "model/neighbour_stand_ins.h"

#include <cstdio>
#include <string>

#include "experiment/experiment.h"
#include "experiment/text_sizes.h"
#include "model/state.h"
#include "numeric/messages.h"

void InitializeSedEqABC(TXLAWindow*, int) {}

void NoVariations() {
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) piVaryDiffCoeff[i] = piVarySed[i] = piVaryConc[i] = 0;
}

bool ReloadExperimentFromFile(CExperiment& x, TXLAWindow*, const char* path) {
  if (!path || !file_exists(path)) return false;
  StandInLoadLog.push_back(std::string("xp:") + path);
  if (x.ExperimentFileName)
    std::snprintf(x.ExperimentFileName, experiment_storage::kPathChars, "%s", path);
  x.bKnowExperimentFileName = true;
  x.bIsActive = true;
  return true;
}

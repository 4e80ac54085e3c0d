// The release of the distribution storage the evaluation keeps in a record, for the record's
// destructor (experiment/experiment.cpp), which sits below the evaluation.
#include "evaluation/state.h"
#include "experiment/experiment.h"

void (*const ReleaseDistributionStorage)(CExperiment& x) = [](CExperiment& x) {
  if (x.hNormalEquations) x.FreeNormalEquationData();
  if (x.ContiLammFitnmws != 0) x.FreeContiLammFitData();
  if (x.hMCDArrays || x.hMCDNormalEquations || x.hMCDGlobNormalEquations) x.FreeMCDLammFitData();
};

// STAND-IN of the model evaluation of one experiment (the evaluation subsystem replaces it): the
// experiment's fit is what the installed model function writes into ppAFit; without one the fit
// is left as it is.
#include "evaluation/state.h"
#include "experiment/experiment.h"

void CExperiment::RunSedimentation(TXLAWindow*) {
  if (pStandInSedimentationModel) pStandInSedimentationModel(this);
}

// STAND-INS for operations of CExperiment that other subsystems own (the initial-condition scan
// and point exclusions of the experiment files, the storage of the model evaluation, of the
// distributions and of the fluorescence analysis). Each is the least the record's release code
// and the fitting limits need; the owning subsystem replaces it with its own definition and
// deletes it here.
#include <algorithm>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"

using namespace experiment_storage;

// STAND-IN (experiment files): releases the initial-condition scan.
void CExperiment::FreeIniData() { ReleaseInitialScan(); }

// STAND-IN (experiment files): only the reset of all exclusions; adding points is the owner's.
// The plots are remade as after a reset.
int CExperiment::UpdateExcludedIsothermDataPoints(int* newexclusionlist, int nnewpoints,
                                                  bool resetall) {
  if (resetall && bSomeIsothermDataPointsExcluded) ReleaseExcludedPoints();
  return 0;
}

// STAND-IN (model evaluation): nothing allocates the normal equations yet; forget them.
void CExperiment::FreeNormalEquationData() {
  hNormalEquations = nullptr;
  ppAContiLammFitScanAverage = nullptr;
  ppAContiLammFitRadAverage = nullptr;
  NormalEquationnmws = 0;
}

// STAND-IN (model evaluation): nothing allocates the species solutions yet; forget them.
void CExperiment::FreeContiLammFitData() {
  pppAContiLammFitData = nullptr;
  hContiArrays = nullptr;
  ContiLammFitnmws = 0;
}

// STAND-IN (model evaluation): nothing allocates the MCD solutions yet; forget them.
void CExperiment::FreeMCDLammFitData() {
  pppAMCDLammFitData = nullptr;
  hMCDArrays = nullptr;
  MCDLammFitnmws = 0;
}

// STAND-IN (fluorescence analysis): nothing allocates these yet; forget them.
void CExperiment::FreePrimaryLammFitDataFlo() {
  ppppAMCDLammFitDataFlo = nullptr;
  hMCDArraysFlo = nullptr;
  MCDLammNFlo = 0;
  MCDupdateFlo = nullptr;
  MCDupdateFloSizeNWLS = 0;
  MCDupdateFloSizeNMWS = 0;
}

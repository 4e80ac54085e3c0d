/*
 * Supplies what equilibrium models need around their equations: the field factor and radii of a
 * scan, the output target, linked concentrations and the visualization arrays. Much of it comes
 * from program-wide state such as SimMeniscus, SimBottom and CurrentMNumber, which must already
 * match the experiment at hand. SedEqModelOutput chooses between grid and data radii, and
 * CommonGridRow turns a grid mode into the row to fill.
 */
#include "massaction/sedeq_frame.h"

#include "distribution/state.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "shell/state.h"

double SedEqSigma(float omegaRpm, float temperatureC) {
  // Converts rpm to radians per second: 3000 rpm gives 314.16.
  const double omega = 2.0 * static_cast<double>(_PI_) * omegaRpm / 60.0;
  return omega * omega / (2.0 * static_cast<double>(_GASCONSTANT_) *
                          (static_cast<double>(temperatureC) + _ABSOLUTETEMPERATURE_));
}

SedEqScan SedEqScanGeometry(const CExperiment* xp, int set) {
  SedEqScan scan;
  scan.set = set;
  const XLAPARAMETER& header = xp->pAllParams[set];
  scan.eqsigma = SedEqSigma(header.Omega, header.Temperature);
  scan.men = SimMeniscus;
  scan.bot = SimBottom;
  // Stretch shifts both ends of the scan equally, but the reference radius below stays at the
  // unshifted SimBottom, so all scans share one reference.
  if (xp->ExperimentType == MULTISEDEQ && xp->bCorrectRotorStretchMC && xp->fStretch) {
    scan.men += xp->fStretch[set];
    scan.bot += xp->fStretch[set];
  }
  scan.refrad = SimBottom;
  scan.rref = scan.refrad * scan.refrad;
  return scan;
}

int SedEqScanInTimeOrder(const CExperiment* xp, int k) {
  return xp->CTIMEORDER ? xp->CTIMEORDER[k] : k;
}

void SedEqPollKeyboard() {
  if (WinKbHit()) BKBINTERRUPT = true;
}

SedEqOutput SedEqModelOutput(const CExperiment* xp) {
  if (bAutoVaryConc || xp->blocalFitTimeIndepNoise || xp->blocalFitRINoise)
    return SedEqOutput::CommonGrid;
  return SedEqOutput::DataRadii;
}

// The experiment whose A loading concentration this one uses (the set's link of A).
CExperiment* SedEqConcentrationSourceA(CExperiment* xp) {
  const int own = xp->iExperimentNumber;
  // Links are kept by slot, so an object that is not the one registered under its number uses its
  // own concentration.
  if (ExperimentInSlot(own) != xp) return xp;
  return ExperimentInSlot(LinkedSlot(iLINKCONCSA, own));
}

bool SedEqVisualizationWanted(const CExperiment* xp, int set) {
  // The pointer tests must precede the indexing; a positive first radius is required as well.
  return bVisualizeFreeComplex && xp->VisualizationDataAllocated && xp->ppRVisualize &&
         xp->ppAVisualize && xp->ppRVisualize[set] && xp->ppAVisualize[set] &&
         xp->ppRVisualize[set][1] > 0;
}

void SedEqClearVisualization(CExperiment* xp, int set) {
  float* a = xp->ppAVisualize[set];
  for (int j = 1; j <= xp->nVisualizePoints; ++j) a[j] = 0.0f;
}

namespace sedeq_detail {

float* CommonGridRow(CExperiment* xp, int set, SedEqOutput mode) {
  if (!xp->pCommonDataGrid || xp->nCommonGrid < 1) return nullptr;
  float*** table = nullptr;
  int slot = 0;
  if (mode == SedEqOutput::DistributionKernel) {
    const bool hybrid = bMixContiDisc || bGlobMixContiDisc;
    table = hybrid ? xp->pppAMCDLammFitData : xp->pppAContiLammFitData;
    const int count = hybrid ? xp->MCDLammFitnmws : xp->ContiLammFitnmws;
    slot = CurrentMNumber;
    // slot is 1-based and checked against the count of the table just chosen, before indexing.
    if (!table || slot < 1 || slot > count) return nullptr;
    float** m = table[slot];
    return m ? m[set] : nullptr;
  }
  slot = xp->XPCurrentComponent;
  if (slot < 1 || slot > 4) return nullptr;
  float** m = xp->pppACommonLammFitData[slot];
  return m ? m[set] : nullptr;
}

}  // namespace sedeq_detail

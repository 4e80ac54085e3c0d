// Total-concentration constraint of a multi-wavelength set: a quadratic penalty
// μ·Σc γc·(wc·x − Tc)² on the chromophore totals added to the set's global normal equations, with
// μ = αTC × (0.01 / N) × Σw trace(local extinctions of w) × mean of w's first species diagonal
// (fluorescence: the squared signal coefficient of fluorophore w, and the one experiment's
// diagonal).
#include <cmath>

#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"

namespace {

// Destination := global system (+ penalty(αTC) unless αTC < 0).
void ConstrainedSystem(CmwlXSet& set, double alphaTC, double** toA, double* tob) {
  const int n = set.nMultiWLlistalloc;
  if (n <= 0 || !toA || !tob || !set.ppMultiWLGlobMatrix || !set.pMultiWLGlobInhomo) return;
  for (int i = 1; i <= n; ++i) {
    tob[i] = set.pMultiWLGlobInhomo[i];
    for (int j = 1; j <= n; ++j) toA[i][j] = set.ppMultiWLGlobMatrix[i][j];
  }
  if (alphaTC < 0 || !bWithMultWLTotalConcReg || !set.ppdMultiWLTotalConcsCountWeights ||
      !set.pMultiWLTotalConcVec || !pMultiWLTotalConcVecGamma)
    return;
  const int N = CmwlXSet::NMULTIWLVEL;
  // Scale of the penalty from each wavelength's extinctions and species normal matrix.
  const int K = MCDnactivedisc + nMCDspecies1 + nMCDspecies2 + nMCDspecies3;
  double scale = 0;
  for (int w = 1; w <= N; ++w) {
    // A fluorescence set holds its one experiment in slot 1, and its stoichiometry matrix has a
    // column per fluorophore: A is then the squared signal coefficient of fluorophore w.
    const CExperiment* x = bFloMultiContiDisc ? set.ppmwlX[1] : set.ppmwlX[w];
    if (!x || !x->ppMultiWLLocExtinctionMat || !x->MCDppNormalEquationsMatrix || K <= 0) continue;
    double A = 0, B = 0;
    if (bFloMultiContiDisc) {
      const double b = FloSignalCoefficientOfActive(w);
      A = b * b;
    } else {
      for (int i = 1; i <= n; ++i) A += x->ppMultiWLLocExtinctionMat[i][i];
    }
    for (int i = 1; i <= K; ++i) B += x->MCDppNormalEquationsMatrix[i][i];
    scale += A * (B / K);
  }
  scale *= 0.01 / N;
  AddTotalConcPenalty(toA, tob, n, N, alphaTC * scale, pMultiWLTotalConcVecGamma,
                      set.ppdMultiWLTotalConcsCountWeights, set.pMultiWLTotalConcVec);
}

}  // namespace

bool CmwlXSet::MakeTotalConcContributionsWeights() {
  if (!bWithMultWLTotalConcReg || !ppdMultiWLTotalConcsCountWeights || !pMultiWLTotalConcVec ||
      !pMultiWLTotalConcVecGamma)
    return false;
  MakeTotalConcTargets(ExtScale, NMULTIWLVEL, pMultiWLTotalConcVec, pMultiWLTotalConcVecGamma);
  MakeTotalConcWeights(nMultiWLlistalloc, ppdMultiWLTotalConcsCountWeights);
  return true;
}

void CmwlXSet::AddTotalConcConstraintsToGlobalMultiWLMatrix(double alphaTC) {
  ConstrainedSystem(*this, alphaTC, ppMultiWLGlobMatrix_MC, pMultiWLGlobInhomo_MC);
}

void CmwlXSet::MultiWLMakeRegularizedNormalMatrixTotalConc(double alphaTC) {
  ConstrainedSystem(*this, alphaTC, ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo);
}

void CmwlXSet::ReportChromophoreTotalConc() {
  double found[4] = {};
  if (ppdMultiWLTotalConcsCountWeights && MultiWLpNormalEquationsSolution && ExtScale != 0)
    TotalConcFound(ppdMultiWLTotalConcsCountWeights, MultiWLpNormalEquationsSolution,
                   nMultiWLlistalloc, NMULTIWLVEL, ExtScale, found);
  dFoundTotalConc1 = found[1];
  dFoundTotalConc2 = found[2];
  dFoundTotalConc3 = found[3];
}

double CmwlXSet::ReportTotalConcDefectFromTarget() {
  ReportChromophoreTotalConc();
  const double found[] = {0, dFoundTotalConc1, dFoundTotalConc2, dFoundTotalConc3};
  const double target[] = {0, dMultiWLTotalConc1, dMultiWLTotalConc2, dMultiWLTotalConc3};
  return TotalConcDefect(found, target, NMULTIWLVEL, dMultiWLTotalConcTolerance);
}

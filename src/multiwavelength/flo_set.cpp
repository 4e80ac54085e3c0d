// Solving one fluorescence set: the experiment's storage and local preparation, the global
// system from its normal equations (the stoichiometries are inside the signals), then the
// multi-wavelength solve (non-negative least squares, total-concentration constraint, priors,
// regularisation) and the concentrations back to the set and the experiment. In simulation mode
// the set instead makes synthetic data from entered concentrations (flo_simulation.cpp).
//
// A refused allocation or a failed preparation (storage not fitting the lists, a Lamm error) ends
// the set before anything is solved on stale equations; the window's device context is held by a
// scope object and given back on every way out.
#include <algorithm>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/mcd_run.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "multiwavelength/flo_local.h"
#include "multiwavelength/flo_simulation.h"
#include "multiwavelength/flo_storage.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// Display arrays and mapped priors of the experiment, row c = slot c.
void ShowInExperiment(CmwlXSet& set, CExperiment& e) {
  for (int a = 1; e.FloLocMultiWLDiscConcs && a <= MCDnactivedisc && a <= e.allocflodisc &&
                  a <= set.MultiWLndiscalloc;
       ++a)
    e.FloLocMultiWLDiscConcs[a] = set.MultiWLDiscConcs[a];
  float** concs[3] = {e.FloLocMultiWLCont1Concs, e.FloLocMultiWLCont2Concs, e.FloLocMultiWLCont3Concs};
  float** priors[3] = {e.FloLocMultiWLPrior1, e.FloLocMultiWLPrior2, e.FloLocMultiWLPrior3};
  bool* with[3] = {e.FlobWithLocMultiWLPrior1, e.FlobWithLocMultiWLPrior2, e.FlobWithLocMultiWLPrior3};
  const int slots[3] = {e.allocflo1, e.allocflo2, e.allocflo3};
  const int points[3] = {e.alloccont1, e.alloccont2, e.alloccont3};
  const int counts[3] = {nMCDspecies1, nMCDspecies2, nMCDspecies3};
  const int carried[3] = {CmwlXSet::NMWLCONT1, CmwlXSet::NMWLCONT2, CmwlXSet::NMWLCONT3};
  const int allocated[3] = {set.MultiWLncont1alloc, set.MultiWLncont2alloc, set.MultiWLncont3alloc};
  for (int g = 1; g <= 3; ++g) {
    float** rows = MultiWLSegmentRows(set, g);
    for (int c = 1; c <= CmwlXSet::NMULTIWLVEL && c <= carried[g - 1] && c <= slots[g - 1]; ++c) {
      const int n = std::min({counts[g - 1], points[g - 1], allocated[g - 1]});
      for (int j = 1; concs[g - 1] && rows && j <= n; ++j) concs[g - 1][c][j] = rows[c][j];
      if (counts[g - 1] < 1) continue;
      const double* mapped = MultiWLMappedPrior(g, c);
      for (int j = 1; priors[g - 1] && mapped && j <= std::min(counts[g - 1], points[g - 1]); ++j)
        priors[g - 1][c][j] = static_cast<float>(mapped[j]);
      if (with[g - 1]) with[g - 1][c] = MapWithPriorProbMWLSeg(g, c);
    }
  }
}

}  // namespace

void CmwlXSet::MakeGlobalMultiWLMatrixFlo() {
  CExperiment* e = ppmwlX[1];
  const int n = nMultiWLlistalloc;
  if (!e || !e->MCDppNormalEquationsMatrix || e->MCDNormalEquationnmws < n) return;
  MultiWLCopyNormalSystem(n, e->MCDppNormalEquationsMatrix, e->MCDpNormalEquationsInhomo, ppMultiWLGlobMatrix,
             pMultiWLGlobInhomo);
  MultiWLGlobSumSquareData = e->MCDNormalEquationSumSquareData;
  MultiWLCopyNormalSystem(n, e->MCDppNormalEquationsMatrix, e->MCDpNormalEquationsInhomo, ppMultiWLGlobMatrixSOSQ,
             pMultiWLGlobInhomoSOSQ);
}

bool CmwlXSet::MakeTotalConcContributionsWeightsFlo() {
  if (!bWithMultWLTotalConcReg || !ppdMultiWLTotalConcsCountWeights || !pMultiWLTotalConcVec ||
      !pMultiWLTotalConcVecGamma)
    return false;
  CExperiment* e = ppmwlX[1];
  if (!e || !e->ppMultiWLLocExtinctionMat || e->nMultiWLAlloc < nMultiWLlistalloc ||
      e->nmultiwl < NMULTIWLVEL)
    return false;
  MakeTotalConcTargets(ExtScale, NMULTIWLVEL, pMultiWLTotalConcVec, pMultiWLTotalConcVecGamma);
  // The relative factor in single precision.
  for (int c = 1; c <= NMULTIWLVEL && bTotalConcConstraintRelative; ++c)
    pMultiWLTotalConcVecGamma[c] = static_cast<float>(1.0f / static_cast<float>(pMultiWLTotalConcVec[c]));
  for (int w = 1; w <= NMULTIWLVEL; ++w)
    for (int L = 1; L <= nMultiWLlistalloc; ++L)
      ppdMultiWLTotalConcsCountWeights[w][L] = e->ppMultiWLLocExtinctionMat[L][w];
  return true;
}

void CmwlXSet::RunFloMCMCXSet(platform::AppWindow* window) {
  AllocateMultiWLGlobalData();
  const int n = nMultiWLlistalloc;
  CExperiment* e = ppmwlX[1];
  if (n <= 0 || !e) return;
  {
    MCDHeldContext dc(window);
    BKBINTERRUPT = false;
    if (!AllocateLocalFloLammAndNormalEqs(e)) return;
    if (!PrepareMultiWLContiDiscLocalFlo(*e, window)) return;
    if (e->MCDNormalEquationnmws != n || !e->MCDppNormalEquationsMatrix) return;
    if (bWithMultWLTotalConcReg) {
      if (bExtInChromMultiplesDisc[1] == 0 && !bExtInChromophoreMultiples) {
        bWithMultWLTotalConcReg = false;
        platform::MessageBox(
            "switching Total Conc constraints off (needs species chromophores in multiples of ext coeffs)",
            "ERROR", platform::Buttons::Ok, platform::Icon::None, window);
      } else if (!MakeTotalConcContributionsWeightsFlo()) {
        bWithMultWLTotalConcReg = false;
        platform::MessageBox("switching Total Conc constraints off", "ERROR", platform::Buttons::Ok,
                             platform::Icon::None, window);
      }
      if (MCDWithTikhReg && !bAutoAdjustWLTotalConcTolerance)
        platform::MessageBox(
            "chisquare adjustment of both Tikhonov and MC regularization problematic, using MC then Tikh",
            "ERROR", platform::Buttons::Ok, platform::Icon::None, window);
    }
    MakeGlobalMultiWLMatrixFlo();
    if (bMonoChromSimulationMode) {
      if (!BKBINTERRUPT) SimulateFloSet(*this, *e, window);
      return;
    }
    if (!SolveGlobalSystem()) return;
  }
  if (BKBINTERRUPT) {
    SayMultiWLSetInterrupted();
    return;
  }
  MultiWLScaleBack(*this);
  if (bWithMultWLTotalConcReg) ReportChromophoreTotalConc();
  if (MCDbNormalize) MultiWLContiNormalization();
  ShowInExperiment(*this, *e);
  if (e->MCDpNormalEquationsSolution && e->MCDNormalEquationnmws == nMCDlist) {
    for (int i = 1; i <= nMCDlist; ++i)
      e->MCDpNormalEquationsSolution[i] = i <= n ? MultiWLpNormalEquationsSolution[i] : 0;
    MCDCalculateppAFit(*e);
  }
}

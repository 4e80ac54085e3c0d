// Tikhonov-Phillips regularisation of a multi-wavelength set: the second difference of every
// segment block of more than 5 points, divided by its prior, is penalised with a weight searched
// on t = ln(α / alphascale) (alphascale = trace / (6n − 12)) until the sum of squares exceeds the
// best fit's by the ratio the F-statistics accept at MCDWPval (mwl_searches.h). With the
// constraint weight adjusted to a tolerance, each trial re-tunes it first. A key that stops the
// search leaves the set's distribution at the best weight reached, which the set shows; one
// message says so (distribution/search_stop.h), and the run goes on (no "Root must be
// bracketed" after a bracket walk that the key ended).
#include <cmath>

#include "distribution/mcd_lists.h"
#include "distribution/search_stop.h"
#include "distribution/state.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_searches.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/fstatistics.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/services.h"

namespace {

constexpr double kFailedTikhonovTrial = 1e10;

void AddSetTikhonovTerms(CmwlXSet& set, double alpha) {
  const double* const prior[3][3] = {
      {MapPriorProbMWLSeg11P, MapPriorProbMWLSeg12P, MapPriorProbMWLSeg13P},
      {MapPriorProbMWLSeg21P, MapPriorProbMWLSeg22P, MapPriorProbMWLSeg23P},
      {MapPriorProbMWLSeg31P, MapPriorProbMWLSeg32P, MapPriorProbMWLSeg33P}};
  AddSetSmoothing(set.ppMultiWLGlobAlphaRegMatrix, set.nMultiWLlistalloc, prior, alpha);
}

}  // namespace

void CmwlXSet::MultiWLMakeRegularizedNormalMatrix_MC(double alpha) {
  const int n = nMultiWLlistalloc;
  if (n <= 0 || !ppMultiWLGlobMatrix_MC || !ppMultiWLGlobAlphaRegMatrix) return;
  for (int i = 1; i <= n; ++i) {
    pMultiWLGlobAlphaRegInhomo[i] = pMultiWLGlobInhomo_MC[i];
    for (int j = 1; j <= n; ++j) ppMultiWLGlobAlphaRegMatrix[i][j] = ppMultiWLGlobMatrix_MC[i][j];
  }
  AddSetTikhonovTerms(*this, alpha);
}

void CmwlXSet::MultiWLAddTikhTermsToRegularizedNormalMatrix(double alpha) {
  if (nMultiWLlistalloc > 0 && ppMultiWLGlobAlphaRegMatrix) AddSetTikhonovTerms(*this, alpha);
}

// No caller in the program (the regularisation builds the _MC form): one of the set's
// normal-matrix builders.
void CmwlXSet::MultiWLMakeRegularizedNormalMatrix(double alpha) {
  const int n = nMultiWLlistalloc;
  if (n <= 0 || !ppMultiWLGlobMatrix || !ppMultiWLGlobAlphaRegMatrix) return;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) ppMultiWLGlobAlphaRegMatrix[i][j] = ppMultiWLGlobMatrix[i][j];
  AddSetTikhonovTerms(*this, alpha);
}

double CmwlXSet::MultiWLRegOptiSim(double t) {
  const int n = nMultiWLlistalloc;
  const double alpha = std::exp(t) * MultiWLalphascale;
  if (bWithMultWLTotalConcReg && bAutoAdjustWLTotalConcTolerance)
    InitialdMultiWLTotalConcRegAlpha = AdjustTotalConcRegGivenTikhonovReg(alpha);
  MultiWLMakeRegularizedNormalMatrix_MC(alpha);
  if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
    for (int i = 1; i <= n; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    return kFailedTikhonovTrial;
  }
  CountNNLSProblem(MultiWLNNLSmaxpasses > 0 && !(MultiWLNNLSpasses < MultiWLNNLSmaxpasses));
  const double ratio = MultiWLCalculateSOSQ() / MultiWLsosq0;
  MultiWLProgress(true, setnb, alpha, ratio, MultiWLdegfree1, n);
  return ratio - MultiWLAdjustToVarianceRatio;
}

double CmwlXSet::MultiWLzbrentRegOptiSim(double t1, double t2, double tol) {
  return ZbrentTikhonov([this](double t) { return MultiWLRegOptiSim(t); }, t1, t2, tol);
}

void CmwlXSet::MultiWLContiRegularization() {
  const int n = nMultiWLlistalloc;
  MultiWLMakeRegularizedNormalMatrix_MC(0);
  if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
    for (int i = 1; i <= n; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    return;
  }
  MultiWLsosq0 = MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
  if (MCDWPval <= 0.5f || MCDWPval == 1.0f || n < 4) {
    if (!bInMCDOpt)
      platform::MessageBox("no regularization:  either P < 0.5, P = 1, or to low resolution", "");
    return;
  }
  if (bInMCDOpt) return;
  const double points = MultiWLFittedPoints(*this);
  if (MCDWPval <= 1) MultiWLdegfree1 = MultiWLdegfree2 = points;
  MultiWLAdjustToVarianceRatio = MultiWLAcceptedRatio(points, n);
  double trace = 0;
  for (int i = 1; i <= n; ++i) trace += ppMultiWLGlobMatrix[i][i];
  MultiWLalphascale = trace / (6.0 * n - 12);
  const double tol = (MultiWLAdjustToVarianceRatio - 1) * 0.001;
  InitialdMultiWLTotalConcRegAlpha = dMultiWLTotalConcRegAlpha;
  auto trial = [this](double t) { return MultiWLRegOptiSim(t); };
  const bool wasStopped = BKBINTERRUPT;
  double a = 0, b = 0;
  TikhonovBracket(trial, n, &a, &b);
  dMultiWLTotalConcRegAlpha = InitialdMultiWLTotalConcRegAlpha;
  ClearNNLSProblems();
  // A walk that a key stopped has its best point in a and b: no root to bracket.
  const bool walkStopped = BKBINTERRUPT && !wasStopped;
  const double topt = walkStopped ? a : MultiWLzbrentRegOptiSim(a, b, tol);
  MultiWLRegOptiSim(topt);
  ReportNNLSProblems(setnb);
  MultiWLalphaopt = std::exp(topt);
  MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
  if (BKBINTERRUPT && !wasStopped) {
    // Stopped by a key: the set's distribution at the best weight reached stands, as the
    // message says; the run goes on with it.
    const double ratio = MultiWLCurrentSOSQ / MultiWLsosq0;
    StoppedWeightSearch stop;
    stop.byKey = true;
    stop.reached =
        ratio >= 1 ? 1 - FProbabilityAltFlexPointsParams(ratio, MultiWLdegfree1, n) : 0;
    stop.target = MCDWPval;
    stop.precision = ProbabilityPrecision;
    stop.what = PrintfText("the distribution of set #%d", setnb);
    SayStoppedWeightSearch(stop);
    BKBINTERRUPT = false;
  }
}

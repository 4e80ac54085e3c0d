// The weight αTC of a set's total-concentration penalty, searched on its logarithm
// (mwl_searches.h): automatically after the first solve until the worst total lies within the
// tolerance (optionally balanced against the chi-square ratio the F-statistics accept), and
// again for each trial weight of the Tikhonov search.
//
// A coupled re-adjustment leaves AddTikhonovRegAlpha at 0 on every way out, also when the
// constraint already held. A key that stops the automatic search leaves the weight of its best
// point, says so once, and the set's solve goes on with it (as after the regularisation search).
#include <cmath>

#include "distribution/mcd_lists.h"
#include "distribution/search_stop.h"
#include "multiwavelength/mwl_kernels.h"
#include "multiwavelength/mwl_searches.h"
#include "model/state.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/work_messages.h"

namespace {

constexpr double kDefectHeld = 1e-6;  // |defect| at or below this needs no coupled search

}  // namespace

bool CmwlXSet::MultiWLRegTotalConcSim(double t, double* chiCriterion,
                                      double* constraintCriterion) {
  const int n = nMultiWLlistalloc;
  const double alphaTC = std::exp(t);
  MultiWLMakeRegularizedNormalMatrixTotalConc(alphaTC);
  if (AddTikhonovRegAlpha > 0) MultiWLAddTikhTermsToRegularizedNormalMatrix(AddTikhonovRegAlpha);
  if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
    for (int i = 1; i <= n; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    return true;
  }
  CountNNLSProblem(MultiWLNNLSmaxpasses > 0 && !(MultiWLNNLSpasses < MultiWLNNLSmaxpasses));
  const double ratio = MultiWLCalculateSOSQ() / MultiWLsosq0;
  *chiCriterion = ratio - MultiWLAdjustToVarianceRatio;
  if (AddTikhonovRegAlpha <= 0) MultiWLProgress(false, setnb, alphaTC, ratio, MultiWLdegfree1, n);
  *constraintCriterion = ReportTotalConcDefectFromTarget();
  if (*constraintCriterion > 0) return false;
  *chiCriterion = 0;
  return true;
}

// No caller in the program (the weight searches run ZbrentTotalConc on their own trials): the
// set's root search of the total-concentration weight.
double CmwlXSet::MultiWLzbrentRegTotalConcSim(double t1, double t2, double tol, int mode) {
  return ZbrentTotalConc(
      [this](double t, double* chi, double* tc) { return MultiWLRegTotalConcSim(t, chi, tc); }, t1,
      t2, tol, mode);
}

double CmwlXSet::AutoAdjustWLTotalConcRegularization() {
  if (bInMCDOpt || (!bAutoAdjustWLTotalConcRegAlpha && !bAutoAdjustWLTotalConcTolerance))
    return dMultiWLTotalConcRegAlpha;
  const int n = nMultiWLlistalloc;
  MultiWLMakeRegularizedNormalMatrixTotalConc(0);
  AddTikhonovRegAlpha = 0;
  if (!MultiWLCholNNLS(ppMultiWLGlobAlphaRegMatrix, pMultiWLGlobAlphaRegInhomo)) {
    for (int i = 1; i <= n; ++i) MultiWLpNormalEquationsSolution[i] = 0;
    return dMultiWLTotalConcRegAlpha;
  }
  MultiWLsosq0 = MultiWLCurrentSOSQ = MultiWLCalculateSOSQ();
  if (ReportTotalConcDefectFromTarget() > 0) {
    const double points = MultiWLFittedPoints(*this);
    if (MCDWPval <= 1) MultiWLdegfree1 = MultiWLdegfree2 = points;
    MultiWLAdjustToVarianceRatio = MultiWLAcceptedRatio(points, n);
    const double tol = (MultiWLAdjustToVarianceRatio - 1) * 0.001;
    ClearNNLSProblems();
    const bool wasStopped = BKBINTERRUPT;
    const double t = AutoAdjustTotalConcSearch(
        [this](double u, double* chi, double* tc) { return MultiWLRegTotalConcSim(u, chi, tc); },
        dMultiWLTotalConcRegAlpha, tol, bAutoAdjustWLTotalConcRegAlpha);
    dMultiWLTotalConcRegAlpha = std::exp(t);
    ReportNNLSProblems(setnb);
    if (BKBINTERRUPT && !wasStopped) {
      // Stopped by a key: the weight of its best point stays, and the set is solved with it.
      platform::MessageBoxAfterWork(
          PrintfText("user interrupt: the total-concentration weight search of set #%d was "
                     "stopped: the set is solved at the weight it had reached, not within the "
                     "tolerance set",
                     setnb),
          "ATTENTION", platform::Icon::None, kStoppedSearchKind);
      BKBINTERRUPT = false;
    }
  }
  // The fluorescence set assembles its global system from its one experiment.
  if (bFloMultiContiDisc)
    MakeGlobalMultiWLMatrixFlo();
  else
    MakeGlobalMultiWLMatrix();
  AddTotalConcConstraintsToGlobalMultiWLMatrix(dMultiWLTotalConcRegAlpha);
  return dMultiWLTotalConcRegAlpha;
}

double CmwlXSet::AdjustTotalConcRegGivenTikhonovReg(double tikhonovWeight) {
  if (bInMCDOpt || !bAutoAdjustWLTotalConcTolerance) return InitialdMultiWLTotalConcRegAlpha;
  MultiWLMakeRegularizedNormalMatrixTotalConc(InitialdMultiWLTotalConcRegAlpha);
  AddTikhonovRegAlpha = tikhonovWeight;
  MultiWLAddTikhTermsToRegularizedNormalMatrix(tikhonovWeight);
  if (std::fabs(ReportTotalConcDefectFromTarget()) > kDefectHeld) {
    const double tol = (MultiWLAdjustToVarianceRatio - 1) * 0.001;
    ClearNNLSProblems();
    const double t = CoupledTotalConcSearch(
        [this](double u, double* chi, double* tc) { return MultiWLRegTotalConcSim(u, chi, tc); },
        InitialdMultiWLTotalConcRegAlpha, tol);
    dMultiWLTotalConcRegAlpha = std::exp(t);
    AddTikhonovRegAlpha = 0;
    ReportNNLSProblems(setnb);
  }
  AddTikhonovRegAlpha = 0;
  AddTotalConcConstraintsToGlobalMultiWLMatrix(dMultiWLTotalConcRegAlpha);
  return dMultiWLTotalConcRegAlpha;
}

// Tikhonov-Phillips regularisation of the hybrid segments: the weight α is searched on
// x = ln(α/alphascale) by Brent's method (bisection with secant and inverse quadratic
// interpolation, numeric/brent.h) until the residual sum of squares exceeds the
// unregularised one by the ratio the F-statistics accept at the level MCDWPval (or the ratio
// MCDWPval itself when it is above 1).
#include <algorithm>
#include <cmath>

#include "distribution/mcd_solve.h"
#include "distribution/state.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "numeric/brent.h"
#include "numeric/fstatistics.h"
#include "numeric/messages.h"
#include "numeric/nnls.h"
#include "numeric/printf_text.h"
#include "platform/dc.h"
#include "platform/services.h"

namespace {

// Fits a system once without a penalty, then refits it at trial weights until the misfit has grown
// by the accepted ratio. Trial and Regularization communicate through fields of the experiment:
// the baseline misfit, the weight scale and the target ratio must be set before a trial means
// anything. Each trial overwrites the stored solution, so the trial run last decides what the
// experiment keeps. System lets the same code serve the local and the global equations.
constexpr double kFailedTrial = 1e10;

// With all three set, the ordinary normal-equation solve is bypassed: a local fit goes to
// PBTIRICholNNLS, and a global one gets a zero solution.
bool AllThree(const CExperiment& x) {
  return x.bPartialBoundaryFit && x.blocalFitRINoise && x.blocalFitTimeIndepNoise;
}

void Zero(double* c) {
  for (int p = 1; p <= nMCDlist; ++p) c[p] = 0;
}

// The scratch arrays belong to the experiment and serve local and global solves alike, so two
// solves of the same experiment must not overlap.
bool SolveRegularized(CExperiment& x, double** A, double* b, double* c) {
  return CholNNLS(nMCDlist, x.MCDNNLSpset, c, x.MCDNNLSgradient, b, A, x.MCDNNLStestb,
                  x.MCDNNLStestmatrix, x.MCDNNLStestsol, x.MCDNNLScholsol, x.MCDNNLScholdiag,
                  nullptr, nullptr);
}

// The local or the global system of one experiment.
struct System {
  bool global;
  // The matrix without penalty, used here only for its trace; solves read Alpha, so Make has to
  // run first for the wanted weight.
  double** A(CExperiment& x) const {
    return global ? x.MCDppGlobNormalEquationsMatrix : x.MCDppNormalEquationsMatrix;
  }
  double** Alpha(CExperiment& x) const {
    return global ? x.MCDppAlphaGlobNormalMatrix : x.MCDppAlphaNormalMatrix;
  }
  double* b(CExperiment& x) const {
    return global ? x.MCDpGlobNormalEquationsInhomo : x.MCDpNormalEquationsInhomo;
  }
  double* c(CExperiment& x) const {
    return global ? x.MCDpGlobNormalEquationsSolution : x.MCDpNormalEquationsSolution;
  }
  double Points(const CExperiment& x) const { return global ? x.MCDGlobNEntot : x.MCDNEntot; }
  double SystemSOSQ(const CExperiment& x) const {
    return global ? MCDGlobCalculateSOSQ(x) : MCDCalculateSOSQ(x);
  }
  void Make(CExperiment& x, double alpha) const {
    if (global)
      MCDMakeRegularizedGlobNormalMatrix(x, alpha);
    else
      MCDMakeRegularizedNormalMatrix(x, alpha);
  }
};

// Returns the misfit ratio minus its target, so the sought weight is where this crosses zero. The
// solution for this weight stays in the experiment as a side effect.
double Trial(CExperiment& x, const System& s, double xlog) {
  const double alpha = std::exp(xlog) * x.MCDalphascale;
  double sosq = 0;
  if (!AllThree(x)) {
    s.Make(x, alpha);
    if (!SolveRegularized(x, s.Alpha(x), s.b(x), s.c(x))) {
      Zero(s.c(x));
      // A large positive value reads as far too much misfit, which steers the root search back
      // towards smaller weights.
      return kFailedTrial;
    }
    sosq = s.SystemSOSQ(x);
  } else if (!s.global && PBTIRICholNNLS(x, alpha)) {
    sosq = x.MCDCurrentSOSQ;
  } else {
    Zero(s.c(x));
    return kFailedTrial;
  }
  const double ratio = sosq / x.MCDsosq0;
  // Only for the progress text; the search itself uses the ratio. A ratio below 1 shows as 0.
  const double reached =
      ratio >= 1 ? 1 - FProbabilityAltFlexPointsParams(ratio, s.Points(x), nMCDlist) : 0;
  if (hdcnormEQ)
    hdcnormEQ->TextOut(10, 490,
                       PrintfText("Scaling regularization alpha=%f, P = %f (please wait...)",
                                  alpha, reached));
  return ratio - x.MCDAdjustToVarianceRatio;
}

void Regularization(CExperiment& x, const System& s) {
  const int n = nMCDlist;
  if (!AllThree(x)) {
    // The weight 0 gives the baseline misfit that every later ratio is divided by.
    s.Make(x, 0);
    if (!SolveRegularized(x, s.Alpha(x), s.b(x), s.c(x))) {
      Zero(s.c(x));
      return;
    }
    x.MCDsosq0 = s.SystemSOSQ(x);
    if (!s.global) x.MCDCurrentSOSQ = x.MCDsosq0;
  } else if (!s.global) {
    if (!PBTIRICholNNLS(x, 0)) return;
    x.MCDsosq0 = x.MCDCurrentSOSQ;
  } else {
    Zero(s.c(x));
    return;
  }
  const double P = MCDWPval;
  // Leaving here keeps the unregularised solution just computed. The limit on n also keeps 6n - 12
  // below from reaching zero, as it would at n = 2.
  if (P <= 0.5 || P == 1 || n < 4) {
    platform::MessageBox("no regularization:  either P < 0.5, P = 1, or to low resolution", "");
    return;
  }
  double R = P;
  if (P <= 1) {
    const double N = s.Points(x);
    // With at least as many grid points as data points, 1 is passed instead of n: n = 100 stays
    // 100 for N = 5000 but becomes 1 for N = 80.
    R = AcceptableVarianceAltFlexPointsParams(P, N, n < N ? n : 1);
  } else {
    platform::MessageBox("P > 1 => interpreting P value as chi-square ratio", "");
  }
  x.MCDAdjustToVarianceRatio = R;
  double trace = 0;
  for (int i = 1; i <= n; ++i) trace += s.A(x)[i][i];
  // Ties the weight to the size of the matrix: a trace of 5880 with n = 100 gives 5880 / 588 = 10.
  x.MCDalphascale = trace / (6.0 * n - 12);
  const double tol = (R - 1) * 0.001;
  auto f = [&x, &s](double v) { return Trial(x, s, v); };
  const double x1 = std::log(1e-7);
  double x2 = std::log(10.0 * n);
  const double f1 = f(x1);
  double f2 = f(x2);
  // Even the largest weight fits too well, so the upper end moves up, each step multiplying the
  // weight by e, until the sign changes or 100 steps are spent. The lower end stays negative and
  // remains a valid bracket.
  if (f1 < 0 && f2 < 0)
    for (int k = 0; k < 100 && !(f2 > 0); ++k) {
      x2 += 1;
      f2 = f(x2);
    }
  const double root = MCDzbrent(f, x1, x2, tol);
  // The search need not end on an evaluation at the root, so this repeats the trial there to leave
  // the matching solution in the experiment.
  f(root);
  // Stored relative to MCDalphascale; the weight applied is the product of the two.
  x.MCDalphaopt = std::exp(root);
  x.MCDCurrentSOSQ = s.SystemSOSQ(x);
}

}  // namespace

double MCDRegOptiSim(CExperiment& x, double xlog) { return Trial(x, System{false}, xlog); }
double MCDGlobRegOptiSim(CExperiment& x, double xlog) { return Trial(x, System{true}, xlog); }
void MCDContiRegularization(CExperiment& x) { Regularization(x, System{false}); }
void MCDGlobContiRegularization(CExperiment& x) { Regularization(x, System{true}); }

double MCDzbrent(const std::function<double(double)>& func, double x1, double x2, double tol) {
  const double fa = func(x1), fb = func(x2);
  // An end that is exactly zero passes as a bracket, since only strictly equal signs are refused.
  if ((fa > 0 && fb > 0) || (fa < 0 && fb < 0)) ErrorMessage("Root must be bracketed in zbrent", 0);
  BrentSettings settings;
  settings.tol = tol;
  settings.eps = 1e-8;
  settings.maxIterations = 300;
  BrentOutcome outcome = BrentOutcome::Converged;
  const double root = BrentIterate(func, x1, x2, fa, fb, settings, &outcome);
  if (outcome != BrentOutcome::IterationLimit) return root;
  ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
  // As a logarithm, 0 stands for a weight equal to MCDalphascale.
  return 0;
}

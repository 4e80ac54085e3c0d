// STAND-INS of the distribution solvers (the non-negative least squares, Marquardt-Levenberg,
// Tikhonov-Phillips and maximum-entropy Parts replace them and delete this file): the
// non-negative solve by the utilities' CholNNLS, the unregularised solution by alternating
// amplitudes and distribution, and no regularisation search.
#include <cmath>

#include "distribution/global_system.h"
#include "distribution/solvers.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "numeric/nnls.h"

bool GlobalCholNNLS(DistributionWorkSpace& w) {
  double maxpasses = 0, passes = 0;
  return CholNNLS(w.n, w.NNLSpset, w.pGlobalNormalEquationsSolution, w.NNLSgradient,
                  w.pGlobalNormalEquationsInhomo, w.ppAlphaNormalMatrix, w.NNLStestb,
                  w.NNLStestmatrix, w.NNLStestsol, w.NNLScholsol, w.NNLScholdiag, &maxpasses,
                  &passes);
}

void SolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c) {
  TikhAlpha = 0;
  double old = CalculateGlobalNormalEqSOSQ(w, a, c);
  for (int k = 0; k < 10; ++k) {
    CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
    CalculateDistConstantC(w, a, c, 0);
    const double now = CalculateGlobalNormalEqSOSQ(w, a, c);
    if (std::fabs(now - old) < 1e-10) break;
    old = now;
  }
  CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
}

void MarquardLevenbergSolveDist(DistributionWorkSpace&, double*, double*) {}

bool SolveWithoutRegularization(DistributionWorkSpace& w, double* a, double* c) {
  TikhAlpha = 0;
  SolveExpAmpandGlobDist(w, a, c);
  MakeGlobalNormalEquations(w, a);
  w.s.sosq0 = CalculateGlobalNormalEqSOSQ(w, a, c);
  return true;
}

bool TikhonovRegularization(DistributionWorkSpace& w, double* a, double* c) {
  return SolveWithoutRegularization(w, a, c);
}

bool MaxEntRegularization(DistributionWorkSpace& w, double* a, double* c) {
  return SolveWithoutRegularization(w, a, c);
}

double Adiabatroot(DistributionWorkSpace&, DistributionRootFunction, double x1, double, double,
                   double, double*, double*) {
  return x1;
}

// The active-set method of Lawson and Hanson on the normal equations, each trial solution of the
// free variables by a Cholesky factorisation of their sub-matrix (numeric/nnls.h). A variable
// enters when its gradient exceeds 1e-10 in single precision; at most n^2 outer iterations.
// The unconstrained fall-back after either failure sets negative concentrations to 0 and
// reports false, so that no negative concentration is handed back as a success.
#include "distribution/nnls.h"

#include "distribution/work_space.h"
#include "evaluation/normal_equations.h"
#include "evaluation/worker_threads.h"
#include "numeric/nnls.h"

namespace {
constexpr double kEntryGradient = static_cast<float>(1e-10);
}  // namespace

bool GlobalCholNNLS(int n, double** A, double* b, double* x, int* pset, double* gradient,
                    double** testmatrix, double* testb, double* choldiag, double* cholsol,
                    double* testsol, double* passes) {
  // A large solve shares the row loops of its passes out to the normal equations' workers.
  static const RunThreads kWorkers = [](int count, const std::function<void(int)>& body) {
    workers::RunWorkers(count, body);
  };
  return CholNNLSUnconstrainedFallBack(n, pset, x, gradient, b, A, testb, testmatrix, testsol,
                                       cholsol, choldiag, kEntryGradient, passes, &kWorkers,
                                       NormalEquationThreads());
}

bool GlobalCholNNLS(DistributionWorkSpace& w) {
  return GlobalCholNNLS(w.n, w.ppAlphaNormalMatrix, w.pGlobalNormalEquationsInhomo,
                        w.pGlobalNormalEquationsSolution, w.NNLSpset, w.NNLSgradient,
                        w.NNLStestmatrix, w.NNLStestb, w.NNLScholdiag, w.NNLScholsol,
                        w.NNLStestsol);
}

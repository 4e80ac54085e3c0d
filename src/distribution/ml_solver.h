// Non-negative Marquardt-Levenberg refinement of a continuous distribution c over all grid
// points at once, with the experiment amplitudes eliminated (each the best one for c; the first
// fixed at 1). Objective: the global sum of squares, plus MaxEntLambda sum c ln(c/S) with
// maximum entropy chosen (S = MaxEntSumSolution, the sum at the start of a solve), or plus
// TikhAlpha c'Qc when that weight is positive. a runs over the mapped experiments 1..E, c over
// the grid points 1..n (1-based).
#pragma once

#include <atomic>

struct DistributionWorkSpace;

// The work of the Marquardt-Levenberg solves since the program started, for benchmarks: steps
// made (a trial evaluated), factorisations of the damped matrix made (not those reused), and
// directions left out of a factor by a downdate.
struct MLSolverCounts {
  std::atomic<long> steps{0}, factorisations{0}, downdates{0};
};
MLSolverCounts& TheMLSolverCounts();

// TikhAlpha = 0, the unregularised (or entropy-weighted) solution, the global system for its
// amplitudes and sosq0 = its sum of squares. Always true.
bool SolveWithoutRegularization(DistributionWorkSpace& w, double* a, double* c);
// With maximum entropy chosen: non-positive concentrations raised to 1e-7 times the mean, then
// the Marquardt-Levenberg solve. Otherwise up to 10 alternations of best amplitudes and best
// non-negative distribution (MaxEntLambda = 0), then the solve.
void SolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c);
// The Marquardt-Levenberg driver: at most MaxEntmaxiter steps, ended by two convergence marks;
// a key press sets BKBINTERRUPT and does not stop it. a receives the best amplitudes for c.
void MarquardLevenbergSolveDist(DistributionWorkSpace& w, double* a, double* c);
// One constrained step (lambda: the Marquardt parameter; negative starts, 0 is the final call).
void NonNegativeMaxEntmrqmin(DistributionWorkSpace& w, double* c, double** alpha, double* beta,
                             double* chisq, double* lambda);
// Objective chisq, beta = minus half its gradient, and the diagonal of alpha (half the Hessian;
// the rest of alpha is left alone) at c. The amplitudes for c, normalised so that the first is
// 1 (c is rescaled with them), go to testAmplitudes.
void MaxEntmrqcof(DistributionWorkSpace& w, double* c, double** alpha, double* beta,
                  double* chisq);
// The full half Hessian at c for the amplitudes a into MLCurvatureAlpha (no entropy term).
void InitializeCurvature(DistributionWorkSpace& w, double* a, double* c);
// ExpAmpGradient[e][k] = d a_e / d c_k (0 for the first experiment), and
// sumsummmuffsigma[e] = c'A_e c.
void CalculateExpAmpGradients(DistributionWorkSpace& w, double* c);
// "optimizing %s sosq = %f" at (10, 100) through the work space's device context.
void DisplayOptimizationStatus(DistributionWorkSpace& w, const char* name, double sosq);

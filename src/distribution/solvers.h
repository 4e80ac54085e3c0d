// The solvers of the global continuous distribution, each on the run's work space: non-negative
// least squares on the global normal system, the non-negative Marquardt-Levenberg solver, and
// the Tikhonov-Phillips and maximum-entropy regularisations with their root search. a is 1-based
// over the active experiments 1..E, c over the grid points 1..n.
#pragma once

struct DistributionWorkSpace;

// ppAlphaNormalMatrix·x = pGlobalNormalEquationsInhomo with x >= 0 into
// pGlobalNormalEquationsSolution (active set on the normal equations).
bool GlobalCholNNLS(DistributionWorkSpace& w);

// TikhAlpha = 0; SolveExpAmpandGlobDist; global system for a; sosq0 = SOSQ(a, c). True.
bool SolveWithoutRegularization(DistributionWorkSpace& w, double* a, double* c);
// Unregularised (or entropy-weighted) amplitudes and distribution.
void SolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c);
// Marquardt-Levenberg refinement of c with the amplitudes eliminated.
void MarquardLevenbergSolveDist(DistributionWorkSpace& w, double* a, double* c);

// The regularised solutions, weight chosen by the F-statistics rule at AcceptedVarianceRatio.
bool TikhonovRegularization(DistributionWorkSpace& w, double* a, double* c);
bool MaxEntRegularization(DistributionWorkSpace& w, double* a, double* c);

// Root search over x = ln(weight/alphascale); F is TikhOptiSim or MaxEntOptiSim.
using DistributionRootFunction = double (*)(DistributionWorkSpace& w, double x, double* a,
                                            double* c);
double Adiabatroot(DistributionWorkSpace& w, DistributionRootFunction F, double x1, double step,
                   double tol, double pprec, double* a, double* c);

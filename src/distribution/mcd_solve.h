// Solving the hybrid normal equations of one experiment or of the global system: the solver
// matrices with the Tikhonov-Phillips penalty of the continuous segments, the residual sums,
// the densities per unit s, the partial-boundary alternation and the regularisation with its
// weight search. The experiment's hybrid fields (experiment/record_hybrid_distribution.h) hold
// the equations; n = nMCDlist.
#pragma once

#include <functional>

class CExperiment;

// Solver matrix = normal matrix + α·(second-difference penalty of each segment, divided by the
// segment's prior at row and column); a plain copy for α = 0. Into MCDppAlphaNormalMatrix,
// MCDppAlphaNormalMatrix2 and MCDppAlphaGlobNormalMatrix.
void MCDMakeRegularizedNormalMatrix(CExperiment& x, double alpha);
void MCDMakeRegularizedNormalMatrix2(CExperiment& x, double alpha);
void MCDMakeRegularizedGlobNormalMatrix(CExperiment& x, double alpha);
// The penalty entry B[r][c] of a segment of N points (0 where no rule names the column).
double MCDPenaltyEntry(int N, int r, int c);
// Adds α·B[r][c]/(q[r]·q[c]) of a segment of N points whose first entry follows list position o
// to the 1-based n x n matrix `to` (entries beyond n left out); q is the segment's prior vector,
// 1-based (null: 1 everywhere). Which segments are smoothed is the caller's rule.
void AddSegmentSmoothing(double** to, int n, int o, int N, const double* q, double alpha);

// Residual sum of squares of the current amplitudes from the experiment's (global) unregularised
// normal equations: Y − 2 c·b + cᵀAc.
double MCDCalculateSOSQ(const CExperiment& x);
double MCDGlobCalculateSOSQ(const CExperiment& x);

// Segment amplitudes of the display arrays divided by the s interval each grid point stands for.
void MCDContiNormalization(CExperiment& x);

// Non-negative solution with partial-boundary TI and RI by alternation; false after one of its
// three messages (amplitudes 0).
bool PBTIRICholNNLS(CExperiment& x, double alpha);
// Test hook: called with the rms of each TI-held step of the alternation.
extern std::function<void(double)> PBTIRIStepHook;

// Regularised solution of the experiment's (global) system; the amplitudes of the chosen weight
// stay in the solution vector.
void MCDContiRegularization(CExperiment& x);
void MCDGlobContiRegularization(CExperiment& x);
// One trial at α = eˣ·MCDalphascale: SOSQ/MCDsosq0 − MCDAdjustToVarianceRatio (1e10 when the
// solve fails).
double MCDRegOptiSim(CExperiment& x, double xlog);
double MCDGlobRegOptiSim(CExperiment& x, double xlog);
// Brent's root of f between x1 and x2 ("Root must be bracketed in zbrent" without a sign
// change, searching all the same; 0 after "Maximum number of iterations exceeded in zbrent").
double MCDzbrent(const std::function<double(double)>& f, double x1, double x2, double tol);

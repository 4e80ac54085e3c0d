// The arithmetic of a multi-wavelength set's constraint and regularisation on explicit arrays
// (all 1-based): the total-concentration weights, targets and penalty, the totals and their
// defect, the second-difference terms of the set's segment blocks, the accepted variance ratio
// and the report of the non-negative solves of a weight search. The set's members call these.
#pragma once
#include <string>

class CmwlXSet;

// Targets Tc = extScale × dMultiWLTotalConc c (c = 1..3) and factors γc: 1/Tc for c ≤ N in the
// relative mode, else 1. A zero target of a used chromophore clears bTotalConcConstraintRelative.
void MakeTotalConcTargets(double extScale, int N, double* T, double* gamma);

// Weights w[c][i] (c = 1..NMULTIWLVEL, i = 1..n) of every entry of the set's list (the class-wide
// counts) in the total of chromophore c: the chromophore numbers of discrete species (multiples
// mode, except slot 1 with "(except #1)") and of the segment components (segment multiples mode),
// for species with fMultiWLTotalConcSMIN ≤ s ≤ fMultiWLTotalConcSMAX; s from MCDSlist.
void MakeTotalConcWeights(int n, double* const* w);

// M += μ·γc·wc·wcᵀ and b += μ·γc·Tc·wc for c = 1..N: the penalty μ·Σc γc·(wc·x − Tc)² in
// normal-equation form (sum of squares = data − 2·bᵀx + xᵀMx).
void AddTotalConcPenalty(double** M, double* b, int n, int N, double mu, const double* gamma,
                         const double* const* w, const double* T);

// Totals found[c] = Σi wc[i]·x[i] / extScale for c = 1..N, 0 for N < c ≤ 3.
void TotalConcFound(const double* const* w, const double* x, int n, int N, double extScale,
                    double* found);
// The largest |found − target| / target over the chromophores c ≤ N with a positive target (0
// when there is none), minus the tolerance.
double TotalConcDefect(const double* found, const double* target, int N, double tolerance);

// Adds α × the second-difference terms of every segment block of the set's list with more than 5
// points to the n x n matrix; prior[s-1][c-1] is the prior vector of segment s, copy c (null: 1).
void AddSetSmoothing(double** M, int n, const double* const prior[3][3], double alpha);

// The accepted ratio of a set's sum of squares to the best fit at MCDWPval for `points` fitted
// points and n unknowns (one parameter when points ≤ n); above 1 MCDWPval itself, after the
// message "P > 1 => interpreting P value as chi-square ratio".
double MultiWLAcceptedRatio(double points, int n);

// The text of the problem flags after a weight search of set `setnb` ("" when no solve reached
// its iteration limit).
std::string NNLSProblemText(int setnb);
// Shows it, when there is one, captioned "ERROR DURING REGULARIZATION".
void ReportNNLSProblems(int setnb);
// Records one solve that reached its iteration limit or not.
void CountNNLSProblem(bool atLimit);
void ClearNNLSProblems();

// The fitted data points of a set: the scans' points in the fit range of its experiments 1..N
// (of experiment 1 alone in the fluorescence model).
double MultiWLFittedPoints(const CmwlXSet& set);
// The progress line of a Tikhonov or a total-concentration trial at (10, 490) of hdcnormEQ: the
// set number, the weight and the level 1 − F-probability of the ratio (0 below 1) for `points`
// points and n unknowns.
void MultiWLProgress(bool tikhonov, int setnb, double alpha, double ratio, double points, int n);

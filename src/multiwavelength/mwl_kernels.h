// The arithmetic of a multi-wavelength set's constraint and regularisation on explicit arrays
// (all 1-based): the total-concentration weights, targets and penalty, the totals and their
// defect, the second-difference terms of the set's segment blocks, the accepted variance ratio
// and the report of the non-negative solves of a weight search. The set's members call these.
#pragma once
#include <string>

// The layout of a set's solution vector: nDisc active discrete species first, then for each
// spectral copy c = 1..N the points of segments 1, 2, 3 whose copy count reaches c.
struct MultiWLListLayout {
  int nDisc = 0;
  int N = 1;                   // wavelengths (chromophores) of the set
  int copies[3] = {0, 0, 0};   // spectral copies of segments 1, 2, 3
  int points[3] = {0, 0, 0};   // grid points of segments 1, 2, 3
  // Length n of the list.
  int Length() const;
  // Visits every segment block in list order: f(copy c, segment s 1..3, position p before its
  // first entry).
  template <class F>
  void ForEachBlock(F f) const {
    int p = nDisc;
    for (int c = 1; c <= N; ++c)
      for (int s = 1; s <= 3; ++s)
        if (c <= copies[s - 1]) {
          f(c, s, p);
          p += points[s - 1];
        }
  }
};

// Targets Tc = extScale × dMultiWLTotalConc c (c = 1..3) and factors γc: 1/Tc for c ≤ N in the
// relative mode, else 1. A zero target of a used chromophore clears bTotalConcConstraintRelative.
void MakeTotalConcTargets(double extScale, int N, double* T, double* gamma);

// Weights w[c][i] (c = 1..N, i = 1..n) of every list entry in the total of chromophore c: the
// chromophore numbers of discrete species (multiples mode, except slot 1 with "(except #1)") and
// of the segment components (segment multiples mode), for species with fMultiWLTotalConcSMIN ≤
// s ≤ fMultiWLTotalConcSMAX; s from MCDSlist.
void MakeTotalConcWeights(const MultiWLListLayout& l, double* const* w);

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

// Adds α × the second-difference terms of every segment block of more than 5 points to the
// n x n matrix; prior[s-1][c-1] is the prior vector of segment s, copy c (null: 1).
void AddSetSmoothing(double** M, const MultiWLListLayout& l, const double* const prior[3][3],
                     double alpha);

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

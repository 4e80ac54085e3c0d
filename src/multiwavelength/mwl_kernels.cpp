/*
 * Penalises deviations of the chromophore totals from their targets, smooths the segment blocks of
 * a set's list and keeps a record of non-negative solves that hit their iteration limit.
 * MakeTotalConcTargets and MakeTotalConcWeights fill the arrays that AddTotalConcPenalty reads, so
 * they must run before it. TotalConcFound applies the same weights to a solution, and
 * TotalConcDefect compares such totals with the targets. The solve flags are shared globals that
 * CountNNLSProblem updates, NNLSProblemText puts into words and ClearNNLSProblems resets.
 */
#include "multiwavelength/mwl_kernels.h"

#include <cmath>
#include <cstdio>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_solve.h"
#include "distribution/state.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_list.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/fstatistics.h"
#include "numeric/printf_text.h"
#include "platform/dc.h"
#include "platform/services.h"

namespace {

// The entered matrix and the component order of segment s (1..3).
const float (*SegmentNumbers(int s))[NMAXWL + 1] {
  const float(*m[])[NMAXWL + 1] = {MultiWLExtCont1, MultiWLExtCont2, MultiWLExtCont3};
  return m[s - 1];
}

bool CountsTowardsTotals(double s) {
  return fMultiWLTotalConcSMIN <= s && s <= fMultiWLTotalConcSMAX;
}

}  // namespace

void MakeTotalConcTargets(double extScale, int N, double* T, double* gamma) {
  const double targets[] = {dMultiWLTotalConc1, dMultiWLTotalConc2, dMultiWLTotalConc3};
  for (int c = 1; c <= 3; ++c) T[c] = extScale * targets[c - 1];
  // The flag is settled over the used targets before a factor is formed, so one zero target turns
  // all factors to 1 and 1 / T[c] cannot divide by zero. With extScale 2 and totals 5 and 0, N = 2
  // gives factors 1 and 1, while N = 1 gives 0.1 for the first.
  for (int c = 1; c <= N && c <= 3; ++c)
    if (T[c] == 0) bTotalConcConstraintRelative = false;
  for (int c = 1; c <= 3; ++c)
    gamma[c] = bTotalConcConstraintRelative && c <= N ? 1 / T[c] : 1;
}

void MakeTotalConcWeights(int n, double* const* w) {
  MultiWLBlock blocks[NMAXWL * 3];
  const int nb = MultiWLListBlocks(blocks);
  const int nDisc = MCDnactivedisc;
  for (int c = 1; c <= CmwlXSet::NMULTIWLVEL && c <= NMAXWL; ++c) {
    double* wc = w[c];
    for (int i = 1; i <= n; ++i) wc[i] = 0;
    if (nDisc > 0 && bExtInChromMultiplesDisc[1] != 0) {
      int j = 0;
      // k runs over the slots and j over the active species, because MultiWLExtDisc is indexed by
      // slot but the list is compact: with slots 1 and 3 active, k = 3 belongs to j = 2. j must
      // advance before the range test, or a skipped species would shift the ones after it.
      for (int k = 1; k <= MAXMIXCONTIDISC && j < nDisc; ++k) {
        if (MCDSpecExistArray[k] != 1) continue;
        ++j;
        if (!CountsTowardsTotals(MCDSlist[j])) continue;
        wc[j] = k == 1 && bExtInChromMultiplesDiscExcept1 ? 0.0 : double(MultiWLExtDisc[k][c]);
      }
    }
    if (!bExtInChromophoreMultiples) continue;
    for (int b = 0; b < nb; ++b) {
      const MultiWLBlock& k = blocks[b];
      const double number = SegmentNumbers(k.segment)[k.extinctionRow][c];
      // The bound on n keeps the write inside wc when the current counts describe a longer list
      // than the caller's arrays.
      for (int m = 1; m <= k.n; ++m)
        if (k.listOffset + m <= n && CountsTowardsTotals(MCDSlist[k.speciesOffset + m]))
          wc[k.listOffset + m] = number;
    }
  }
}

// Each chromophore adds a rank-one term, so M stays symmetric if it was before. With one unknown,
// f = 1, w = 2 and T = 6, M grows by 4 and b by 12, which alone would put x at 3, where w·x meets
// the target.
void AddTotalConcPenalty(double** M, double* b, int n, int N, double mu, const double* gamma,
                         const double* const* w, const double* T) {
  for (int c = 1; c <= N; ++c) {
    const double* wc = w[c];
    const double f = mu * gamma[c];
    for (int i = 1; i <= n; ++i) {
      b[i] += f * T[c] * wc[i];
      if (wc[i] == 0) continue;
      for (int j = 1; j <= n; ++j) M[i][j] += f * wc[i] * wc[j];
    }
  }
}

void TotalConcFound(const double* const* w, const double* x, int n, int N, double extScale,
                    double* found) {
  for (int c = 1; c <= 3; ++c) {
    found[c] = 0;
    if (c > N) continue;
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += w[c][i] * x[i];
    // Undoes the factor extScale that the targets carry, so the totals compare directly with the
    // entered concentrations; extScale must not be 0.
    found[c] = sum / extScale;
  }
}

// A result of 0 or less means that the totals are within the tolerance. Targets 10 and 5 with
// totals 12 and 5.5 deviate by 0.2 and 0.1, so a tolerance of 0.05 gives 0.15.
double TotalConcDefect(const double* found, const double* target, int N, double tolerance) {
  double d = 0;
  for (int c = 1; c <= N && c <= 3; ++c)
    if (target[c] > 0) d = std::fmax(d, std::fabs(found[c] - target[c]) / target[c]);
  return d - tolerance;
}

void AddSetSmoothing(double** M, int n, const double* const prior[3][3], double alpha) {
  constexpr int kFewestSmoothed = 6;  // blocks of 5 points or fewer are left alone
  MultiWLBlock blocks[NMAXWL * 3];
  const int nb = MultiWLListBlocks(blocks);
  // Working block by block keeps the end of one segment or component from being coupled to the
  // start of the next; the discrete species ahead of the blocks get no smoothing.
  for (int b = 0; b < nb; ++b) {
    const MultiWLBlock& k = blocks[b];
    if (k.n >= kFewestSmoothed)
      AddSegmentSmoothing(M, n, k.listOffset, k.n, prior[k.segment - 1][k.component - 1], alpha);
  }
}

double MultiWLAcceptedRatio(double points, int n) {
  if (MCDWPval > 1) {
    platform::MessageBox("P > 1 => interpreting P value as chi-square ratio", "");
    return MCDWPval;
  }
  return AcceptableVarianceAltFlexPointsParams(MCDWPval, points, points <= n ? 1 : n);
}

std::string NNLSProblemText(int setnb) {
  if (!bHadNNLSProblemOnce) return "";
  const char* format =
      bHadNNLSProblemTwice
          ? (bNNLSProblemPersist ? "set %d: encountered problem in NNLS twice or more, persistent"
                                 : "set %d: encountered problem in NNLS twice or more, but "
                                   "disappeared after converging")
          : (bNNLSProblemPersist
                 ? "set %d: encountered problem in NNLS once, persistent"
                 : "set %d: encountered problem in NNLS once, but disappeared after converging");
  char text[200];
  std::snprintf(text, sizeof text, format, setnb);
  return text;
}

void ReportNNLSProblems(int setnb) {
  const std::string text = NNLSProblemText(setnb);
  if (!text.empty()) platform::MessageBox(text, "ERROR DURING REGULARIZATION");
}

// A solve that converges clears only the persistent flag, so the count of earlier problems
// survives: limit, converged, limit ends as twice and persistent. The second flag is set before
// the first, otherwise a single problem would count as two.
void CountNNLSProblem(bool atLimit) {
  if (!atLimit) {
    bNNLSProblemPersist = false;
    return;
  }
  if (bHadNNLSProblemOnce) bHadNNLSProblemTwice = true;
  bHadNNLSProblemOnce = true;
  bNNLSProblemPersist = true;
}

void ClearNNLSProblems() {
  bHadNNLSProblemOnce = bHadNNLSProblemTwice = bNNLSProblemPersist = false;
}

double MultiWLFittedPoints(const CmwlXSet& set) {
  double points = 0;
  const int last = bFloMultiContiDisc ? 1 : CmwlXSet::NMULTIWLVEL;
  for (int w = 1; w <= last; ++w) {
    const CExperiment* x = set.ppmwlX ? set.ppmwlX[w] : nullptr;
    if (!x || !x->iCommonGridRightLimIndVEC || !x->iCommonGridLeftLimIndVEC) continue;
    // Both limits belong to the fit range, hence the + 1: limits 10 and 19 count 10 points.
    for (int j = 1; j <= x->NFILES; ++j)
      points += x->iCommonGridRightLimIndVEC[j] - x->iCommonGridLeftLimIndVEC[j] + 1;
  }
  return points;
}

void MultiWLProgress(bool tikhonov, int setnb, double alpha, double ratio, double points, int n) {
  if (!hdcnormEQ) return;
  const double reached = ratio >= 1 ? 1 - FProbabilityAltFlexPointsParams(ratio, points, n) : 0;
  hdcnormEQ->TextOut(
      10, 490,
      tikhonov
          ? PrintfText("set %d: scaling regularization alpha=%f, P = %f (please wait...)", setnb,
                       alpha, reached)
          : PrintfText("set %d: total conc regularization alpha=%f, P = %f (please wait...)",
                       setnb, alpha, reached));
}

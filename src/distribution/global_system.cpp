// The global problem of a continuous distribution over the experiments' normal systems.
#include "distribution/global_system.h"

#include "distribution/nnls.h"
#include "distribution/row_blocks.h"
#include "distribution/row_dots.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "numeric/lane_kernels.h"
#include "numeric/messages.h"
#include "numeric/state.h"

#include <algorithm>
#include <vector>

namespace {

// Fitted points of the mapped experiments: Σ over scans of (right − left fit-limit index + 1).
double MappedFittedPoints(const DistributionWorkSpace& w) {
  double total = 0;
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const CExperiment* x = w.ppMappedExperiments[e];
    if (!x || !x->iCommonGridLeftLimIndVEC || !x->iCommonGridRightLimIndVEC) continue;
    for (int f = 1; f <= x->NFILES; ++f)
      total += x->iCommonGridRightLimIndVEC[f] - x->iCommonGridLeftLimIndVEC[f] + 1;
  }
  return total;
}

// c·b_e and c'·A_e·c of mapped experiment e.
double Projection(const DistributionWorkSpace& w, int e, const double* c) {
  const double* b = w.ppMappedExperiments[e]->pNormalEquationsInhomo;
  double sum = 0;
  for (int i = 1; i <= w.n; ++i) sum += c[i] * b[i];
  return sum;
}
double Quadratic(const DistributionWorkSpace& w, int e, const double* c) {
  const int n = w.n;
  double* const* A = w.ppMappedExperiments[e]->ppNormalEquationsMatrix;
  double sum = 0;
  if (n < distribution_rows::kBlockedRowsFrom || NormalEquationThreads() <= 1) {
    distribution_rows::ForEachRowDot(A, c, n, [&](int i, double row) { sum += c[i] * row; });
    return sum;
  }
  // The row products on the workers, their sum in row order here.
  std::vector<double> rows(size_t(n) + 1);
  distribution_rows::ForRowBlocks(n, NormalEquationThreads(), [&](int i0, int i1) {
    distribution_rows::ForEachRowDotIn(A, c, n, i0, i1,
                                       [&](int i, double row) { rows[size_t(i)] = row; });
  });
  for (int i = 1; i <= n; ++i) sum += c[i] * rows[size_t(i)];
  return sum;
}

}  // namespace

void MakeGlobalNormalEquations(DistributionWorkSpace& w, const double* a) {
  MakeGlobalNormalEquations(w, a, nullptr);
}

void MakeGlobalNormalEquations(DistributionWorkSpace& w, const double* a,
                               const std::function<void(int)>& row) {
  const int n = w.n;
  // The run's work space counts the fitted points of its experiments; a work space made by
  // hand (tests) keeps the count its maker set.
  if (TheDistributionWorkSpace() == &w) w.GlobalNPoints = MappedFittedPoints(w);
  double ss = 0;
  for (int e = 1; e <= w.iMappedMaxExp; ++e) ss += w.ppMappedExperiments[e]->NormalEquationSumSquareData;
  w.GlobalNormalEquationsSumSquareData = ss;
  w.MLGlobalSystemPending = false;
  double* b = w.pGlobalNormalEquationsInhomo;
  double** G = w.ppGlobalNormalEquationsMatrix;
  // Row by row, each row summed over the experiments while it is in the cache: G_ij = 0, then
  // + a_e^2 A_e,ij for e in turn (as minus A_e,ij times -a_e^2, the same bits).
  distribution_rows::ForRowBlocks(n, NormalEquationThreads(), [&](int i0, int i1) {
    for (int i = i0; i < i1; ++i) {
      double* Gi = G[i];
      b[i] = 0;
      std::fill(Gi + 1, Gi + i + 1, 0.0);
      for (int e = 1; e <= w.iMappedMaxExp; ++e) {
        const CExperiment& x = *w.ppMappedExperiments[e];
        b[i] += a[e] * x.pNormalEquationsInhomo[i];
        lanes::SubtractMultiple(Gi + 1, x.ppNormalEquationsMatrix[i] + 1, -(a[e] * a[e]), i);
      }
      if (row) row(i);
    }
  });
  // Each row's upper part reads the rows below it: after all lower parts are made.
  distribution_rows::ForRowBlocks(n, NormalEquationThreads(), [&](int i0, int i1) {
    distribution_rows::MirrorLowerTriangleRows(G, n, i0, i1);
  });
}

void GlobalNormalEquationsDiagonal(const DistributionWorkSpace& w, const double* a, double* b,
                                   double* diag) {
  for (int i = 1; i <= w.n; ++i) {
    b[i] = 0;
    diag[i] = 0;
  }
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const CExperiment& x = *w.ppMappedExperiments[e];
    const double ae = a[e], ae2 = a[e] * a[e];
    for (int i = 1; i <= w.n; ++i) {
      b[i] += ae * x.pNormalEquationsInhomo[i];
      diag[i] += ae2 * x.ppNormalEquationsMatrix[i][i];
    }
  }
}

double CalculateGlobalNormalEqSOSQ(const DistributionWorkSpace& w, const double* a,
                                   const double* c) {
  double sosq = 0;
  for (int e = 1; e <= w.iMappedMaxExp; ++e)
    sosq += w.ppMappedExperiments[e]->NormalEquationSumSquareData -
            2 * a[e] * Projection(w, e, c) + a[e] * a[e] * Quadratic(w, e, c);
  return sosq;
}

void CalculateExpAmplitudeFromGlobalDistribution(DistributionWorkSpace& w, double* a, double* c,
                                                 bool bNormalize) {
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const double num = Projection(w, e, c);
    const double den = Quadratic(w, e, c);
    if (den == 0) {
      // Every species signal of the experiment is 0 (a grid no data can show): the search is
      // stopped, with one message per command.
      ErrorMessageOnce("error calculating xp amplitude");
      BKBINTERRUPT = true;
      a[e] = 1;
    } else {
      a[e] = num / den;
    }
  }
  if (!bNormalize || w.iMappedMaxExp < 1) return;
  // Only a positive amplitude rescales c: a first amplitude that is not (the distribution's
  // projection on the first experiment's data is not positive) would turn every concentration
  // negative or zero. The first amplitude is then 1, the amplitude the solve holds it at.
  if (!(a[1] > 0)) {
    a[1] = 1;
    return;
  }
  const double a1 = a[1];
  a[1] = 1;
  for (int e = 2; e <= w.iMappedMaxExp; ++e) a[e] /= a1;
  for (int i = 1; i <= w.n; ++i) c[i] *= a1;
}

void CalculateDistConstantC(DistributionWorkSpace& w, double* a, double* c, double alpha) {
  MakeGlobalNormalEquations(w, a);
  const int n = w.n;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) w.ppAlphaNormalMatrix[i][j] = w.ppGlobalNormalEquationsMatrix[i][j];
  if (alpha != 0)
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        w.ppAlphaNormalMatrix[i][j] += w.s.TikhAlpha * w.ppSquareSecondDerivMatrix[i][j];
  GlobalCholNNLS(w);
  for (int i = 1; i <= n; ++i) c[i] = w.pGlobalNormalEquationsSolution[i];
}

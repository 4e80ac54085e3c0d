// PROVISIONAL (the run's own versions replace these at the merge).
#include <cmath>

#include "distribution/nnls.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "numeric/messages.h"

// Sums the mapped experiments' normal equations into one system for the distribution c they share,
// the right side weighted by a[e] and the matrix by a[e] squared. Only the lower triangle is
// summed, then mirrored. CalculateDistConstantC rebuilds this system and solves it for c at given
// amplitudes; CalculateExpAmplitudeFromGlobalDistribution finds the amplitudes at a given c, and
// CalculateGlobalNormalEqSOSQ the misfit of such a pair.
void MakeGlobalNormalEquations(DistributionWorkSpace& w, double* a) {
  const int n = w.n;
  w.GlobalNormalEquationsSumSquareData = 0;
  for (int i = 1; i <= n; ++i) {
    w.pGlobalNormalEquationsInhomo[i] = 0;
    for (int j = 1; j <= n; ++j) w.ppGlobalNormalEquationsMatrix[i][j] = 0;
  }
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment* x = w.ppMappedExperiments[e];
    w.GlobalNormalEquationsSumSquareData += x->NormalEquationSumSquareData;
    for (int i = 1; i <= n; ++i) {
      w.pGlobalNormalEquationsInhomo[i] += a[e] * x->pNormalEquationsInhomo[i];
      for (int j = 1; j <= i; ++j)
        w.ppGlobalNormalEquationsMatrix[i][j] += a[e] * a[e] * x->ppNormalEquationsMatrix[i][j];
    }
  }
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      w.ppGlobalNormalEquationsMatrix[i][j] = w.ppGlobalNormalEquationsMatrix[j][i];
}

// Expands each experiment's squared residual, so the data points are not visited again: with data
// sum 10, a 2, cb 3 and cAc 2 the term is 10 - 12 + 8 = 6.
double CalculateGlobalNormalEqSOSQ(DistributionWorkSpace& w, double* a, double* c) {
  double sosq = 0;
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment* x = w.ppMappedExperiments[e];
    double cb = 0, cAc = 0;
    for (int i = 1; i <= w.n; ++i) {
      cb += c[i] * x->pNormalEquationsInhomo[i];
      for (int j = 1; j <= w.n; ++j) cAc += c[i] * c[j] * x->ppNormalEquationsMatrix[i][j];
    }
    sosq += x->NormalEquationSumSquareData - 2 * a[e] * cb + a[e] * a[e] * cAc;
  }
  return sosq;
}

void CalculateExpAmplitudeFromGlobalDistribution(DistributionWorkSpace& w, double* a, double* c,
                                                 bool bNormalize) {
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment* x = w.ppMappedExperiments[e];
    double cb = 0, cAc = 0;
    for (int i = 1; i <= w.n; ++i) {
      cb += c[i] * x->pNormalEquationsInhomo[i];
      for (int j = 1; j <= w.n; ++j) cAc += c[i] * c[j] * x->ppNormalEquationsMatrix[i][j];
    }
    // An all-zero c gives cAc 0 and no amplitude; 1 stands in after the message.
    if (cAc == 0) {
      ErrorMessage("error calculating xp amplitude", 0);
      a[e] = 1;
    } else {
      // Minimises the experiment's quadratic in a[e]: cb 3 and cAc 2 give 1.5.
      a[e] = cb / cAc;
    }
  }
  // Moves the common scale into c while every product a[e] * c[i] stays the same: amplitudes 2 and
  // 4 become 1 and 2, and c doubles.
  if (bNormalize && w.iMappedMaxExp > 0) {
    const double a1 = a[1];
    a[1] = 1;
    for (int e = 2; e <= w.iMappedMaxExp; ++e) a[e] /= a1;
    for (int i = 1; i <= w.n; ++i) c[i] *= a1;
  }
}

void CalculateDistConstantC(DistributionWorkSpace& w, double* a, double* c, double alpha) {
  MakeGlobalNormalEquations(w, a);
  for (int i = 1; i <= w.n; ++i)
    for (int j = 1; j <= w.n; ++j) {
      // The penalty is added to a copy, so the global matrix stays the plain sum over experiments.
      w.ppAlphaNormalMatrix[i][j] = w.ppGlobalNormalEquationsMatrix[i][j];
      if (alpha != 0) w.ppAlphaNormalMatrix[i][j] += TikhAlpha * w.ppSquareSecondDerivMatrix[i][j];
    }
  GlobalCholNNLS(w);
  for (int i = 1; i <= w.n; ++i) c[i] = w.pGlobalNormalEquationsSolution[i];
}

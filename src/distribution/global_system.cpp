// The global problem of a continuous distribution over the experiments' normal systems.
#include "distribution/global_system.h"

#include "distribution/solvers.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "numeric/messages.h"

namespace {

// Fitted points of the mapped experiments: Σ over scans of (right − left fit-limit index + 1).
double MappedFittedPoints(int E) {
  double total = 0;
  for (int e = 1; e <= E && e < static_cast<int>(ppMappedExperiments.size()); ++e) {
    const CExperiment* x = ppMappedExperiments[e];
    if (!x || !x->iCommonGridLeftLimIndVEC || !x->iCommonGridRightLimIndVEC) continue;
    for (int f = 1; f <= x->NFILES; ++f)
      total += x->iCommonGridRightLimIndVEC[f] - x->iCommonGridLeftLimIndVEC[f] + 1;
  }
  return total;
}

// c·b_e and c'·A_e·c.
double Projection(const ExperimentSystemView& s, const double* c, int n) {
  double sum = 0;
  for (int i = 1; i <= n; ++i) sum += c[i] * s.b[i];
  return sum;
}
double Quadratic(const ExperimentSystemView& s, const double* c, int n) {
  double sum = 0;
  for (int i = 1; i <= n; ++i) {
    double row = 0;
    for (int j = 1; j <= n; ++j) row += s.A[i][j] * c[j];
    sum += c[i] * row;
  }
  return sum;
}

}  // namespace

void MakeGlobalNormalEquations(DistributionWorkSpace& w, const double* a) {
  const int n = w.n;
  // Experiments bound by the run count their fitted points; own systems (tests) keep the value
  // the caller set.
  if (TheDistributionWorkSpace() == &w) w.s.GlobalNPoints = MappedFittedPoints(w.E);
  double ss = 0;
  for (int e = 1; e <= w.E; ++e) ss += *w.systems[e].SS;
  w.s.GlobalNormalEquationsSumSquareData = ss;
  double* b = w.pGlobalNormalEquationsInhomo;
  double** G = w.ppGlobalNormalEquationsMatrix;
  for (int i = 1; i <= n; ++i) {
    b[i] = 0;
    for (int j = 1; j <= i; ++j) G[i][j] = 0;
  }
  for (int e = 1; e <= w.E; ++e) {
    const ExperimentSystemView& s = w.systems[e];
    const double ae = a[e], ae2 = a[e] * a[e];
    for (int i = 1; i <= n; ++i) {
      b[i] += ae * s.b[i];
      const double* Ai = s.A[i];
      double* Gi = G[i];
      for (int j = 1; j <= i; ++j) Gi[j] += ae2 * Ai[j];
    }
  }
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) G[i][j] = G[j][i];
}

double CalculateGlobalNormalEqSOSQ(const DistributionWorkSpace& w, const double* a,
                                   const double* c) {
  double sosq = 0;
  for (int e = 1; e <= w.E; ++e) {
    const ExperimentSystemView& s = w.systems[e];
    sosq += *s.SS - 2 * a[e] * Projection(s, c, w.n) + a[e] * a[e] * Quadratic(s, c, w.n);
  }
  return sosq;
}

void CalculateExpAmplitudeFromGlobalDistribution(DistributionWorkSpace& w, double* a, double* c,
                                                 bool bNormalize) {
  for (int e = 1; e <= w.E; ++e) {
    const double num = Projection(w.systems[e], c, w.n);
    const double den = Quadratic(w.systems[e], c, w.n);
    if (den == 0) {
      ErrorMessage("error calculating xp amplitude", 0);
      a[e] = 1;
    } else {
      a[e] = num / den;
    }
  }
  if (!bNormalize) return;
  const double a1 = a[1];
  a[1] = 1;
  for (int e = 2; e <= w.E; ++e) a[e] /= a1;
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
        w.ppAlphaNormalMatrix[i][j] += TikhAlpha * w.ppSquareSecondDerivMatrix[i][j];
  GlobalCholNNLS(w);
  for (int i = 1; i <= n; ++i) c[i] = w.pGlobalNormalEquationsSolution[i];
}

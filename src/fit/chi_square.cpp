// Global reduced chi-square: the weighted sums of squared residuals of the active experiments,
// divided by the (apparent) number of fitted points. An experiment flagged to count as many points
// as the first active one enters divided by n/n1 and adds n1 to the denominator.
// n1 is taken after the local sums are recomputed (not before), so that it matches the other
// experiments' counts; where the first active experiment has no fitted point, n/n1 is undefined and
// a flagged experiment counts with its own points, as an unflagged one does.
#include "fit/chi_square.h"

#include "experiment/experiment_weight.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"

double ExperimentWeight(const CExperiment& x) {
  return ExperimentWeightForPoints(x.ExperimentalNoise, x.WeightExperiment, x.nlocres);
}

namespace {
template <class Fn>
void ForActiveExperiments(Fn fn) {
  if (!ppAllExperiments) return;
  for (int i = 1; i <= iMaxExp; ++i) {
    if (CExperiment* x = ppAllExperiments[i]; x && x->bIsActive) fn(*x);
  }
}
}  // namespace

double CalculateReducedChiSquare() {
  CExperiment::nglobres = 0;
  CExperiment::nglobresapp = 0;
  CExperiment::globredchisq = 0;
  ForActiveExperiments([](CExperiment& x) {
    if (bInMonteCarloProc)
      x.CalculateLocalMonteCarloSSR();
    else
      x.CalculateLocalSSR();
  });
  // n1 is read from the fresh local sums, so that n and n1 belong to the same fit limits.
  int n1 = -1;
  ForActiveExperiments([&](CExperiment& x) {
    if (n1 < 0) n1 = x.nlocres;
  });

  double sum = 0;
  ForActiveExperiments([&](CExperiment& x) {
    const int n = x.nlocres;
    const double w = ExperimentWeight(x);
    CExperiment::nglobres += n;
    if (x.bMultiplyWeightSqrtNxN1 && n1 > 0) {
      const double f = static_cast<double>(n) / n1;
      x.flocextraweightfact = f;
      sum += x.locssr * w / f;
      CExperiment::nglobresapp += n1;
    } else {
      x.flocextraweightfact = 1.0;
      sum += x.locssr * w;
      CExperiment::nglobresapp += n;
    }
  });
  if (CExperiment::nglobresapp == 0) return 0;
  CExperiment::globredchisq = sum / CExperiment::nglobresapp;
  return CExperiment::globredchisq;
}

double ConfidenceLimitFactor(double average, float data, float lower, float upper, double dy) {
  const double distance = dy >= 0 ? static_cast<double>(data) - lower : static_cast<double>(upper) - data;
  return distance != 0 ? average / distance : 1.0;
}

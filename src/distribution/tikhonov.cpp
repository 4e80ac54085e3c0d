// Tikhonov-Phillips regularisation (second derivative) with the weight chosen by F-statistics
// at the probability level AcceptedVarianceRatio. Two grid points are refused like one (the
// weight scale divides by 6n - 12); an inner iteration whose penalised sum is 0 counts as
// converged, as nothing can be divided by it.
#include "distribution/tikhonov.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "distribution/max_entropy.h"
#include "distribution/ml_solver.h"
#include "distribution/grid.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace {
constexpr double kEndRowFactor = 10;
constexpr int kMaxInnerPasses = 200;
constexpr double kTikhStartWeight = 1e-8;  // TikhAlpha / alphascale where the search starts
constexpr double kTikhStartPrecision = 1e-8;

// One axis: the rows of the points along it (other axis index fixed by pos).
void TikhAxisRows(int count, const std::function<int(int)>& pos, const float* v, double scale,
              double** L) {
  if (count < 2) return;
  for (int i = 1; i <= count; ++i) {
    const int k = pos(i);
    if (i == 1) {
      const int kp = pos(2);
      const double d = kEndRowFactor * scale / (v[kp] - v[k]);
      L[k][k] += d;
      L[k][kp] -= d;
    } else if (i == count) {
      const int km = pos(count - 1);
      const double d = kEndRowFactor * scale / (v[k] - v[km]);
      L[k][km] -= d;
      L[k][k] += d;
    } else {
      const int km = pos(i - 1), kp = pos(i + 1);
      const double delta = scale * scale * 2 / (v[kp] - v[km]);
      L[k][km] += delta / (v[k] - v[km]);
      L[k][k] -= delta * (1 / (v[k] - v[km]) + 1 / (v[kp] - v[k]));
      L[k][kp] += delta / (v[kp] - v[k]);
    }
  }
}

// The settings of a Marquardt-Levenberg solve for the current TikhAlpha: no entropy, steps
// stopped at the constraint, standard tolerance, the mean of c.
void TikhMarquardtSettings(DistributionWorkSpace& w, const double* c) {
  double sum = 0;
  for (int i = 1; i <= w.n; ++i) sum += c[i];
  w.s.AverageSolution = sum / w.n;
  w.s.MaxEntLambda = 0;
  w.s.mrqgotoconstraint = true;
  w.s.mrqtolerance = mrqstandardtolerance;
}

// The Marquardt-Levenberg solve for the current TikhAlpha from c, and the penalised sum after it.
void TikhMarquardtSolve(DistributionWorkSpace& w, double* a, double* c) {
  TikhMarquardtSettings(w, c);
  MarquardLevenbergSolveDist(w, a, c);
  w.s.TPnewsosq = TikhCalculateSOSQ(w, a, c);
}

// With one experiment the iteration below decides the distribution alone: its first pass
// normalises the only amplitude to 1 and replaces c by the penalised non-negative solution for
// that amplitude, which depends on neither c nor a, and every further pass repeats it. The
// Marquardt-Levenberg start is then left out (its settings, the entropy 0 it leaves and its key
// poll kept), and so are the passes and the second iteration that would repeat the first.
bool InnerSolveFixedByNNLS(const DistributionWorkSpace& w) { return w.iMappedMaxExp == 1; }

void TikhStartWithoutEffect(DistributionWorkSpace& w, const double* c) {
  TikhMarquardtSettings(w, c);
  w.s.Entropy = 0;
  if (WinKbHit()) BKBINTERRUPT = true;
}

// One inner iteration of amplitudes and penalised distribution, from a Marquardt-Levenberg
// start (none with one experiment, see above).
void TikhInnerPhase(DistributionWorkSpace& w, double* a, double* c) {
  w.s.TPcount = 0;
  w.s.bTPconverged = false;
  MakeGlobalNormalEquations(w, a);
  w.s.TPoldsosq = w.s.TPnewsosq = TikhCalculateSOSQ(w, a, c);
  if (InnerSolveFixedByNNLS(w))
    TikhStartWithoutEffect(w, c);
  else
    TikhMarquardtSolve(w, a, c);
  while (w.s.TPcount < kMaxInnerPasses) {
    ++w.s.TPcount;
    w.s.TPoldsosq = w.s.TPnewsosq;
    CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
    CalculateDistConstantC(w, a, c, w.s.TikhAlpha);
    w.s.TPnewsosq = TikhCalculateSOSQ(w, a, c);
    DisplayOptimizationStatus(w, "ppd", w.s.TPnewsosq);
    const double change = std::fabs(w.s.TPnewsosq - w.s.TPoldsosq);
    // The next pass would give the same distribution and sum (a NaN sum never converges).
    const bool repeats = InnerSolveFixedByNNLS(w) && !std::isnan(w.s.TPnewsosq);
    if (w.s.TPnewsosq == w.s.TPoldsosq || repeats ||
        change < w.s.TikhonovSolveDistPrecision * std::fabs(w.s.TPoldsosq)) {
      w.s.bTPconverged = true;
      break;
    }
  }
  CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
}
// Q = L'L (1-based n x n), each entry the sum over k ascending of L[k][i] L[k][j]. With every
// entry of L finite, the terms with a zero factor are ±0 and leave the sum's bits as they are
// (it starts at +0 and never becomes -0): only the few non-zero entries of each row are paired,
// row after row, which adds the remaining terms of every entry in the same order.
void SquareOfOperator(double** L, int n, double** Q) {
  bool finite = true;
  for (int k = 1; k <= n && finite; ++k)
    for (int i = 1; i <= n && finite; ++i) finite = std::isfinite(L[k][i]);
  if (!finite) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = 0;
        for (int k = 1; k <= n; ++k) s += L[k][i] * L[k][j];
        Q[i][j] = s;
      }
    return;
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) Q[i][j] = 0;
  std::vector<int> nonzero;
  for (int k = 1; k <= n; ++k) {
    nonzero.clear();
    for (int i = 1; i <= n; ++i)
      if (L[k][i] != 0) nonzero.push_back(i);
    for (int i : nonzero)
      for (int j : nonzero) Q[i][j] += L[k][i] * L[k][j];
  }
}
}  // namespace

int index1d(int i, int j) { return static_cast<int>(grid2dny) * (i - 1) + j; }

void SecondDerivativeOperator(int nx, int ny, const float* v1, double s1, const float* v2,
                              double s2, double** L) {
  const int n = nx * ny;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) L[i][j] = 0;
  auto at = [ny](int i, int j) { return ny * (i - 1) + j; };
  for (int j = 1; j <= ny; ++j) TikhAxisRows(nx, [&](int i) { return at(i, j); }, v1, s1, L);
  for (int i = 1; i <= nx; ++i) TikhAxisRows(ny, [&](int j) { return at(i, j); }, v2, s2, L);
}

void CalculateSecondDerivativeMatrix(DistributionWorkSpace& w) {
  const int n = w.n;
  int nx = n, ny = 1;
  const float* v1 = pSArray;
  double s1 = 1, s2 = 1;
  if (b2dDistSFFAnalysis || b2dDistSRAnalysis || b2dDistMFFAnalysis) {
    // The grid description as counts of this grid (else no smoothness below).
    const double gx = grid2dnx, gy = grid2dny;
    const bool fits = gx >= 1 && gy >= 1 && gx * gy == n;
    nx = fits ? static_cast<int>(gx) : 0;
    ny = fits ? static_cast<int>(gy) : 0;
    if (b2dDistSFFAnalysis) s2 = 0.1;
    if (b2dDistMFFAnalysis) {
      v1 = pMArray;
      s1 = 10000;
      s2 = 0.1;
    }
  }
  double** L = dmatrix(1, n, 1, n);
  if (nx * ny == n)
    SecondDerivativeOperator(nx, ny, v1, s1, pFF0Array, s2, L);
  else  // a grid that does not match the species list has no smoothness to penalise
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) L[i][j] = 0;
  SquareOfOperator(L, n, w.ppSquareSecondDerivMatrix);
  free_dmatrix(L, 1, n, 1, n);
}

double TikhCalculateSOSQ(DistributionWorkSpace& w, double* a, double* c) {
  double penalty = 0;
  if (w.s.TikhAlpha != 0) {
    double** Q = w.ppSquareSecondDerivMatrix;
    for (int i = 1; i <= w.n; ++i)
      for (int j = 1; j <= w.n; ++j) penalty += c[i] * Q[i][j] * c[j];
  }
  return CalculateGlobalNormalEqSOSQ(w, a, c) + w.s.TikhAlpha * penalty;
}

void TikhonovRegSolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c) {
  TikhInnerPhase(w, a, c);
  if (InnerSolveFixedByNNLS(w) && w.s.bTPconverged) {  // the second would end where it starts
    TikhStartWithoutEffect(w, c);
    return;
  }
  TikhInnerPhase(w, a, c);
  if (w.s.bTPconverged) return;
  TikhMarquardtSolve(w, a, c);
}

double TikhOptiSim(DistributionWorkSpace& w, double x, double* a, double* c) {
  w.s.TikhAlpha = std::exp(x) * w.s.alphascale;
  return MisfitRatioFromBest(w, TikhonovRegSolveExpAmpandGlobDist, a, c);
}

bool TikhonovRegularization(DistributionWorkSpace& w, double* a, double* c) {
  w.s.TikhAlpha = 0;
  w.s.TikhonovSolveDistPrecision = kTikhStartPrecision;
  TikhonovRegSolveExpAmpandGlobDist(w, a, c);
  CalculateSecondDerivativeMatrix(w);
  w.s.sosq0 = CalculateGlobalNormalEqSOSQ(w, a, c);
  bMaxEntRegularization = false;
  if (w.n > 2) SetRegularizationScale(w);
  double ratio = 1;
  if (!RegularizationTargetRatio(w, &ratio)) return true;
  const double tol = (ratio - 1) * 0.001;
  std::copy(c + 1, c + w.n + 1, w.MLsofarbestdist + 1);
  BKBINTERRUPT = false;
  w.s.TikhonovSolveDistPrecision = 0.1 * tol;
  Adiabatroot(
      w, [&w](double x, double* aa, double* cc) { return TikhOptiSim(w, x, aa, cc); },
      std::log(kTikhStartWeight), kWeightSearchFirstStep, tol, ProbabilityPrecision, a, c);
  BKBINTERRUPT = false;
  return true;
}

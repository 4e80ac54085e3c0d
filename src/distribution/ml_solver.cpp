// Marquardt-Levenberg minimisation (after mrqmin/mrqcof of Numerical Recipes in C, 2nd ed.,
// section 15.5) of the global sum of squares over the concentrations of a distribution, with
// the amplitudes of the experiments eliminated analytically and non-negativity kept by steps
// truncated at the constraint and by blocked directions. The entropy logarithms are taken
// after the amplitude normalisation has rescaled c, so that they belong to the scaled c; an
// experiment whose c'A c is 0 gets amplitude derivatives 0, not a division by 0; the curvature
// rebuilt after an accepted step keeps the entropy term 0.5 lambda / c_k of its diagonal
// (without it the steps of small concentrations overshoot, are cut back at the constraint and
// rejected, and the solve stops short of the minimum).
#include "distribution/ml_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "distribution/max_entropy.h"
#include "distribution/ml_blocked_system.h"
#include "distribution/row_blocks.h"
#include "distribution/row_dots.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "evaluation/normal_equations.h"
#include "experiment/experiment.h"
#include "numeric/keypoll.h"
#include "numeric/lane_kernels.h"
#include "numeric/normal_system.h"
#include "numeric/state.h"
#include "shell/state.h"

namespace {
constexpr double kLogFloor = 1e-14;         // concentrations raised to this before ln
constexpr double kTrialFloor = 1e-20;       // trial concentrations raised to this
constexpr double kActiveFloor = 1e-14;      // at or below: a direction may be blocked
constexpr double kMaxEntRaise = 1e-7;       // non-positive c before an entropy solve, x mean
constexpr double kZeroRaise = 1e-4;         // zero c before the solve, x mean
constexpr double kSubspaceRatio = 0.01;     // constraint closer than this part of the step
constexpr double kLambdaLimit = 1e70;       // larger Marquardt parameters end the solve
constexpr int kMaxAlternations = 10;
constexpr double kAlternationChange = 1e-10;
constexpr int kOptimizationStatusRow = 100;

struct MLExpSystem {
  double** A;  // weighted normal matrix A_e
  double* b;   // weighted projections b_e
  double ss;   // weighted sum of squared data SS_e
};

MLExpSystem MLSystemOf(const DistributionWorkSpace& w, int e) {
  const CExperiment* x = w.ppMappedExperiments[e];
  return {x->ppNormalEquationsMatrix, x->pNormalEquationsInhomo, x->NormalEquationSumSquareData};
}

// y = A x on 1..n.
void MLApply(double** A, const double* x, double* y, int n) {
  distribution_rows::ForRowBlocks(n, NormalEquationThreads(), [&](int i0, int i1) {
    distribution_rows::ForEachRowDotIn(A, x, n, i0, i1, [y](int i, double s) { y[i] = s; });
  });
}

double MLDot(const double* x, const double* y, int n) {
  double s = 0;
  for (int i = 1; i <= n; ++i) s += x[i] * y[i];
  return s;
}

// A_e c as the last CalculateExpAmpGradients made it (1-based).
double* ExpProduct(DistributionWorkSpace& w, int e) {
  return w.MLExpProducts.data() + size_t(e) * size_t(w.n + 1);
}

// Whether the amplitude gradient of experiment e, as CalculateExpAmpGradients left it, is 0.
bool ZeroGradient(const DistributionWorkSpace& w, int e) {
  return e == 1 || w.sumsummmuffsigma[e] == 0;
}

bool MLTikhonovActive(const DistributionWorkSpace& w) {
  return w.s.TikhAlpha > 0 && !bMaxEntRegularization;
}

void MLDampedCopy(const DistributionWorkSpace& w, double** alpha, double lambda) {
  distribution_rows::ForRowBlocks(w.n, NormalEquationThreads(), [&](int i0, int i1) {
    for (int i = i0; i < i1; ++i) {
      for (int j = 1; j <= w.n; ++j) w.MLmrqcovar[i][j] = alpha[i][j];
      w.MLmrqcovar[i][i] *= 1 + lambda;
    }
  });
}

void MLSolveDamped(const DistributionWorkSpace& w) {
  SafeCholeskySolveNormalSystem(w.MLmrqcovar, w.MaxEntMrqOneda, w.n, w.MLmrqda, w.MLmrqtmpchol1,
                                true);
}

}  // namespace

MLSolverCounts& TheMLSolverCounts() {
  static MLSolverCounts counts;
  return counts;
}

void DisplayOptimizationStatus(DistributionWorkSpace& w, const char* name, double sosq) {
  char text[200];
  std::snprintf(text, sizeof text, "optimizing %s sosq = %f", name, sosq);
  DrawDistributionStatus(w, kOptimizationStatusRow, text);
}

void CalculateExpAmpGradients(DistributionWorkSpace& w, double* c) {
  const int n = w.n;
  w.MLExpProducts.resize(size_t(w.iMappedMaxExp + 1) * size_t(n + 1));
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const MLExpSystem x = MLSystemOf(w, e);
    double* Ac = ExpProduct(w, e);
    MLApply(x.A, c, Ac, n);
    const double s = MLDot(c, Ac, n);
    const double cb = MLDot(c, x.b, n);
    w.sumsummmuffsigma[e] = s;
    for (int k = 1; k <= n; ++k)
      w.ExpAmpGradient[e][k] = ZeroGradient(w, e) ? 0 : (x.b[k] * s - 2 * Ac[k] * cb) / (s * s);
  }
}

void InitializeCurvature(DistributionWorkSpace& w, double* a, double* c) {
  const int n = w.n;
  CalculateExpAmpGradients(w, c);
  double** K = w.MLCurvatureAlpha;
  // The terms of each experiment whose amplitude gradient is not 0: t = 2 A_e c and a_e g_e.
  // Those of an experiment whose gradient is 0 (the first, whose amplitude is 1, or one with
  // c'A c = 0) are all zero: K, never -0, keeps its bits without them.
  struct Terms {
    const double *b, *g, *t, *ag;
    double s;
  };
  std::vector<Terms> terms;
  std::vector<std::vector<double>> vectors;
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    if (ZeroGradient(w, e)) continue;
    const double* Ac = ExpProduct(w, e);
    const double* g = w.ExpAmpGradient[e];
    std::vector<double> t(size_t(n) + 1), ag(size_t(n) + 1);
    for (int k = 1; k <= n; ++k) {
      t[size_t(k)] = 2 * Ac[k];
      ag[size_t(k)] = a[e] * g[k];
    }
    vectors.push_back(std::move(t));
    vectors.push_back(std::move(ag));
    terms.push_back({MLSystemOf(w, e).b, g, vectors[vectors.size() - 2].data(),
                     vectors.back().data(), w.sumsummmuffsigma[e]});
  }
  const double tikh = w.s.TikhAlpha;
  // Each row of K made from the row of the global system just made, while both are in the
  // cache: K_ij = G_ij, plus the terms of each experiment in turn, plus TikhAlpha Q_ij (as
  // minus Q_ij times -TikhAlpha, the same bits), for j <= i.
  MakeGlobalNormalEquations(w, a, [&](int i) {
    double* Ki = K[i];
    std::copy(w.ppGlobalNormalEquationsMatrix[i] + 1, w.ppGlobalNormalEquationsMatrix[i] + i + 1,
              Ki + 1);
    for (const Terms& x : terms)
      lanes::CurvatureTerms(Ki + 1, x.b + 1, x.g + 1, x.t + 1, x.ag + 1, x.g[i], x.b[i], x.t[i],
                            x.ag[i], x.s, i);
    if (tikh > 0) lanes::SubtractMultiple(Ki + 1, w.ppSquareSecondDerivMatrix[i] + 1, -tikh, i);
  });
  distribution_rows::ForRowBlocks(n, NormalEquationThreads(), [&](int i0, int i1) {
    distribution_rows::MirrorLowerTriangleRows(K, n, i0, i1);
  });
}

void MaxEntmrqcof(DistributionWorkSpace& w, double* c, double** alpha, double* beta,
                  double* chisq) {
  const int n = w.n;
  const bool maxent = bMaxEntRegularization;
  const double lambda = w.s.MaxEntLambda;
  if (maxent)
    for (int i = 1; i <= n; ++i)
      if (c[i] <= kLogFloor) c[i] = kLogFloor;
  double* a = w.testAmplitudes;
  CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
  if (maxent)
    for (int i = 1; i <= n; ++i) w.MLlogsolution[i] = std::log(c[i] / w.s.MaxEntSumSolution);
  CalculateExpAmpGradients(w, c);

  // Of the global system for a only its right-hand side and diagonal are read here; the system
  // itself is made once the solve ends, unless another is made before (MakeGlobalNormalEquations
  // after an accepted step).
  std::vector<double> diagonal(size_t(n) + 1);
  GlobalNormalEquationsDiagonal(w, a, beta, diagonal.data());
  w.MLPendingAmplitudes.assign(a, a + w.iMappedMaxExp + 1);
  w.MLGlobalSystemPending = true;
  double chi = 0;
  for (int k = 1; k <= n; ++k) alpha[k][k] = diagonal[size_t(k)];
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const MLExpSystem x = MLSystemOf(w, e);
    const double* Ac = ExpProduct(w, e);
    const double s = w.sumsummmuffsigma[e];
    const double cb = MLDot(c, x.b, n);
    chi += x.ss + a[e] * a[e] * s - 2 * a[e] * cb;
    const double* g = w.ExpAmpGradient[e];
    for (int k = 1; k <= n; ++k) {
      beta[k] -= a[e] * g[k] * s + a[e] * a[e] * Ac[k] - g[k] * cb;
      alpha[k][k] += 2 * a[e] * g[k] * 2 * Ac[k] + g[k] * g[k] * s - 2 * g[k] * x.b[k];
    }
  }
  if (MLTikhonovActive(w)) {
    double** Q = w.ppSquareSecondDerivMatrix;
    double* Ac = w.Temp2fsigmavec;
    MLApply(Q, c, Ac, n);
    for (int k = 1; k <= n; ++k) {
      beta[k] -= w.s.TikhAlpha * Ac[k];
      alpha[k][k] += w.s.TikhAlpha * Q[k][k];
    }
    chi += w.s.TikhAlpha * MLDot(c, Ac, n);
  }
  w.s.Entropy = 0;
  if (maxent) {
    double cLogC = 0;
    for (int k = 1; k <= n; ++k) {
      const double l = w.MLlogsolution[k];
      beta[k] -= 0.5 * lambda * (1 + l);
      alpha[k][k] += 0.5 * lambda / c[k];
      cLogC += c[k] * l;
    }
    chi += lambda * cLogC;
    w.s.Entropy = -cLogC;
  }
  *chisq = chi;
  if (WinKbHit()) BKBINTERRUPT = true;
}

void NonNegativeMaxEntmrqmin(DistributionWorkSpace& w, double* c, double** alpha, double* beta,
                             double* chisq, double* lambda) {
  const int n = w.n;
  if (WinKbHit()) BKBINTERRUPT = true;
  if (*lambda > kLambdaLimit) {
    *lambda = 0;
    return;
  }
  double* trial = w.MLmrqatry;
  double* da = w.MLmrqda;
  if (*lambda < 0) {
    *lambda = 0.001;
    MaxEntmrqcof(w, c, alpha, beta, chisq);
    w.s.MLtestsosq = *chisq;
    std::copy(c + 1, c + n + 1, trial + 1);
  }
  if (*lambda == 0) return;  // the final call makes no step
  // An accepted step makes the solver's curvature afresh below: the damped copy is then read by
  // nobody after the step, and neither restored nor copied back. Then it is made only where it
  // is read (a failed factorisation); the factorisation takes the damping itself.
  const bool curvatureMadeAfresh = alpha == w.MLCurvatureAlpha;
  bool dampedCopyMade = false;
  auto makeDampedCopy = [&]() {
    if (dampedCopyMade) return;
    MLDampedCopy(w, alpha, *lambda);
    dampedCopyMade = true;
  };
  if (!curvatureMadeAfresh) makeDampedCopy();
  std::copy(beta + 1, beta + n + 1, w.MaxEntMrqOneda + 1);
  // The directions the blocking loop below can leave out: those at their bound, and the marked
  // ones of a step in the subspace. The factor puts them last.
  std::vector<char> watched(size_t(n) + 1, 0);
  for (int i = 1; i <= n; ++i)
    watched[size_t(i)] =
        c[i] <= kActiveFloor || (w.s.mrqMakeNextStepInSubspace && w.MLsubspacedimensions[i] == 0);
  MLBlockedSystem& blocked = w.MLblocked;
  bool factored = w.MLfactor.Factor(blocked, alpha, n, NormalEquationThreads(), watched.data(),
                                    1 + *lambda);
  if (factored) {
    blocked.Solve(w.MaxEntMrqOneda, da, n);
  } else {
    makeDampedCopy();
    MLSolveDamped(w);
  }

  bool rowZeroed = false;
  bool crossing = w.s.mrqMakeNextStepInSubspace;
  for (int i = 1; i <= n && !crossing; ++i) crossing = c[i] + da[i] <= 0;
  if (crossing) {
    // Directions that would push a concentration at its bound (or a marked one) below zero
    // are left out of the step, lowest index first, until none is left.
    int* good = w.MLigooddirections;
    auto mark = [&]() {
      int first = 0;
      for (int i = n; i >= 1; --i) {
        const bool blocked =
            (c[i] <= kActiveFloor && da[i] < 0) ||
            (w.s.mrqMakeNextStepInSubspace && w.MLsubspacedimensions[i] == 0 && da[i] < 0);
        good[i] = blocked ? 0 : 1;
        if (blocked) first = i;
      }
      return first;
    };
    // The directions mark() can block are the watched ones: the factored solve stops at the
    // first of them with a negative step, which is the one mark() would return; mark() itself
    // runs on full steps.
    // A direction left out has its row and column of the damped copy cleared, but only once the
    // copy is read: by a new factorisation or the plain solve, where the factor has failed. The
    // copy is made afresh before any other reading.
    std::vector<int> uncleared;
    auto clearLeftOut = [&]() {
      makeDampedCopy();
      for (const int i : uncleared)
        for (int j = 1; j <= n; ++j) w.MLmrqcovar[i][j] = w.MLmrqcovar[j][i] = 0;
      uncleared.clear();
    };
    for (int i = mark(); i != 0;) {
      uncleared.push_back(i);
      rowZeroed = true;
      if (factored) {
        factored = blocked.Remove(i);
      } else {
        clearLeftOut();
        factored = blocked.Factor(w.MLmrqcovar, n, NormalEquationThreads(), watched.data());
      }
      if (factored) {
        i = blocked.Solve(w.MaxEntMrqOneda, da, n, watched.data());
        if (i == 0) i = mark();
      } else {
        clearLeftOut();
        MLSolveDamped(w);
        i = mark();
      }
    }
    double f = 1;
    if (!w.s.mrqgotoconstraint) {
      for (int i = 1; i <= n; ++i) {
        if (!w.s.mrqMakeNextStepInSubspace) w.MLsubspacedimensions[i] = 1;
        if (c[i] + da[i] > 0) continue;
        if (c[i] < 0) return;
        if (da[i] == 0) continue;
        const double r = std::fabs(c[i] / da[i]);
        if (r < kSubspaceRatio) {
          w.MLsubspacedimensions[i] = 0;
          w.s.mrqMakeNextStepInSubspace = true;
        }
        f = std::min(f, r);
      }
      if (f <= kSubspaceRatio)
        f *= mrqapproachconstraintfact;
      else
        w.s.mrqMakeNextStepInSubspace = false;
    } else {
      for (int i = 1; i <= n; ++i) {
        if (c[i] + da[i] >= 0) continue;
        if (c[i] < 0) return;
        f = std::min(f, std::fabs(c[i] / da[i]));
      }
    }
    for (int i = 1; i <= n; ++i) trial[i] = c[i] + f * da[i];
  } else {
    for (int i = 1; i <= n; ++i) trial[i] = c[i] + da[i];
  }
  for (int i = 1; i <= n; ++i)
    if (trial[i] < kTrialFloor) trial[i] = kTrialFloor;
  if (rowZeroed && !curvatureMadeAfresh) MLDampedCopy(w, alpha, *lambda);

  TheMLSolverCounts().steps.fetch_add(1, std::memory_order_relaxed);
  MaxEntmrqcof(w, trial, w.MLmrqcovar, da, chisq);
  if (*chisq > w.s.MLtestsosq) {
    *lambda *= 10;
    *chisq = w.s.MLtestsosq;
    return;
  }
  *lambda *= 0.1;
  w.s.MLtestsosq = *chisq;
  for (int i = 1; i <= n; ++i) {
    if (!curvatureMadeAfresh)
      for (int j = 1; j <= n; ++j) alpha[i][j] = w.MLmrqcovar[i][j];
    beta[i] = da[i];
    c[i] = trial[i];
  }
  CalculateExpAmplitudeFromGlobalDistribution(w, w.testAmplitudes, c, true);
  InitializeCurvature(w, w.testAmplitudes, c);
  if (bMaxEntRegularization)  // the entropy term of the curvature, kept
    for (int i = 1; i <= n; ++i) w.MLCurvatureAlpha[i][i] += 0.5 * w.s.MaxEntLambda / c[i];
}

namespace {
// The global system of the solve's last objective evaluation, where no later one was made.
void MakePendingGlobalSystem(DistributionWorkSpace& w) {
  if (!w.MLGlobalSystemPending) return;
  const std::vector<double> a = w.MLPendingAmplitudes;
  MakeGlobalNormalEquations(w, a.data());
}
}  // namespace

void MarquardLevenbergSolveDist(DistributionWorkSpace& w, double* a, double* c) {
  const int n = w.n;
  double** alpha = w.MLCurvatureAlpha;
  double* beta = w.MLGradientBeta;
  w.s.mrqalamda = -1;
  w.s.MLtestsosq = 0;
  InitializeCurvature(w, a, c);
  double sum = 0;
  for (int i = 1; i <= n; ++i) sum += c[i];
  w.s.MaxEntSumSolution = sum;
  w.s.AverageSolution = sum / n;
  for (int i = 1; i <= n; ++i)
    if (c[i] == 0) c[i] = kZeroRaise * w.s.AverageSolution;

  double chisq = 0;
  NonNegativeMaxEntmrqmin(w, c, alpha, beta, &chisq, &w.s.mrqalamda);
  DisplayOptimizationStatus(w, "ML", chisq);
  std::copy(c + 1, c + n + 1, w.MLdisttmp + 1);
  w.s.MaxEntItercount = 0;
  w.s.MLbconverged = w.s.MLbsecondconverged = false;
  while (!w.s.MLbsecondconverged && w.s.MaxEntItercount < MaxEntmaxiter) {
    if (WinKbHit()) BKBINTERRUPT = true;
    ++w.s.MaxEntItercount;
    const double old = chisq;
    std::copy(c + 1, c + n + 1, w.MLdisttmp + 1);
    const double oldLambda = w.s.mrqalamda;
    NonNegativeMaxEntmrqmin(w, c, alpha, beta, &chisq, &w.s.mrqalamda);
    DisplayOptimizationStatus(w, "ML", chisq);
    double moved = 0;
    for (int i = 1; i <= n; ++i) moved += (w.MLdisttmp[i] - c[i]) * (w.MLdisttmp[i] - c[i]);
    if (old == 0) {
      MakePendingGlobalSystem(w);
      return;
    }
    if (chisq > old) {
      w.s.MLbsecondconverged = false;
    } else if (chisq == old && w.s.mrqalamda != 0 && w.s.mrqalamda > oldLambda) {
      if (moved < w.s.mrqtolerance * w.s.mrqtolerance) {
        if (w.s.MLbconverged)
          w.s.MLbsecondconverged = true;
        else
          w.s.MLbconverged = true;
      }
    } else if (std::fabs(old - chisq) / old >= w.s.mrqtolerance) {
      w.s.MLbsecondconverged = false;
    } else {
      bool steep = false, moving = false;
      for (int i = 1; i <= n; ++i) {
        if (c[i] > kLogFloor && std::fabs(beta[i] * w.s.AverageSolution / old) > w.s.mrqtolerance)
          steep = true;
        const double prev = w.MLdisttmp[i];
        if (prev != 0 && std::fabs((c[i] - prev) / prev) > w.s.mrqtolerance) moving = true;
      }
      if (steep && moving) {
        w.s.mrqalamda *= 10;
      } else if (w.s.MLbconverged) {
        w.s.MLbsecondconverged = true;
      } else {
        w.s.MLbconverged = true;
        InitializeCurvature(w, a, c);
        w.s.mrqalamda = -1;
        NonNegativeMaxEntmrqmin(w, c, alpha, beta, &chisq, &w.s.mrqalamda);
        std::copy(c + 1, c + n + 1, w.MLdisttmp + 1);
      }
    }
  }
  w.s.mrqalamda = 0;
  NonNegativeMaxEntmrqmin(w, c, alpha, beta, &chisq, &w.s.mrqalamda);
  MakePendingGlobalSystem(w);
  CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
}

void SolveExpAmpandGlobDist(DistributionWorkSpace& w, double* a, double* c) {
  const int n = w.n;
  w.s.TikhAlpha = 0;
  if (bMaxEntRegularization) {
    w.s.mrqgotoconstraint = false;
    for (int i = 1; i <= n; ++i)
      if (!(c[i] > 0)) c[i] = kMaxEntRaise * w.s.AverageSolution;
  } else {
    w.s.MaxEntLambda = 0;
    w.s.mrqgotoconstraint = true;
    w.s.mrqtolerance = mrqstandardtolerance;
    double sosq = CalculateGlobalNormalEqSOSQ(w, a, c);
    for (int pass = 1; pass <= kMaxAlternations; ++pass) {
      CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
      CalculateDistConstantC(w, a, c, 0);
      const double next = CalculateGlobalNormalEqSOSQ(w, a, c);
      const bool settled = std::fabs(next - sosq) < kAlternationChange;
      sosq = next;
      if (settled) break;
    }
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += c[i];
    w.s.AverageSolution = sum / n;
  }
  CalculateExpAmplitudeFromGlobalDistribution(w, a, c, true);
  MarquardLevenbergSolveDist(w, a, c);
}

bool SolveWithoutRegularization(DistributionWorkSpace& w, double* a, double* c) {
  w.s.TikhAlpha = 0;
  SolveExpAmpandGlobDist(w, a, c);
  MakeGlobalNormalEquations(w, a);
  w.s.sosq0 = CalculateGlobalNormalEqSOSQ(w, a, c);
  return true;
}

// Marquardt-Levenberg (Press et al., Numerical Recipes in C, 2nd ed., section 15.5, mrqmin and
// mrqcof) on parameters scaled to their start values, with the Jacobian from forward differences
// of whole model evaluations (steps from MakeMLDPARAMS) and the damped normal equations solved by
// Cholesky, zero rows dropped.
// Departures: a zero distance to a confidence limit keeps the point weight 1 (the problem's
// Residual decides, as the local sum does); "zero differential in mlcof" is shown once per fit;
// a missing work space is reported and the fit returns false instead of ending the program.
#include "fit/marquardt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fit/derivative_steps.h"
#include "fit/fit_problem.h"
#include "fit/ml_workspace.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "numeric/normal_system.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace {

// Positions of the fitted parameters (mask not 0), in order.
std::vector<int> FittedPositions(const int* pia, int n) {
  std::vector<int> fitted;
  for (int j = 1; j <= n; ++j)
    if (pia[j]) fitted.push_back(j);
  return fitted;
}

// The scaled point a in real units, in tmpsimparams.
float* RealValues(const double* a, int n) {
  for (int i = 1; i <= n; ++i) tmpsimparams[i] = static_cast<float>(a[i]);
  MLScaleParameters(tmpsimparams, n);
  return tmpsimparams;
}

void ZeroDifferential() {
  if (bGJinMLwaswarned) return;
  bGJinMLwaswarned = true;
  platform::MessageBox("zero differential in mlcof", "");
}

// inverse[1..m][1..m] = a^-1, column by column (zero rows of a give zero rows and columns).
void Invert(double** a, int m, double** inverse) {
  std::vector<double> e(static_cast<size_t>(m) + 1), x(static_cast<size_t>(m) + 1);
  for (int i = 1; i <= m; ++i) {
    std::fill(e.begin(), e.end(), 0.0);
    e[static_cast<size_t>(i)] = 1;
    SafeCholeskySolveNormalSystem(a, e.data(), m, x.data(), pponeda, false);
    for (int j = 1; j <= m; ++j) inverse[j][i] = x[static_cast<size_t>(j)];
  }
}

// The curvature file: per parameter its number, value, the square root of its diagonal
// curvature, and its row of the curvature matrix (parameter units).
// Only the fitted parameters (mask pia not 0) appear, numbered in order.
void WriteCurvatureFile(const float* values, const int* pia, int n) {
  if (COVARFILE.empty()) return;
  platform::SafeFile file(COVARFILE);
  if (!file) return;
  const std::vector<int> fitted = FittedPositions(pia, n);
  const int m = static_cast<int>(fitted.size());
  for (int r = 1; r <= m; ++r) {
    std::fprintf(file.get(), "%d: %e\t(%e)\t - ", r,
                 static_cast<double>(values[fitted[static_cast<size_t>(r - 1)]]),
                 std::sqrt(ppalpha[r][r]));
    for (int c = 1; c <= m; ++c) std::fprintf(file.get(), "%e\t", ppalpha[r][c]);
    std::fprintf(file.get(), "\n");
  }
  file.Commit();
}

}  // namespace

void MLScaledStart(const float* start, int n, double* a, int* pia) {
  for (int i = 1; i <= n; ++i) {
    pMLUnits[i] = start[i];
    a[i] = start[i] != 0 ? 1.0 : 0.0;
    pia[i] = newpia[i] = 1;
  }
}

void MLScaleParameters(float* v, int n) {
  for (int i = 1; i <= n; ++i)
    if (pMLUnits[i] != 0) v[i] *= pMLUnits[i];
}

double LimitedTrialValue(double a, double trial) {
  if (a == 0 || std::fabs(trial / a) <= MLMAXRELCHANGE) return trial;
  return (trial > 0) == (a > 0) ? MLMAXRELCHANGE * a : -MLMAXRELCHANGE * a;
}

void mlcof(platform::AppWindow* pWind, double* a, int* pia, int n, double** alpha, double* beta,
           double* sosq) {
  FitProblem& problem = ActiveFitProblem();
  const std::vector<int> fitted = FittedPositions(pia, n);
  const int m = static_cast<int>(fitted.size());
  for (int j = 1; j <= m; ++j) {
    for (int k = 1; k <= j; ++k) alpha[j][k] = 0;
    beta[j] = 0;
  }
  *sosq = 0;

  SimplexSim(RealValues(a, n), pWind);
  if (JUMPOUT) return;
  const int points = problem.PointCount();
  if (!EnsureMLDerivativeSpace(points)) {
    bMLERROR = true;
    return;
  }
  FitState& s = TheFitState();
  float* reference = s.mlwork_reference.data();
  float* displaced = s.mlwork_displaced.data();
  problem.FitValues(reference);
  MakeMLDPARAMS(n, a);

  for (int j = 1; j <= n; ++j) {
    if (!pia[j]) continue;
    problem.Progress(static_cast<float>(j) / static_cast<float>(n), pWind);
    const double d = MLDPARAMS[j] - a[j];
    if (d == 0) {
      ZeroDifferential();
      for (int k = 1; k <= points; ++k) MLDerivative(j, k) = 0;
      continue;
    }
    for (int i = 1; i <= n; ++i) holdda[i] = a[i];
    holdda[j] = MLDPARAMS[j];
    SimplexSim(RealValues(holdda, n), pWind);
    if (JUMPOUT) return;
    problem.FitValues(displaced);
    for (int k = 1; k <= points; ++k)
      MLDerivative(j, k) = static_cast<float>((displaced[k] - static_cast<double>(reference[k])) / d);
  }

  std::vector<double> g(static_cast<size_t>(m) + 1);
  for (int k = 1; k <= points; ++k) {
    double dy = 0, w = 0;
    problem.Residual(k, reference[k], &dy, &w);
    if (w == 0) continue;
    for (int l = 1; l <= m; ++l) g[static_cast<size_t>(l)] = MLDerivative(fitted[static_cast<size_t>(l - 1)], k);
    for (int l = 1; l <= m; ++l) {
      const double gl = g[static_cast<size_t>(l)];
      if (gl == 0) continue;
      const double wt = gl * w;
      for (int mm = 1; mm <= l; ++mm) alpha[l][mm] += wt * g[static_cast<size_t>(mm)];
      beta[l] += dy * wt;
    }
    *sosq += w * dy * dy;
  }
  for (int j = 2; j <= m; ++j)
    for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
}

void mlmin(platform::AppWindow* pWind, double* a, int* pia, int n, double* sosq, double* lambda) {
  if (!bisallocated || n < 1 || n > TheFitState().mlwork_n) {
    bMLERROR = true;
    return;
  }
  const std::vector<int> fitted = FittedPositions(pia, n);
  mfit = static_cast<int>(fitted.size());
  if (*lambda < 0) {
    *lambda = 0.01;
    mlcof(pWind, a, pia, n, ppalpha, pbeta, sosq);
    if (JUMPOUT || bMLERROR) return;
    ochisq = *sosq;
    for (int j = 1; j <= n; ++j) patry[j] = a[j];
  }
  for (int j = 1; j <= mfit; ++j) {
    for (int k = 1; k <= mfit; ++k) ppcovar[j][k] = ppalpha[j][k];
    ppcovar[j][j] = ppalpha[j][j] * (1.0 + *lambda);
  }
  if (*lambda == 0) {
    Invert(ppalpha, mfit, ppcovarnormmat);
    for (int i = 1; i <= mfit; ++i) {
      const double ui = pMLUnits[fitted[static_cast<size_t>(i - 1)]];
      if (ui != 0) pbeta[i] /= ui;
      for (int j = 1; j <= mfit; ++j) {
        const double uj = pMLUnits[fitted[static_cast<size_t>(j - 1)]];
        if (ui != 0) ppalpha[i][j] /= ui;
        if (uj != 0) ppalpha[i][j] /= uj;
      }
    }
    Invert(ppalpha, mfit, ppcovar);
    return;
  }

  SafeCholeskySolveNormalSystem(ppcovar, pbeta, mfit, pda, pponeda, false);
  bpdaTooSmall = 1;
  for (int i = 1; i <= mfit; ++i) {
    const double aj = a[fitted[static_cast<size_t>(i - 1)]];
    const double rel = aj != 0 ? std::fabs(pda[i] / aj) : std::fabs(pda[i]);
    if (rel > MLPARAMRELLIM) {
      bpdaTooSmall = 0;
      break;
    }
  }
  if (bpdaTooSmall) return;

  for (int j = 1; j <= n; ++j) patry[j] = a[j];
  for (int i = 1; i <= mfit; ++i) {
    const int j = fitted[static_cast<size_t>(i - 1)];
    patry[j] = LimitedTrialValue(a[j], a[j] + pda[i]);
  }
  mlcof(pWind, patry, pia, n, ppcovar, pda, sosq);
  if (JUMPOUT || bMLERROR) return;
  if (*sosq >= ochisq) {
    *lambda *= 10;
    *sosq = ochisq;
  } else {
    *lambda *= 0.1;
    ochisq = *sosq;
    for (int j = 1; j <= mfit; ++j) {
      for (int k = 1; k <= mfit; ++k) ppalpha[j][k] = ppcovar[j][k];
      pbeta[j] = pda[j];
    }
    for (int j = 1; j <= n; ++j) a[j] = patry[j];
  }
}

bool MLOptimize(platform::AppWindow* pWind) { return MLOptimizeHolding(pWind, nullptr, nullptr); }

bool MLOptimizeHolding(platform::AppWindow* pWind, float* values, const int* held) {
  FitProblem& problem = ActiveFitProblem();
  const bool quiet = InQuietAnalysis();
  if (!quiet) problem.Notify(FitStep::kProgressOpen, pWind);
  nsimpl = 0;
  problem.Notify(FitStep::kBegin, pWind);
  if (!quiet) problem.Notify(FitStep::kRepaint, pWind);
  JUMPOUT = false;
  bMLERROR = false;
  bGJinMLwaswarned = false;
  nOptiIt = nOptiItTot = 0;
  if (!quiet) problem.Notify(FitStep::kShowParameters, pWind);

  const int n = problem.Count();
  auto leave = [&](bool result) {
    problem.Notify(FitStep::kProgressClose, pWind);
    problem.Notify(FitStep::kEnd, pWind);
    return result;
  };
  if (n <= 0) return leave(true);
  if (!AllocateMLSpace(n)) return leave(false);

  WorkVector<float> start(n);
  if (values)
    for (int i = 1; i <= n; ++i) start[i] = values[i];
  else
    problem.Gather(start.get());
  if (bInMonteCarloProc && bMonteCarloRandomizeStartingPoints) {
    const float saved = INIRAND;
    INIRAND = 0.05f;
    WorkMatrix<float> rows(2, n);
    for (int i = 1; i <= n; ++i) rows[1][i] = rows[2][i] = start[i];
    problem.Randomize(2, rows.get());
    for (int i = 1; i <= n; ++i) start[i] = held && held[i] ? rows[1][i] : rows[2][i];
    INIRAND = saved;
  }
  WorkVector<double> a(n);
  WorkVector<int> pia(n);
  MLScaledStart(start.get(), n, a.get(), pia.get());
  for (int i = 1; held && i <= n; ++i)
    if (held[i]) pia[i] = newpia[i] = 0;
  auto handBack = [&](const float* result) {
    for (int i = 1; values && i <= n; ++i) values[i] = result[i];
  };

  bInOptimization = true;
  mlsosq = 0;
  mllambda = -1;
  mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
  problem.Notify(FitStep::kBackup, pWind);
  if (!JUMPOUT) {
    nsimpl = 0;
    bool first = false, second = false;
    while (!JUMPOUT && !second && !bMLERROR && nsimpl < mlmaxiter) {
      ++nsimpl;
      const double oldLambda = mllambda, oldSum = mlsosq;
      mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
      if (bpdaTooSmall) first = true;
      if (JUMPOUT) break;
      if (mlsosq >= oldSum || mllambda > oldLambda) continue;
      if (std::fabs((oldSum - mlsosq) / oldSum) < MLCHIRELLIM || mlsosq < CHISQISZERO) {
        if (first)
          second = true;
        else
          first = true;
        if (!quiet) {
          problem.Notify(FitStep::kBackup, pWind);
          problem.Notify(FitStep::kShowParameters, pWind);
        }
      }
    }
  }

  if (JUMPOUT || bMLERROR) {
    float* current = RealValues(a.get(), n);
    JUMPOUT = false;
    SimplexSim(current, pWind);
    if (bInMonteCarloProc) {
      problem.StoreForMonteCarlo(current);
      MCJUMPOUT = true;
    }
    handBack(current);
    CleanupMLSpace(n);
    problem.Notify(FitStep::kEnd, pWind);
    if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
    bInOptimization = false;
    problem.Notify(FitStep::kProgressClose, pWind);
    return false;
  }

  mllambda = 0;
  mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
  WorkVector<float> result(n);
  const float* real = RealValues(a.get(), n);
  for (int i = 1; i <= n; ++i) result[i] = real[i];
  bInOptimization = false;
  SimplexSim(result.get(), pWind);
  if (bInMonteCarloProc) {
    problem.Notify(FitStep::kShowParameters, pWind);
    problem.StoreForMonteCarlo(result.get());
  }
  handBack(result.get());
  if (!quiet) WriteCurvatureFile(result.get(), pia.get(), n);
  CleanupMLSpace(n);
  if (!quiet) {
    if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
  }
  return leave(true);
}

// Marquardt-Levenberg (Press et al., Numerical Recipes in C, 2nd ed., section 15.5, mrqmin and
// mrqcof) on parameters scaled to their start values, with the Jacobian from forward differences
// of whole model evaluations (steps from MakeMLDPARAMS) and the damped normal equations solved by
// Cholesky, zero rows dropped. A zero distance to a confidence limit keeps the point weight 1
// (the problem's Residual decides, as the local sum does); "zero differential in mlcof" is shown
// once per fit; a missing work space is reported and the fit returns false.
// - Domains: every step is held inside each parameter's domain (M above 0, log K at most 10, a
//   fraction at least 0, the meniscus within its range), since the model clamps a value outside
//   it and the derivative there would be 0 for good. A closed bound stops the step on it; a step
//   across an open one such as M = 0 is refused like a step that raised the sum (lambda x 10,
//   no evaluation), unless the parameter is already within kNearOpen of it, when it stops a
//   millionth of its start value inside. A derivative at a bound is taken from the inside, and a
//   parameter on a bound whose descent points outward stays out of the step.
// - Derivative steps: a step whose change of the weighted fit is below R times the rounding of
//   the float fit values is taken again, larger (R from what the sum resolves, kCorrelation), so
//   that a parameter near 0 (a baseline, its slope, a heat capacity; a rate or M driven towards
//   0) gets a derivative the fit resolves. The steps depend on the point alone, so the
//   covariance does not depend on where the fit started. The residuals and weights of the
//   reference point are read before the displaced evaluations change the model (a titration's
//   data follow its syringe factor).
// - The iteration ends when the undamped step from an accepted point promises less than the sum
//   resolves (the rounding of the fit values, and each parameter moved by the spacing of its
//   float), at two accepted steps in a row that each lower the sum by less than MLCHIRELLIM, or
//   at a too-small step (which would repeat unchanged to the iteration limit). A step below
//   MLPARAMRELLIM of the value of every parameter is too small only when it also promises no
//   more than the iteration resolves: a meniscus (6 cm, standard error 1e-4 cm) moves less than
//   that within its error.
// - The end of a fit names every parameter left on a bound ("fit ended with PARAM at its limit
//   VALUE") and says "Marquardt-Levenberg not converged" only where a better point exists that
//   the sum resolves: the undamped step from the end point promises a decrease above
//   kResolutionMargin times what the sum resolves and above kConvergedDecrease of the sum, and a
//   point on the step from central-difference derivatives, evaluated, is lower by that much
//   (BetterPointOnTheStep). Forward differences alone promise such decreases at the optimum of
//   a model that leaves residuals far above the noise.
// - A key pressed during the evaluations at the end of a fit stops it like one pressed before
//   them (the model is left at the result either way).
// - Velocity fits hold the discretisation of their Lamm runs (lamm/step_hold.h, MLLammHold):
//   grid size and time steps move the sum by 2e-4 for a change of M by 1e-5, which would make
//   the derivatives noise; held, the sum is one smooth function of the parameters. A trial step
//   is judged on its sum alone, and only an accepted one gets its derivatives (from the model as
//   the trial left it). Reacting-system runs hold their time steps (kinetics/held_steps.h),
//   taken afresh at each accepted point before its derivatives.
#include "fit/marquardt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fit/derivative_steps.h"
#include "fit/fit_problem.h"
#include "fit/ml_workspace.h"
#include "fit/objective.h"
#include "fit/state.h"
#include "fit/work_arrays.h"
#include "kinetics/held_steps.h"
#include "lamm/step_hold.h"
#include "numeric/normal_system.h"
#include "numeric/printf_text.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"
#include "platform/app_window.h"

namespace {

// A fit has converged when the undamped step from its end point promises a decrease of the sum
// of squares of at most kResolutionMargin times what the sum resolves, or of at most
// kConvergedDecrease of the sum. The iteration stops when the promise is below the resolution,
// or below kLeastDecrease of the sum.
constexpr double kResolutionMargin = 10;
constexpr double kConvergedDecrease = 1e-5;
constexpr double kLeastDecrease = 1e-12;
// Where the end test looks for a better point: the step whole and halved at most this often.
constexpr int kEndTestHalvings = 30;
// A derivative step changes the weighted fit by at least R times the rounding of the stored
// (float) fit values, so that the difference quotient is good to about 1/R. The rounding of
// the derivatives moves the point where the iteration ends by about kCorrelation/R standard
// errors (beta's error over alpha's diagonal, amplified by the correlations), which lowers the
// sum by the square of that: R = kCorrelation / sqrt(resolution of the sum) keeps this below
// what the sum resolves, within kLeastResolved .. kMostResolved.
constexpr double kCorrelation = 8;
constexpr double kLeastResolved = 8;
constexpr double kMostResolved = 8192;
// A step that changes less grows, by at most kStepGrowth at a time, at most kStepGrowths times,
// aiming kGrowthMargin beyond the change wanted.
constexpr double kStepGrowth = 1e4;
constexpr int kStepGrowths = 2;
constexpr double kGrowthMargin = 1.5;
// Relative distance (scaled units) within which a value counts as on its bound.
constexpr double kOnBound = 1e-9;
// How far inside an open bound (M = 0) a parameter stops, in scaled units: a millionth of its
// start value; and how near it a parameter must be before a step may end there.
constexpr double kOpenMargin = 1e-6;
constexpr double kNearOpen = 1e-3;

// The domain of one parameter in the scaled units of the iteration: closed bounds, an open one
// moved kOpenMargin inside (lowerOpen, upperOpen tell which were open).
struct ScaledDomain {
  double lower = -HUGE_VAL, upper = HUGE_VAL;
  bool lowerOpen = false, upperOpen = false;

  bool Admits(double x) const { return x >= lower && x <= upper; }
  bool OnLower(double x) const {
    return std::isfinite(lower) && std::fabs(x - lower) <= kOnBound * std::fmax(1.0, std::fabs(lower));
  }
  bool OnUpper(double x) const {
    return std::isfinite(upper) && std::fabs(x - upper) <= kOnBound * std::fmax(1.0, std::fabs(upper));
  }
  double Clamp(double x) const { return std::clamp(x, lower, upper); }
  // The trial from an admitted point, held inside: on a closed bound; on an open one's margin
  // only from a point already within kNearOpen of it. False: the trial crosses an open bound
  // from further away, and the step is refused as if it had raised the sum (a smaller, damped
  // step follows).
  bool Admit(double from, double* trial) const {
    if (Admits(*trial) || !Admits(from)) return true;
    const bool below = *trial < lower;
    const double bound = below ? lower : upper;
    if ((below ? lowerOpen : upperOpen) && std::fabs(from - bound) > kNearOpen) return false;
    *trial = bound;
    return true;
  }
};

// The domains of the fit in progress, taken once at its start (MLOptimizeHolding: the units
// and bounds do not change during a fit, and a walk of the catalogue per step cost 2 % of a
// velocity fit); null outside a fit.
const std::vector<ScaledDomain>* gFitDomains = nullptr;

// The fit in progress holds the discretisation of its Lamm runs (lamm/step_hold.h).
bool gHoldLamm = false;
// Relative decrease of the sum made by the last step of mlmin (0 when the step was refused).
double gStepDecrease = 0;
// How much the rounding of the stored (float) fit values can move the sum of squares of the
// last mlcof: at most (gSumResolution), and typically (gSumNoise, the standard deviation of the
// change when each value is off by a uniform share of its float spacing).
double gSumResolution = 0;
double gSumNoise = 0;
// The model was last evaluated at the point the next mlcof starts from (its trial sum).
bool gEvaluatedAtNextReference = false;

// True when the fit's evaluations include held Lamm runs.
bool HeldLammRuns() {
  const LammStepHold* hold = ActiveLammHold();
  return gHoldLamm && hold && (hold->HeldRuns() > 0 || HeldReactingRuns() > 0);
}

// The domains of the active problem's parameters at the model's current values, in the scaled
// units of pMLUnits.
std::vector<ScaledDomain> ScaledDomains(int n) {
  if (gFitDomains && gFitDomains->size() == static_cast<size_t>(n) + 1) return *gFitDomains;
  std::vector<ParameterDomain> real(static_cast<size_t>(n) + 1);
  ActiveFitProblem().Domains(n, real.data());
  std::vector<ScaledDomain> scaled(static_cast<size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) {
    const ParameterDomain& r = real[static_cast<size_t>(j)];
    ScaledDomain& d = scaled[static_cast<size_t>(j)];
    const double u = pMLUnits[j];
    if (u > 0) {
      d = {r.lower / u, r.upper / u, r.lowerOpen, r.upperOpen};
    } else if (u < 0) {
      d = {r.upper / u, r.lower / u, r.upperOpen, r.lowerOpen};
    } else {
      d = {r.lower, r.upper, r.lowerOpen, r.upperOpen};
    }
    if (d.lowerOpen) d.lower += kOpenMargin;
    if (d.upperOpen) d.upper -= kOpenMargin;
  }
  return scaled;
}

// Positions of the fitted parameters (mask not 0), in order.
std::vector<int> FittedPositions(const int* pia, int n) {
  std::vector<int> fitted;
  for (int j = 1; j <= n; ++j)
    if (pia[j]) fitted.push_back(j);
  return fitted;
}

// Leaves out of a step (its row, column and right side 0) every fitted parameter on a bound
// whose descent (beta) points out of its domain.
void PinOutwardBounds(const std::vector<ScaledDomain>& domains, const std::vector<int>& fitted,
                      const double* a, double** matrix, double* rhs) {
  const int m = static_cast<int>(fitted.size());
  for (int i = 1; i <= m; ++i) {
    const int j = fitted[static_cast<size_t>(i - 1)];
    const ScaledDomain& d = domains[static_cast<size_t>(j)];
    if (!((d.OnLower(a[j]) && rhs[i] < 0) || (d.OnUpper(a[j]) && rhs[i] > 0))) continue;
    rhs[i] = 0;
    for (int k = 1; k <= m; ++k) matrix[i][k] = matrix[k][i] = 0;
  }
}

// Spacing of floats next to |v|: the rounding of a value stored as a float.
double FloatSpacing(float v) {
  const float m = std::fabs(v);
  return static_cast<double>(std::nextafter(m, HUGE_VALF)) - m;
}

// The real value the model is given for the scaled value x of unit u.
double RealValue(double x, float u) {
  const float scaled = static_cast<float>(x);
  return u != 0 ? static_cast<double>(scaled * u) : static_cast<double>(scaled);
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
  // Rewritten after every fit (each refit of a Monte-Carlo analysis): written whole, not forced
  // to disk.
  platform::UnsyncedSaves unsynced;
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

// The decrease beta . delta that the undamped step from a promises (alpha and beta of a, the
// parameters pinned on a bound left out). Uses ppcovar and pda as work space.
double PredictedDecrease(const double* a, const int* pia, int n) {
  const std::vector<int> fitted = FittedPositions(pia, n);
  const int m = static_cast<int>(fitted.size());
  if (m == 0) return 0;
  std::vector<double> rhs(static_cast<size_t>(m) + 1);
  for (int i = 1; i <= m; ++i) {
    rhs[static_cast<size_t>(i)] = pbeta[i];
    for (int k = 1; k <= m; ++k) ppcovar[i][k] = ppalpha[i][k];
  }
  PinOutwardBounds(ScaledDomains(n), fitted, a, ppcovar, rhs.data());
  SafeCholeskySolveNormalSystem(ppcovar, rhs.data(), m, pda, pponeda, false);
  double decrease = 0;
  for (int i = 1; i <= m; ++i) decrease += rhs[static_cast<size_t>(i)] * pda[i];
  return decrease;
}

// The decrease 2 beta . delta - delta . alpha . delta that the quadratic model of the sum at the
// current point (ppalpha, pbeta) promises for the step pda of the mfit fitted parameters.
double StepDecrease(int mfit) {
  double decrease = 0;
  for (int i = 1; i <= mfit; ++i) {
    double curvature = 0;
    for (int k = 1; k <= mfit; ++k) curvature += ppalpha[i][k] * pda[k];
    decrease += pda[i] * (2 * pbeta[i] - curvature);
  }
  return decrease;
}

// How much the sum of squares at a can be resolved: what the rounding of the stored fit values
// moves it by (rounding: gSumResolution or gSumNoise of the last mlcof) and what moving each
// fitted parameter by the spacing of the float that holds it changes it (alpha of a, scaled
// units).
double SumResolution(const double* a, const int* pia, int n, double rounding) {
  const std::vector<int> fitted = FittedPositions(pia, n);
  double resolution = rounding;
  for (size_t i = 0; i < fitted.size(); ++i) {
    const int j = fitted[i];
    const float u = pMLUnits[j];
    const double real = RealValue(a[j], u);
    const double spacing = FloatSpacing(static_cast<float>(real)) / (u != 0 ? std::fabs(u) : 1.0f);
    resolution += ppalpha[i + 1][i + 1] * spacing * spacing;
  }
  return resolution;
}

// The fitted parameters on a bound of their domain at a, by position.
std::vector<char> OnBounds(const double* a, const int* pia, int n) {
  const std::vector<ScaledDomain> domains = ScaledDomains(n);
  std::vector<char> on(static_cast<size_t>(n) + 1, 0);
  for (int j = 1; j <= n; ++j) {
    const ScaledDomain& d = domains[static_cast<size_t>(j)];
    on[static_cast<size_t>(j)] = pia[j] && (d.OnLower(a[j]) || d.OnUpper(a[j]));
  }
  return on;
}

// The end of a fit in one message: "Marquardt-Levenberg not converged" unless it converged,
// and each parameter on a bound (OnBounds; real: the result in real units).
void ReportEnd(bool converged, const std::vector<char>& onBound, int n, const float* real) {
  FitProblem& problem = ActiveFitProblem();
  std::string text = converged ? "" : "Marquardt-Levenberg not converged";
  for (int j = 1; j <= n; ++j) {
    if (!onBound[static_cast<size_t>(j)]) continue;
    if (!text.empty()) text += "\n";
    text += PrintfText("fit ended with %s at its limit %g", problem.Name(j).c_str(),
                       static_cast<double>(real[j]));
  }
  if (!text.empty()) platform::MessageBox(text, "Marquardt-Levenberg");
}

}  // namespace

MLLammHold::MLLammHold() : scope_(true), outer_(gHoldLamm) {
  gHoldLamm = scope_.active();
}

MLLammHold::~MLLammHold() { gHoldLamm = outer_; }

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

// The sum of squares at a.
double HeldSum(platform::AppWindow* pWind, const double* a, int n) {
  FitProblem& problem = ActiveFitProblem();
  SimplexSim(RealValues(a, n), pWind);
  if (JUMPOUT) return 0;
  const int points = problem.PointCount();
  if (!EnsureMLDerivativeSpace(points)) {
    bMLERROR = true;
    return 0;
  }
  float* values = TheFitState().mlwork_displaced.data();
  problem.FitValues(values);
  double sum = 0;
  for (int k = 1; k <= points; ++k) {
    double dy = 0, w = 0;
    problem.Residual(k, values[k], &dy, &w);
    sum += w * dy * dy;
  }
  return sum;
}

namespace {

// mlcof, with the derivatives by central differences where central is set: each fitted
// parameter displaced by the step mlcof takes to either side, one-sided where the other side
// leaves its domain.
void Coefficients(platform::AppWindow* pWind, double* a, int* pia, int n, double** alpha,
                  double* beta, double* sosq, bool central) {
  FitProblem& problem = ActiveFitProblem();
  const std::vector<int> fitted = FittedPositions(pia, n);
  const int m = static_cast<int>(fitted.size());
  for (int j = 1; j <= m; ++j) {
    for (int k = 1; k <= j; ++k) alpha[j][k] = 0;
    beta[j] = 0;
  }
  *sosq = 0;

  // Reacting-system runs take their steps afresh at each reference point (the trial was judged
  // on the steps of the previous one).
  const bool renewed = gHoldLamm && RenewHeldReactingSteps();
  if (!std::exchange(gEvaluatedAtNextReference, false) || renewed)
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
  // Residuals and weights at the reference, taken before any displaced evaluation changes the
  // model (a titration's data follow its syringe factor).
  std::vector<double> dy(static_cast<size_t>(points) + 1), w(static_cast<size_t>(points) + 1);
  double rounding = 0;  // weighted square of the rounding of the stored fit values
  gSumResolution = gSumNoise = 0;
  for (int k = 1; k <= points; ++k) {
    problem.Residual(k, reference[k], &dy[static_cast<size_t>(k)], &w[static_cast<size_t>(k)]);
    const double u = FloatSpacing(reference[k]), wk = w[static_cast<size_t>(k)];
    const double change = wk * std::fabs(dy[static_cast<size_t>(k)]) * u;
    rounding += wk * u * u;
    gSumResolution += change;
    gSumNoise += change * change;
  }
  gSumNoise = std::sqrt(gSumNoise / 3);
  // The change in the fit a derivative step must make.
  const double resolved =
      gSumResolution > 0
          ? std::clamp(kCorrelation / std::sqrt(gSumResolution), kLeastResolved, kMostResolved)
          : kMostResolved;
  const double wanted = resolved * std::sqrt(rounding);
  MakeMLDPARAMS(n, a);
  const std::vector<ScaledDomain> domains = ScaledDomains(n);
  std::vector<float> backward;  // the fit at a parameter's backward step (central)

  for (int j = 1; j <= n; ++j) {
    if (!pia[j]) continue;
    problem.Progress(static_cast<float>(j) / static_cast<float>(n), pWind);
    const ScaledDomain& domain = domains[static_cast<size_t>(j)];
    double moved = MLDPARAMS[j];
    bool resolved = false;
    for (int attempt = 0; attempt <= kStepGrowths && !resolved; ++attempt) {
      // A step that would leave the domain (the model would clamp it: derivative 0) goes the
      // other way, into the domain.
      if (!domain.Admits(moved) && domain.Admits(2 * a[j] - moved)) moved = 2 * a[j] - moved;
      const double d = moved - a[j];
      double change = 0;
      if (d != 0) {
        for (int i = 1; i <= n; ++i) holdda[i] = a[i];
        holdda[j] = moved;
        SimplexSim(RealValues(holdda, n), pWind);
        if (JUMPOUT) return;
        problem.FitValues(displaced);
        for (int k = 1; k <= points; ++k) {
          const double diff = displaced[k] - static_cast<double>(reference[k]);
          MLDerivative(j, k) = static_cast<float>(diff / d);
          change += w[static_cast<size_t>(k)] * diff * diff;
        }
        change = std::sqrt(change);
      }
      resolved = change >= wanted;
      if (resolved || attempt == kStepGrowths) {
        if (d == 0) {
          ZeroDifferential();
          for (int k = 1; k <= points; ++k) MLDerivative(j, k) = 0;
        } else if (central && domain.Admits(2 * a[j] - moved)) {
          holdda[j] = 2 * a[j] - moved;
          SimplexSim(RealValues(holdda, n), pWind);
          if (JUMPOUT) return;
          backward.resize(static_cast<size_t>(points) + 1);
          problem.FitValues(backward.data());
          for (int k = 1; k <= points; ++k)
            MLDerivative(j, k) = static_cast<float>(
                (static_cast<double>(displaced[k]) - backward[static_cast<size_t>(k)]) / (2 * d));
        }
        break;
      }
      // Too small to resolve: a larger step, by what the change falls short (at most
      // kStepGrowth at a time).
      const double growth =
          change > 0 ? std::min(kStepGrowth, kGrowthMargin * wanted / change) : kStepGrowth;
      moved = a[j] + (moved - a[j]) * growth;
    }
  }

  std::vector<double> g(static_cast<size_t>(m) + 1);
  for (int k = 1; k <= points; ++k) {
    const double wk = w[static_cast<size_t>(k)], dyk = dy[static_cast<size_t>(k)];
    if (wk == 0) continue;
    for (int l = 1; l <= m; ++l) g[static_cast<size_t>(l)] = MLDerivative(fitted[static_cast<size_t>(l - 1)], k);
    for (int l = 1; l <= m; ++l) {
      const double gl = g[static_cast<size_t>(l)];
      if (gl == 0) continue;
      const double wt = gl * wk;
      for (int mm = 1; mm <= l; ++mm) alpha[l][mm] += wt * g[static_cast<size_t>(mm)];
      beta[l] += dyk * wt;
    }
    *sosq += wk * dyk * dyk;
  }
  for (int j = 2; j <= m; ++j)
    for (int k = 1; k < j; ++k) alpha[k][j] = alpha[j][k];
}

// Whether a point on the Gauss-Newton step from a lowers the sum of squares by more than
// threshold. The step comes from central differences: a forward difference is off by half the
// step times the curvature of the fit, and where the model leaves residuals far above the noise
// that error, weighted by the residuals, makes beta point away from the minimum. The step is
// tried whole and halved while the quadratic model still promises more than threshold; each
// trial is evaluated, so a better point is only ever one the sum shows.
bool BetterPointOnTheStep(platform::AppWindow* pWind, double* a, int* pia, int n,
                          double threshold) {
  const std::vector<int> fitted = FittedPositions(pia, n);
  const int m = static_cast<int>(fitted.size());
  WorkMatrix<double> alpha(m, m);
  WorkVector<double> beta(m), step(m);
  double sum = 0;
  Coefficients(pWind, a, pia, n, alpha.get(), beta.get(), &sum, true);
  if (JUMPOUT || bMLERROR) return false;
  const std::vector<ScaledDomain> domains = ScaledDomains(n);
  PinOutwardBounds(domains, fitted, a, alpha.get(), beta.get());
  SafeCholeskySolveNormalSystem(alpha.get(), beta.get(), m, step.get(), pponeda, false);
  double promised = 0;
  for (int i = 1; i <= m; ++i) promised += beta[i] * step[i];
  WorkVector<double> trial(n);
  double t = 1;
  for (int halvings = 0; halvings <= kEndTestHalvings && t * (2 - t) * promised > threshold;
       ++halvings, t /= 2) {
    for (int j = 1; j <= n; ++j) trial[j] = a[j];
    for (int i = 1; i <= m; ++i) {
      const int j = fitted[static_cast<size_t>(i - 1)];
      trial[j] = domains[static_cast<size_t>(j)].Clamp(LimitedTrialValue(a[j], a[j] + t * step[i]));
    }
    const double trialSum = HeldSum(pWind, trial.get(), n);
    if (JUMPOUT || bMLERROR) return false;
    if (trialSum < sum - threshold) return true;
  }
  return false;
}

// A fit at a has converged when the undamped step from a promises a decrease of the sum of at
// most kResolutionMargin times what the sum resolves or kConvergedDecrease of the sum; where
// the forward-difference derivatives promise more, when no point on the step from central
// differences shows a decrease that large.
bool Converged(platform::AppWindow* pWind, double* a, int* pia, int n) {
  if (mlsosq < CHISQISZERO) return true;
  const double threshold = std::fmax(kResolutionMargin * SumResolution(a, pia, n, gSumResolution),
                                     kConvergedDecrease * mlsosq);
  if (PredictedDecrease(a, pia, n) <= threshold) return true;
  return !BetterPointOnTheStep(pWind, a, pia, n, threshold);
}

}  // namespace

void mlcof(platform::AppWindow* pWind, double* a, int* pia, int n, double** alpha, double* beta,
           double* sosq) {
  Coefficients(pWind, a, pia, n, alpha, beta, sosq, false);
}

void mlmin(platform::AppWindow* pWind, double* a, int* pia, int n, double* sosq, double* lambda) {
  if (!bisallocated || n < 1 || n > TheFitState().mlwork_n) {
    bMLERROR = true;
    return;
  }
  const std::vector<int> fitted = FittedPositions(pia, n);
  mfit = static_cast<int>(fitted.size());
  gStepDecrease = 0;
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

  const std::vector<ScaledDomain> domains = ScaledDomains(n);
  std::vector<double> rhs(static_cast<size_t>(mfit) + 1);
  for (int i = 1; i <= mfit; ++i) rhs[static_cast<size_t>(i)] = pbeta[i];
  PinOutwardBounds(domains, fitted, a, ppcovar, rhs.data());
  SafeCholeskySolveNormalSystem(ppcovar, rhs.data(), mfit, pda, pponeda, false);
  bpdaTooSmall = 1;
  for (int i = 1; i <= mfit; ++i) {
    const double aj = a[fitted[static_cast<size_t>(i - 1)]];
    const double rel = aj != 0 ? std::fabs(pda[i] / aj) : std::fabs(pda[i]);
    if (rel > MLPARAMRELLIM) {
      bpdaTooSmall = 0;
      break;
    }
  }
  // Small beside the values is not small beside the errors: a meniscus at 6 cm known to 1e-4 cm
  // moves by less than MLPARAMRELLIM of itself within its error. A step that promises more than
  // the iteration resolves is taken.
  if (bpdaTooSmall &&
      StepDecrease(mfit) > std::fmax(SumResolution(a, pia, n, gSumNoise), kLeastDecrease * ochisq))
    bpdaTooSmall = 0;
  if (bpdaTooSmall) return;

  for (int j = 1; j <= n; ++j) patry[j] = a[j];
  bool admitted = true;
  for (int i = 1; i <= mfit; ++i) {
    const int j = fitted[static_cast<size_t>(i - 1)];
    patry[j] = LimitedTrialValue(a[j], a[j] + pda[i]);
    admitted = domains[static_cast<size_t>(j)].Admit(a[j], &patry[j]) && admitted;
  }
  if (!admitted) {
    *lambda *= 10;
    *sosq = ochisq;
    return;
  }
  // With Lamm runs held (costly evaluations), the trial is judged on its sum first; only an
  // accepted one gets its derivatives.
  const bool held = HeldLammRuns();
  double trial = 0;
  if (held) {
    trial = HeldSum(pWind, patry, n);
    if (JUMPOUT || bMLERROR) return;
    if (trial >= ochisq) {
      *lambda *= 10;
      *sosq = ochisq;
      return;
    }
  }
  gEvaluatedAtNextReference = held;
  // The resolution of the sum belongs to the point the iteration stands on: a refused trial
  // keeps that of the current point.
  const double resolution = gSumResolution, noise = gSumNoise;
  mlcof(pWind, patry, pia, n, ppcovar, pda, sosq);
  if (JUMPOUT || bMLERROR) return;
  if (!held) trial = *sosq;
  if (trial >= ochisq) {
    *lambda *= 10;
    *sosq = ochisq;
    gSumResolution = resolution;
    gSumNoise = noise;
  } else {
    *lambda *= 0.1;
    gStepDecrease = ochisq > 0 ? (ochisq - trial) / ochisq : 0;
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
  // A start beyond a closed bound starts on it (the model holds it there anyway).
  const std::vector<ScaledDomain> domains = ScaledDomains(n);
  for (int i = 1; i <= n; ++i)
    if (pia[i]) a[i] = domains[static_cast<size_t>(i)].Clamp(a[i]);
  struct FitDomains {
    const std::vector<ScaledDomain>* outer = gFitDomains;
    explicit FitDomains(const std::vector<ScaledDomain>* d) { gFitDomains = d; }
    ~FitDomains() { gFitDomains = outer; }
  } fitDomains(&domains);
  auto handBack = [&](const float* result) {
    for (int i = 1; values && i <= n; ++i) values[i] = result[i];
  };

  MLLammHold lammHold;
  bInOptimization = true;
  mlsosq = 0;
  mllambda = -1;
  mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
  problem.Notify(FitStep::kBackup, pWind);
  if (!JUMPOUT) {
    nsimpl = 0;
    bool first = false;
    while (!JUMPOUT && !bMLERROR && nsimpl < mlmaxiter) {
      ++nsimpl;
      const double oldLambda = mllambda;
      mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
      // A too-small step changes nothing and would repeat until the iteration limit.
      if (bpdaTooSmall || JUMPOUT) break;
      if (gStepDecrease <= 0 || mllambda > oldLambda) continue;
      // Converged: no step from here can lower the sum by more than it resolves.
      if (mlsosq < CHISQISZERO ||
          PredictedDecrease(a.get(), pia.get(), n) <=
              std::fmax(SumResolution(a.get(), pia.get(), n, gSumNoise), kLeastDecrease * mlsosq))
        break;
      // Two accepted steps in a row that each lower the sum by less than MLCHIRELLIM.
      const bool small = gStepDecrease < MLCHIRELLIM;
      if (small && !quiet) {
        problem.Notify(FitStep::kBackup, pWind);
        problem.Notify(FitStep::kShowParameters, pWind);
      }
      if (small && first) break;
      first = small;
    }
  }

  if (JUMPOUT || bMLERROR) {
    float* current = RealValues(a.get(), n);
    JUMPOUT = false;
    RenewHeldReactingSteps();
    SimplexSimAsRun(current, pWind);
    if (bInMonteCarloProc) {
      problem.StoreForMonteCarlo(current);
      MCJUMPOUT = true;
    }
    handBack(current);
    CleanupMLSpace(n);
    problem.Notify(FitStep::kEnd, pWind);
    bInOptimization = false;
    problem.Notify(FitStep::kAfterRelease, pWind);
    if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
    bInOptimization = false;
    problem.Notify(FitStep::kProgressClose, pWind);
    return false;
  }

  // The end is told (and so tested) outside the quiet analyses only. A key pressed during the
  // test's evaluations stops the fit as one pressed during the evaluation at the result does.
  const bool converged = quiet || Converged(pWind, a.get(), pia.get(), n);
  const bool stoppedInEndTest = JUMPOUT;
  JUMPOUT = false;
  const std::vector<char> onBound = OnBounds(a.get(), pia.get(), n);
  mllambda = 0;
  mlmin(pWind, a.get(), pia.get(), n, &mlsosq, &mllambda);
  WorkVector<float> result(n);
  const float* real = RealValues(a.get(), n);
  for (int i = 1; i <= n; ++i) result[i] = real[i];
  bInOptimization = false;
  RenewHeldReactingSteps();  // the state left is that of a run at the result
  SimplexSimAsRun(result.get(), pWind);
  // A key pressed during this last evaluation stops the fit like one pressed before it (the
  // model is at the result either way); left set, it would be cleared by the next fit unseen.
  const bool stopped = stoppedInEndTest || JUMPOUT;
  JUMPOUT = false;
  if (bInMonteCarloProc) {
    problem.Notify(FitStep::kShowParameters, pWind);
    problem.StoreForMonteCarlo(result.get());
    if (stopped) MCJUMPOUT = true;
  }
  handBack(result.get());
  if (!quiet) WriteCurvatureFile(result.get(), pia.get(), n);
  if (!quiet) ReportEnd(converged, onBound, n, result.get());
  CleanupMLSpace(n);
  leave(true);
  // As after a simplex fit: a continuous distribution is run once more, regularised.
  problem.Notify(FitStep::kAfterRelease, pWind);
  if (!quiet) {
    if (bOptiTmpSave) problem.Notify(FitStep::kBackup, pWind);
    problem.Notify(FitStep::kRepaint, pWind);
    problem.Notify(FitStep::kShowParameters, pWind);
  }
  return !stopped;
}

// Maximum-entropy regularisation and the weight search: a stepping search over the logarithm
// of the weight with coarse (0.5), medium (0.125) and adaptive steps, bracketing, halving and a
// final secant step, each evaluation restarting from the best distribution found so far.
// Guards of the search, each against a way it could fail:
// - the plateau stepping (F unchanged) grows its step only while |dx| < 0.5, whatever its
//   sign, counts its steps as cycles (200 at most) and ends on a key press like the search
//   itself, so that it is bounded and can be stopped;
// - with two grid points the weight scale divides by 6n - 12 = 0: refused like one point;
// - on a sign change the coarse and medium approaches step at most half the bracket, not half
//   their fixed step (0.25, 0.0625) whatever the bracket: after a step back to the best point
//   (which re-opens them) a fixed step could jump out of a narrower bracket and cycle until the
//   cycle limit (as on tanh(x - x0) - r);
// - the local-minimum exit restores the best distribution together with the amplitudes that
//   belong to it, not those of the last evaluation;
// - a flat stretch is a change of F below 5 % of tol, under the solver's own tolerance: with F
//   unchanged to the last bit, rounding in the solve would decide between steps growing to 0.5
//   and steps of 0.125 over a long flat start (and then the cycle limit);
// - near the root the adaptive and secant steps could jump about within a noisy F: once the
//   root is bracketed every step stays inside the bracket (bisecting when it would leave it or
//   when the bracket has not halved in three steps), and a bracket narrower than 1e-7 in
//   ln(weight) ends the search at its last evaluation;
// - a key press, or an interrupt a solver set, ends the search after the step it came in (at the
//   best point, with the search's message), not only after a step that made it worse: the
//   solves do not stop for it, and the search would otherwise go on to its end;
// - the search's message says what stands (distribution/search_stop.h): the level the best
//   distribution reaches beside the level set, and its grid points above zero, once the command
//   has painted it; a best point that reaches no level shown above 0.000000 is said to reach
//   none (no "P = 0.000000").
#include "distribution/max_entropy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "distribution/ml_solver.h"
#include "distribution/search_stop.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "numeric/fstatistics.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "shell/state.h"

void (*pWeightSearchStepHook)() = nullptr;

namespace {
constexpr int kMaxCycles = 200;
constexpr double kCoarseBelow = 0.02, kFineBelow = 0.001;  // |f| bounds of the approaches
constexpr double kCoarseStep = 0.5, kMediumStep = 0.125;   // steps in ln(weight)
constexpr double kPlateauGrowth = 1.5;
constexpr double kSmallestStep = 1e-9;
constexpr double kFlatPart = 0.05;        // changes of F below this part of tol are none
constexpr int kStepsPerHalving = 3;       // steps within a bracket before it must have halved
constexpr double kRootResolution = 1e-7;  // bracket width (ln weight) that ends the search
constexpr double kMaxEntStartWeight = 1e-4;  // lambda / alphascale where the search starts
constexpr double kRaiseZerosTo = 1e-4;       // exact zeros before the search, times the mean
constexpr int kSearchStatusRow = 70;

// Degrees of freedom of the fitted distribution in the F-statistics.
double FittedParameters(const DistributionWorkSpace& w) {
  return w.n < w.GlobalNPoints ? w.n : 1;
}

// The probability level the misfit ratio f + AdjustToVarianceRatio reaches.
double ReachedProbability(const DistributionWorkSpace& w, double f) {
  return 1 - FProbabilityAltFlexPointsParams(f + w.s.AdjustToVarianceRatio, w.GlobalNPoints,
                                             FittedParameters(w));
}

void DrawSearchStatus(DistributionWorkSpace& w, double P, bool entropyText) {
  char text[200];
  if (entropyText || bMaxEntRegularization)
    std::snprintf(text, sizeof text, "entropy = %f, alpha=%f, P = %f (please wait...)",
                  w.s.Entropy, w.s.MaxEntLambda, P);
  else if (w.s.TikhAlpha > 0)
    std::snprintf(text, sizeof text, "Tikhonov-Phillips alpha=%f, P = %f (please wait...)",
                  w.s.TikhAlpha, P);
  else
    return;
  DrawDistributionStatus(w, kSearchStatusRow, text);
}

// A sign change between the best point and x: half the step, and at most half the way back
// to the best point, so that the bracket shrinks.
double HalvedWithinBracket(const DistributionWorkSpace& w, double dx, double x, bool* halved) {
  *halved = true;
  return std::copysign(std::min(0.5 * std::fabs(dx), 0.5 * std::fabs(x - w.s.sofarbestx)), dx);
}

bool KeyOrInterrupt() {
  if (WinKbHit()) BKBINTERRUPT = true;
  return BKBINTERRUPT;
}
}  // namespace

void DrawDistributionStatus(DistributionWorkSpace& w, int y, const char* text) {
  if (w.hdcnormEQ) w.hdcnormEQ->TextOut(10, y, text);
}

bool RegularizationTargetRatio(DistributionWorkSpace& w, double* ratio) {
  const float P = AcceptedVarianceRatio;
  if (P <= 0.5f || P == 1.0f || w.n < 3) {
    platform::MessageBox("no regularization:  either P < 0.5, P = 1, or to low resolution", "");
    return false;
  }
  if (P < 1) {
    *ratio = AcceptableVarianceAltFlexPointsParams(P, w.GlobalNPoints, FittedParameters(w));
    if (!(*ratio > 1)) {  // no degrees of freedom left
      platform::MessageBox("no regularization:  either P < 0.5, P = 1, or to low resolution", "");
      return false;
    }
  } else {
    platform::MessageBox("P > 1 => interpreting P value as chi-square ratio", "");
    *ratio = P;
  }
  w.s.AdjustToVarianceRatio = *ratio;
  return true;
}

void SetRegularizationScale(DistributionWorkSpace& w) {
  double trace = 0;
  for (int i = 1; i <= w.n; ++i) trace += w.ppGlobalNormalEquationsMatrix[i][i];
  w.s.TraceNormal = static_cast<float>(trace);
  w.s.alphascale = static_cast<float>(w.s.TraceNormal / (6.0 * w.n - 12));
}

double Adiabatroot(DistributionWorkSpace& w, const WeightRootFunction& F, double x1, double step,
                   double tol, double pprec, double* a, double* c) {
  const int n = w.n;
  const int E = w.iMappedMaxExp;
  std::vector<double> bestA(size_t(std::max(E, 0)) + 1, 0.0);
  auto keepBest = [&](double x, double f) {
    w.s.sofarbestx = x;
    w.s.sofarbesty = f;
    std::copy(c + 1, c + n + 1, w.MLsofarbestdist + 1);
    for (int e = 1; e <= E; ++e) bestA[size_t(e)] = a[e];
  };
  // Ends the search at the best point: its distribution and amplitudes restored, and one message
  // for the end of the command saying what stands.
  auto localMinimum = [&](bool byKey) {
    std::copy(w.MLsofarbestdist + 1, w.MLsofarbestdist + n + 1, c + 1);
    for (int e = 1; e <= E; ++e) a[e] = bestA[size_t(e)];
    StoppedWeightSearch stop;
    stop.byKey = byKey;
    stop.reached = ReachedProbability(w, w.s.sofarbesty);
    stop.target = AcceptedVarianceRatio;
    stop.precision = pprec;
    stop.what = "the distribution";
    // As the distribution table shows them (single precision).
    int above = 0;
    for (int k = 1; k <= n; ++k) above += static_cast<float>(c[k]) > 0;
    stop.details = PrintfText("%d of %d grid points above zero", above, n);
    SayStoppedWeightSearch(stop);
    return w.s.sofarbestx;
  };
  auto tooMany = [&]() {
    ErrorMessage("too many iterations finding root", 0);
  };

  // Every evaluation of F narrows the bracket: the nearest points where F is below and above 0.
  bool haveBelow = false, haveAbove = false;
  double xBelow = 0, xAbove = 0, widthAtHalving = 0;
  int sinceHalving = 0;
  auto bracketed = [&]() { return haveBelow && haveAbove; };
  auto width = [&]() { return std::fabs(xAbove - xBelow); };
  auto evaluate = [&](double at) {
    const double v = F(at, a, c);
    if (pWeightSearchStepHook) pWeightSearchStepHook();
    const bool inside = !bracketed() || (at - xBelow) * (at - xAbove) < 0;
    if (inside && v < 0) xBelow = at, haveBelow = true;
    if (inside && v > 0) xAbove = at, haveAbove = true;
    if (bracketed()) {
      if (widthAtHalving == 0 || width() <= 0.5 * widthAtHalving) {
        widthAtHalving = width();
        sinceHalving = 0;
      } else {
        ++sinceHalving;
      }
    }
    return v;
  };
  // A step that would leave the bracket, or a bracket that shrinks too slowly, bisects it.
  auto keepInBracket = [&](double from, double d) {
    if (!bracketed()) return d;
    const double lo = std::min(xBelow, xAbove), hi = std::max(xBelow, xAbove);
    const double to = from + d;
    if (to <= lo || to >= hi || sinceHalving >= kStepsPerHalving) {
      sinceHalving = 0;
      widthAtHalving = width();
      return 0.5 * (lo + hi) - from;
    }
    return d;
  };
  // Changes of F below this are not told apart from its noise (the solver's tolerance).
  const double flat = kFlatPart * tol;

  w.s.adiabrootiter = 1;
  bool halved = false, above = false;
  double x = x1;
  double f = evaluate(x);
  keepBest(x, f);
  w.s.mrqtolerance = std::min(mrqstandardtolerance, 0.01 * tol);
  double dx = f > tol ? -std::fabs(step) : std::fabs(step);
  for (;;) {
    ++w.s.adiabrootiter;
    if (f > tol)
      above = true;
    else if (f < -tol)
      above = false;
    else
      return x;

    const double fold = f;
    dx = keepInBracket(x, dx);
    x += dx;
    f = evaluate(x);
    if (std::fabs(f) < tol) return x;
    if (KeyOrInterrupt()) return localMinimum(true);

    // A flat stretch: larger steps until F changes.
    while (std::fabs(f - fold) <= flat && !bracketed()) {
      if (std::fabs(dx) < kCoarseStep) dx *= kPlateauGrowth;
      x += dx;
      f = evaluate(x);
      DrawSearchStatus(w, ReachedProbability(w, f), true);
      if (std::fabs(f) < tol) return x;
      if (++w.s.adiabrootiter > kMaxCycles) {
        tooMany();
        return x;
      }
      if (KeyOrInterrupt()) return localMinimum(true);
    }

    const double fb = w.s.sofarbesty;
    const bool worse = std::fabs(f) > std::fabs(fb) + tol;
    if (!worse && std::fabs(f) > kCoarseBelow && !halved) {
      dx = f < 0 ? kCoarseStep : -kCoarseStep;
      if (f * fb < 0) dx = HalvedWithinBracket(w, dx, x, &halved);
      if (fb != 0) keepBest(x, f);
    } else if (!worse && std::fabs(f) > kFineBelow && !halved) {
      dx = f < 0 ? kMediumStep : -kMediumStep;
      if (f * fb < 0) dx = HalvedWithinBracket(w, dx, x, &halved);
      if (fb != 0) keepBest(x, f);
    } else if (!worse && fb != 0) {
      if (std::fabs(f) > kFineBelow) {
        if (f < 0) {
          dx = above ? 0.5 * std::fabs(dx) : std::min(2 * std::fabs(dx), kCoarseStep);
        } else {
          dx = above ? -1.7 * std::fabs(dx) : -0.3 * std::fabs(dx);
          if (std::fabs(dx) > 0.1) dx = -kCoarseStep;
        }
      } else if (f * fb < 0) {
        dx = w.s.sofarbestx - (x - w.s.sofarbestx) / (f - fb) * fb - x;  // secant
      }
      keepBest(x, f);
    } else {
      x = w.s.sofarbestx;
      f = fb;
      if (fb != 0) halved = false;
      dx *= 0.5;
      if (std::fabs(dx) <= kSmallestStep) return localMinimum(BKBINTERRUPT);
      if (KeyOrInterrupt()) return localMinimum(true);
    }

    const double P = ReachedProbability(w, f);
    DrawSearchStatus(w, P, false);
    if (std::fabs(P - AcceptedVarianceRatio) < pprec) return x;
    // The root lies within a bracket narrower than F resolves: the search is done.
    if (bracketed() && width() < kRootResolution) return x;
    if (w.s.adiabrootiter > kMaxCycles) {
      tooMany();
      return x;
    }
    if (!(f >= tol || f <= -tol)) return x;
  }
}

double MisfitRatioFromBest(DistributionWorkSpace& w,
                           void (*solve)(DistributionWorkSpace&, double*, double*), double* a,
                           double* c) {
  std::copy(w.MLsofarbestdist + 1, w.MLsofarbestdist + w.n + 1, c + 1);
  solve(w, a, c);
  MakeGlobalNormalEquations(w, a);
  return CalculateGlobalNormalEqSOSQ(w, a, c) / w.s.sosq0 - w.s.AdjustToVarianceRatio;
}

double MaxEntOptiSim(DistributionWorkSpace& w, double x, double* a, double* c) {
  w.s.MaxEntLambda = std::exp(x) * w.s.alphascale;
  return MisfitRatioFromBest(w, SolveExpAmpandGlobDist, a, c);
}

bool MaxEntRegularization(DistributionWorkSpace& w, double* a, double* c) {
  bMaxEntRegularization = false;
  w.s.TikhAlpha = 0;
  SolveExpAmpandGlobDist(w, a, c);
  MakeGlobalNormalEquations(w, a);
  w.s.sosq0 = CalculateGlobalNormalEqSOSQ(w, a, c);
  bMaxEntRegularization = true;

  if (w.n > 2) SetRegularizationScale(w);
  double sum = 0;
  for (int i = 1; i <= w.n; ++i) sum += c[i];
  w.s.AverageSolution = sum / w.n;
  for (int i = 1; i <= w.n; ++i)
    if (c[i] == 0) c[i] = kRaiseZerosTo * w.s.AverageSolution;

  double ratio = 1;
  if (!RegularizationTargetRatio(w, &ratio)) return true;
  const double tol = (ratio - 1) * 0.001;
  std::copy(c + 1, c + w.n + 1, w.MLsofarbestdist + 1);
  BKBINTERRUPT = false;
  Adiabatroot(
      w, [&w](double x, double* aa, double* cc) { return MaxEntOptiSim(w, x, aa, cc); },
      std::log(kMaxEntStartWeight), kWeightSearchFirstStep, tol, ProbabilityPrecision, a, c);
  BKBINTERRUPT = false;
  return true;
}

// Root finder of the speciation engine: Brent's method (inverse quadratic interpolation with a
// bisection safeguard, after Numerical Recipes' zbrent) to an absolute tolerance, with a
// negligible relative term so that the smallest concentrations are resolved; and the bracket
// expansion that the externally controlled searches start with.
// The messages for an interval without a sign change and for the iteration limit are shown once per
// run or fit command (ResetMassActionWarnings), not at every failing call, and the failure is
// recorded in the context (lastRootStatus, rootFailures) for the caller to see.
#pragma once
#include <cmath>

#include "massaction/context.h"
#include "numeric/brent.h"

namespace zbrent_detail {
constexpr int kMaxIterations = 1000;
constexpr double kEps = 1e-50;  // relative term of the convergence test: negligible on purpose
}  // namespace zbrent_detail

// Brent's search of a root of func in [x1, x2] to the absolute tolerance tol, without
// messages. *status tells whether the ends bracketed a root and whether it converged; without a
// sign change the search still runs and ends at a point of the interval. *exhausted (when given)
// tells whether the iteration limit was reached, also for an interval without a sign change.
// With topMargin > 0, an upper end whose value has the sign of the lower end's is moved out by
// topMargin of itself before the interval counts as holding no root (see SearchRoot).
template <class F>
double ZBrentSearch(const F& func, double x1, double x2, double tol, RootStatus* status,
                    bool* exhausted = nullptr, double topMargin = 0.0) {
  const double fa = func(x1);
  double fb = func(x2);
  const auto sameSign = [](double u, double v) {
    return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0);
  };
  if (topMargin > 0.0 && sameSign(fa, fb)) {
    const double wider = x2 + topMargin * std::fabs(x2);
    const double fw = func(wider);
    if (!sameSign(fa, fw)) {
      x2 = wider;
      fb = fw;
    }
  }
  const bool notBracketed = sameSign(fa, fb);
  BrentSettings set;
  set.tol = tol;
  set.eps = zbrent_detail::kEps;
  set.maxIterations = zbrent_detail::kMaxIterations;
  BrentOutcome outcome;
  const double root = BrentIterate(func, x1, x2, fa, fb, set, &outcome);
  const bool limit = outcome == BrentOutcome::IterationLimit;
  *status = notBracketed ? RootStatus::NotBracketed
                         : (limit ? RootStatus::IterationLimit : RootStatus::Converged);
  if (exhausted) *exhausted = limit;
  return root;
}

// Records a search's status in the context and shows its messages once per command;
// exhausted: the iteration limit was reached (an unbracketed search can reach it too).
void ReportRootStatus(MassActionContext& ctx, RootStatus status, bool exhausted);

// zbrenthiprec on a context: the search above, its report and its once-per-command message.
template <class F>
double zbrenthiprec(MassActionContext& ctx, const F& func, double x1, double x2, double tol,
                    double topMargin = 0.0) {
  RootStatus status;
  bool exhausted;
  const double root = ZBrentSearch(func, x1, x2, tol, &status, &exhausted, topMargin);
  ReportRootStatus(ctx, status, exhausted);
  return root;
}

// The program-wide form on the default context, for a plain function of one double.
double zbrenthiprec(double (*func)(double), double x1, double x2, double tol);

// Bracket expansion from a start value s0 (residual f0) and a first trial s1 (residual f1):
// while both residuals have the same sign, s0 takes s1 and s1 is multiplied by q; after more
// than 100 multiplications *extError is set and the search falls back to [0, fallbackHi].
// Either way the root is then searched to tol. MCABBcounttrials counts the multiplications.
template <class F>
double ExpandBracketAndSearch(MassActionContext& ctx, const F& func, double s0, double f0,
                              double s1, double f1, double q, double fallbackHi, double tol,
                              bool* extError) {
  constexpr int kMaxTrials = 100;
  ctx.MCABBcounttrials = 0;
  *extError = false;
  while ((f1 > 0.0 && f0 > 0.0) || (f1 < 0.0 && f0 < 0.0)) {
    s0 = s1;
    s1 = q * s1;
    f1 = func(s1);
    if (++ctx.MCABBcounttrials > kMaxTrials) {
      *extError = true;
      break;
    }
  }
  if (!*extError) return zbrenthiprec(ctx, func, s0, s1, tol);
  return zbrenthiprec(ctx, func, 0.0, fallbackHi, tol);
}

// Relative precision to which a search's root is refined when the protocol's absolute
// tolerance is coarse compared with the root itself (free concentrations far below their
// totals under tight binding).
constexpr double kRootRefinement = 1e-14;

// Refines a root found to the absolute tolerance tol inside [x1, x2]: the root lies within tol
// of it, so that neighbourhood is searched again to kRootRefinement relative precision. Nothing
// changes when tol is already fine enough or the neighbourhood shows no sign change; shows no
// message of its own except the iteration limit.
template <class F>
double RefineRoot(MassActionContext& ctx, const F& func, double root, double x1, double x2,
                  double tol) {
  const double fine = kRootRefinement * std::fabs(root);
  if (!(root > 0.0) || !(tol > fine)) return root;
  const double lower = x1 < x2 ? x1 : x2, upper = x1 < x2 ? x2 : x1;
  const double lo = root - 2.0 * tol > lower ? root - 2.0 * tol : lower;
  const double hi = root + 2.0 * tol < upper ? root + 2.0 * tol : upper;
  const double flo = func(lo), fhi = func(hi);
  if ((flo > 0.0 && fhi > 0.0) || (flo < 0.0 && fhi < 0.0)) return root;
  RootStatus status;
  bool exhausted;
  const double refined = ZBrentSearch(func, lo, hi, fine, &status, &exhausted);
  if (exhausted) ReportRootStatus(ctx, status, exhausted);
  return refined;
}

// A root that a search from 0 to the absolute tolerance tol put below 2·tol (or at 0): the free
// concentration of very tight binding, far below any absolute tolerance. It is bisected on its
// logarithm between the smallest normal double and 2·tol to 1e-15 of itself, where func rises
// through 0 there; otherwise root stays.
template <class F>
double RefineTinyRoot(const F& func, double root, double tol) {
  constexpr double kSmallest = 2.2250738585072014e-308;  // the smallest normal double
  constexpr double kRelative = 1e-15;
  const double hi = 2.0 * tol;
  if (!(tol > 0.0) || root > hi || !(func(hi) > 0.0)) return root;
  if (!(func(kSmallest) < 0.0)) return kSmallest;
  double lo = std::log(kSmallest), up = std::log(hi);
  while (up - lo > kRelative) {
    const double mid = 0.5 * (lo + up);
    if (mid <= lo || mid >= up) break;
    (func(std::exp(mid)) > 0.0 ? up : lo) = mid;
  }
  return std::exp(0.5 * (lo + up));
}

// Relative margin by which SearchRoot may move the upper end of its bracket out.
constexpr double kBracketTopMargin = 1e-12;

// zbrenthiprec to the absolute tolerance tol, then RefineRoot. The searches of the speciation
// run from 0 to the bound ctot/N of the free concentration, where the residual is 0 in exact
// arithmetic once the complexes are negligible (a trial constant far below its value, a total
// near 0): rounding can then leave it with the sign it has at 0, though the bound is the root.
// Such an upper end is moved out by kBracketTopMargin of itself (a step within the tolerance),
// so that only an interval that truly holds no root is reported.
template <class F>
double SearchRoot(MassActionContext& ctx, const F& func, double x1, double x2, double tol) {
  return RefineRoot(ctx, func, zbrenthiprec(ctx, func, x1, x2, tol, kBracketTopMargin), x1, x2,
                    tol);
}

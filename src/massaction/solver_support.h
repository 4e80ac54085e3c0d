// Small numerical pieces shared by the mass-conservation solvers (internal to this folder).
#pragma once
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "massaction/cell_average.h"
#include "massaction/context.h"
#include "massaction/root_finder.h"
#include "massaction/speciation_problem.h"

namespace massaction_detail {

// Final check of the three-component solutions: each total within this fraction.
constexpr double kFinalTolerance = 1e-3;
// Constant times totals below this: the partner binds nothing (no complex forms).
constexpr double kNegligible = 1e-6;

// c^exponent as exp(exponent·ln c); 0 for c ≤ 0.
inline double Power(double c, double exponent) {
  return c > 0.0 ? std::exp(exponent * std::log(c)) : 0.0;
}

// The non-negative root of S·x² + L·x − T = 0 for S ≥ 0, L > 0, T ≥ 0, written 2T/(L + √(L² +
// 4ST)) so that nothing cancels and S = 0 gives the linear root T/L.
inline double PositiveQuadraticRoot(double S, double L, double T) {
  if (T <= 0.0) return 0.0;
  return 2.0 * T / (L + std::sqrt(L * L + 4.0 * S * T));
}

// Two partners x, y held together by one coupling term: x·(u + w·y) = Tx and y·(v + w·x) = Ty
// with u, v > 0, w ≥ 0. y is the positive root of y² + (u/w + (Tx − Ty)/v)·y − Ty·u/(v·w) = 0,
// taken in the form without cancellation, with the square root as a hypotenuse and every
// product split, so that coefficients over many decades (tight binding) neither overflow nor
// underflow; x follows from its own balance.
inline void CoupledPairRoot(double u, double v, double w, double Tx, double Ty, double* x,
                            double* y) {
  const double uw = w > 0.0 ? u / w : 0.0;
  if (Ty <= 0.0) {
    *y = 0.0;
  } else if (w == 0.0 || Tx <= 0.0 || std::isinf(uw)) {
    *y = Ty / v;
  } else {
    const double p = uw + (Tx - Ty) / v;
    const double root = std::hypot(p, 2.0 * std::sqrt(Ty / v) * std::sqrt(uw));
    *y = p >= 0.0 ? 2.0 * (Ty / v) * (uw / (p + root)) : 0.5 * (root - p);
  }
  *x = Tx > 0.0 ? Tx / (u + w * *y) : 0.0;
}

// The same pair through r = w/(u·v), for a w beyond the doubles' range, given as its logarithm
// lnR (r itself may lie beyond the range too): the paired amount P = w·x·y solves
// P = r·(Tx − P)·(Ty − P). For r < 1 P is the small root, taken without cancellation; for r ≥ 1
// the scarcer partner's unpaired part d = T − P is (it solves d·(d + Δ) = (T − d)/r with Δ the
// difference of the totals, 1/r formed from lnR), so that a partner nearly used up keeps its
// digits; an r whose reciprocal is 0 pairs completely. x = (Tx − P)/u, y = (Ty − P)/v, and
// *unpaired the scarcer partner's T − P with those digits (its balance without cancellation).
inline void CoupledPairRootRatio(double u, double v, double lnR, double Tx, double Ty, double* x,
                                 double* y, double* P, double* unpaired) {
  if (!(Tx > 0.0) || !(Ty > 0.0)) {
    *x = Tx > 0.0 ? Tx / u : 0.0;
    *y = Ty > 0.0 ? Ty / v : 0.0;
    *P = 0.0;
    *unpaired = std::fmin(std::fmax(Tx, 0.0), std::fmax(Ty, 0.0));
    return;
  }
  if (lnR < 0.0) {
    const double r = std::exp(lnR);
    const double q = r * (Tx + Ty) + 1.0;
    *P = 2.0 * r * Tx * Ty / (q + std::sqrt(std::fmax(0.0, q * q - 4.0 * r * r * Tx * Ty)));
    *x = (Tx - *P) / u;
    *y = (Ty - *P) / v;
    *unpaired = std::fmin(Tx, Ty) - *P;
    return;
  }
  const bool xScarce = Tx <= Ty;
  const double T = xScarce ? Tx : Ty, delta = xScarce ? Ty - Tx : Tx - Ty;
  const double inverse = std::exp(-lnR);
  const double g = delta + inverse, h = T * inverse;
  const double d = h > 0.0 ? 2.0 * h / (g + std::sqrt(g * g + 4.0 * h)) : 0.0;
  *P = T - d;
  *unpaired = d;
  *x = (xScarce ? d : d + delta) / u;
  *y = (xScarce ? d + delta : d) / v;
}

// The cell-average factors of A, B and the complexes A·B_j, j = 1 … sites (a complex's mass the
// sum of its parts), in the cell of a problem of B sites on A: [0] A, [1] B, [1 + j] A·B_j.
template <class Problem>
std::array<double, 5> SiteFactors(MassActionContext& ctx, const Problem& p, int sites) {
  std::array<double, 5> N{};
  N[0] = CellFactor(ctx, p, p.buoyMa);
  N[1] = CellFactor(ctx, p, p.buoyMb);
  for (int j = 1; j <= sites; ++j) N[1 + j] = CellFactor(ctx, p, p.buoyMa + j * p.buoyMb);
  return N;
}

// The same, also written to the factors of the species of `sites` sequential sites (na, nb, nc,
// then nabb and nabbb as the model has them).
inline std::array<double, 5> WriteSiteFactors(MassActionContext& ctx,
                                              const SequentialSitesProblem& p,
                                              const SequentialSitesSpecies& r, int sites) {
  const std::array<double, 5> N = SiteFactors(ctx, p, sites);
  double* const out[5] = {r.na, r.nb, r.nc, r.nabb, r.nabbb};
  for (int i = 0; i < sites + 2; ++i) *out[i] = N[i];
  return N;
}

// True when |value − target| ≤ fraction·|target| (the three-component final tests).
inline bool WithinFraction(double value, double target, double fraction) {
  return std::fabs(value - target) <= fraction * std::fabs(target);
}

// Family step 4 of the three-component solvers under external control: the bracket expansion
// from x0 (first trial 2·x0, or firstTrial when x0 is 0), factor 2 or 0.5, tolerance
// MCABBPrecision × 1e-6, fallback [0, fallbackHi]; MCTernABCExtError reports a fallback.
template <class F>
double TernaryExpandedSearch(MassActionContext& ctx, const F& residual, double x0,
                             double firstTrial, double fallbackHi) {
  const double f0 = residual(x0);
  const double s1 = x0 == 0.0 ? firstTrial : 2.0 * x0;
  const double f1 = residual(s1);
  const double q = ((f0 > 0.0 && f1 > f0) || (f0 < 0.0 && f1 < f0)) ? 0.5 : 2.0;
  return ExpandBracketAndSearch(ctx, residual, x0, f0, s1, f1, q, fallbackHi,
                                ctx.MCABBPrecision * 1e-6, &ctx.MCTernABCExtError);
}

// The failure dump of the three-component solvers: MassActionTempPath + fileName, replaced
// whole, lines "Atot = %.12e" ... "label = %.12e" ... "testfreec = %.12e". Nothing is written
// when the file cannot be created.
void WriteFailureDump(const char* fileName, double Atot, double Btot, double Ctot,
                      std::initializer_list<std::pair<const char*, double>> constants,
                      double freea, double freeb, double freec);

}  // namespace massaction_detail

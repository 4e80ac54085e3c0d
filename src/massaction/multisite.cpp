// Multi-site A + B solvers. The two-site models search free A with the Brent root finder, free B
// following from the quadratic of its balance; the three-site model searches free B from a
// closed-form estimate (A as three independent sites of the first constant), A following from
// its balance. Under external control the search starts from the caller's value and expands its
// bracket by factors of 2 (or 0.5).
// The B quadratic is taken as 2T/(L + √(L² + 4ST)), the same root without the cancellation of (√(L²
// + 4ST) − L)/(2S) and without dividing by a zero constant (two distinct sites with KBAB = 0 and
// both single-site constants positive is solved, not divided by 0); the three-site search outside
// external control uses the protocol's tolerance 1e-12·ctotb, not whatever MCABBPrecision the last
// externally controlled caller left, and takes its start value without search only when it meets
// the B balance to that tolerance (1e-6·ctotb would leave balances wrong by up to 1e-6); outside
// external control every search is refined to 1e-14 of its root (RefineRoot) where the tolerance, a
// fraction of a total, is coarse next to a small free concentration; negative totals are treated as
// absent components and make the result false.
#include "massaction/multisite.h"

#include <array>
#include <cmath>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::PositiveQuadraticRoot;
using massaction_detail::SiteFactors;
using massaction_detail::WriteSiteFactors;

namespace {
constexpr double kMultisiteSearchTolerance = 1e-12;     // times the total
constexpr double kMultisiteBalanceTolerance = 1e-6;     // times the total
constexpr double kNegligibleLastStep = 1e-8;   // Klast·ctotb below this: one site fewer
constexpr double kFirstTrialFraction = 0.01;   // of ctota/N_A, external control without start
constexpr double kStartAcceptance = 1e-12;     // times ctotb: the start value needs no search

// External control of the two-site searches: expansion from MCABBInitial.
template <class F>
double ExternalSearchOfA(MassActionContext& ctx, const F& residual, double upper) {
  const double s0 = ctx.MCABBInitial;
  const double f0 = residual(s0);
  const double s1 = s0 == 0.0 ? kFirstTrialFraction * upper : 2.0 * s0;
  const double f1 = residual(s1);
  const double q = ((f0 > 0.0 && f1 > f0) || (f0 < 0.0 && f1 < f0)) ? 0.5 : 2.0;
  return ExpandBracketAndSearch(ctx, residual, s0, f0, s1, f1, q, upper, ctx.MCABBPrecision,
                                &ctx.MCABBExtError);
}

// The last of `sites` sequential sites when Klast·ctotb is negligible: its complex absent, its
// factor written; the model of one site fewer then solves.
bool LastSiteNegligible(MassActionContext& ctx, const SequentialSitesProblem& p,
                        const SequentialSitesSpecies& r, int sites) {
  const double Klast = sites == 3 ? p.Ka3 : p.Ka2;
  if (!(Klast * p.ctotb < kNegligibleLastStep)) return false;
  *(sites == 3 ? r.cabbb : r.cabb) = 0.0;
  *(sites == 3 ? r.nabbb : r.nabb) = CellFactor(ctx, p, p.buoyMa + sites * p.buoyMb);
  return true;
}

double FreeBOfABB(const MassActionContext& ctx, double a) {
  const double L = a * ctx.mbK1mab + ctx.mbnb;
  return PositiveQuadraticRoot(2.0 * a * ctx.mbK2K1mabb, L, ctx.mbbtot);
}

double FreeBOfAB1B2(const MassActionContext& ctx, double a) {
  const double L = ctx.mbNb + a * ctx.mbnKABBA;
  return PositiveQuadraticRoot(2.0 * a * ctx.mbnKBAB, L, ctx.mbbtot);
}
}  // namespace

double MassImbalanceABB(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbatot;
  const double b = FreeBOfABB(ctx, ca);
  return ca * ctx.mbna + ca * b * ctx.mbK1mab + ca * b * b * ctx.mbK2K1mabb - ctx.mbatot;
}

double MassImbalanceABBB(const MassActionContext& ctx, double cb) {
  if (cb <= 0.0) return ctx.mbbtot;
  const double b2 = cb * cb, b3 = b2 * cb;
  const double a = ctx.mbatot / (ctx.mbna + cb * ctx.mbK1mab + b2 * ctx.mbK2K1mabb +
                                 b3 * ctx.mbK3K2K1mabbb);
  return ctx.mbbtot - (cb * ctx.mbnb + a * (cb * ctx.mbK1mab + 2.0 * b2 * ctx.mbK2K1mabb +
                                            3.0 * b3 * ctx.mbK3K2K1mabbb));
}

double MassImbalanceAB1B2(MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbatot;
  const double b = FreeBOfAB1B2(ctx, ca);
  ctx.mbfreeb = b;
  return ca * ctx.mbna + ca * b * ctx.mbnKABBA + ca * b * b * ctx.mbnKBAB - ctx.mbatot;
}

double MassImbalanceABB(double ca) { return MassImbalanceABB(DefaultMassActionContext(), ca); }
double MassImbalanceABBB(double cb) { return MassImbalanceABBB(DefaultMassActionContext(), cb); }
double MassImbalanceAB1B2(double ca) {
  return MassImbalanceAB1B2(DefaultMassActionContext(), ca);
}

bool MassConservationABB(MassActionContext& ctx, const SequentialSitesProblem& p,
                         const SequentialSitesSpecies& r) {
  if (LastSiteNegligible(ctx, p, r, 2)) return MassConservationABC(ctx, p, r);
  const std::array<double, 5> N = WriteSiteFactors(ctx, p, r, 2);
  const double NA = N[0], NB = N[1], NAB = N[2], NABB = N[3];
  const bool valid = CellGeometrySupported(ctx, p.centerpiece) && p.ctota >= 0.0 && p.ctotb >= 0.0;

  if (p.Ka == 0.0 || p.ctota <= 0.0 || p.ctotb <= 0.0) {
    *r.ca = p.ctota > 0.0 ? p.ctota / NA : 0.0;
    *r.cb = p.ctotb > 0.0 ? p.ctotb / NB : 0.0;
    *r.cab = *r.cabb = 0.0;
    return valid;
  }
  ctx.mbatot = p.ctota;
  ctx.mbbtot = p.ctotb;
  ctx.mbna = NA;
  ctx.mbnb = NB;
  ctx.mbK1mab = p.Ka * NAB;
  ctx.mbK2K1mabb = p.Ka * p.Ka2 * NABB;
  const auto residual = [&ctx](double c) { return MassImbalanceABB(ctx, c); };
  const double upper = p.ctota / NA;
  const double a = ctx.bMCABBExtControl
                       ? ExternalSearchOfA(ctx, residual, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, p.ctota * kMultisiteSearchTolerance);
  const double b = a > 0.0 ? FreeBOfABB(ctx, a) : 0.0;
  *r.ca = a;
  *r.cb = b;
  *r.cab = a * b * p.Ka;
  *r.cabb = a * b * b * p.Ka2 * p.Ka;
  return std::fabs(MassImbalanceABB(ctx, a)) < kMultisiteBalanceTolerance * p.ctota && valid;
}

bool MassConservationABTrimer(MassActionContext& ctx, const SequentialSitesProblem& p,
                              const SequentialSitesSpecies& r) {
  if (LastSiteNegligible(ctx, p, r, 3)) return MassConservationABB(ctx, p, r);
  const std::array<double, 5> N = WriteSiteFactors(ctx, p, r, 3);
  const double NA = N[0], NB = N[1], NAB = N[2], NABB = N[3], NABBB = N[4];
  const bool valid = CellGeometrySupported(ctx, p.centerpiece) && p.ctota >= 0.0 && p.ctotb >= 0.0;

  if (p.Ka == 0.0 || p.ctota <= 0.0 || p.ctotb <= 0.0) {
    *r.ca = p.ctota > 0.0 ? p.ctota / NA : 0.0;
    *r.cb = p.ctotb > 0.0 ? p.ctotb / NB : 0.0;
    *r.cab = *r.cabb = *r.cabbb = 0.0;
    return valid;
  }
  // Start value: A as three independent sites of the first constant (made before this solve
  // stores its residual parameters).
  double s0 = ctx.MCABBInitial;
  if (!(ctx.bMCABBExtControl && ctx.MCABBInitial != 0.0)) {
    double xa, xab, xna, xnb, xnc;
    SequentialSitesProblem independent = p;
    independent.ctota = 3.0 * p.ctota;
    MassConservationABC(ctx, independent,
                        {.ca = &xa, .cb = &s0, .cab = &xab, .na = &xna, .nb = &xnb, .nc = &xnc});
  }
  ctx.mbatot = p.ctota;
  ctx.mbbtot = p.ctotb;
  ctx.mbna = NA;
  ctx.mbnb = NB;
  ctx.mbK1mab = p.Ka * NAB;
  ctx.mbK2K1mabb = p.Ka * p.Ka2 * NABB;
  ctx.mbK3K2K1mabbb = p.Ka * p.Ka2 * p.Ka3 * NABBB;
  const auto residual = [&ctx](double c) { return MassImbalanceABBB(ctx, c); };
  const double f0 = residual(s0);
  double b = s0;
  if (std::fabs(f0) > kStartAcceptance * p.ctotb) {
    const double q = f0 > 0.0 ? 2.0 : 0.5;
    const double s1 = q * s0;
    if (ctx.bMCABBExtControl) {
      b = ExpandBracketAndSearch(ctx, residual, s0, f0, s1, residual(s1), q, p.ctotb / NB,
                                 ctx.MCABBPrecision, &ctx.MCABBExtError);
    } else {
      const double tol = p.ctotb * kMultisiteSearchTolerance;
      b = ExpandBracketAndSearch(ctx, residual, s0, f0, s1, residual(s1), q, p.ctotb / NB, tol,
                                 &ctx.MCABBExtError);
      b = RefineRoot(ctx, residual, b, 0.0, p.ctotb / NB, tol);
    }
  }
  const double b2 = b * b, b3 = b2 * b;
  const double a = p.ctota / (NA + b * p.Ka * NAB + b2 * p.Ka * p.Ka2 * NABB +
                              b3 * p.Ka * p.Ka2 * p.Ka3 * NABBB);
  *r.ca = a;
  *r.cb = b;
  *r.cab = a * b * p.Ka;
  *r.cabb = a * b2 * p.Ka * p.Ka2;
  *r.cabbb = a * b3 * p.Ka * p.Ka2 * p.Ka3;
  return std::fabs(MassImbalanceABBB(ctx, b)) < kMultisiteBalanceTolerance * p.ctotb && valid;
}

bool MassConservationAB1B2(MassActionContext& ctx, const DistinctSitesProblem& p,
                           const DistinctSitesSpecies& r) {
  const std::array<double, 5> N = SiteFactors(ctx, p, 2);
  const double NA = N[0], NB = N[1], NAB = N[2], NBAB = N[3];
  *r.na = NA;
  *r.nb = NB;
  *r.nab = NAB;
  *r.nba = NAB;
  *r.nbab = NBAB;
  const bool valid = CellGeometrySupported(ctx, p.centerpiece) && p.ctota >= 0.0 && p.ctotb >= 0.0;

  if (p.ctota <= 0.0 || p.ctotb <= 0.0) {
    *r.ca = p.ctota > 0.0 ? p.ctota / NA : 0.0;
    *r.cb = p.ctotb > 0.0 ? p.ctotb / NB : 0.0;
    *r.cab = *r.cba = *r.cbab = 0.0;
    return valid;
  }
  if (p.KBAB == 0.0 && (p.KAB == 0.0 || p.KBA == 0.0)) {
    *r.cbab = 0.0;
    // One site of the other constant.
    double ncomplex;
    const auto oneSite = [&](double K, double* complex) {
      return MassConservationABC(ctx,
                                 {.centerpiece = p.centerpiece, .ctota = p.ctota, .ctotb = p.ctotb,
                                  .Ka = K, .eqsigma = p.eqsigma, .buoyMa = p.buoyMa,
                                  .buoyMb = p.buoyMb, .refradius = p.refradius,
                                  .meniscus = p.meniscus, .bottom = p.bottom},
                                 {.ca = r.ca, .cb = r.cb, .cab = complex, .na = r.na, .nb = r.nb,
                                  .nc = &ncomplex});
    };
    if (p.KAB == 0.0) {
      *r.cab = 0.0;
      return oneSite(p.KBA, r.cba);
    }
    *r.cba = 0.0;
    return oneSite(p.KAB, r.cab);
  }
  ctx.mbatot = p.ctota;
  ctx.mbbtot = p.ctotb;
  ctx.mbna = NA;
  ctx.mbNb = NB;
  ctx.mbnKABBA = p.KAB * NAB + p.KBA * NAB;
  ctx.mbnKBAB = p.KBAB * NBAB;
  const auto residual = [&ctx](double c) { return MassImbalanceAB1B2(ctx, c); };
  const double upper = p.ctota / NA;
  const double a = ctx.bMCABBExtControl
                       ? ExternalSearchOfA(ctx, residual, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, p.ctota * kMultisiteSearchTolerance);
  const double imbalance = MassImbalanceAB1B2(ctx, a);
  const double b = a > 0.0 ? ctx.mbfreeb : p.ctotb / NB;
  *r.ca = a;
  *r.cb = b;
  *r.cab = a * b * p.KAB;
  *r.cba = a * b * p.KBA;
  *r.cbab = a * b * b * p.KBAB;
  return std::fabs(imbalance) < kMultisiteBalanceTolerance * p.ctota && valid;
}

bool MassConservationABB(const SequentialSitesProblem& p, const SequentialSitesSpecies& r) {
  return MassConservationABB(DefaultMassActionContext(), p, r);
}

bool MassConservationABTrimer(const SequentialSitesProblem& p, const SequentialSitesSpecies& r) {
  return MassConservationABTrimer(DefaultMassActionContext(), p, r);
}

bool MassConservationAB1B2(const DistinctSitesProblem& p, const DistinctSitesSpecies& r) {
  return MassConservationAB1B2(DefaultMassActionContext(), p, r);
}

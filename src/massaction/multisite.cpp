// Multi-site A + B solvers. The two-site models search free A with the Brent root finder, free B
// following from the quadratic of its balance; the three-site model searches free B from a
// closed-form estimate (A as three independent sites of the first constant), A following from
// its balance. Under external control the search starts from the caller's value and expands its
// bracket by factors of 2 (or 0.5).
// Departures: the B quadratic is taken as 2T/(L + √(L² + 4ST)), the same root without the
// cancellation of (√(L² + 4ST) − L)/(2S) and without dividing by a zero constant (two distinct
// sites with KBAB = 0 and both single-site constants positive is solved, not divided by 0); the
// three-site search outside external control uses the protocol's tolerance 1e-12·ctotb instead
// of whatever MCABBPrecision the last externally controlled caller left, and takes its start
// value without search only when it meets the B balance to that tolerance (not 1e-6·ctotb,
// which left balances wrong by up to 1e-6); outside external control every search is refined
// to 1e-14 of its root (RefineRoot) where the tolerance, a fraction of a total, is coarse next
// to a small free concentration; negative totals are treated as absent components and make the
// result false.
#include "massaction/multisite.h"

#include <cmath>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::PositiveQuadraticRoot;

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

bool MassConservationABB(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                         double* cb, double* cab, double* cabb, double* na, double* nb, double* nc,
                         double* nabb, double ctota, double ctotb, double Ka, double Ka2,
                         double eqsigma, double buoyMa, double buoyMb, double refradius,
                         double meniscus, double bottom) {
  if (Ka2 * ctotb < kNegligibleLastStep) {
    *cabb = 0.0;
    *nabb = CellFactor(ctx, centerpiece, eqsigma, buoyMa + 2.0 * buoyMb, refradius, meniscus,
                       bottom);
    return MassConservationABC(ctx, centerpiece, ca, cb, cab, na, nb, nc, ctota, ctotb, Ka,
                               eqsigma, buoyMa, buoyMb, refradius, meniscus, bottom);
  }
  const double NA = CellFactor(ctx, centerpiece, eqsigma, buoyMa, refradius, meniscus, bottom);
  const double NB = CellFactor(ctx, centerpiece, eqsigma, buoyMb, refradius, meniscus, bottom);
  const double NAB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + buoyMb, refradius, meniscus, bottom);
  const double NABB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + 2.0 * buoyMb, refradius, meniscus, bottom);
  *na = NA;
  *nb = NB;
  *nc = NAB;
  *nabb = NABB;
  const bool valid = CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0;

  if (Ka == 0.0 || ctota <= 0.0 || ctotb <= 0.0) {
    *ca = ctota > 0.0 ? ctota / NA : 0.0;
    *cb = ctotb > 0.0 ? ctotb / NB : 0.0;
    *cab = *cabb = 0.0;
    return valid;
  }
  ctx.mbatot = ctota;
  ctx.mbbtot = ctotb;
  ctx.mbna = NA;
  ctx.mbnb = NB;
  ctx.mbK1mab = Ka * NAB;
  ctx.mbK2K1mabb = Ka * Ka2 * NABB;
  const auto residual = [&ctx](double c) { return MassImbalanceABB(ctx, c); };
  const double upper = ctota / NA;
  const double a = ctx.bMCABBExtControl
                       ? ExternalSearchOfA(ctx, residual, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, ctota * kMultisiteSearchTolerance);
  const double b = a > 0.0 ? FreeBOfABB(ctx, a) : 0.0;
  *ca = a;
  *cb = b;
  *cab = a * b * Ka;
  *cabb = a * b * b * Ka2 * Ka;
  return std::fabs(MassImbalanceABB(ctx, a)) < kMultisiteBalanceTolerance * ctota && valid;
}

bool MassConservationABTrimer(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                              double* cb, double* cab, double* cabb, double* cabbb, double* na,
                              double* nb, double* nc, double* nabb, double* nabbb, double ctota,
                              double ctotb, double Ka, double Ka2, double Ka3, double eqsigma,
                              double buoyMa, double buoyMb, double refradius, double meniscus,
                              double bottom) {
  if (Ka3 * ctotb < kNegligibleLastStep) {
    *cabbb = 0.0;
    *nabbb = CellFactor(ctx, centerpiece, eqsigma, buoyMa + 3.0 * buoyMb, refradius, meniscus,
                        bottom);
    return MassConservationABB(ctx, centerpiece, ca, cb, cab, cabb, na, nb, nc, nabb, ctota,
                               ctotb, Ka, Ka2, eqsigma, buoyMa, buoyMb, refradius, meniscus,
                               bottom);
  }
  const double NA = CellFactor(ctx, centerpiece, eqsigma, buoyMa, refradius, meniscus, bottom);
  const double NB = CellFactor(ctx, centerpiece, eqsigma, buoyMb, refradius, meniscus, bottom);
  const double NAB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + buoyMb, refradius, meniscus, bottom);
  const double NABB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + 2.0 * buoyMb, refradius, meniscus, bottom);
  const double NABBB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + 3.0 * buoyMb, refradius, meniscus, bottom);
  *na = NA;
  *nb = NB;
  *nc = NAB;
  *nabb = NABB;
  *nabbb = NABBB;
  const bool valid = CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0;

  if (Ka == 0.0 || ctota <= 0.0 || ctotb <= 0.0) {
    *ca = ctota > 0.0 ? ctota / NA : 0.0;
    *cb = ctotb > 0.0 ? ctotb / NB : 0.0;
    *cab = *cabb = *cabbb = 0.0;
    return valid;
  }
  // Start value: A as three independent sites of the first constant (made before this solve
  // stores its residual parameters).
  double s0 = ctx.MCABBInitial;
  if (!(ctx.bMCABBExtControl && ctx.MCABBInitial != 0.0)) {
    double xa, xab, xna, xnb, xnc;
    MassConservationABC(ctx, centerpiece, &xa, &s0, &xab, &xna, &xnb, &xnc, 3.0 * ctota, ctotb,
                        Ka, eqsigma, buoyMa, buoyMb, refradius, meniscus, bottom);
  }
  ctx.mbatot = ctota;
  ctx.mbbtot = ctotb;
  ctx.mbna = NA;
  ctx.mbnb = NB;
  ctx.mbK1mab = Ka * NAB;
  ctx.mbK2K1mabb = Ka * Ka2 * NABB;
  ctx.mbK3K2K1mabbb = Ka * Ka2 * Ka3 * NABBB;
  const auto residual = [&ctx](double c) { return MassImbalanceABBB(ctx, c); };
  const double f0 = residual(s0);
  double b = s0;
  if (std::fabs(f0) > kStartAcceptance * ctotb) {
    const double q = f0 > 0.0 ? 2.0 : 0.5;
    const double s1 = q * s0;
    if (ctx.bMCABBExtControl) {
      b = ExpandBracketAndSearch(ctx, residual, s0, f0, s1, residual(s1), q, ctotb / NB,
                                 ctx.MCABBPrecision, &ctx.MCABBExtError);
    } else {
      const double tol = ctotb * kMultisiteSearchTolerance;
      b = ExpandBracketAndSearch(ctx, residual, s0, f0, s1, residual(s1), q, ctotb / NB, tol,
                                 &ctx.MCABBExtError);
      b = RefineRoot(ctx, residual, b, 0.0, ctotb / NB, tol);
    }
  }
  const double b2 = b * b, b3 = b2 * b;
  const double a = ctota / (NA + b * Ka * NAB + b2 * Ka * Ka2 * NABB + b3 * Ka * Ka2 * Ka3 * NABBB);
  *ca = a;
  *cb = b;
  *cab = a * b * Ka;
  *cabb = a * b2 * Ka * Ka2;
  *cabbb = a * b3 * Ka * Ka2 * Ka3;
  return std::fabs(MassImbalanceABBB(ctx, b)) < kMultisiteBalanceTolerance * ctotb && valid;
}

bool MassConservationAB1B2(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                           double* cb, double* cab, double* cba, double* cbab, double* na,
                           double* nb, double* nab, double* nba, double* nbab, double ctota,
                           double ctotb, double KAB, double KBA, double KBAB, double eqsigma,
                           double buoyMa, double buoyMb, double refradius, double meniscus,
                           double bottom) {
  const double NA = CellFactor(ctx, centerpiece, eqsigma, buoyMa, refradius, meniscus, bottom);
  const double NB = CellFactor(ctx, centerpiece, eqsigma, buoyMb, refradius, meniscus, bottom);
  const double NAB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + buoyMb, refradius, meniscus, bottom);
  const double NBAB =
      CellFactor(ctx, centerpiece, eqsigma, buoyMa + 2.0 * buoyMb, refradius, meniscus, bottom);
  *na = NA;
  *nb = NB;
  *nab = NAB;
  *nba = NAB;
  *nbab = NBAB;
  const bool valid = CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0;

  if (ctota <= 0.0 || ctotb <= 0.0) {
    *ca = ctota > 0.0 ? ctota / NA : 0.0;
    *cb = ctotb > 0.0 ? ctotb / NB : 0.0;
    *cab = *cba = *cbab = 0.0;
    return valid;
  }
  if (KBAB == 0.0 && (KAB == 0.0 || KBA == 0.0)) {
    *cbab = 0.0;
    double ncomplex;
    if (KAB == 0.0) {
      *cab = 0.0;
      return MassConservationABC(ctx, centerpiece, ca, cb, cba, na, nb, &ncomplex, ctota, ctotb,
                                 KBA, eqsigma, buoyMa, buoyMb, refradius, meniscus, bottom);
    }
    *cba = 0.0;
    return MassConservationABC(ctx, centerpiece, ca, cb, cab, na, nb, &ncomplex, ctota, ctotb, KAB,
                               eqsigma, buoyMa, buoyMb, refradius, meniscus, bottom);
  }
  ctx.mbatot = ctota;
  ctx.mbbtot = ctotb;
  ctx.mbna = NA;
  ctx.mbNb = NB;
  ctx.mbnKABBA = KAB * NAB + KBA * NAB;
  ctx.mbnKBAB = KBAB * NBAB;
  const auto residual = [&ctx](double c) { return MassImbalanceAB1B2(ctx, c); };
  const double upper = ctota / NA;
  const double a = ctx.bMCABBExtControl
                       ? ExternalSearchOfA(ctx, residual, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, ctota * kMultisiteSearchTolerance);
  const double imbalance = MassImbalanceAB1B2(ctx, a);
  const double b = a > 0.0 ? ctx.mbfreeb : ctotb / NB;
  *ca = a;
  *cb = b;
  *cab = a * b * KAB;
  *cba = a * b * KBA;
  *cbab = a * b * b * KBAB;
  return std::fabs(imbalance) < kMultisiteBalanceTolerance * ctota && valid;
}

bool MassConservationABB(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                         double* cabb, double* na, double* nb, double* nc, double* nabb,
                         double ctota, double ctotb, double Ka, double Ka2, double eqsigma,
                         double buoyMa, double buoyMb, double refradius, double meniscus,
                         double bottom) {
  return MassConservationABB(DefaultMassActionContext(), centerpiece, ca, cb, cab, cabb, na, nb,
                             nc, nabb, ctota, ctotb, Ka, Ka2, eqsigma, buoyMa, buoyMb, refradius,
                             meniscus, bottom);
}

bool MassConservationABTrimer(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                              double* cabb, double* cabbb, double* na, double* nb, double* nc,
                              double* nabb, double* nabbb, double ctota, double ctotb, double Ka,
                              double Ka2, double Ka3, double eqsigma, double buoyMa,
                              double buoyMb, double refradius, double meniscus, double bottom) {
  return MassConservationABTrimer(DefaultMassActionContext(), centerpiece, ca, cb, cab, cabb,
                                  cabbb, na, nb, nc, nabb, nabbb, ctota, ctotb, Ka, Ka2, Ka3,
                                  eqsigma, buoyMa, buoyMb, refradius, meniscus, bottom);
}

bool MassConservationAB1B2(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                           double* cba, double* cbab, double* na, double* nb, double* nab,
                           double* nba, double* nbab, double ctota, double ctotb, double KAB,
                           double KBA, double KBAB, double eqsigma, double buoyMa, double buoyMb,
                           double refradius, double meniscus, double bottom) {
  return MassConservationAB1B2(DefaultMassActionContext(), centerpiece, ca, cb, cab, cba, cbab,
                               na, nb, nab, nba, nbab, ctota, ctotb, KAB, KBA, KBAB, eqsigma,
                               buoyMa, buoyMb, refradius, meniscus, bottom);
}

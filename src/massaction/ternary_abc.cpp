// Three components with the triple complex ABC: with large constants the concentrations are
// taken in units of the largest total; components whose binding is absent or negligible are
// reduced to A + C or A + B; otherwise free A is searched with the Brent root finder, and at
// each trial A the B and C balances, coupled only through ABC, are solved as one quadratic.
// Departures: the B–C pair is solved in a form without cancellation for every coupling
// strength (C from the stable root, B from its own balance), so the decoupled approximation
// used for weak coupling (errors up to 1e-4 of a total) is not needed; large constants were
// scaled down by steps of 1000 with the totals scaled up by the same steps, which at log K
// above about 90 overflowed the products of the balances (C's balance read 0, or no complex
// formed) and now scale by the largest total, which keeps every total at most 1; constants
// beyond the doubles' range (an infinite product of two constants of log K 155 or more) give
// the limit of infinite binding instead of no binding; NaN or negative constants are refused
// (result false, no complex); outside external
// control free A is refined to 1e-14 of itself (RefineRoot) where 1e-15 of the total is coarse
// next to it; negative totals count as absent components and make the result false; a B (or C)
// whose binding is negligible (tB·Kab and tB·tC·Kabc below 1e-6) is still spread over its own
// species at the free A and C of the pair solved without it, not left free at its total, which
// left it unbound where A at 1/Kab binds half of it; and the pair alone stands only while those
// species hold at most 1e-6 of each partner's total (ABC can hold much of C where tA·tB·Kabc is
// large), otherwise the full search runs.
#include "massaction/ternary_abc.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::kNegligible;
using massaction_detail::kFinalTolerance;
using massaction_detail::CoupledPairRoot;
using massaction_detail::TernaryExpandedSearch;

namespace {
constexpr double kPairScaleLimit = 1e6;      // pair constants above this are scaled
constexpr double kTripleScaleLimit = 1e12;   // triple constant above this is scaled
constexpr double kTernaryAbcSearchTolerance = 1e-15;   // times ctota

bool Solve(MassActionContext& ctx, CENTERPIECETYPE cp, double* ca, double* cb, double* cc,
           double* cab, double* cac, double* cabc, double* na, double* nb, double* nc,
           double* nab, double* nac, double* nabc, double ctota, double ctotb, double ctotc,
           double Kab, double Kac, double Kabc, double eqsigma, double Ma, double Mb, double Mc,
           double Mab, double Mac, double Mabc, double r0, double men, double bot) {
  const auto factor = [&](double M) { return CellFactor(ctx, cp, eqsigma, M, r0, men, bot); };
  const double Na = factor(Ma), Nb = factor(Mb), Nc = factor(Mc);
  const double Nab = factor(Mab), Nac = factor(Mac), Nabc = factor(Mabc);
  const auto writeFactors = [&] {
    *na = Na;
    *nb = Nb;
    *nc = Nc;
    *nab = Nab;
    *nac = Nac;
    *nabc = Nabc;
  };
  writeFactors();
  const bool valid =
      CellGeometrySupported(ctx, cp) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = ctota > 0.0 ? ctota : 0.0;
  const double B = ctotb > 0.0 ? ctotb : 0.0;
  const double C = ctotc > 0.0 ? ctotc : 0.0;

  if (A == 0.0 || (B == 0.0 && C == 0.0)) {
    *ca = A / Na;
    *cb = B / Nb;
    *cc = C / Nc;
    *cab = *cac = *cabc = 0.0;
    return valid;
  }
  // x (B or C) binds nothing or is a trace, y is the other: A + y is solved alone. A trace of x
  // is then spread over its own species at their free A and y, and kept only while those hold
  // a negligible share of A's and y's totals (ABC may hold much of y where tx·ty·Kabc is small);
  // otherwise nothing is settled.
  const auto withoutOne = [&](bool absent, double X, double Kx, double Nx, double Nax, double* cx,
                              double* cax, double Y, double Ky, double My, double* cy,
                              double* cay, double* ny, double* nay) -> std::optional<bool> {
    const bool ok = MassConservationABC(ctx, cp, ca, cy, cay, na, ny, nay, A, Y, Ky, eqsigma, Ma,
                                        My, r0, men, bot);
    if (absent) {
      *cx = X / Nx;
      *cax = *cabc = 0.0;
      return ok && valid;
    }
    const double a = *ca, y = *cy;
    const double x = X / (Nx + Nax * Kx * a + Nabc * Kabc * a * y);
    *cx = x;
    *cax = Kx * a * x;
    *cabc = Kabc * a * x * y;
    if (Nax * *cax + Nabc * *cabc <= kNegligible * A && Nabc * *cabc <= kNegligible * Y)
      return ok && valid;
    writeFactors();
    return std::nullopt;
  };
  const bool bAbsent = B == 0.0 || (Kab == 0.0 && Kabc == 0.0);
  if (bAbsent || (B * Kab < kNegligible && C * B * Kabc < kNegligible))
    if (const auto r = withoutOne(bAbsent, B, Kab, Nb, Nab, cb, cab, C, Kac, Mc, cc, cac, nc, nac))
      return *r;
  const bool cAbsent = C == 0.0 || (Kac == 0.0 && Kabc == 0.0);
  if (cAbsent || (C * Kac < kNegligible && C * B * Kabc < kNegligible))
    if (const auto r = withoutOne(cAbsent, C, Kac, Nc, Nac, cc, cac, B, Kab, Mb, cb, cab, nb, nab))
      return *r;

  const double KN = Kabc * Nabc;
  ctx.mbatot = A;
  ctx.mbbtot = ctx.ternBtot = B;
  ctx.mbctot = ctx.ternCtot = C;
  ctx.mbna = Na;
  ctx.ternNb = Nb;
  ctx.ternNc = Nc;
  ctx.ternNabc = Nabc;
  ctx.mbK1mab = ctx.ternKabNab = Kab * Nab;
  ctx.ternKacNac = Kac * Nac;
  ctx.mbK2K1mabb = KN;
  ctx.ternKabc = Kabc;
  ctx.ternabctest = (B + C) * KN;

  const auto residual = [&ctx](double a) { return MassImbalanceTernABC(ctx, a); };
  const double upper = A / Na;
  const double a = ctx.bMCTernABCExtControl
                       ? TernaryExpandedSearch(ctx, residual, ctx.MCTernABCInitial, upper, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, A * kTernaryAbcSearchTolerance);
  const double imbalance = residual(a);
  const double b = ctx.ternfreeb, c = ctx.ternfreec;
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = Kab * a * b;
  *cac = Kac * a * c;
  *cabc = Kabc * a * b * c;
  ctx.massa = Na * a + Nab * *cab + Nac * *cac + Nabc * *cabc;
  ctx.massb = Nb * b + Nab * *cab + Nabc * *cabc;
  ctx.massc = Nc * c + Nac * *cac + Nabc * *cabc;
  const bool ok = std::fabs(imbalance) < kFinalTolerance * A &&
                  std::fabs(ctx.massb - B) < kFinalTolerance * B &&
                  std::fabs(ctx.massc - C) < kFinalTolerance * C;
  return ok && valid;
}
}  // namespace

double MassImbalanceTernABC(MassActionContext& ctx, double a) {
  if (a <= 0.0) return -ctx.mbatot;
  double b, c;
  CoupledPairRoot(ctx.ternNb + ctx.ternKabNab * a, ctx.ternNc + ctx.ternKacNac * a,
                  ctx.mbK2K1mabb * a, ctx.ternBtot, ctx.ternCtot, &b, &c);
  ctx.ternfreeb = b;
  ctx.ternfreec = c;
  return ctx.mbna * a + ctx.ternKabNab * a * b + ctx.ternKacNac * a * c +
         ctx.mbK2K1mabb * a * b * c - ctx.mbatot;
}

double MassImbalanceTernABC(double a) {
  return MassImbalanceTernABC(DefaultMassActionContext(), a);
}

bool MassConservationTernABC(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                             double* cb, double* cc, double* cab, double* cac, double* cabc,
                             double* na, double* nb, double* nc, double* nab, double* nac,
                             double* nabc, double ctota, double ctotb, double ctotc, double Kab,
                             double Kac, double Kabc, double eqsigma, double buoyMa,
                             double buoyMb, double buoyMc, double buoyMab, double buoyMac,
                             double buoyMabc, double refradius, double meniscus, double bottom) {
  const auto solve = [&](double ta, double tb, double tc, double kab, double kac, double kabc) {
    return Solve(ctx, centerpiece, ca, cb, cc, cab, cac, cabc, na, nb, nc, nab, nac, nabc, ta, tb,
                 tc, kab, kac, kabc, eqsigma, buoyMa, buoyMb, buoyMc, buoyMab, buoyMac, buoyMabc,
                 refradius, meniscus, bottom);
  };
  const auto refuse = [&] {
    // Factors and unbound components, no complex.
    solve(ctota, 0.0, 0.0, 0.0, 0.0, 0.0);
    *cb = ctotb > 0.0 ? ctotb / *nb : 0.0;
    *cc = ctotc > 0.0 ? ctotc / *nc : 0.0;
    return false;
  };
  if (!(Kab >= 0.0) || !(Kac >= 0.0) || !(Kabc >= 0.0)) return refuse();
  // Large constants: concentrations in units of the largest total S (constants times S, the
  // triple one times S²), so that the totals are at most 1 and the free concentrations of tight
  // binding, far below them, stay within the doubles' range.
  const double S = std::max({ctota, ctotb, ctotc});
  const bool scaled = (Kab > kPairScaleLimit || Kac > kPairScaleLimit ||
                       Kabc > kTripleScaleLimit) && S > 0.0 && std::isfinite(S);
  if (scaled) {
    Kab *= S;
    Kac *= S;
    Kabc = Kabc * S * S;
    ctota /= S;
    ctotb /= S;
    ctotc /= S;
  }
  const double initial = ctx.MCTernABCInitial;  // the externally controlled start, M
  if (scaled) ctx.MCTernABCInitial = initial / S;
  bool ok;
  if (std::isinf(Kabc) || std::isinf(Kab) || std::isinf(Kac)) {
    // Binding beyond the doubles' range: the limit of infinite constants. The infinite complex
    // takes all of its scarcest component, then the rest binds by the finite constants; two
    // infinite pair constants compete in a ratio that is not known: refused.
    if (std::isinf(Kab) && std::isinf(Kac) && !std::isinf(Kabc)) return refuse();
    solve(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);  // the cell factors
    const double Nab = *nab, Nac = *nac, Nabc = *nabc;
    double ta = ctota > 0.0 ? ctota : 0.0, tb = ctotb > 0.0 ? ctotb : 0.0,
           tc = ctotc > 0.0 ? ctotc : 0.0;
    const auto takeOut = [](double n, std::initializer_list<double*> totals) {
      double m = HUGE_VAL;
      for (double* t : totals) m = std::min(m, *t / n);
      for (double* t : totals) *t = std::max(0.0, *t - n * m);
      return m;
    };
    const double abc = std::isinf(Kabc) ? takeOut(Nabc, {&ta, &tb, &tc}) : 0.0;
    const double ab = std::isinf(Kab) ? takeOut(Nab, {&ta, &tb}) : 0.0;
    const double ac = std::isinf(Kac) ? takeOut(Nac, {&ta, &tc}) : 0.0;
    ok = solve(ta, tb, tc, std::isinf(Kab) ? 0.0 : Kab, std::isinf(Kac) ? 0.0 : Kac,
               std::isinf(Kabc) ? 0.0 : Kabc);
    *cabc += abc;
    *cab += ab;
    *cac += ac;
    ok = ok && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  } else {
    ok = solve(ctota, ctotb, ctotc, Kab, Kac, Kabc);
  }
  ctx.MCTernABCInitial = initial;
  if (scaled)
    for (double* c : {ca, cb, cc, cab, cac, cabc}) *c *= S;
  return ok;
}

bool MassConservationTernABCcomp(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                                 double* cb, double* cc, double* cab, double* cac, double* na,
                                 double* nb, double* nc, double* nab, double* nac, double ctota,
                                 double ctotb, double ctotc, double KAB, double KAC,
                                 double eqsigma, double buoyMa, double buoyMb, double buoyMc,
                                 double buoyMab, double buoyMac, double refradius,
                                 double meniscus, double bottom) {
  double cabc, nabc;
  return MassConservationTernABC(ctx, centerpiece, ca, cb, cc, cab, cac, &cabc, na, nb, nc, nab,
                                 nac, &nabc, ctota, ctotb, ctotc, KAB, KAC, 0.0, eqsigma, buoyMa,
                                 buoyMb, buoyMc, buoyMab, buoyMac, 0.0, refradius, meniscus,
                                 bottom);
}

bool MassConservationTernABC(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
                             double* cab, double* cac, double* cabc, double* na, double* nb,
                             double* nc, double* nab, double* nac, double* nabc, double ctota,
                             double ctotb, double ctotc, double Kab, double Kac, double Kabc,
                             double eqsigma, double buoyMa, double buoyMb, double buoyMc,
                             double buoyMab, double buoyMac, double buoyMabc, double refradius,
                             double meniscus, double bottom) {
  return MassConservationTernABC(DefaultMassActionContext(), centerpiece, ca, cb, cc, cab, cac,
                                 cabc, na, nb, nc, nab, nac, nabc, ctota, ctotb, ctotc, Kab, Kac,
                                 Kabc, eqsigma, buoyMa, buoyMb, buoyMc, buoyMab, buoyMac,
                                 buoyMabc, refradius, meniscus, bottom);
}

bool MassConservationTernABCcomp(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
                                 double* cab, double* cac, double* na, double* nb, double* nc,
                                 double* nab, double* nac, double ctota, double ctotb,
                                 double ctotc, double KAB, double KAC, double eqsigma,
                                 double buoyMa, double buoyMb, double buoyMc, double buoyMab,
                                 double buoyMac, double refradius, double meniscus,
                                 double bottom) {
  return MassConservationTernABCcomp(DefaultMassActionContext(), centerpiece, ca, cb, cc, cab, cac,
                                     na, nb, nc, nab, nac, ctota, ctotb, ctotc, KAB, KAC, eqsigma,
                                     buoyMa, buoyMb, buoyMc, buoyMab, buoyMac, refradius,
                                     meniscus, bottom);
}

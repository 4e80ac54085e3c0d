// Three components with the triple complex ABC: with large constants the concentrations are
// taken in units of the largest total; components whose binding is absent or negligible are
// reduced to A + C or A + B; otherwise free A is searched with the Brent root finder, and at
// each trial A the B and C balances, coupled only through ABC, are solved as one quadratic.
// Rules of the solver, with their reasons:
// - The B–C pair is solved in a form without cancellation for every coupling strength (C from
//   the stable root, B from its own balance), so no decoupled approximation for weak coupling
//   (errors up to 1e-4 of a total) is needed.
// - The concentrations are taken in units of the largest total: scaling large constants down
//   by steps of 1000 with the totals scaled up by the same steps would, from log K about 90,
//   overflow the products of the balances (C's balance would read 0 of its total).
// - A triple constant beyond the doubles' range (two pair constants of log K 155 or more) is
//   infinite as a double, and refused as such nothing would bind. Given through its logarithm
//   (MassConservationTernABCLog10, as the mass-action calculator forms it) the pair B–C is
//   solved through w/(u·v), and a free A below the smallest double through its logarithm.
// - Pair constants beyond the doubles' range (log K 309 and more) given through their
//   logarithms are formed in units of the largest total from them, so that they bind; those
//   beyond the range even so are refused and marked in ternConstantsBeyondRange for the
//   caller's message.
// - Constants that are not finite or negative are refused (result false, no complex).
// - Outside external control free A is refined to 1e-14 of itself (RefineRoot) where 1e-15 of
//   the total is coarse next to it, and a root below that tolerance (free A of tight binding)
//   is bisected on its logarithm (RefineTinyRoot): the search could end at 0, which would leave
//   no complex at all.
// - Negative totals count as absent components and make the result false.
// - A B (or C) whose binding is negligible (tB·Kab and tB·tC·Kabc below 1e-6) is still spread
//   over its own species at the free A and C of the pair solved without it, not left free at
//   its total, which would leave it unbound where A at 1/Kab binds half of it; and the pair alone
//   stands only while those species hold at most 1e-6 of each partner's total (ABC can hold
//   much of C where tA·tB·Kabc is large), otherwise the full search runs.
#include "massaction/ternary_abc.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::kNegligible;
using massaction_detail::kFinalTolerance;
using massaction_detail::CoupledPairRoot;
using massaction_detail::CoupledPairRootRatio;
using massaction_detail::TernaryExpandedSearch;

namespace {
constexpr double kPairScaleLimit = 1e6;      // pair constants above this are scaled
constexpr double kTripleScaleLimit = 1e12;   // triple constant above this is scaled
constexpr double kTernaryAbcSearchTolerance = 1e-15;   // times ctota
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kLogSpanBelowDoubles = 2000;  // ln units searched below the smallest double
constexpr int kLogBisections = 80;            // halvings of that span: 2e-21 in ln units

double ImbalanceAtLog(MassActionContext& ctx, double la);

// A's imbalance where B and C pair through the ratio form: A's free and pair-bound parts less
// what ABC leaves of A, A − min(B, C) + the scarcer partner's unpaired part, so that the small
// parts are not lost beside a paired amount near A (P − A computed directly cancelled them, and
// every free A then balanced).
double PairedImbalance(const MassActionContext& ctx, double a, double pairBound,
                       double unpaired) {
  const double scarce = std::min(ctx.ternBtot, ctx.ternCtot);
  return ctx.mbna * a + pairBound - unpaired - (ctx.mbatot - scarce);
}

// The constants of one solve: Kabc may be infinite where lnKabc is finite (the constant beyond
// the doubles' range); lnKabc is -infinity for no triple complex. The pair constants may be
// infinite where their logarithms lnKab, lnKac are given (NaN: not given).
struct Constants {
  double Kab, Kac, Kabc, lnKabc;
  double lnKab = NAN, lnKac = NAN;
};

bool Solve(MassActionContext& ctx, const SpeciationProblem& p, SpeciationResult r,
           const Constants& k) {
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cac = r.c + 4;
  double *cabc = r.c + 5;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nac = r.n + 4, *nabc = r.n + 5;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  const double Kab = k.Kab, Kac = k.Kac, Kabc = k.Kabc, lnKabc = k.lnKabc;
  const double* mass = MassesOf(p);
  const double Ma = mass[0], Mb = mass[1], Mc = mass[2], Mab = mass[3], Mac = mass[4];
  const double Mabc = mass[5];
  const CENTERPIECETYPE cp = p.centerpiece;
  const double eqsigma = p.eqsigma, r0 = p.refradius, men = p.meniscus, bot = p.bottom;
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
    const bool ok = MassConservationABC(ctx,
                                        {.centerpiece = cp, .ctota = A, .ctotb = Y, .Ka = Ky,
                                         .eqsigma = eqsigma, .buoyMa = Ma, .buoyMb = My,
                                         .refradius = r0, .meniscus = men, .bottom = bot},
                                        {.ca = ca, .cb = cy, .cab = cay, .na = na, .nb = ny,
                                         .nc = nay});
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

  const double KN = Kabc * Nabc;  // infinite where only its logarithm is known
  ctx.ternLnKN = lnKabc + std::log(Nabc);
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
                       : RefineTinyRoot(residual,
                                        SearchRoot(ctx, residual, 0.0, upper,
                                                   A * kTernaryAbcSearchTolerance),
                                        A * kTernaryAbcSearchTolerance);
  // Free A below the smallest double (A scarce under a triple constant beyond the range, 1e-590
  // of its total): bisected on its logarithm, every species from the logarithms.
  double la = std::log(a);
  if (!ctx.bMCTernABCExtControl && a <= kSmallestNormal &&
      ImbalanceAtLog(ctx, std::log(kSmallestNormal)) > 0.0) {
    double lo = std::log(kSmallestNormal) - kLogSpanBelowDoubles, hi = std::log(kSmallestNormal);
    for (int k = 0; k < kLogBisections; ++k) {
      const double mid = 0.5 * (lo + hi);
      if (mid <= lo || mid >= hi) break;  // as fine as the doubles go
      (ImbalanceAtLog(ctx, mid) > 0.0 ? hi : lo) = mid;
    }
    la = 0.5 * (lo + hi);
  }
  const double imbalance = la == std::log(a) ? residual(a) : ImbalanceAtLog(ctx, la);
  const double b = ctx.ternfreeb, c = ctx.ternfreec;
  const auto product = [la](double K, double x, double y) {
    return K > 0.0 && x > 0.0 && y > 0.0 ? std::exp(std::log(K) + la + std::log(x) + std::log(y))
                                         : 0.0;
  };
  const bool deep = la != std::log(a);
  *ca = deep ? std::exp(la) : a;
  *cb = b;
  *cc = c;
  *cab = deep ? product(Kab, b, 1.0) : Kab * a * b;
  *cac = deep ? product(Kac, c, 1.0) : Kac * a * c;
  *cabc = std::isfinite(Kabc) && !deep ? Kabc * a * b * c : ctx.ternPairedBC / Nabc;
  ctx.massa = Na * a + Nab * *cab + Nac * *cac + Nabc * *cabc;
  ctx.massb = Nb * b + Nab * *cab + Nabc * *cabc;
  ctx.massc = Nc * c + Nac * *cac + Nabc * *cabc;
  const bool ok = std::fabs(imbalance) < kFinalTolerance * A &&
                  std::fabs(ctx.massb - B) < kFinalTolerance * B &&
                  std::fabs(ctx.massc - C) < kFinalTolerance * C;
  return ok && valid;
}
}  // namespace

namespace {

// MassImbalanceTernABC at the logarithm la of free A, for free A below the doubles' range: each
// product of a constant with it is formed from the logarithms.
double ImbalanceAtLog(MassActionContext& ctx, double la) {
  const auto times = [la](double K) { return K > 0.0 ? std::exp(std::log(K) + la) : 0.0; };
  const double KabA = times(ctx.ternKabNab), KacA = times(ctx.ternKacNac);
  const double u = ctx.ternNb + KabA, v = ctx.ternNc + KacA;
  double b, c, P;
  if (std::isfinite(ctx.mbK2K1mabb)) {
    const double w = times(ctx.mbK2K1mabb);
    CoupledPairRoot(u, v, w, ctx.ternBtot, ctx.ternCtot, &b, &c);
    P = w * b * c;
  } else {
    double unpaired = 0;
    CoupledPairRootRatio(u, v, ctx.ternLnKN + la - std::log(u) - std::log(v), ctx.ternBtot,
                         ctx.ternCtot, &b, &c, &P, &unpaired);
    ctx.ternfreeb = b;
    ctx.ternfreec = c;
    ctx.ternPairedBC = P;
    return PairedImbalance(ctx, std::exp(la), KabA * b + KacA * c, unpaired);
  }
  ctx.ternfreeb = b;
  ctx.ternfreec = c;
  ctx.ternPairedBC = P;
  return ctx.mbna * std::exp(la) + KabA * b + KacA * c + P - ctx.mbatot;
}

}  // namespace

double MassImbalanceTernABC(MassActionContext& ctx, double a) {
  if (a <= 0.0) return -ctx.mbatot;
  const double u = ctx.ternNb + ctx.ternKabNab * a, v = ctx.ternNc + ctx.ternKacNac * a;
  double b, c, P;
  if (std::isfinite(ctx.mbK2K1mabb)) {
    const double w = ctx.mbK2K1mabb * a;
    CoupledPairRoot(u, v, w, ctx.ternBtot, ctx.ternCtot, &b, &c);
    P = w * b * c;
  } else {
    // Kabc·Nabc beyond the doubles' range: the pair through w/(u·v), from the logarithms.
    double unpaired = 0;
    CoupledPairRootRatio(u, v, ctx.ternLnKN + std::log(a) - std::log(u) - std::log(v),
                         ctx.ternBtot, ctx.ternCtot, &b, &c, &P, &unpaired);
    ctx.ternfreeb = b;
    ctx.ternfreec = c;
    ctx.ternPairedBC = P;
    return PairedImbalance(ctx, a, ctx.ternKabNab * a * b + ctx.ternKacNac * a * c, unpaired);
  }
  ctx.ternfreeb = b;
  ctx.ternfreec = c;
  ctx.ternPairedBC = P;
  return ctx.mbna * a + ctx.ternKabNab * a * b + ctx.ternKacNac * a * c + P - ctx.mbatot;
}

double MassImbalanceTernABC(double a) {
  return MassImbalanceTernABC(DefaultMassActionContext(), a);
}

namespace {

// The public entries' common part: the refusal of constants that cannot be used, the scaling of
// large constants, the solve.
bool Scaled(MassActionContext& ctx, const SpeciationProblem& p, SpeciationResult r,
            Constants k) {
  double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  double &Kab = k.Kab, &Kac = k.Kac, &Kabc = k.Kabc, &lnKabc = k.lnKabc;
  const auto solve = [&](double ta, double tb, double tc, double kab, double kac, double kabc,
                         double lnkabc) {
    const double totals[3] = {ta, tb, tc};
    SpeciationProblem q = p;
    q.total = totals;
    return Solve(ctx, q, r, {kab, kac, kabc, lnkabc});
  };
  // Large constants: concentrations in units of the largest total S (pair constants times S, the
  // triple one times S²), so that the totals are at most 1 and the free concentrations of tight
  // binding, far below them, stay within the doubles' range.
  const double S = std::max({ctota, ctotb, ctotc});
  const bool scaled = (Kab > kPairScaleLimit || Kac > kPairScaleLimit ||
                       Kabc > kTripleScaleLimit) && S > 0.0 && std::isfinite(S);
  const double unit = scaled ? S : 1.0;
  // A pair constant beyond the doubles' range (log K above 308) given through its logarithm is
  // formed in units of S from it: K·S stays within the range up to log K 308 − log S.
  const auto inUnits = [unit](double K, double lnK) {
    return std::isinf(K) && std::isfinite(lnK) ? std::exp(lnK + std::log(unit)) : K * unit;
  };
  const double KabUnits = inUnits(Kab, k.lnKab), KacUnits = inUnits(Kac, k.lnKac);
  const bool valid = Kab >= 0.0 && Kac >= 0.0 && Kabc >= 0.0 && !std::isnan(lnKabc);
  const bool representable =
      std::isfinite(KabUnits) && std::isfinite(KacUnits) && lnKabc < HUGE_VAL;
  const bool usable = valid && representable;
  if (valid && !representable) ctx.ternConstantsBeyondRange = true;
  if (!usable) {
    // Refused: factors and unbound components, no complex.
    solve(ctota, 0.0, 0.0, 0.0, 0.0, 0.0, -HUGE_VAL);
    r.c[1] = ctotb > 0.0 ? ctotb / r.n[1] : 0.0;
    r.c[2] = ctotc > 0.0 ? ctotc / r.n[2] : 0.0;
    return false;
  }
  const double initial = ctx.MCTernABCInitial;  // the externally controlled start, M
  if (scaled) {
    Kab = KabUnits;
    Kac = KacUnits;
    Kabc = Kabc * S * S;
    lnKabc += 2.0 * std::log(S);
    ctota /= S;
    ctotb /= S;
    ctotc /= S;
    ctx.MCTernABCInitial = initial / S;
  }
  const bool ok = solve(ctota, ctotb, ctotc, Kab, Kac, Kabc, lnKabc);
  ctx.MCTernABCInitial = initial;
  if (scaled)
    for (int i = 0; i < 6; ++i) r.c[i] *= S;
  return ok;
}

}  // namespace

bool MassConservationTernABC(MassActionContext& ctx, const SpeciationProblem& p,
                             SpeciationResult r) {
  const double Kabc = p.K[2];
  return Scaled(ctx, p, r, {p.K[0], p.K[1], Kabc, Kabc > 0.0 ? std::log(Kabc) : -HUGE_VAL});
}

bool MassConservationTernABCLog10(MassActionContext& ctx, const SpeciationProblem& p,
                                  SpeciationResult r) {
  const double log10Kab = p.K[0], log10Kac = p.K[1], log10Kabc = p.K[2];
  const double ln10 = std::log(10.0);
  return Scaled(ctx, p, r,
                {std::pow(10.0, log10Kab), std::pow(10.0, log10Kac), std::pow(10.0, log10Kabc),
                 log10Kabc * ln10, log10Kab * ln10, log10Kac * ln10});
}

bool MassConservationTernABCcomp(MassActionContext& ctx, const SpeciationProblem& p,
                                 SpeciationResult r) {
  // The triple-complex solver without ABC (its sixth species).
  const double* m = MassesOf(p);
  const double K[3] = {p.K[0], p.K[1], 0.0};
  const double M[6] = {m[0], m[1], m[2], m[3], m[4], 0.0};
  SpeciationProblem q = p;
  q.K = K;
  q.buoyM = M;
  double c[6], n[6];
  const bool ok = MassConservationTernABC(ctx, q, {c, n});
  for (int i = 0; i < 5; ++i) {
    r.c[i] = c[i];
    r.n[i] = n[i];
  }
  return ok;
}

// Two B sites on A. BABC model: Brent search of free B; at each trial B the A and C balances,
// coupled through the complexes that hold both, are one quadratic. CBABC model: nested search,
// free C outside and, for each trial C, free B inside (free A eliminated in closed form).
// Reductions to A + C, B + C or the BABC model take out components that bind nothing.
// The A–C pair is solved in a form without cancellation (C from the stable root, A from its own
// balance); the CBABC model reduces to B + C only when every constant of a complex with A is 0 (not
// when only the AB, BA and BAB constants are, which would drop ABC, BAC, BABC, CBAB and CBABC with
// positive constants); every search is refined to 1e-14 of its root (RefineRoot) where the
// protocol's tolerance, a fraction of a total, is coarse next to a small free concentration;
// negative totals count as absent components and make the result false; a B whose binding is
// negligible (each product of totals and a constant of a complex with B below 1e-6) is still spread
// over its own species at the free A and C of A + C, not left free at its total, which would leave
// it unbound where A binds half of it, and A + C alone stands only while those species hold at most
// 1e-6 of A's and C's totals, otherwise the full search runs.
#include "massaction/ternary_two_b_sites.h"

#include <cmath>

#include "massaction/abc.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::kNegligible;
using massaction_detail::kFinalTolerance;
using massaction_detail::CoupledPairRoot;
using massaction_detail::TernaryExpandedSearch;
using massaction_detail::WithinFraction;
using massaction_detail::WriteFailureDump;

namespace {
constexpr double kTwoBSitesSearchTolerance = 1e-15;  // times the B total (BABC model)

double Clamp(double total) { return total > 0.0 ? total : 0.0; }
}  // namespace

double MassImbalanceTernABBC(MassActionContext& ctx, double b) {
  if (b <= 0.0) return -ctx.mbbtot;
  const double D = ctx.ternABBC_M * b * b + ctx.ternABBC_K * b + ctx.ternABBC_Na;
  const double E = ctx.ternABBC_Q * b * b + ctx.ternABBC_O * b + ctx.ternABBC_N;
  double a, c;
  if (ctx.mbctot <= 0.0 || E == 0.0) {
    a = ctx.mbatot / D;
    c = ctx.mbctot > 0.0 ? ctx.mbctot / ctx.ternABBC_Nc : 0.0;
  } else {
    CoupledPairRoot(D, ctx.ternABBC_Nc, E, ctx.mbatot, ctx.mbctot, &a, &c);
  }
  ctx.ternfreea = a;
  ctx.ternfreec = c;
  return ctx.mbnb * b + ctx.ternABBC_K * a * b + 2.0 * ctx.ternABBC_M * a * b * b +
         ctx.ternABBC_O * a * b * c + 2.0 * ctx.ternABBC_Q * a * b * b * c - ctx.mbbtot;
}

double SecondMassImbalanceTernABBCC(const MassActionContext& ctx, double b) {
  if (b <= 0.0) return -ctx.mbbtot;
  const double E = ctx.ternABBCC_E, F = ctx.ternABBCC_F;
  return ctx.ternABBCC_G * b +
         (E * b + 2.0 * F * b * b) * ctx.mbatot / (ctx.ternABBCC_D0 + E * b + F * b * b) -
         ctx.mbbtot;
}

double MassImbalanceTernABBCC(MassActionContext& ctx, double c) {
  if (c <= 0.0) return -ctx.mbctot;
  const double E = ctx.ternABBCC_E1 * c + ctx.ternABBCC_E0;
  const double F = (ctx.ternABBCC_F2 * c + ctx.ternABBCC_F1) * c + ctx.ternABBCC_F0;
  ctx.ternABBCC_E = E;
  ctx.ternABBCC_F = F;
  ctx.ternABBCC_G = ctx.ternABBCC_G1 * c + ctx.ternABBCC_G0;
  const auto inner = [&ctx](double b) { return SecondMassImbalanceTernABBCC(ctx, b); };
  const double b = SearchRoot(ctx, inner, 0.0, ctx.mbbtot / ctx.mbnb,
                              ctx.mbbtot * ctx.ZBRENTABBCPrec);
  const double a = ctx.mbatot / (ctx.ternABBCC_D0 + E * b + F * b * b);
  ctx.ternfreea = a;
  ctx.ternfreeb = b;
  return ctx.mbnc * c + ctx.ternABBCC_G1 * b * c + ctx.ternABBCC_E1 * a * b * c +
         ctx.ternABBCC_F1 * a * b * b * c + 2.0 * ctx.ternABBCC_F2 * a * b * b * c * c -
         ctx.mbctot;
}

double MassImbalanceTernABBC(double b) {
  return MassImbalanceTernABBC(DefaultMassActionContext(), b);
}
double MassImbalanceTernABBCC(double c) {
  return MassImbalanceTernABBCC(DefaultMassActionContext(), c);
}
double SecondMassImbalanceTernABBCC(double b) {
  return SecondMassImbalanceTernABBCC(DefaultMassActionContext(), b);
}

bool MassConservationTernABBC(MassActionContext& ctx, const SpeciationProblem& p,
                              SpeciationResult r) {
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cba = r.c + 4;
  double *cbab = r.c + 5, *cac = r.c + 6, *cabc = r.c + 7, *cbac = r.c + 8, *cbabc = r.c + 9;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nba = r.n + 4;
  double *nbab = r.n + 5, *nac = r.n + 6, *nabc = r.n + 7, *nbac = r.n + 8, *nbabc = r.n + 9;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  const double KAB = p.K[0], KBA = p.K[1], KBAB = p.K[2], KAC = p.K[3], KABC = p.K[4];
  const double KBAC = p.K[5], KBABC = p.K[6];
  const double* mass = MassesOf(p);
  const double buoyMa = mass[0], buoyMb = mass[1], buoyMc = mass[2], buoyMab = mass[3], buoyMba = mass[4];
  const double buoyMbab = mass[5], buoyMac = mass[6], buoyMabc = mass[7], buoyMbac = mass[8];
  const double buoyMbabc = mass[9];
  const CENTERPIECETYPE centerpiece = p.centerpiece;
  const double eqsigma = p.eqsigma, refradius = p.refradius, meniscus = p.meniscus;
  const double bottom = p.bottom;
  const auto factor = [&](double M) {
    return CellFactor(ctx, centerpiece, eqsigma, M, refradius, meniscus, bottom);
  };
  const double Na = factor(buoyMa), Nb = factor(buoyMb), Nc = factor(buoyMc);
  const double Nab = factor(buoyMab), Nba = factor(buoyMba), Nbab = factor(buoyMbab);
  const double Nac = factor(buoyMac), Nabc = factor(buoyMabc), Nbac = factor(buoyMbac);
  const double Nbabc = factor(buoyMbabc);
  *na = Na;
  *nb = Nb;
  *nc = Nc;
  *nab = Nab;
  *nba = Nba;
  *nbab = Nbab;
  *nac = Nac;
  *nabc = Nabc;
  *nbac = Nbac;
  *nbabc = Nbabc;
  const bool valid =
      CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = Clamp(ctota), B = Clamp(ctotb), C = Clamp(ctotc);

  if (A == 0.0 || (B == 0.0 && C == 0.0)) {
    *ca = A / Na;
    *cb = B / Nb;
    *cc = C / Nc;
    *cab = *cba = *cbab = *cac = *cabc = *cbac = *cbabc = 0.0;
    return valid;
  }
  const bool noBConstants =
      KAB == 0.0 && KBA == 0.0 && KBAB == 0.0 && KABC == 0.0 && KBAC == 0.0 && KBABC == 0.0;
  const bool bNegligible = B * (KAB + KBA) < kNegligible && B * B * KBAB < kNegligible &&
                           C * B * (KABC + KBAC) < kNegligible &&
                           C * B * B * KBABC < kNegligible;
  if (B == 0.0 || noBConstants || bNegligible) {
    const bool ok = MassConservationABC(ctx,
                                        {.centerpiece = centerpiece, .ctota = A, .ctotb = C,
                                         .Ka = KAC, .eqsigma = eqsigma, .buoyMa = buoyMa,
                                         .buoyMb = buoyMc, .refradius = refradius,
                                         .meniscus = meniscus, .bottom = bottom},
                                        {.ca = ca, .cb = cc, .cab = cac, .na = na, .nb = nc,
                                         .nc = nac});
    if (B == 0.0 || noBConstants) {
      *cb = B / Nb;
      *cab = *cba = *cbab = *cabc = *cbac = *cbabc = 0.0;
      return ok && valid;
    }
    // A trace of B: its own balance at the free A and C of A + C.
    const double a = *ca, c = *cc;
    const double b = massaction_detail::PositiveQuadraticRoot(
        2.0 * a * (Nbab * KBAB + Nbabc * KBABC * c),
        Nb + Nab * (KAB + KBA) * a + Nabc * (KABC + KBAC) * a * c, B);
    *cb = b;
    *cab = KAB * a * b;
    *cba = KBA * a * b;
    *cbab = KBAB * a * b * b;
    *cabc = KABC * a * b * c;
    *cbac = KBAC * a * b * c;
    *cbabc = KBABC * a * b * b * c;
    const double heldC = Nabc * (*cabc + *cbac) + Nbabc * *cbabc;
    const double heldA = Nab * (*cab + *cba) + Nbab * *cbab + heldC;
    if (heldA <= kNegligible * A && heldC <= kNegligible * C) return ok && valid;
    *na = Na;  // B matters to its partners after all: the full search
    *nc = Nc;
    *nac = Nac;
  }

  ctx.mbatot = A;
  ctx.mbbtot = B;
  ctx.mbctot = C;
  ctx.mbnb = Nb;
  ctx.ternABBC_Na = Na;
  ctx.ternABBC_Nc = Nc;
  ctx.ternABBC_K = Nab * (KAB + KBA);
  ctx.ternABBC_M = Nbab * KBAB;
  ctx.ternABBC_N = Nac * KAC;
  ctx.ternABBC_O = Nabc * (KABC + KBAC);
  ctx.ternABBC_Q = Nbabc * KBABC;
  const auto residual = [&ctx](double x) { return MassImbalanceTernABBC(ctx, x); };
  const double upper = B / Nb;
  const double b = ctx.bMCTernABCExtControl
                       ? TernaryExpandedSearch(ctx, residual, ctx.MCTernABBCInitial, upper, upper)
                       : SearchRoot(ctx, residual, 0.0, upper, B * kTwoBSitesSearchTolerance);
  const double imbalance = residual(b);
  const double a = ctx.ternfreea, c = ctx.ternfreec;
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = KAB * a * b;
  *cba = KBA * a * b;
  *cbab = KBAB * a * b * b;
  *cac = KAC * a * c;
  *cabc = KABC * a * b * c;
  *cbac = KBAC * a * b * c;
  *cbabc = KBABC * a * b * b * c;
  ctx.massa = Na * a + Nab * (*cab + *cba) + Nbab * *cbab + Nac * *cac +
              Nabc * (*cabc + *cbac) + Nbabc * *cbabc;
  ctx.massb = Nb * b + Nab * (*cab + *cba) + 2.0 * Nbab * *cbab + Nabc * (*cabc + *cbac) +
              2.0 * Nbabc * *cbabc;
  ctx.massc = Nc * c + Nac * *cac + Nabc * (*cabc + *cbac) + Nbabc * *cbabc;
  const bool ok = std::fabs(imbalance) <= kFinalTolerance * B &&
                  WithinFraction(ctx.massa, A, kFinalTolerance) &&
                  WithinFraction(ctx.massc, C, kFinalTolerance);
  if (!ok)
    WriteFailureDump("ternabbc.dat", ctota, ctotb, ctotc,
                     {{"Kab", KAB}, {"Kba", KBA}, {"Kbab", KBAB}, {"Kac", KAC}, {"Kabc", KABC},
                      {"Kbac", KBAC}, {"Kbabc", KBABC}},
                     a, b, c);
  return ok && valid;
}

bool MassConservationTernABBCC(MassActionContext& ctx, const SpeciationProblem& p,
                               SpeciationResult r) {
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cba = r.c + 4;
  double *cbab = r.c + 5, *cbc = r.c + 6, *cabc = r.c + 7, *cbac = r.c + 8, *cbabc = r.c + 9;
  double *ccbab = r.c + 10, *ccbabc = r.c + 11;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nba = r.n + 4;
  double *nbab = r.n + 5, *nbc = r.n + 6, *nabc = r.n + 7, *nbac = r.n + 8, *nbabc = r.n + 9;
  double *ncbab = r.n + 10, *ncbabc = r.n + 11;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  const double KAB = p.K[0], KBA = p.K[1], KBAB = p.K[2], KBC = p.K[3], KABC = p.K[4];
  const double KBAC = p.K[5], KBABC = p.K[6], KCBAB = p.K[7], KCBABC = p.K[8];
  const double* mass = MassesOf(p);
  const double buoyMa = mass[0], buoyMb = mass[1], buoyMc = mass[2], buoyMab = mass[3], buoyMba = mass[4];
  const double buoyMbab = mass[5], buoyMbc = mass[6], buoyMabc = mass[7], buoyMbac = mass[8];
  const double buoyMbabc = mass[9], buoyMcbab = mass[10], buoyMcbabc = mass[11];
  const CENTERPIECETYPE centerpiece = p.centerpiece;
  const double eqsigma = p.eqsigma, refradius = p.refradius, meniscus = p.meniscus;
  const double bottom = p.bottom;
  const auto factor = [&](double M) {
    return CellFactor(ctx, centerpiece, eqsigma, M, refradius, meniscus, bottom);
  };
  const double Na = factor(buoyMa), Nb = factor(buoyMb), Nc = factor(buoyMc);
  const double Nab = factor(buoyMab), Nba = factor(buoyMba), Nbab = factor(buoyMbab);
  const double Nbc = factor(buoyMbc), Nabc = factor(buoyMabc), Nbac = factor(buoyMbac);
  const double Nbabc = factor(buoyMbabc), Ncbab = factor(buoyMcbab);
  const double Ncbabc = factor(buoyMcbabc);
  *na = Na;
  *nb = Nb;
  *nc = Nc;
  *nab = Nab;
  *nba = Nba;
  *nbab = Nbab;
  *nbc = Nbc;
  *nabc = Nabc;
  *nbac = Nbac;
  *nbabc = Nbabc;
  *ncbab = Ncbab;
  *ncbabc = Ncbabc;
  const bool valid =
      CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = Clamp(ctota), B = Clamp(ctotb), C = Clamp(ctotc);

  const bool noAConstants = KAB == 0.0 && KBA == 0.0 && KBAB == 0.0 && KABC == 0.0 &&
                            KBAC == 0.0 && KBABC == 0.0 && KCBAB == 0.0 && KCBABC == 0.0;
  if (A == 0.0 || noAConstants) {
    *ca = A / Na;
    *cab = *cba = *cbab = *cabc = *cbac = *cbabc = *ccbab = *ccbabc = 0.0;
    return MassConservationABC(ctx,
                               {.centerpiece = centerpiece, .ctota = B, .ctotb = C, .Ka = KBC,
                                .eqsigma = eqsigma, .buoyMa = buoyMb, .buoyMb = buoyMc,
                                .refradius = refradius, .meniscus = meniscus, .bottom = bottom},
                               {.ca = cb, .cb = cc, .cab = cbc, .na = nb, .nb = nc, .nc = nbc}) &&
           valid;
  }
  if (B == 0.0) {
    *ca = A / Na;
    *cb = 0.0;
    *cc = C / Nc;
    *cab = *cba = *cbab = *cbc = *cabc = *cbac = *cbabc = *ccbab = *ccbabc = 0.0;
    return valid;
  }
  const bool noCConstants = KBC == 0.0 && KABC == 0.0 && KBAC == 0.0 && KBABC == 0.0 &&
                            KCBAB == 0.0 && KCBABC == 0.0;
  if (C == 0.0 || noCConstants) {
    *ccbab = *ccbabc = 0.0;
    // BC's output, factor and mass stand in the places of AC's; with no C every C complex is 0.
    const double totals[3] = {A, B, 0.0};
    const double constants[7] = {KAB, KBA, KBAB, 0.0, KABC, KBAC, KBABC};
    SpeciationProblem babc = p;
    babc.total = totals;
    babc.K = constants;
    const bool ok = MassConservationTernABBC(ctx, babc, r);
    *cc = C / Nc;
    return ok && valid;
  }

  ctx.mbatot = A;
  ctx.mbbtot = B;
  ctx.mbctot = C;
  ctx.mbna = Na;
  ctx.mbnb = Nb;
  ctx.mbnc = Nc;
  ctx.ternABBCC_D0 = Na;
  ctx.ternABBCC_E0 = Nab * (KAB + KBA);
  ctx.ternABBCC_E1 = Nabc * (KABC + KBAC);
  ctx.ternABBCC_F0 = Nbab * KBAB;
  ctx.ternABBCC_F1 = Nbabc * KBABC + Ncbab * KCBAB;
  ctx.ternABBCC_F2 = Ncbabc * KCBABC;
  ctx.ternABBCC_G0 = Nb;
  ctx.ternABBCC_G1 = Nbc * KBC;
  const auto residual = [&ctx](double x) { return MassImbalanceTernABBCC(ctx, x); };
  const double upper = C / Nc;
  // Under external control the first trial for a zero start is B's bound, as callers know it.
  const double c =
      ctx.bMCTernABCExtControl
          ? TernaryExpandedSearch(ctx, residual, ctx.MCTernABBCCInitial, B / Nb, upper)
          : SearchRoot(ctx, residual, 0.0, upper, B * ctx.ZBRENTABBCPrec);
  const double imbalance = residual(c);
  const double a = ctx.ternfreea, b = ctx.ternfreeb;
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = KAB * a * b;
  *cba = KBA * a * b;
  *cbab = KBAB * a * b * b;
  *cbc = KBC * b * c;
  *cabc = KABC * a * b * c;
  *cbac = KBAC * a * b * c;
  *cbabc = KBABC * a * b * b * c;
  *ccbab = KCBAB * a * b * b * c;
  *ccbabc = KCBABC * a * b * b * c * c;
  ctx.massa = Na * a + Nab * (*cab + *cba) + Nbab * *cbab + Nabc * (*cabc + *cbac) +
              Nbabc * *cbabc + Ncbab * *ccbab + Ncbabc * *ccbabc;
  ctx.massb = Nb * b + Nbc * *cbc + Nab * (*cab + *cba) + 2.0 * Nbab * *cbab +
              Nabc * (*cabc + *cbac) + 2.0 * (Nbabc * *cbabc + Ncbab * *ccbab) +
              2.0 * Ncbabc * *ccbabc;
  ctx.massc = Nc * c + Nbc * *cbc + Nabc * (*cabc + *cbac) + Nbabc * *cbabc + Ncbab * *ccbab +
              2.0 * Ncbabc * *ccbabc;
  const bool ok = std::fabs(imbalance) <= kFinalTolerance * C &&
                  WithinFraction(ctx.massa, A, kFinalTolerance) &&
                  WithinFraction(ctx.massb, B, kFinalTolerance);
  if (!ok)
    WriteFailureDump("ternabbcc.dat", ctota, ctotb, ctotc,
                     {{"Kab", KAB}, {"Kba", KBA}, {"Kbab", KBAB}, {"Kbc", KBC}, {"Kabc", KABC},
                      {"Kbac", KBAC}, {"Kbabc", KBABC}, {"Kcbab", KCBAB}, {"Kcbabc", KCBABC}},
                     a, b, c);
  return ok && valid;
}


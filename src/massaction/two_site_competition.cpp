// Two-site competition models. Two non-equivalent B sites on A are the BABC model without C.
// B and C competing for A: nested search, free B outside and, for each trial B, free C inside
// (free A in closed form). A and C competing for B: one search of free B, free A and free C in
// closed form since they meet only through B. Components that bind nothing reduce the models
// to the smaller two-site solvers.
// Every search is refined to 1e-14 of its root (RefineRoot) where the protocol's tolerance, 1e-10
// of a total, is coarse next to a small free concentration; negative totals count as absent
// components and make the result false.
#include "massaction/two_site_competition.h"

#include <cmath>

#include "massaction/cell_average.h"
#include "massaction/multisite.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"
#include "massaction/ternary_two_b_sites.h"

using massaction_detail::kFinalTolerance;
using massaction_detail::WithinFraction;
using massaction_detail::WriteFailureDump;

namespace {

// A NaN total also becomes 0, because NaN > 0.0 is false. The validity tests look at the raw
// totals, where a negative or NaN value fails >= 0.0, so the call still returns false.
double ClampTotal(double total) { return total > 0.0 ? total : 0.0; }

// The A-and-C competition for B on the coefficient set stored in the context; writes the free
// concentrations and returns |B imbalance|.
double SolveCompetitionForB(MassActionContext& ctx, double* a, double* b, double* c) {
  // Each trial overwrites ternfreea and ternfreec in the context, so the coefficients and the
  // three totals must be stored there before this search starts.
  const auto residual = [&ctx](double x) { return MassImbalanceTernABC2Sitecomp(ctx, x); };
  *b = SearchRoot(ctx, residual, 0.0, ctx.mbbtot / ctx.ternABC2comp_Nb,
                  ctx.mbbtot * ctx.ZBRENTABBCPrec);
  // The search may have made its last trial somewhere other than the root it returns. Evaluating
  // once more at *b puts the free A and C that belong to this b into the context before they are
  // read.
  const double imbalance = residual(*b);
  *a = ctx.ternfreea;
  *c = ctx.ternfreec;
  // The magnitude is returned because the callers compare it directly with a fraction of the B
  // total.
  return std::fabs(imbalance);
}
}  // namespace

// ---- Two non-equivalent B sites on A ----

bool MassConservationABBIndep(MassActionContext& ctx, const DistinctSitesProblem& p,
                              const DistinctSitesSpecies& r) {
  const auto factor = [&](double M) {
    return CellFactor(ctx, p.centerpiece, p.eqsigma, M, p.refradius, p.meniscus, p.bottom);
  };
  const double Na = factor(p.buoyMa), Nb = factor(p.buoyMb);
  // Complex masses are sums of the component masses, so AB and BA weigh the same and share one
  // factor. BAB carries two B.
  const double Nab = factor(p.buoyMa + p.buoyMb), Nbab = factor(p.buoyMa + 2.0 * p.buoyMb);
  *r.na = Na;
  *r.nb = Nb;
  *r.nab = Nab;
  *r.nba = Nab;
  *r.nbab = Nbab;
  // Validity is kept apart from the solving: with a negative total the concentrations are still
  // filled in from the clamped values, and just the returned flag reports the problem.
  const bool valid = CellGeometrySupported(ctx, p.centerpiece) && p.ctota >= 0.0 && p.ctotb >= 0.0;
  const double A = ClampTotal(p.ctota), B = ClampTotal(p.ctotb);
  // With nothing to bind, each component is entirely free and its balance is factor times
  // concentration. A total of 3 with a factor of 1.5 gives a free concentration of 2.
  if (A == 0.0 || B == 0.0 || (p.KAB == 0.0 && p.KBA == 0.0 && p.KBAB == 0.0)) {
    *r.ca = A / Na;
    *r.cb = B / Nb;
    *r.cab = *r.cba = *r.cbab = 0.0;
    return valid;
  }
  // The BABC model without C: A, B, AB, BA and BAB are its species 0, 1, 3, 4 and 5.
  const double totals[3] = {A, B, 0.0};
  // The order is that of the BABC model: AB, BA, BAB, AC, ABC, BAC, BABC. The last four involve C
  // and are 0 here.
  const double K[7] = {p.KAB, p.KBA, p.KBAB, 0.0, 0.0, 0.0, 0.0};
  // Six masses are listed and the language sets the remaining four to 0. They belong to AC, ABC,
  // BAC and BABC, whose constants are 0, so their factors multiply nothing.
  const double M[10] = {p.buoyMa, p.buoyMb, 0.0, p.buoyMa + p.buoyMb, p.buoyMa + p.buoyMb,
                        p.buoyMa + 2.0 * p.buoyMb};
  // The BABC solver writes ten species whatever is bound, so it needs full-size scratch arrays.
  // The caller's structure has room for five.
  double c[10], n[10];
  // This path also follows the external control of the BABC model: with bMCTernABCExtControl set,
  // the search starts from MCTernABBCInitial instead of bracketing from 0.
  const bool ok = MassConservationTernABBC(
      ctx, {p.centerpiece, totals, K, p.eqsigma, M, p.refradius, p.meniscus, p.bottom}, {c, n});
  // The position in this table is the species index of the BABC model. The null entry at index 2
  // skips free C, which the caller has no field for.
  double* const out[] = {r.ca, r.cb, nullptr, r.cab, r.cba, r.cbab};
  double* const factors[] = {r.na, r.nb, nullptr, r.nab, r.nba, r.nbab};
  for (int i = 0; i < 6; ++i) {
    if (out[i]) *out[i] = c[i];
    if (factors[i]) *factors[i] = n[i];
  }
  return ok && valid;
}

// ---- B and C competing for two sites on A ----

double SecondMassImbalanceTernABC2Sitecomp2(MassActionContext& ctx, double c) {
  // Each C term contains c as a factor, so at c = 0 the residual is exactly minus the total. That
  // gives the search a negative lower end. The early return leaves ternfreea untouched.
  if (c <= 0.0) return -ctx.mbctot;
  // Free B is an input taken from the context, not an argument: the outer residual must have
  // stored its trial value before this function is called.
  const double b = ctx.ternfreeb;
  // Each complex holds exactly one A, so A's balance is linear in free A and a single division
  // solves it. The denominator is the sum of the factors and binding terms per unit of free A.
  const double a =
      ctx.mbatot / (ctx.ternABC2comp2_Na + ctx.ternABC2comp2_Kabterms * b +
                    ctx.ternABC2comp2_Kabbterms * b * b + ctx.ternABC2comp2_Kacterms * c +
                    ctx.ternABC2comp2_Kaccterms * c * c + ctx.ternABC2comp2_Kabcterms * b * c);
  ctx.ternfreea = a;
  // CAC holds two C and is counted twice, while the mixed complexes hold one. Leaving out the 2
  // would converge to a root that breaks C's balance.
  return ctx.ternABC2comp2_Nc * c + ctx.ternABC2comp2_Kacterms * a * c +
         2.0 * ctx.ternABC2comp2_Kaccterms * a * c * c + ctx.ternABC2comp2_Kabcterms * a * b * c -
         ctx.mbctot;
}

// Outer residual of the nested search: for a trial free B it finds the free C that satisfies C's
// balance, takes free A from A's balance, and returns what is left of B's balance. On return
// ternfreea, ternfreeb and ternfreec belong together, unless b was not positive.
double MassImbalanceTernABC2Sitecomp2(MassActionContext& ctx, double b) {
  if (b <= 0.0) return -ctx.mbbtot;
  // This has to come before the inner search, whose residual reads free B from the context at each
  // trial.
  ctx.ternfreeb = b;
  const auto inner = [&ctx](double c) { return SecondMassImbalanceTernABC2Sitecomp2(ctx, c); };
  // Free C cannot exceed its total divided by its own factor, since bound C adds to the balance.
  // At that upper end the residual is zero or positive, so the interval encloses the root.
  const double c = SearchRoot(ctx, inner, 0.0, ctx.mbctot / ctx.ternABC2comp2_Nc,
                              ctx.mbctot * ctx.ZBRENTABBCPrec);
  ctx.ternfreec = c;
  // Free A is computed again at the c finally returned, because the value left in the context
  // belongs to the inner search's last trial, which may differ slightly.
  const double a =
      ctx.mbatot / (ctx.ternABC2comp2_Na + ctx.ternABC2comp2_Kabterms * b +
                    ctx.ternABC2comp2_Kabbterms * b * b + ctx.ternABC2comp2_Kacterms * c +
                    ctx.ternABC2comp2_Kaccterms * c * c + ctx.ternABC2comp2_Kabcterms * b * c);
  ctx.ternfreea = a;
  return ctx.ternABC2comp2_Nb * b + ctx.ternABC2comp2_Kabterms * a * b +
         2.0 * ctx.ternABC2comp2_Kabbterms * a * b * b + ctx.ternABC2comp2_Kabcterms * a * b * c -
         ctx.mbbtot;
}

bool MassConservationTernABC2Sitecomp2(MassActionContext& ctx, const SpeciationProblem& p,
                                       SpeciationResult r) {
  // The pointers fix the species order the caller sees: A, B, C, AB, BA, BAB, AC, CA, CAC, BAC,
  // CAB. The factor pointers below must keep the same order.
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cba = r.c + 4, *cbab = r.c + 5;
  double *cac = r.c + 6, *cca = r.c + 7, *ccac = r.c + 8, *cbac = r.c + 9, *ccab = r.c + 10;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nba = r.n + 4, *nbab = r.n + 5;
  double *nac = r.n + 6, *nca = r.n + 7, *ncac = r.n + 8, *nbac = r.n + 9, *ncab = r.n + 10;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  // All constants are overall ones from free species: KBAB multiplies a·b·b directly and is not
  // multiplied by KAB.
  const double KAB = p.K[0], KBA = p.K[1], KBAB = p.K[2], KAC = p.K[3], KCA = p.K[4];
  const double KCAC = p.K[5], KBAC = p.K[6], KCAB = p.K[7];
  // The first three masses suffice, because the complexes' masses are formed as sums below.
  const double* mass = MassesOf(p);
  const double buoyMa = mass[0], buoyMb = mass[1], buoyMc = mass[2];
  const CENTERPIECETYPE centerpiece = p.centerpiece;
  const double eqsigma = p.eqsigma, refradius = p.refradius, meniscus = p.meniscus;
  const double bottom = p.bottom;
  const auto factor = [&](double M) {
    return CellFactor(ctx, centerpiece, eqsigma, M, refradius, meniscus, bottom);
  };
  const double Na = factor(buoyMa), Nb = factor(buoyMb), Nc = factor(buoyMc);
  const double Nab = factor(buoyMa + buoyMb), Nbab = factor(buoyMa + 2.0 * buoyMb);
  const double Nac = factor(buoyMa + buoyMc), Ncac = factor(buoyMa + 2.0 * buoyMc);
  const double Nbac = factor(buoyMa + buoyMb + buoyMc);
  *na = Na;
  *nb = Nb;
  *nc = Nc;
  *nab = *nba = Nab;
  *nbab = Nbab;
  *nac = *nca = Nac;
  *ncac = Ncac;
  *nbac = *ncab = Nbac;
  const bool valid =
      CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = ClampTotal(ctota), B = ClampTotal(ctotb), C = ClampTotal(ctotc);

  // The mixed complexes BAC and CAB hold both ligands, so their constants appear in both tests. A
  // positive KBAC alone keeps the model from being reduced to either pair.
  const bool noBConstants = KAB == 0.0 && KBA == 0.0 && KBAB == 0.0 && KBAC == 0.0 && KCAB == 0.0;
  const bool noCConstants = KAC == 0.0 && KCA == 0.0 && KCAC == 0.0 && KBAC == 0.0 && KCAB == 0.0;
  if (A == 0.0 || (noBConstants && noCConstants)) {
    *ca = A / Na;
    *cb = B / Nb;
    *cc = C / Nc;
    *cab = *cba = *cbab = *cac = *cca = *ccac = *cbac = *ccab = 0.0;
    return valid;
  }
  // Without binding B, C takes the ligand's place in the two-site solver. B may still be present,
  // in which case it stays free at its total over its factor.
  if (B == 0.0 || noBConstants) {
    *cb = B / Nb;
    *cab = *cba = *cbab = *cbac = *ccab = 0.0;
    // The solver call stands to the left of &&, so it runs and fills the outputs even when valid
    // is false. It receives clamped totals, so a negative input is reported through valid alone.
    // The braces are positional: exchanging two arguments compiles but misplaces results.
    return MassConservationABBIndep(ctx, {centerpiece, A, C, KAC, KCA, KCAC, eqsigma, buoyMa,
                                          buoyMc, refradius, meniscus, bottom}, {ca, cc, cac, cca,
                                                                                 ccac, na, nc, nac,
                                                                                 nca, ncac}) &&
           valid;
  }
  // Mirror case of the one above: A and B form the two-site pair, and C, if present, stays free.
  if (C == 0.0 || noCConstants) {
    *cc = C / Nc;
    *cac = *cca = *ccac = *cbac = *ccab = 0.0;
    return MassConservationABBIndep(ctx, {centerpiece, A, B, KAB, KBA, KBAB, eqsigma, buoyMa,
                                          buoyMb, refradius, meniscus, bottom}, {ca, cb, cab, cba,
                                                                                 cbab, na, nb, nab,
                                                                                 nba, nbab}) &&
           valid;
  }

  // From here the residuals depend on the context alone, so totals and coefficients must all be
  // stored before the first trial. The reductions above return before reaching this point.
  ctx.mbatot = A;
  ctx.mbbtot = B;
  ctx.mbctot = C;
  ctx.ternABC2comp2_Na = Na;
  ctx.ternABC2comp2_Nb = Nb;
  ctx.ternABC2comp2_Nc = Nc;
  // AB and BA both grow as a·b with the same factor, so the balances need just their sum. With Nab
  // = 1, KAB = 1 and KBA = 3 the coefficient is 4, and afterwards AB receives a quarter of the
  // bound pair and BA three quarters.
  ctx.ternABC2comp2_Kabterms = Nab * KAB + Nab * KBA;
  ctx.ternABC2comp2_Kabbterms = Nbab * KBAB;
  ctx.ternABC2comp2_Kacterms = Nac * KAC + Nac * KCA;
  ctx.ternABC2comp2_Kaccterms = Ncac * KCAC;
  ctx.ternABC2comp2_Kabcterms = Nbac * KBAC + Nbac * KCAB;
  const auto residual = [&ctx](double x) { return MassImbalanceTernABC2Sitecomp2(ctx, x); };
  // Each trial of free B runs a complete inner search for free C, so the cost is the product of
  // the two iteration counts. The tolerance scales with the B total.
  const double b = SearchRoot(ctx, residual, 0.0, B / Nb, B * ctx.ZBRENTABBCPrec);
  // Called for its side effects: it leaves the free A and C belonging to the final b in the
  // context. The returned imbalance is not needed, as B's balance is rebuilt from the species
  // below.
  residual(b);
  const double a = ctx.ternfreea, c = ctx.ternfreec;
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = KAB * a * b;
  *cba = KBA * a * b;
  *cbab = KBAB * a * b * b;
  *cac = KAC * a * c;
  *cca = KCA * a * c;
  *ccac = KCAC * a * c * c;
  *cbac = KBAC * a * b * c;
  *ccab = KCAB * a * b * c;
  // The balances are summed again from the individual species, so this check also covers the split
  // into AB and BA, AC and CA, BAC and CAB, which the merged coefficients hide.
  ctx.massa = Na * a + Nab * (*cab + *cba) + Nbab * *cbab + Nac * (*cac + *cca) + Ncac * *ccac +
              Nbac * (*cbac + *ccab);
  ctx.massb = Nb * b + Nab * (*cab + *cba) + 2.0 * Nbab * *cbab + Nbac * (*cbac + *ccab);
  ctx.massc = Nc * c + Nac * (*cac + *cca) + 2.0 * Ncac * *ccac + Nbac * (*cbac + *ccab);
  const bool ok = WithinFraction(ctx.massb, B, kFinalTolerance) &&
                  WithinFraction(ctx.massa, A, kFinalTolerance) &&
                  WithinFraction(ctx.massc, C, kFinalTolerance);
  if (!ok)
    WriteFailureDump("ternabb2sitecomp2.dat", ctota, ctotb, ctotc,
                     {{"Kab", KAB}, {"Kba", KBA}, {"Kbab", KBAB}, {"Kac", KAC}, {"Kca", KCA},
                      {"Kcac", KCAC}, {"Kbac", KBAC}, {"Kcab", KCAB}},
                     a, b, c);
  // All three totals are positive by this point, so valid can be false here just for an
  // unsupported cell geometry.
  return ok && valid;
}

// ---- A and C each with two B sites, competing for B ----

double MassImbalanceTernABC2Sitecomp(MassActionContext& ctx, double b) {
  // At b = 0 nothing holds B and the residual is minus the total. Free A and C in the context are
  // not updated on this path.
  if (b <= 0.0) return -ctx.mbbtot;
  // No complex holds both A and C, so at a given free B each has its own linear balance and no
  // inner search is needed. With Na = 1, a pair term of 1, no BAB, b = 1 and a total of 2, free A
  // is 2 / (1 + 1) = 1.
  const double a = ctx.mbatot / (ctx.ternABC2comp_Na + ctx.ternABC2comp_Kabterms * b +
                                 ctx.ternABC2comp_Kabbterms * b * b);
  const double c = ctx.mbctot / (ctx.ternABC2comp_Nc + ctx.ternABC2comp_Kcbterms * b +
                                 ctx.ternABC2comp_Kcbbterms * b * b);
  ctx.ternfreea = a;
  ctx.ternfreec = c;
  // With no C in the system its contribution is set to 0 outright, so the residual does not depend
  // on C's coefficients.
  const double cTerm = ctx.mbctot > 0.0 ? (ctx.ternABC2comp_Kcbterms * b +
                                           2.0 * ctx.ternABC2comp_Kcbbterms * b * b) * c
                                        : 0.0;
  // Bound B is counted by stoichiometry: one per single complex, two per BAB or BCB. Continuing
  // the numbers above with Nb = 1 and no C, free B gives 1 and AB gives 1, so a B total of 2 makes
  // the residual 0.
  return ctx.ternABC2comp_Nb * b +
         (ctx.ternABC2comp_Kabterms * b + 2.0 * ctx.ternABC2comp_Kabbterms * b * b) * a + cTerm -
         ctx.mbbtot;
}

double MassImbalanceTernABC2SitecompMACRO(MassActionContext& ctx, double b) {
  // The stepwise model differs just in how its coefficients are formed before the search, so the
  // same residual serves both.
  return MassImbalanceTernABC2Sitecomp(ctx, b);
}

bool MassConservationTernABC2Sitecomp(MassActionContext& ctx, const SpeciationProblem& p,
                                      SpeciationResult r) {
  // Species order for the caller: A, B, C, AB, BA, BAB, CB, BC, BCB.
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cba = r.c + 4, *cbab = r.c + 5;
  double *ccb = r.c + 6, *cbc = r.c + 7, *cbcb = r.c + 8;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nba = r.n + 4, *nbab = r.n + 5;
  double *ncb = r.n + 6, *nbc = r.n + 7, *nbcb = r.n + 8;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  const double KAB = p.K[0], KBA = p.K[1], KBAB = p.K[2], KCB = p.K[3], KBC = p.K[4];
  const double KBCB = p.K[5];
  const double* mass = MassesOf(p);
  const double buoyMa = mass[0], buoyMb = mass[1], buoyMc = mass[2];
  const CENTERPIECETYPE centerpiece = p.centerpiece;
  const double eqsigma = p.eqsigma, refradius = p.refradius, meniscus = p.meniscus;
  const double bottom = p.bottom;
  const auto factor = [&](double M) {
    return CellFactor(ctx, centerpiece, eqsigma, M, refradius, meniscus, bottom);
  };
  const double Na = factor(buoyMa), Nb = factor(buoyMb), Nc = factor(buoyMc);
  const double Nab = factor(buoyMa + buoyMb), Nbab = factor(buoyMa + 2.0 * buoyMb);
  const double Ncb = factor(buoyMc + buoyMb), Nbcb = factor(buoyMc + 2.0 * buoyMb);
  *na = Na;
  *nb = Nb;
  *nc = Nc;
  *nab = *nba = Nab;
  *nbab = Nbab;
  *ncb = *nbc = Ncb;
  *nbcb = Nbcb;
  const bool valid =
      CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = ClampTotal(ctota), B = ClampTotal(ctotb), C = ClampTotal(ctotc);

  // This test comes first and also takes the cases where B or the C constants are missing as well:
  // the two-site solver handles those itself and leaves the components free.
  if (A == 0.0 || (KAB == 0.0 && KBA == 0.0 && KBAB == 0.0)) {
    *ca = A / Na;
    *cab = *cba = *cbab = 0.0;
    // C plays the part of A here: its mass and its three constants go into the first component's
    // places, and the results return through the C pointers.
    return MassConservationABBIndep(ctx, {centerpiece, C, B, KCB, KBC, KBCB, eqsigma, buoyMc,
                                          buoyMb, refradius, meniscus, bottom}, {cc, cb, ccb, cbc,
                                                                                 cbcb, nc, nb, ncb,
                                                                                 nbc, nbcb}) &&
           valid;
  }
  if (B == 0.0) {
    *ca = A / Na;
    *cb = 0.0;
    *cc = C / Nc;
    *cab = *cba = *cbab = *ccb = *cbc = *cbcb = 0.0;
    return valid;
  }
  if (C == 0.0 || (KBC == 0.0 && KCB == 0.0 && KBCB == 0.0)) {
    *cc = C / Nc;
    *ccb = *cbc = *cbcb = 0.0;
    return MassConservationABBIndep(ctx, {centerpiece, A, B, KAB, KBA, KBAB, eqsigma, buoyMa,
                                          buoyMb, refradius, meniscus, bottom}, {ca, cb, cab, cba,
                                                                                 cbab, na, nb, nab,
                                                                                 nba, nbab}) &&
           valid;
  }

  ctx.mbatot = A;
  ctx.mbbtot = B;
  ctx.mbctot = C;
  ctx.ternABC2comp_Na = Na;
  ctx.ternABC2comp_Nb = Nb;
  ctx.ternABC2comp_Nc = Nc;
  // The two singly bound forms are merged for the search, as are CB and BC below. They are
  // separated again when the concentrations are written.
  ctx.ternABC2comp_Kabterms = Nab * KAB + Nab * KBA;
  ctx.ternABC2comp_Kabbterms = Nbab * KBAB;
  ctx.ternABC2comp_Kcbterms = Ncb * KCB + Ncb * KBC;
  ctx.ternABC2comp_Kcbbterms = Nbcb * KBCB;
  double a, b, c;
  const double imbalance = SolveCompetitionForB(ctx, &a, &b, &c);
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = KAB * a * b;
  *cba = KBA * a * b;
  *cbab = KBAB * a * b * b;
  *ccb = KCB * b * c;
  *cbc = KBC * b * c;
  *cbcb = KBCB * b * b * c;
  ctx.massa = Na * a + Nab * (*cab + *cba) + Nbab * *cbab;
  ctx.massb = Nb * b + Nab * (*cab + *cba) + 2.0 * Nbab * *cbab + Ncb * (*ccb + *cbc) +
              2.0 * Nbcb * *cbcb;
  ctx.massc = Nc * c + Ncb * (*ccb + *cbc) + Nbcb * *cbcb;
  // B is tested by the residual at the root, A and C by their rebuilt sums. massb is stored in the
  // context but takes no part in this decision.
  const bool ok = imbalance <= kFinalTolerance * B &&
                  WithinFraction(ctx.massa, A, kFinalTolerance) &&
                  WithinFraction(ctx.massc, C, kFinalTolerance);
  if (!ok)
    WriteFailureDump("ternabb2sitecomp.dat", ctota, ctotb, ctotc,
                     {{"Kab", KAB}, {"Kba", KBA}, {"Kbab", KBAB}, {"Kcb", KCB}, {"Kbc", KBC},
                      {"Kbcb", KBCB}},
                     a, b, c);
  return ok && valid;
}

bool MassConservationTernABC2SitecompMACRO(MassActionContext& ctx, const SpeciationProblem& p,
                                           SpeciationResult r) {
  // Seven species instead of nine, because the two singly bound forms are not distinguished: A, B,
  // C, AB, BAB, CB, BCB.
  double *ca = r.c, *cb = r.c + 1, *cc = r.c + 2, *cab = r.c + 3, *cbab = r.c + 4, *ccb = r.c + 5;
  double *cbcb = r.c + 6;
  double *na = r.n, *nb = r.n + 1, *nc = r.n + 2, *nab = r.n + 3, *nbab = r.n + 4, *ncb = r.n + 5;
  double *nbcb = r.n + 6;
  const double ctota = p.total[0], ctotb = p.total[1], ctotc = p.total[2];
  // These constants are stepwise: the second describes adding B to the singly bound complex. The
  // overall constant of BAB is therefore KAB1·KAB2; values of 100 and 10 give 1000.
  const double KAB1 = p.K[0], KAB2 = p.K[1], KCB1 = p.K[2], KCB2 = p.K[3];
  const double* mass = MassesOf(p);
  const double buoyMa = mass[0], buoyMb = mass[1], buoyMc = mass[2];
  const CENTERPIECETYPE centerpiece = p.centerpiece;
  const double eqsigma = p.eqsigma, refradius = p.refradius, meniscus = p.meniscus;
  const double bottom = p.bottom;
  const auto factor = [&](double M) {
    return CellFactor(ctx, centerpiece, eqsigma, M, refradius, meniscus, bottom);
  };
  const double Na = factor(buoyMa), Nb = factor(buoyMb), Nc = factor(buoyMc);
  const double Nab = factor(buoyMa + buoyMb), Nbab = factor(buoyMa + 2.0 * buoyMb);
  const double Ncb = factor(buoyMc + buoyMb), Nbcb = factor(buoyMc + 2.0 * buoyMb);
  *na = Na;
  *nb = Nb;
  *nc = Nc;
  *nab = Nab;
  *nbab = Nbab;
  *ncb = Ncb;
  *nbcb = Nbcb;
  const bool valid =
      CellGeometrySupported(ctx, centerpiece) && ctota >= 0.0 && ctotb >= 0.0 && ctotc >= 0.0;
  const double A = ClampTotal(ctota), B = ClampTotal(ctotb), C = ClampTotal(ctotc);
  // B with one partner X alone (total T, constants K1, K2, mass M): its two sequential sites.
  const auto partnerAlone = [&](double T, double K1, double K2, double M,
                                const SequentialSitesSpecies& species) {
    // The sequential solver takes the stepwise pair as it stands, so K1 and K2 are passed on
    // without being multiplied. B's total and mass are captured from the enclosing function.
    return MassConservationABB(ctx,
                               {.centerpiece = centerpiece, .ctota = T, .ctotb = B, .Ka = K1,
                                .Ka2 = K2, .eqsigma = eqsigma, .buoyMa = M, .buoyMb = buoyMb,
                                .refradius = refradius, .meniscus = meniscus, .bottom = bottom},
                               species) &&
           valid;
  };

  // If KAB1 alone is 0, the full search runs instead. Both A coefficients contain KAB1 and vanish,
  // so A still comes out entirely free.
  if (A == 0.0 || (KAB1 == 0.0 && KAB2 == 0.0)) {
    *ca = A / Na;
    *cab = *cbab = 0.0;
    // In the sequential solver's result nc is the factor of the singly bound complex, not of
    // component C, hence ncb goes there.
    return partnerAlone(C, KCB1, KCB2, buoyMc,
                        {.ca = cc, .cb = cb, .cab = ccb, .cabb = cbcb, .na = nc, .nb = nb,
                         .nc = ncb, .nabb = nbcb});
  }
  if (B == 0.0) {
    *ca = A / Na;
    *cb = 0.0;
    *cc = C / Nc;
    *cab = *cbab = *ccb = *cbcb = 0.0;
    return valid;
  }
  if (C == 0.0 || (KCB1 == 0.0 && KCB2 == 0.0)) {
    *cc = C / Nc;
    *ccb = *cbcb = 0.0;
    return partnerAlone(A, KAB1, KAB2, buoyMa,
                        {.ca = ca, .cb = cb, .cab = cab, .cabb = cbab, .na = na, .nb = nb,
                         .nc = nab, .nabb = nbab});
  }

  ctx.mbatot = A;
  ctx.mbbtot = B;
  ctx.mbctot = C;
  ctx.ternABC2comp_Na = Na;
  ctx.ternABC2comp_Nb = Nb;
  ctx.ternABC2comp_Nc = Nc;
  ctx.ternABC2comp_Kabterms = Nab * KAB1;
  // The product turns the stepwise constants into the overall form that the shared residual
  // expects. The same product must appear where the concentration of BAB is written, or the A
  // balance fails its check.
  ctx.ternABC2comp_Kabbterms = Nbab * KAB1 * KAB2;
  ctx.ternABC2comp_Kcbterms = Ncb * KCB1;
  ctx.ternABC2comp_Kcbbterms = Nbcb * KCB1 * KCB2;
  double a, b, c;
  const double imbalance = SolveCompetitionForB(ctx, &a, &b, &c);
  *ca = a;
  *cb = b;
  *cc = c;
  *cab = KAB1 * a * b;
  *cbab = KAB1 * KAB2 * a * b * b;
  *ccb = KCB1 * b * c;
  *cbcb = KCB1 * KCB2 * b * b * c;
  ctx.massa = Na * a + Nab * *cab + Nbab * *cbab;
  ctx.massb = Nb * b + Nab * *cab + 2.0 * Nbab * *cbab + Ncb * *ccb + 2.0 * Nbcb * *cbcb;
  ctx.massc = Nc * c + Ncb * *ccb + Nbcb * *cbcb;
  const bool ok = imbalance <= kFinalTolerance * B &&
                  WithinFraction(ctx.massa, A, kFinalTolerance) &&
                  WithinFraction(ctx.massc, C, kFinalTolerance);
  if (!ok)
    WriteFailureDump("ternabb2sitecompMACRO.dat", ctota, ctotb, ctotc,
                     {{"Kab1", KAB1}, {"Kab2", KAB2}, {"Kcb1", KCB1}, {"Kcb2", KCB2}}, a, b, c);
  return ok && valid;
}

// ---- Program-wide forms ----

double MassImbalanceTernABC2Sitecomp2(double b) {
  // These forms work on the default context, whose totals and coefficients must already be set by
  // an earlier solve or by the caller.
  return MassImbalanceTernABC2Sitecomp2(DefaultMassActionContext(), b);
}
double SecondMassImbalanceTernABC2Sitecomp2(double c) {
  // Besides the coefficients, the default context must hold the trial free B in ternfreeb.
  return SecondMassImbalanceTernABC2Sitecomp2(DefaultMassActionContext(), c);
}
double MassImbalanceTernABC2Sitecomp(double b) {
  return MassImbalanceTernABC2Sitecomp(DefaultMassActionContext(), b);
}
double MassImbalanceTernABC2SitecompMACRO(double b) {
  return MassImbalanceTernABC2SitecompMACRO(DefaultMassActionContext(), b);
}

bool MassConservationABBIndep(const DistinctSitesProblem& p, const DistinctSitesSpecies& r) {
  return MassConservationABBIndep(DefaultMassActionContext(), p, r);
}


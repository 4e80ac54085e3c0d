// Hetero-association with homodimers: Brent search of free A on [0, ctota/N_A]; free B from the
// quadratic S·b² + L·b − ctotb = 0 of its balance at the trial A; a component present alone is
// solved as a monomer–dimer self-association.
// The B quadratic is taken as 2T/(L + √(L² + 4ST)), so that nothing cancels and a zero quadratic
// coefficient (no AABB, BB or BBA constant) gives the linear root, not a division by zero or a free
// B of 0; free A is refined to 1e-14 of itself (RefineRoot) where 1e-12 of the total is coarse next
// to it; negative totals count as absent components and make the result false in the dimerising-A
// model as in the others.
#include "massaction/dimerizing_hetero.h"

#include <cmath>

#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/self_association.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::PositiveQuadraticRoot;

namespace {
constexpr double kSearchTolerance = 1e-12;  // times the total
constexpr double kDimerBalanceTolerance = 1e-6;  // times the total

double FreeBOfAABC2Site(const MassActionContext& ctx, double a) {
  const double L = ctx.mbnb + a * ctx.mbKABnab + a * a * ctx.mbK21naab;
  return PositiveQuadraticRoot(2.0 * a * a * ctx.mbK22naabb, L, ctx.mbbtot);
}

double FreeBOfAABBCC2Site(const MassActionContext& ctx, double a) {
  const double L = ctx.mbnb + a * ctx.mbKABnab + a * a * ctx.mbK21naab;
  const double S = 2.0 * a * a * ctx.mbK22naabb + 2.0 * ctx.mbKBBnbb + 2.0 * a * ctx.mbK12nbba;
  return PositiveQuadraticRoot(S, L, ctx.mbbtot);
}

// One component alone (total ctot, monomer mass M) in p's cell: its monomer–dimer
// self-association (dimer mass twice the monomer's).
bool SelfAssociationOnly(MassActionContext& ctx, const SpeciationProblem& p, double* c, double* cc,
                         double ctot, double K, double M) {
  double n1, n2;
  return MassConservationAAn(ctx,
                             {.centerpiece = p.centerpiece, .ctota = ctot, .Ka = K,
                              .eqsigma = p.eqsigma, .buoyMa = M, .stoichiometrie = 2.0,
                              .refradius = p.refradius, .meniscus = p.meniscus,
                              .bottom = p.bottom},
                             {.ca = c, .ccomplex = cc, .na = &n1, .ncomplex = &n2});
}

// The cell-average factors of the first `count` species of p (its masses in order), written to
// r.n.
void WriteDimerModelFactors(MassActionContext& ctx, const SpeciationProblem& p,
                            SpeciationResult r, int count) {
  const double* mass = MassesOf(p);
  for (int i = 0; i < count; ++i) r.n[i] = CellFactor(ctx, p, mass[i]);
}

// A supported cell and totals of A and B that are not negative.
bool DimerModelValid(const MassActionContext& ctx, const SpeciationProblem& p) {
  return CellGeometrySupported(ctx, p.centerpiece) && p.total[0] >= 0.0 && p.total[1] >= 0.0;
}

struct TwoDimerOutputs {
  double *ca, *caa, *cb, *cbb, *cab, *caab, *cbba, *caabb;
};

// The overall constants of the two models with BB and the species' cell-average factors.
struct TwoDimerTerms {
  double KAA = 0, KBB = 0, KAB = 0, K21 = 0, K12 = 0, K22 = 0;
  double Na = 0, Naa = 0, Nb = 0, Nbb = 0, Nab = 0, Naab = 0, Nbba = 0, Naabb = 0;
};

// The solve shared by the two models with BB (the heterodimer of homodimers passes K21 = K12 =
// 0): totals, cell and the masses of A (species 0) and B (species 2) from p. Factors are already
// written.
bool SolveTwoDimers(MassActionContext& ctx, const SpeciationProblem& p, const TwoDimerOutputs& out,
                    const TwoDimerTerms& t, bool valid) {
  const double ctota = p.total[0], ctotb = p.total[1];
  const double KAA = t.KAA, KBB = t.KBB, KAB = t.KAB, K21 = t.K21, K12 = t.K12, K22 = t.K22;
  const double Ma = MassesOf(p)[0], Mb = MassesOf(p)[2];
  const double Na = t.Na, Naa = t.Naa, Nb = t.Nb, Nbb = t.Nbb, Nab = t.Nab, Naab = t.Naab;
  const double Nbba = t.Nbba, Naabb = t.Naabb;
  double scratch = 0.0;
  double* cbb = out.cbb ? out.cbb : &scratch;
  double* caab = out.caab ? out.caab : &scratch;
  double* cbba = out.cbba ? out.cbba : &scratch;
  if (ctota <= 0.0 && ctotb <= 0.0) {
    *out.ca = *out.caa = *out.cb = *cbb = *out.cab = *caab = *cbba = *out.caabb = 0.0;
    return valid;
  }
  if (ctota <= 0.0) {
    *out.ca = *out.caa = *out.cab = *caab = *cbba = *out.caabb = 0.0;
    return SelfAssociationOnly(ctx, p, out.cb, cbb, ctotb, KBB, Mb) && valid;
  }
  if (ctotb <= 0.0) {
    *out.cb = *cbb = *out.cab = *caab = *cbba = *out.caabb = 0.0;
    return SelfAssociationOnly(ctx, p, out.ca, out.caa, ctota, KAA, Ma) && valid;
  }
  ctx.mbatot = ctota;
  ctx.mbbtot = ctotb;
  ctx.mbna = Na;
  ctx.mbnb = Nb;
  ctx.mbKAAnaa = KAA * Naa;
  ctx.mbKABnab = KAB * Nab;
  ctx.mbK21naab = K21 * Naab;
  ctx.mbK22naabb = K22 * Naabb;
  ctx.mbKBBnbb = KBB * Nbb;
  ctx.mbK12nbba = K12 * Nbba;
  const auto residual = [&ctx](double c) { return MassImbalanceAABBCC2Site(ctx, c); };
  const double a =
      SearchRoot(ctx, residual, 0.0, ctota / Na, ctota * kSearchTolerance);
  const double b = FreeBOfAABBCC2Site(ctx, a);
  *out.ca = a;
  *out.cb = b;
  *out.caa = KAA * a * a;
  *cbb = KBB * b * b;
  *out.cab = KAB * a * b;
  *caab = K21 * a * a * b;
  *cbba = K12 * a * b * b;
  *out.caabb = K22 * a * a * b * b;
  return std::fabs(MassImbalanceAABBCC2Site(ctx, a)) < kDimerBalanceTolerance * ctota && valid;
}
}  // namespace

double MassImbalanceAABC2Site(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbatot;
  const double b = FreeBOfAABC2Site(ctx, ca);
  const double a2 = ca * ca;
  return ca * ctx.mbna + 2.0 * a2 * ctx.mbKAAnaa + ca * b * ctx.mbKABnab +
         2.0 * a2 * b * ctx.mbK21naab + 2.0 * a2 * b * b * ctx.mbK22naabb - ctx.mbatot;
}

double MassImbalanceAABBCC2Site(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbatot;
  const double b = FreeBOfAABBCC2Site(ctx, ca);
  const double a2 = ca * ca;
  return ca * ctx.mbna + 2.0 * a2 * ctx.mbKAAnaa + ca * b * ctx.mbKABnab +
         2.0 * a2 * b * ctx.mbK21naab + 2.0 * a2 * b * b * ctx.mbK22naabb +
         ca * b * b * ctx.mbK12nbba - ctx.mbatot;
}

double MassImbalanceAABC2Site(double ca) {
  return MassImbalanceAABC2Site(DefaultMassActionContext(), ca);
}
double MassImbalanceAABBCC2Site(double ca) {
  return MassImbalanceAABBCC2Site(DefaultMassActionContext(), ca);
}

bool MassConservationAABC2Site(MassActionContext& ctx, const SpeciationProblem& p,
                               SpeciationResult r) {
  double *ca = r.c, *caa = r.c + 1, *cb = r.c + 2, *cab = r.c + 3, *caab = r.c + 4;
  double *caabb = r.c + 5;
  const double ctota = p.total[0], ctotb = p.total[1];
  const double KAA = p.K[0], KAB = p.K[1], K21 = p.K[2], K22 = p.K[3];
  WriteDimerModelFactors(ctx, p, r, 6);
  const double Na = r.n[0], Naa = r.n[1], Nb = r.n[2], Nab = r.n[3], Naab = r.n[4];
  const double Naabb = r.n[5];
  const bool valid = DimerModelValid(ctx, p);

  if (ctota <= 0.0) {
    *ca = *caa = *cab = *caab = *caabb = 0.0;
    *cb = ctotb > 0.0 ? ctotb / Nb : 0.0;
    return valid;
  }
  if (ctotb <= 0.0) {
    *cb = *cab = *caab = *caabb = 0.0;
    return SelfAssociationOnly(ctx, p, ca, caa, ctota, KAA, MassesOf(p)[0]) && valid;
  }
  ctx.mbatot = ctota;
  ctx.mbbtot = ctotb;
  ctx.mbna = Na;
  ctx.mbnb = Nb;
  ctx.mbKAAnaa = KAA * Naa;
  ctx.mbKABnab = KAB * Nab;
  ctx.mbK21naab = K21 * Naab;
  ctx.mbK22naabb = K22 * Naabb;
  const auto residual = [&ctx](double c) { return MassImbalanceAABC2Site(ctx, c); };
  const double a = SearchRoot(ctx, residual, 0.0, ctota / Na, ctota * kSearchTolerance);
  const double b = a > 0.0 ? FreeBOfAABC2Site(ctx, a) : 0.0;
  *ca = a;
  *cb = b;
  *caa = KAA * a * a;
  *cab = KAB * a * b;
  *caab = K21 * a * a * b;
  *caabb = K22 * a * a * b * b;
  return std::fabs(MassImbalanceAABC2Site(ctx, a)) < kDimerBalanceTolerance * ctota && valid;
}

bool MassConservationAABBCC2Site(MassActionContext& ctx, const SpeciationProblem& p,
                                 SpeciationResult r) {
  WriteDimerModelFactors(ctx, p, r, 8);
  const double *K = p.K, *n = r.n;
  double* c = r.c;
  return SolveTwoDimers(ctx, p, {c, c + 1, c + 2, c + 3, c + 4, c + 5, c + 6, c + 7},
                        {.KAA = K[0], .KBB = K[1], .KAB = K[2], .K21 = K[3], .K12 = K[4],
                         .K22 = K[5], .Na = n[0], .Naa = n[1], .Nb = n[2], .Nbb = n[3],
                         .Nab = n[4], .Naab = n[5], .Nbba = n[6], .Naabb = n[7]},
                        DimerModelValid(ctx, p));
}

bool MassConservationAABBCCHomoHetero(MassActionContext& ctx, const SpeciationProblem& p,
                                      SpeciationResult r) {
  WriteDimerModelFactors(ctx, p, r, 6);
  const double *K = p.K, *n = r.n;
  double* c = r.c;
  return SolveTwoDimers(ctx, p, {c, c + 1, c + 2, c + 3, c + 4, nullptr, nullptr, c + 5},
                        {.KAA = K[0], .KBB = K[1], .KAB = K[2], .K22 = K[3], .Na = n[0],
                         .Naa = n[1], .Nb = n[2], .Nbb = n[3], .Nab = n[4], .Naabb = n[5]},
                        DimerModelValid(ctx, p));
}

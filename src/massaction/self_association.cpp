// Ideal self-association: the monomer balance N1·c1 + Σ k·N_k·K_k·c1^k = total is searched for
// the free monomer with the Brent root finder on [0, total/N1]; the oligomers follow by mass
// action. Powers of a concentration are exp(k·ln c), except the monomer–dimer–tetramer model,
// which multiplies.
// A negative total is treated like a zero total (all concentrations 0, result false) in every
// model, as its bracket holds no root to search for; the monomer is refined to 1e-14 of itself
// (RefineRoot) where 1e-12 of the total is coarse next to it.
#include "massaction/self_association.h"

#include <cmath>

#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"

using massaction_detail::Power;

namespace {
constexpr double kAssociationSearchTolerance = 1e-12;   // times the total
constexpr double kAssociationBalanceTolerance = 1e-6;   // times the total

// The end of a solve: the monomer balance at the solution within its tolerance, in a supported
// cell.
template <class Problem>
bool BalancedInSupportedCell(const MassActionContext& ctx, const Problem& p, double imbalance) {
  return std::fabs(imbalance) < kAssociationBalanceTolerance * p.ctota &&
         CellGeometrySupported(ctx, p.centerpiece);
}
}  // namespace

double MassImbalanceAAn(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbctot;
  return ctx.mbnormintegralA * ca + ctx.mbstoi * ctx.mbKaNIcomplex * Power(ca, ctx.mbstoi) -
         ctx.mbctot;
}

double MassImbalanceA124(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbctot;
  const double ca2 = ca * ca;
  return ctx.mbnormintgralA1 * ca + 2.0 * ctx.mbKa12normintegralA2 * ca2 +
         4.0 * ctx.mbKa14normintegrala4 * ca2 * ca2 - ctx.mbctot;
}

double MassImbalanceAmn(const MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.mbctot;
  return ctx.mbnormintgralA1 * ca +
         ctx.mbstoichM * ctx.mbKa12normintegralA2 * Power(ca, ctx.mbstoichM) +
         ctx.mbstoichN * ctx.mbKa14normintegrala4 * Power(ca, ctx.mbstoichN) - ctx.mbctot;
}

double MassImbalanceAAn(double ca) { return MassImbalanceAAn(DefaultMassActionContext(), ca); }
double MassImbalanceA124(double ca) { return MassImbalanceA124(DefaultMassActionContext(), ca); }
double MassImbalanceAmn(double ca) { return MassImbalanceAmn(DefaultMassActionContext(), ca); }

bool MassConservationAAn(MassActionContext& ctx, const AAnProblem& p, const AAnSpecies& r) {
  const double Na = CellFactor(ctx, p, p.buoyMa);
  const double Nc = CellFactor(ctx, p, p.buoyMa * p.stoichiometrie);
  *r.na = Na;
  *r.ncomplex = Nc;
  if (r.nincompc) *r.nincompc = CellFactor(ctx, p, p.buoyMa * p.incompstoichiometrie);
  ctx.mbnormintegralA = Na;
  ctx.mbKaNIcomplex = p.Ka * Nc;
  ctx.mbctot = p.ctota;
  ctx.mbstoi = p.stoichiometrie;

  if (p.ctota <= 0.0) {
    *r.ca = *r.ccomplex = 0.0;
  } else if (p.Ka == 0.0) {
    *r.ca = p.ctota / Na;
    *r.ccomplex = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceAAn(ctx, c); };
    *r.ca = SearchRoot(ctx, residual, 0.0, p.ctota / Na, p.ctota * kAssociationSearchTolerance);
    *r.ccomplex = p.Ka * Power(*r.ca, p.stoichiometrie);
  }
  return BalancedInSupportedCell(ctx, p, MassImbalanceAAn(ctx, *r.ca));
}

bool MassConservationA124(MassActionContext& ctx, const A124Problem& p, const A124Species& r) {
  const double N1 = CellFactor(ctx, p, p.buoyMa1);
  const double N2 = CellFactor(ctx, p, p.buoyMa2);
  const double N4 = CellFactor(ctx, p, p.buoyMa4);
  *r.n1 = N1;
  *r.n2 = N2;
  *r.n4 = N4;
  if (r.nincompc) *r.nincompc = CellFactor(ctx, p, p.buoyMa1 * p.incompstoichiometrie);
  ctx.mbnormintgralA1 = N1;
  ctx.mbKa12normintegralA2 = p.Ka12 * N2;
  ctx.mbKa14normintegrala4 = p.Ka14 * N4;
  ctx.mbctot = p.ctota;

  if (p.ctota <= 0.0) {
    *r.c1 = *r.c2 = *r.c4 = 0.0;
  } else if (p.Ka12 == 0.0 && p.Ka14 == 0.0) {
    *r.c1 = p.ctota / N1;
    *r.c2 = *r.c4 = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceA124(ctx, c); };
    *r.c1 = SearchRoot(ctx, residual, 0.0, p.ctota / N1, p.ctota * kAssociationSearchTolerance);
    const double m2 = *r.c1 * *r.c1;
    *r.c2 = p.Ka12 * m2;
    *r.c4 = p.Ka14 * m2 * m2;
  }
  return BalancedInSupportedCell(ctx, p, MassImbalanceA124(ctx, *r.c1));
}

bool MassConservationAmn(MassActionContext& ctx, const AmnProblem& p, const AmnSpecies& r) {
  const double N1 = CellFactor(ctx, p, p.buoyM1);
  const double Nm = CellFactor(ctx, p, p.buoyMm);
  const double Nn = CellFactor(ctx, p, p.buoyMn);
  *r.n1 = N1;
  *r.nm = Nm;
  *r.nn = Nn;
  if (r.nincompc) *r.nincompc = CellFactor(ctx, p, p.buoyMincomp);
  ctx.mbnormintgralA1 = N1;
  ctx.mbKa12normintegralA2 = p.KM * Nm;
  ctx.mbKa14normintegrala4 = p.KN * Nn;
  ctx.mbctot = p.ctota;
  ctx.mbstoichM = p.stoichM;
  ctx.mbstoichN = p.stoichN;

  if (p.ctota <= 0.0) {
    *r.c1 = *r.cm = *r.cn = 0.0;
  } else if (p.KM == 0.0 && p.KN == 0.0) {
    *r.c1 = p.ctota / N1;
    *r.cm = *r.cn = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceAmn(ctx, c); };
    *r.c1 = SearchRoot(ctx, residual, 0.0, p.ctota / N1, p.ctota * kAssociationSearchTolerance);
    *r.cm = p.KM * Power(*r.c1, p.stoichM);
    *r.cn = p.KN * Power(*r.c1, p.stoichN);
  }
  return BalancedInSupportedCell(ctx, p, MassImbalanceAmn(ctx, *r.c1));
}

bool MassConservationAAn(const AAnProblem& p, const AAnSpecies& r) {
  return MassConservationAAn(DefaultMassActionContext(), p, r);
}

bool MassConservationA124(const A124Problem& p, const A124Species& r) {
  return MassConservationA124(DefaultMassActionContext(), p, r);
}

bool MassConservationAmn(const AmnProblem& p, const AmnSpecies& r) {
  return MassConservationAmn(DefaultMassActionContext(), p, r);
}

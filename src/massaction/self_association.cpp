// Ideal self-association: the monomer balance N1·c1 + Σ k·N_k·K_k·c1^k = total is searched for
// the free monomer with the Brent root finder on [0, total/N1]; the oligomers follow by mass
// action. Powers of a concentration are exp(k·ln c), except the monomer–dimer–tetramer model,
// which multiplies.
// Departures: a negative total is treated like a zero total (all concentrations 0, result
// false) in every model, instead of searching a bracket that holds no root; the monomer is
// refined to 1e-14 of itself (RefineRoot) where 1e-12 of the total is coarse next to it.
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

bool MassConservationAAn(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                         double* ccomplex, double* na, double* ncomplex, double* nincompc,
                         double ctota, double Ka, double eqsigma, double buoyMa,
                         double stoichiometrie, double incompstoichiometrie, double refradius,
                         double meniscus, double bottom) {
  const double Na = CellFactor(ctx, centerpiece, eqsigma, buoyMa, refradius, meniscus, bottom);
  const double Nc = CellFactor(ctx, centerpiece, eqsigma, buoyMa * stoichiometrie, refradius,
                               meniscus, bottom);
  *na = Na;
  *ncomplex = Nc;
  if (nincompc)
    *nincompc = CellFactor(ctx, centerpiece, eqsigma, buoyMa * incompstoichiometrie, refradius,
                           meniscus, bottom);
  ctx.mbnormintegralA = Na;
  ctx.mbKaNIcomplex = Ka * Nc;
  ctx.mbctot = ctota;
  ctx.mbstoi = stoichiometrie;

  if (ctota <= 0.0) {
    *ca = *ccomplex = 0.0;
  } else if (Ka == 0.0) {
    *ca = ctota / Na;
    *ccomplex = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceAAn(ctx, c); };
    *ca = SearchRoot(ctx, residual, 0.0, ctota / Na, ctota * kAssociationSearchTolerance);
    *ccomplex = Ka * Power(*ca, stoichiometrie);
  }
  const bool balanced =
      std::fabs(MassImbalanceAAn(ctx, *ca)) < kAssociationBalanceTolerance * ctota;
  return balanced && CellGeometrySupported(ctx, centerpiece);
}

bool MassConservationA124(MassActionContext& ctx, CENTERPIECETYPE cptype, double* c1, double* c2,
                          double* c4, double* n1, double* n2, double* n4, double* nincompc,
                          double ctota, double Ka12, double Ka14, double eqsigma, double buoyMa1,
                          double buoyMa2, double buoyMa4, double incompstoichiometrie,
                          double refradius, double meniscus, double bottom) {
  const double N1 = CellFactor(ctx, cptype, eqsigma, buoyMa1, refradius, meniscus, bottom);
  const double N2 = CellFactor(ctx, cptype, eqsigma, buoyMa2, refradius, meniscus, bottom);
  const double N4 = CellFactor(ctx, cptype, eqsigma, buoyMa4, refradius, meniscus, bottom);
  *n1 = N1;
  *n2 = N2;
  *n4 = N4;
  if (nincompc)
    *nincompc = CellFactor(ctx, cptype, eqsigma, buoyMa1 * incompstoichiometrie, refradius,
                           meniscus, bottom);
  ctx.mbnormintgralA1 = N1;
  ctx.mbKa12normintegralA2 = Ka12 * N2;
  ctx.mbKa14normintegrala4 = Ka14 * N4;
  ctx.mbctot = ctota;

  if (ctota <= 0.0) {
    *c1 = *c2 = *c4 = 0.0;
  } else if (Ka12 == 0.0 && Ka14 == 0.0) {
    *c1 = ctota / N1;
    *c2 = *c4 = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceA124(ctx, c); };
    *c1 = SearchRoot(ctx, residual, 0.0, ctota / N1, ctota * kAssociationSearchTolerance);
    const double m2 = *c1 * *c1;
    *c2 = Ka12 * m2;
    *c4 = Ka14 * m2 * m2;
  }
  const bool balanced =
      std::fabs(MassImbalanceA124(ctx, *c1)) < kAssociationBalanceTolerance * ctota;
  return balanced && CellGeometrySupported(ctx, cptype);
}

bool MassConservationAmn(MassActionContext& ctx, CENTERPIECETYPE cptype, double* c1, double* cm,
                         double* cn, double* n1, double* nm, double* nn, double* nincompc,
                         double ctota, double KM, double KN, int stoichM, int stoichN,
                         double eqsigma, double buoyM1, double buoyMm, double buoyMn,
                         double buoyMincomp, double refradius, double meniscus, double bottom) {
  const double N1 = CellFactor(ctx, cptype, eqsigma, buoyM1, refradius, meniscus, bottom);
  const double Nm = CellFactor(ctx, cptype, eqsigma, buoyMm, refradius, meniscus, bottom);
  const double Nn = CellFactor(ctx, cptype, eqsigma, buoyMn, refradius, meniscus, bottom);
  *n1 = N1;
  *nm = Nm;
  *nn = Nn;
  if (nincompc)
    *nincompc = CellFactor(ctx, cptype, eqsigma, buoyMincomp, refradius, meniscus, bottom);
  ctx.mbnormintgralA1 = N1;
  ctx.mbKa12normintegralA2 = KM * Nm;
  ctx.mbKa14normintegrala4 = KN * Nn;
  ctx.mbctot = ctota;
  ctx.mbstoichM = stoichM;
  ctx.mbstoichN = stoichN;

  if (ctota <= 0.0) {
    *c1 = *cm = *cn = 0.0;
  } else if (KM == 0.0 && KN == 0.0) {
    *c1 = ctota / N1;
    *cm = *cn = 0.0;
  } else {
    const auto residual = [&ctx](double c) { return MassImbalanceAmn(ctx, c); };
    *c1 = SearchRoot(ctx, residual, 0.0, ctota / N1, ctota * kAssociationSearchTolerance);
    *cm = KM * Power(*c1, stoichM);
    *cn = KN * Power(*c1, stoichN);
  }
  const bool balanced =
      std::fabs(MassImbalanceAmn(ctx, *c1)) < kAssociationBalanceTolerance * ctota;
  return balanced && CellGeometrySupported(ctx, cptype);
}

bool MassConservationAAn(CENTERPIECETYPE centerpiece, double* ca, double* ccomplex, double* na,
                         double* ncomplex, double* nincompc, double ctota, double Ka,
                         double eqsigma, double buoyMa, double stoichiometrie,
                         double incompstoichiometrie, double refradius, double meniscus,
                         double bottom) {
  return MassConservationAAn(DefaultMassActionContext(), centerpiece, ca, ccomplex, na, ncomplex,
                             nincompc, ctota, Ka, eqsigma, buoyMa, stoichiometrie,
                             incompstoichiometrie, refradius, meniscus, bottom);
}

bool MassConservationA124(CENTERPIECETYPE cptype, double* c1, double* c2, double* c4, double* n1,
                          double* n2, double* n4, double* nincompc, double ctota, double Ka12,
                          double Ka14, double eqsigma, double buoyMa1, double buoyMa2,
                          double buoyMa4, double incompstoichiometrie, double refradius,
                          double meniscus, double bottom) {
  return MassConservationA124(DefaultMassActionContext(), cptype, c1, c2, c4, n1, n2, n4,
                              nincompc, ctota, Ka12, Ka14, eqsigma, buoyMa1, buoyMa2, buoyMa4,
                              incompstoichiometrie, refradius, meniscus, bottom);
}

bool MassConservationAmn(CENTERPIECETYPE cptype, double* c1, double* cm, double* cn, double* n1,
                         double* nm, double* nn, double* nincompc, double ctota, double KM,
                         double KN, int stoichM, int stoichN, double eqsigma, double buoyM1,
                         double buoyMm, double buoyMn, double buoyMincomp, double refradius,
                         double meniscus, double bottom) {
  return MassConservationAmn(DefaultMassActionContext(), cptype, c1, cm, cn, n1, nm, nn, nincompc,
                             ctota, KM, KN, stoichM, stoichN, eqsigma, buoyM1, buoyMm, buoyMn,
                             buoyMincomp, refradius, meniscus, bottom);
}

// Self-association solvers: the free monomer of an ideal self-associating component and every
// oligomer from it, under plain mass action or cell-averaged mass conservation.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// A monomer–n-mer solve: A_n = Ka·A^n (n = stoichiometrie, any positive value; the n-mer's
// buoyant mass is n·buoyMa); the incompetent species has mass incompstoichiometrie·buoyMa. The
// defaults are plain mass action (no centerpiece: every factor 1).
struct AAnProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0;  // mol/l
  double Ka = 0;
  double eqsigma = 0;  // reduced angular velocity ω²/(2RT)
  double buoyMa = 0;
  double stoichiometrie = 0, incompstoichiometrie = 0;
  double refradius = 0, meniscus = 0, bottom = 0;  // cm
};
// Its species: concentrations and cell-average factors; nincompc (may be null) receives the
// factor of the incompetent species.
struct AAnSpecies {
  double *ca = nullptr, *ccomplex = nullptr;
  double *na = nullptr, *ncomplex = nullptr, *nincompc = nullptr;
};
// True when the monomer balance holds within 1e-6·ctota.
bool MassConservationAAn(MassActionContext& ctx, const AAnProblem& p, const AAnSpecies& r);
bool MassConservationAAn(const AAnProblem& p, const AAnSpecies& r);

// A monomer–dimer–tetramer solve: c2 = Ka12·c1², c4 = Ka14·c1⁴; one buoyant mass per species;
// the incompetent species has mass incompstoichiometrie·buoyMa1. The defaults are plain mass
// action (no centerpiece: every factor 1).
struct A124Problem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0;  // mol/l
  double Ka12 = 0, Ka14 = 0;
  double eqsigma = 0;  // reduced angular velocity ω²/(2RT)
  double buoyMa1 = 0, buoyMa2 = 0, buoyMa4 = 0;
  double incompstoichiometrie = 0;
  double refradius = 0, meniscus = 0, bottom = 0;  // cm
};
// Its species: concentrations and cell-average factors; nincompc (may be null) receives the
// factor of the incompetent species.
struct A124Species {
  double *c1 = nullptr, *c2 = nullptr, *c4 = nullptr;
  double *n1 = nullptr, *n2 = nullptr, *n4 = nullptr, *nincompc = nullptr;
};
bool MassConservationA124(MassActionContext& ctx, const A124Problem& p, const A124Species& r);
bool MassConservationA124(const A124Problem& p, const A124Species& r);

// A monomer–m-mer–n-mer solve: cm = KM·c1^m, cn = KN·c1^n with integer m, n; one buoyant mass
// per species and one for the incompetent species; defaults as above.
struct AmnProblem {
  CENTERPIECETYPE centerpiece = NOCENTERPIECE;
  double ctota = 0;
  double KM = 0, KN = 0;
  int stoichM = 0, stoichN = 0;
  double eqsigma = 0;
  double buoyM1 = 0, buoyMm = 0, buoyMn = 0, buoyMincomp = 0;
  double refradius = 0, meniscus = 0, bottom = 0;
};
struct AmnSpecies {
  double *c1 = nullptr, *cm = nullptr, *cn = nullptr;
  double *n1 = nullptr, *nm = nullptr, *nn = nullptr, *nincompc = nullptr;
};
bool MassConservationAmn(MassActionContext& ctx, const AmnProblem& p, const AmnSpecies& r);
bool MassConservationAmn(const AmnProblem& p, const AmnSpecies& r);

// Residuals (computed monomer total − mbctot, increasing; −mbctot for a trial value ≤ 0).
double MassImbalanceAAn(const MassActionContext& ctx, double ca);
double MassImbalanceA124(const MassActionContext& ctx, double ca);
double MassImbalanceAmn(const MassActionContext& ctx, double ca);
double MassImbalanceAAn(double ca);
double MassImbalanceA124(double ca);
double MassImbalanceAmn(double ca);

// Self-association solvers: the free monomer of an ideal self-associating component and every
// oligomer from it, under plain mass action or cell-averaged mass conservation.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// Monomer–n-mer: A_n = Ka·A^n (n = stoichiometrie, any positive value; the n-mer's buoyant mass
// is n·buoyMa). nincompc (may be null) receives the factor of an incompetent species of mass
// incompstoichiometrie·buoyMa. True when the monomer balance holds within 1e-6·ctota.
bool MassConservationAAn(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                         double* ccomplex, double* na, double* ncomplex, double* nincompc,
                         double ctota, double Ka, double eqsigma, double buoyMa,
                         double stoichiometrie, double incompstoichiometrie, double refradius,
                         double meniscus, double bottom);
bool MassConservationAAn(CENTERPIECETYPE centerpiece, double* ca, double* ccomplex, double* na,
                         double* ncomplex, double* nincompc, double ctota, double Ka,
                         double eqsigma, double buoyMa, double stoichiometrie,
                         double incompstoichiometrie, double refradius, double meniscus,
                         double bottom);

// Monomer–dimer–tetramer: c2 = Ka12·c1², c4 = Ka14·c1⁴; one buoyant mass per species; the
// incompetent species has mass incompstoichiometrie·buoyMa1.
bool MassConservationA124(MassActionContext& ctx, CENTERPIECETYPE cptype, double* c1, double* c2,
                          double* c4, double* n1, double* n2, double* n4, double* nincompc,
                          double ctota, double Ka12, double Ka14, double eqsigma, double buoyMa1,
                          double buoyMa2, double buoyMa4, double incompstoichiometrie,
                          double refradius, double meniscus, double bottom);
bool MassConservationA124(CENTERPIECETYPE cptype, double* c1, double* c2, double* c4, double* n1,
                          double* n2, double* n4, double* nincompc, double ctota, double Ka12,
                          double Ka14, double eqsigma, double buoyMa1, double buoyMa2,
                          double buoyMa4, double incompstoichiometrie, double refradius,
                          double meniscus, double bottom);

// Monomer–m-mer–n-mer: cm = KM·c1^m, cn = KN·c1^n with integer m, n; one buoyant mass per
// species and one for the incompetent species.
bool MassConservationAmn(MassActionContext& ctx, CENTERPIECETYPE cptype, double* c1, double* cm,
                         double* cn, double* n1, double* nm, double* nn, double* nincompc,
                         double ctota, double KM, double KN, int stoichM, int stoichN,
                         double eqsigma, double buoyM1, double buoyMm, double buoyMn,
                         double buoyMincomp, double refradius, double meniscus, double bottom);
bool MassConservationAmn(CENTERPIECETYPE cptype, double* c1, double* cm, double* cn, double* n1,
                         double* nm, double* nn, double* nincompc, double ctota, double KM,
                         double KN, int stoichM, int stoichN, double eqsigma, double buoyM1,
                         double buoyMm, double buoyMn, double buoyMincomp, double refradius,
                         double meniscus, double bottom);

// Residuals (computed monomer total − mbctot, increasing; −mbctot for a trial value ≤ 0).
double MassImbalanceAAn(const MassActionContext& ctx, double ca);
double MassImbalanceA124(const MassActionContext& ctx, double ca);
double MassImbalanceAmn(const MassActionContext& ctx, double ca);
double MassImbalanceAAn(double ca);
double MassImbalanceA124(double ca);
double MassImbalanceAmn(double ca);

// Three components in which A binds B and C at separate sites: AB, AC and the triple complex ABC
// (overall constants), and the competition form without ABC in which B and C compete for A.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// Free A, B, C and AB = Kab·a·b, AC = Kac·a·c, ABC = Kabc·a·b·c with the factor of each species
// from its own buoyant mass. True when the three balances hold within 0.001 of each total.
// Honours the external control (bMCTernABCExtControl, start value MCTernABCInitial).
bool MassConservationTernABC(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                             double* cb, double* cc, double* cab, double* cac, double* cabc,
                             double* na, double* nb, double* nc, double* nab, double* nac,
                             double* nabc, double ctota, double ctotb, double ctotc, double Kab,
                             double Kac, double Kabc, double eqsigma, double buoyMa,
                             double buoyMb, double buoyMc, double buoyMab, double buoyMac,
                             double buoyMabc, double refradius, double meniscus, double bottom);
bool MassConservationTernABC(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
                             double* cab, double* cac, double* cabc, double* na, double* nb,
                             double* nc, double* nab, double* nac, double* nabc, double ctota,
                             double ctotb, double ctotc, double Kab, double Kac, double Kabc,
                             double eqsigma, double buoyMa, double buoyMb, double buoyMc,
                             double buoyMab, double buoyMac, double buoyMabc, double refradius,
                             double meniscus, double bottom);

// As above, with the constants given as log10 (the mass-action calculator forms them so): a triple
// constant beyond the doubles' range (log10 above 308: two pair constants of log K 155 or more)
// is taken exactly through its logarithm. A pair constant beyond the range is refused.
bool MassConservationTernABCLog10(MassActionContext& ctx, CENTERPIECETYPE centerpiece,
                                  double* ca, double* cb, double* cc, double* cab, double* cac,
                                  double* cabc, double* na, double* nb, double* nc, double* nab,
                                  double* nac, double* nabc, double ctota, double ctotb,
                                  double ctotc, double log10Kab, double log10Kac,
                                  double log10Kabc, double eqsigma, double buoyMa, double buoyMb,
                                  double buoyMc, double buoyMab, double buoyMac, double buoyMabc,
                                  double refradius, double meniscus, double bottom);

// B and C compete for A: the solver above with Kabc = 0.
bool MassConservationTernABCcomp(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                                 double* cb, double* cc, double* cab, double* cac, double* na,
                                 double* nb, double* nc, double* nab, double* nac, double ctota,
                                 double ctotb, double ctotc, double KAB, double KAC,
                                 double eqsigma, double buoyMa, double buoyMb, double buoyMc,
                                 double buoyMab, double buoyMac, double refradius,
                                 double meniscus, double bottom);
bool MassConservationTernABCcomp(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
                                 double* cab, double* cac, double* na, double* nb, double* nc,
                                 double* nab, double* nac, double ctota, double ctotb,
                                 double ctotc, double KAB, double KAC, double eqsigma,
                                 double buoyMa, double buoyMb, double buoyMc, double buoyMab,
                                 double buoyMac, double refradius, double meniscus, double bottom);

// Residual of A's balance (computed − total) for a trial free A; B and C at that A are left in
// ternfreeb, ternfreec.
double MassImbalanceTernABC(MassActionContext& ctx, double a);
double MassImbalanceTernABC(double a);

// Two-component solvers for A carrying several sites for B: two sequential sites (AB, ABB;
// stepwise macroscopic constants), three sequential sites (AB, ABB, ABBB) and two distinct sites
// (AB, BA, BAB; overall constants). Complex buoyant masses are the sums of their components'.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// AB = Ka·a·b, ABB = Ka·Ka2·a·b²; nc is the factor of AB, nabb of ABB. True when the A balance
// holds within 1e-6·ctota. Honours the external control (bMCABBExtControl).
bool MassConservationABB(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                         double* cb, double* cab, double* cabb, double* na, double* nb, double* nc,
                         double* nabb, double ctota, double ctotb, double Ka, double Ka2,
                         double eqsigma, double buoyMa, double buoyMb, double refradius,
                         double meniscus, double bottom);
bool MassConservationABB(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                         double* cabb, double* na, double* nb, double* nc, double* nabb,
                         double ctota, double ctotb, double Ka, double Ka2, double eqsigma,
                         double buoyMa, double buoyMb, double refradius, double meniscus,
                         double bottom);

// AB, ABB as above and ABBB = Ka·Ka2·Ka3·a·b³. True when the B balance holds within 1e-6·ctotb.
bool MassConservationABTrimer(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                              double* cb, double* cab, double* cabb, double* cabbb, double* na,
                              double* nb, double* nc, double* nabb, double* nabbb, double ctota,
                              double ctotb, double Ka, double Ka2, double Ka3, double eqsigma,
                              double buoyMa, double buoyMb, double refradius, double meniscus,
                              double bottom);
bool MassConservationABTrimer(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                              double* cabb, double* cabbb, double* na, double* nb, double* nc,
                              double* nabb, double* nabbb, double ctota, double ctotb, double Ka,
                              double Ka2, double Ka3, double eqsigma, double buoyMa,
                              double buoyMb, double refradius, double meniscus, double bottom);

// AB = KAB·a·b, BA = KBA·a·b, BAB = KBAB·a·b². True when the A balance holds within 1e-6·ctota.
bool MassConservationAB1B2(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                           double* cb, double* cab, double* cba, double* cbab, double* na,
                           double* nb, double* nab, double* nba, double* nbab, double ctota,
                           double ctotb, double KAB, double KBA, double KBAB, double eqsigma,
                           double buoyMa, double buoyMb, double refradius, double meniscus,
                           double bottom);
bool MassConservationAB1B2(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cab,
                           double* cba, double* cbab, double* na, double* nb, double* nab,
                           double* nba, double* nbab, double ctota, double ctotb, double KAB,
                           double KBA, double KBAB, double eqsigma, double buoyMa, double buoyMb,
                           double refradius, double meniscus, double bottom);

// Residuals: A balance of the two-site models (computed − total, increasing in free A) and B
// balance of the three-site model (total − computed, decreasing in free B).
double MassImbalanceABB(const MassActionContext& ctx, double ca);
double MassImbalanceABBB(const MassActionContext& ctx, double cb);
double MassImbalanceAB1B2(MassActionContext& ctx, double ca);
double MassImbalanceABB(double ca);
double MassImbalanceABBB(double cb);
double MassImbalanceAB1B2(double ca);

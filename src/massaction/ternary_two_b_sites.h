// Three components in which A carries two non-equivalent sites for B: with one further site on
// A for C (complexes up to BABC), and with C binding B, free or on A (complexes up to CBABC).
// All constants are overall association constants from free species; every species has its own
// buoyant mass and factor output. A failed final test writes "ternabbc.dat" or "ternabbcc.dat"
// into the temp folder.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

bool MassConservationTernABBC(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                              double* cb, double* cc, double* cab, double* cba, double* cbab,
                              double* cac, double* cabc, double* cbac, double* cbabc, double* na,
                              double* nb, double* nc, double* nab, double* nba, double* nbab,
                              double* nac, double* nabc, double* nbac, double* nbabc,
                              double ctota, double ctotb, double ctotc, double KAB, double KBA,
                              double KBAB, double KAC, double KABC, double KBAC, double KBABC,
                              double eqsigma, double buoyMa, double buoyMb, double buoyMc,
                              double buoyMab, double buoyMba, double buoyMbab, double buoyMac,
                              double buoyMabc, double buoyMbac, double buoyMbabc,
                              double refradius, double meniscus, double bottom);
bool MassConservationTernABBC(CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
                              double* cab, double* cba, double* cbab, double* cac, double* cabc,
                              double* cbac, double* cbabc, double* na, double* nb, double* nc,
                              double* nab, double* nba, double* nbab, double* nac, double* nabc,
                              double* nbac, double* nbabc, double ctota, double ctotb,
                              double ctotc, double KAB, double KBA, double KBAB, double KAC,
                              double KABC, double KBAC, double KBABC, double eqsigma,
                              double buoyMa, double buoyMb, double buoyMc, double buoyMab,
                              double buoyMba, double buoyMbab, double buoyMac, double buoyMabc,
                              double buoyMbac, double buoyMbabc, double refradius,
                              double meniscus, double bottom);

bool MassConservationTernABBCC(
    MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc,
    double* cab, double* cba, double* cbab, double* cbc, double* cabc, double* cbac,
    double* cbabc, double* ccbab, double* ccbabc, double* na, double* nb, double* nc, double* nab,
    double* nba, double* nbab, double* nbc, double* nabc, double* nbac, double* nbabc,
    double* ncbab, double* ncbabc, double ctota, double ctotb, double ctotc, double KAB,
    double KBA, double KBAB, double KBC, double KABC, double KBAC, double KBABC, double KCBAB,
    double KCBABC, double eqsigma, double buoyMa, double buoyMb, double buoyMc, double buoyMab,
    double buoyMba, double buoyMbab, double buoyMbc, double buoyMabc, double buoyMbac,
    double buoyMbabc, double buoyMcbab, double buoyMcbabc, double refradius, double meniscus,
    double bottom);
bool MassConservationTernABBCC(
    CENTERPIECETYPE centerpiece, double* ca, double* cb, double* cc, double* cab, double* cba,
    double* cbab, double* cbc, double* cabc, double* cbac, double* cbabc, double* ccbab,
    double* ccbabc, double* na, double* nb, double* nc, double* nab, double* nba, double* nbab,
    double* nbc, double* nabc, double* nbac, double* nbabc, double* ncbab, double* ncbabc,
    double ctota, double ctotb, double ctotc, double KAB, double KBA, double KBAB, double KBC,
    double KABC, double KBAC, double KBABC, double KCBAB, double KCBABC, double eqsigma,
    double buoyMa, double buoyMb, double buoyMc, double buoyMab, double buoyMba, double buoyMbab,
    double buoyMbc, double buoyMabc, double buoyMbac, double buoyMbabc, double buoyMcbab,
    double buoyMcbabc, double refradius, double meniscus, double bottom);

// Residuals: B balance of the BABC model for a trial free B (free A and C at it in ternfreea,
// ternfreec); C balance of the CBABC model for a trial free C, with an inner search of free B;
// the inner residual (B balance at the current C, free A eliminated).
double MassImbalanceTernABBC(MassActionContext& ctx, double b);
double MassImbalanceTernABBCC(MassActionContext& ctx, double c);
double SecondMassImbalanceTernABBCC(const MassActionContext& ctx, double b);
double MassImbalanceTernABBC(double b);
double MassImbalanceTernABBCC(double c);
double SecondMassImbalanceTernABBCC(double b);

// Two binding sites per molecule: A with two non-equivalent B sites (microscopic constants), B
// and C competing for the two sites of A, and A and C each with two B sites competing for B
// (microscopic or macroscopic stepwise constants). These solvers take the buoyant masses of the
// free components only (buoyM: A, B, C); a complex's mass is the sum of its components'. The
// species of c and n are A, B, C and then the complexes in the order named below, which is
// also the order of the constants K. A failed final test writes "ternabb2sitecomp2.dat",
// "ternabb2sitecomp.dat" or "ternabb2sitecompMACRO.dat" into the temp folder.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/multisite.h"
#include "massaction/speciation_problem.h"

// The two distinct sites of multisite.h (AB = KAB·a·b, BA = KBA·a·b, BAB = KBAB·a·b²), solved
// as the BABC model without C (and so it honours that model's external control).
bool MassConservationABBIndep(MassActionContext& ctx, const DistinctSitesProblem& p,
                              const DistinctSitesSpecies& r);
bool MassConservationABBIndep(const DistinctSitesProblem& p, const DistinctSitesSpecies& r);

// B and C compete for two sites on A: AB, BA, BAB, AC, CA, CAC, BAC, CAB.
bool MassConservationTernABC2Sitecomp2(MassActionContext& ctx, const SpeciationProblem& p,
                                       SpeciationResult r);

// A and C each with two B sites, microscopic: AB, BA, BAB, CB, BC, BCB.
bool MassConservationTernABC2Sitecomp(MassActionContext& ctx, const SpeciationProblem& p,
                                      SpeciationResult r);

// The same with stepwise macroscopic constants: AB = KAB1·a·b, BAB = KAB1·KAB2·a·b²,
// CB = KCB1·b·c, BCB = KCB1·KCB2·b²·c.
bool MassConservationTernABC2SitecompMACRO(MassActionContext& ctx, const SpeciationProblem& p,
                                           SpeciationResult r);

// Residuals: B balance for a trial free B (with an inner search of free C in the B-and-C
// competition model), the inner C balance at the stored B, and the B balance of the A-and-C
// competition models (free A and C in closed form).
double MassImbalanceTernABC2Sitecomp2(MassActionContext& ctx, double b);
double SecondMassImbalanceTernABC2Sitecomp2(MassActionContext& ctx, double c);
double MassImbalanceTernABC2Sitecomp(MassActionContext& ctx, double b);
double MassImbalanceTernABC2SitecompMACRO(MassActionContext& ctx, double b);
double MassImbalanceTernABC2Sitecomp2(double b);
double SecondMassImbalanceTernABC2Sitecomp2(double c);
double MassImbalanceTernABC2Sitecomp(double b);
double MassImbalanceTernABC2SitecompMACRO(double b);

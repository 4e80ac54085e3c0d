// Two-component solvers for A carrying several sites for B: two sequential sites (AB, ABB;
// stepwise macroscopic constants), three sequential sites (AB, ABB, ABBB) and two distinct sites
// (AB, BA, BAB; overall constants), posed as a SequentialSitesProblem or a DistinctSitesProblem
// (speciation_problem.h). Complex buoyant masses are the sums of their components'.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/speciation_problem.h"

// AB = Ka·a·b, ABB = Ka·Ka2·a·b². True when the A balance holds within 1e-6·ctota. Honours the
// external control (bMCABBExtControl).
bool MassConservationABB(MassActionContext& ctx, const SequentialSitesProblem& p,
                         const SequentialSitesSpecies& r);
bool MassConservationABB(const SequentialSitesProblem& p, const SequentialSitesSpecies& r);

// AB, ABB as above and ABBB = Ka·Ka2·Ka3·a·b³. True when the B balance holds within 1e-6·ctotb.
bool MassConservationABTrimer(MassActionContext& ctx, const SequentialSitesProblem& p,
                              const SequentialSitesSpecies& r);
bool MassConservationABTrimer(const SequentialSitesProblem& p, const SequentialSitesSpecies& r);

// AB = KAB·a·b, BA = KBA·a·b, BAB = KBAB·a·b². True when the A balance holds within 1e-6·ctota.
bool MassConservationAB1B2(MassActionContext& ctx, const DistinctSitesProblem& p,
                           const DistinctSitesSpecies& r);
bool MassConservationAB1B2(const DistinctSitesProblem& p, const DistinctSitesSpecies& r);

// Residuals: A balance of the two-site models (computed − total, increasing in free A) and B
// balance of the three-site model (total − computed, decreasing in free B).
double MassImbalanceABB(const MassActionContext& ctx, double ca);
double MassImbalanceABBB(const MassActionContext& ctx, double cb);
double MassImbalanceAB1B2(MassActionContext& ctx, double ca);
double MassImbalanceABB(double ca);
double MassImbalanceABBB(double cb);
double MassImbalanceAB1B2(double ca);

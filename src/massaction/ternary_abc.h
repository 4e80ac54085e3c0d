// Three components in which A binds B and C at separate sites: AB, AC and the triple complex ABC
// (overall constants), and the competition form without ABC in which B and C compete for A.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/speciation_problem.h"

// Species (c, n, buoyM): A, B, C, AB, AC, ABC; totals A, B, C; constants K: AB, AC, ABC, with
// AB = Kab·a·b, AC = Kac·a·c, ABC = Kabc·a·b·c and the factor of each species from its own
// buoyant mass. True when the three balances hold within 0.001 of each total.
// Honours the external control (bMCTernABCExtControl, start value MCTernABCInitial).
bool MassConservationTernABC(MassActionContext& ctx, const SpeciationProblem& p,
                             SpeciationResult r);

// As above, with the constants K given as log10 (the mass-action calculator forms them so): a
// triple constant beyond the doubles' range (log10 above 308: two pair constants of log K 155 or
// more) is taken exactly through its logarithm. A pair constant beyond the range is refused.
bool MassConservationTernABCLog10(MassActionContext& ctx, const SpeciationProblem& p,
                                  SpeciationResult r);

// B and C compete for A: the solver above without ABC. Species: A, B, C, AB, AC; K: AB, AC.
bool MassConservationTernABCcomp(MassActionContext& ctx, const SpeciationProblem& p,
                                 SpeciationResult r);

// Residual of A's balance (computed − total) for a trial free A; B and C at that A are left in
// ternfreeb, ternfreec.
double MassImbalanceTernABC(MassActionContext& ctx, double a);
double MassImbalanceTernABC(double a);

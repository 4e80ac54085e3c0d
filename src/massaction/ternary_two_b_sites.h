// Three components in which A carries two non-equivalent sites for B: with one further site on
// A for C (complexes up to BABC), and with C binding B, free or on A (complexes up to CBABC).
// All constants are overall association constants from free species; every species has its own
// buoyant mass and factor output. A failed final test writes "ternabbc.dat" or "ternabbcc.dat"
// into the temp folder.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/speciation_problem.h"

// The BABC model. Species (c, n and buoyM): A, B, C, AB, BA, BAB, AC, ABC, BAC, BABC;
// totals A, B, C; constants K: AB, BA, BAB, AC, ABC, BAC, BABC.
bool MassConservationTernABBC(MassActionContext& ctx, const SpeciationProblem& p,
                              SpeciationResult r);
// The CBABC model. Species: A, B, C, AB, BA, BAB, BC, ABC, BAC, BABC, CBAB, CBABC; totals A, B,
// C; constants K: AB, BA, BAB, BC, ABC, BAC, BABC, CBAB, CBABC.
bool MassConservationTernABBCC(MassActionContext& ctx, const SpeciationProblem& p,
                               SpeciationResult r);

// Residuals: B balance of the BABC model for a trial free B (free A and C at it in ternfreea,
// ternfreec); C balance of the CBABC model for a trial free C, with an inner search of free B;
// the inner residual (B balance at the current C, free A eliminated).
double MassImbalanceTernABBC(MassActionContext& ctx, double b);
double MassImbalanceTernABBCC(MassActionContext& ctx, double c);
double SecondMassImbalanceTernABBCC(const MassActionContext& ctx, double b);
double MassImbalanceTernABBC(double b);
double MassImbalanceTernABBCC(double c);
double SecondMassImbalanceTernABBCC(double b);

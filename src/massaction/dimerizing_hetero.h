// Two-component solvers in which the components also form homodimers: a dimerising A whose
// dimer binds B (A, AA, B, AB, AAB, AABB), A and B both dimerising with mixed complexes
// (A, AA, B, BB, AB, AAB, BBA, AABB), and the heterodimer of homodimers (A, AA, B, BB, AB, AABB).
// All constants are overall association constants from the free monomers; every species has
// its own buoyant mass and factor output, in the order of its concentration outputs.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"
#include "massaction/speciation_problem.h"

// Species (c, n, buoyM): A, AA, B, AB, AAB, AABB; totals A, B; K: AA, AB, AAB, AABB.
bool MassConservationAABC2Site(MassActionContext& ctx, const SpeciationProblem& p,
                               SpeciationResult r);

// Species: A, AA, B, BB, AB, AAB, BBA, AABB; totals A, B; K: AA, BB, AB, AAB, BBA, AABB.
bool MassConservationAABBCC2Site(MassActionContext& ctx, const SpeciationProblem& p,
                                 SpeciationResult r);

// Species: A, AA, B, BB, AB, AABB; totals A, B; K: AA, BB, AB, AABB.
bool MassConservationAABBCCHomoHetero(MassActionContext& ctx, const SpeciationProblem& p,
                                      SpeciationResult r);

// A residuals (computed − total, increasing in free A; −mbatot for a trial value ≤ 0).
double MassImbalanceAABC2Site(const MassActionContext& ctx, double ca);
double MassImbalanceAABBCC2Site(const MassActionContext& ctx, double ca);
double MassImbalanceAABC2Site(double ca);
double MassImbalanceAABBCC2Site(double ca);

// The derived parameter logKb2b1ratio of the model with two dimerising components and mixed
// complexes: 2·logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi − 2·logHetKaB2 − logHetKaBMoDi.
constexpr float DerivedLogKb2b1ratio(float logHetKaA2, float logKa2Ka1ratio, float logHetKaAMoDi,
                                     float logHetKaB2, float logHetKaBMoDi) {
  return 2.0f * logHetKaA2 + logKa2Ka1ratio + logHetKaAMoDi - 2.0f * logHetKaB2 - logHetKaBMoDi;
}

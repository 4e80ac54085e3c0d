// Two-component solvers in which the components also form homodimers: a dimerising A whose
// dimer binds B (A, AA, B, AB, AAB, AABB), A and B both dimerising with mixed complexes
// (A, AA, B, BB, AB, AAB, BBA, AABB), and the heterodimer of homodimers (A, AA, B, BB, AB, AABB).
// All constants are overall association constants from the free monomers; every species has
// its own buoyant mass and factor output, in the order of its concentration outputs.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

bool MassConservationAABC2Site(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                               double* caa, double* cb, double* cab, double* caab, double* caabb,
                               double* na, double* naa, double* nb, double* nab, double* naab,
                               double* naabb, double ctota, double ctotb, double KAA, double KAB,
                               double K21, double K22, double eqsigma, double buoyMa,
                               double buoyMaa, double buoyMb, double buoyMab, double buoyMaab,
                               double buoyMaabb, double refradius, double meniscus, double bottom);
bool MassConservationAABC2Site(CENTERPIECETYPE centerpiece, double* ca, double* caa, double* cb,
                               double* cab, double* caab, double* caabb, double* na, double* naa,
                               double* nb, double* nab, double* naab, double* naabb, double ctota,
                               double ctotb, double KAA, double KAB, double K21, double K22,
                               double eqsigma, double buoyMa, double buoyMaa, double buoyMb,
                               double buoyMab, double buoyMaab, double buoyMaabb,
                               double refradius, double meniscus, double bottom);

bool MassConservationAABBCC2Site(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double* ca,
                                 double* caa, double* cb, double* cbb, double* cab, double* caab,
                                 double* cbba, double* caabb, double* na, double* naa, double* nb,
                                 double* nbb, double* nab, double* naab, double* nbba,
                                 double* naabb, double ctota, double ctotb, double KAA,
                                 double KBB, double KAB, double K21, double K12, double K22,
                                 double eqsigma, double buoyMa, double buoyMaa, double buoyMb,
                                 double buoyMbb, double buoyMab, double buoyMaab, double buoyMbba,
                                 double buoyMaabb, double refradius, double meniscus,
                                 double bottom);
bool MassConservationAABBCC2Site(CENTERPIECETYPE centerpiece, double* ca, double* caa, double* cb,
                                 double* cbb, double* cab, double* caab, double* cbba,
                                 double* caabb, double* na, double* naa, double* nb, double* nbb,
                                 double* nab, double* naab, double* nbba, double* naabb,
                                 double ctota, double ctotb, double KAA, double KBB, double KAB,
                                 double K21, double K12, double K22, double eqsigma,
                                 double buoyMa, double buoyMaa, double buoyMb, double buoyMbb,
                                 double buoyMab, double buoyMaab, double buoyMbba,
                                 double buoyMaabb, double refradius, double meniscus,
                                 double bottom);

bool MassConservationAABBCCHomoHetero(MassActionContext& ctx, CENTERPIECETYPE centerpiece,
                                      double* ca, double* caa, double* cb, double* cbb,
                                      double* cab, double* caabb, double* na, double* naa,
                                      double* nb, double* nbb, double* nab, double* naabb,
                                      double ctota, double ctotb, double KAA, double KBB,
                                      double KAB, double K22, double eqsigma, double buoyMa,
                                      double buoyMaa, double buoyMb, double buoyMbb,
                                      double buoyMab, double buoyMaabb, double refradius,
                                      double meniscus, double bottom);
bool MassConservationAABBCCHomoHetero(CENTERPIECETYPE centerpiece, double* ca, double* caa,
                                      double* cb, double* cbb, double* cab, double* caabb,
                                      double* na, double* naa, double* nb, double* nbb,
                                      double* nab, double* naabb, double ctota, double ctotb,
                                      double KAA, double KBB, double KAB, double K22,
                                      double eqsigma, double buoyMa, double buoyMaa,
                                      double buoyMb, double buoyMbb, double buoyMab,
                                      double buoyMaabb, double refradius, double meniscus,
                                      double bottom);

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

// Cell average of the equilibrium exponential amplitude·exp(M·eqsigma·(r² − r_ref²)) over a
// centrifuge cell, by centerpiece geometry: closed form for the sector-shaped double-sector
// cell (volume element r dr), Romberg integration for the parallel-walled six-channel cell
// (volume element w(r) dr, the width narrowing linearly over the last ExtLoadCutDR).
// The sector average is evaluated as exp(u_hi)·(−expm1(−Δu))/Δu, the same quantity without overflow
// of the difference or loss of digits for small M; a zero-length column or eqsigma = 0 give the
// limit, not 0/0. An unsupported centerpiece shows its message once per command, returns the
// amplitude unaveraged and is recorded in the context.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// Volume average over the cell of amplitude·exp(buoyM·eqsigma·(r² − refradius²)); radii in cm,
// buoyM in g/mol, eqsigma = ω²/(2RT). The amplitude itself under plain mass action
// (bMCForIsotherm) or without a centerpiece.
double AvConcSedEqExponential(MassActionContext& ctx, CENTERPIECETYPE centerpiece,
                              double amplitude, double eqsigma, double buoyM, double refradius,
                              double meniscus, double bottom);
double AvConcSedEqExponential(CENTERPIECETYPE centerpiece, double amplitude, double eqsigma,
                              double buoyM, double refradius, double meniscus, double bottom);

// True when AvConcSedEqExponential averages (or need not average) for this centerpiece.
bool CellGeometrySupported(const MassActionContext& ctx, CENTERPIECETYPE centerpiece);

// Relative channel width of the six-channel cell at radius r: 1 before the narrowing, then
// falling linearly to 1 − ExtLoadConstriction at the bottom. The program-wide form reads
// ExtLoadOilCutR, the context form the context's copy.
double ExternalLoadFunseq(double r);
double ExternalLoadFunseq(const MassActionContext& ctx, double r);
// The integrands: exp(Iexponent·(r² − rr0sq)), and the same times the channel width.
double IntegrateFunParallel(double radius);
double IntegrateFunConstrict(double radius);
double IntegrateFunParallel(const MassActionContext& ctx, double radius);
double IntegrateFunConstrict(const MassActionContext& ctx, double radius);

// The cell-average factor of a species of buoyant mass buoyM (the average with amplitude 1).
inline double CellFactor(MassActionContext& ctx, CENTERPIECETYPE centerpiece, double eqsigma,
                         double buoyM, double refradius, double meniscus, double bottom) {
  return AvConcSedEqExponential(ctx, centerpiece, 1.0, eqsigma, buoyM, refradius, meniscus,
                                bottom);
}
// The same in the cell of a solver's problem (its centerpiece, eqsigma and radii).
template <class Problem>
double CellFactor(MassActionContext& ctx, const Problem& p, double buoyM) {
  return CellFactor(ctx, p.centerpiece, p.eqsigma, buoyM, p.refradius, p.meniscus, p.bottom);
}

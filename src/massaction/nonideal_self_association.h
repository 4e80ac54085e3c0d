// Monomer with two oligomers under thermodynamic non-ideality at sedimentation equilibrium: the
// radial profile (no closed form) and the search of the reference monomer concentration whose
// profile averages over the cell to the loading total.
#pragma once
#include "massaction/centerpiece.h"
#include "massaction/context.h"

// Total concentration (monomer units) at the radii rgrid[1..nrgrid] into cdata[1..nrgrid] for
// the monomer concentration caref at refradius: at each radius the exponent
// M·eqsigma·(r² − r_ref²) − 2·NonIdealM1B·c_total(r) is iterated self-consistently (damping
// 0.5, tolerance 1e-6 of the ideal total at the bottom, at most 200 steps). Ka1, Ka2 are the
// oligomers' constants in monomer units; their reference concentrations go to ccomplex1ref and
// ccomplex2ref when these are not null. Uses only its arguments. The self-association
// equilibrium profiles and the non-ideal mass conservation below both use it.
void SedEqNonidealTwoStepHomoAssoc(const double* rgrid, double* cdata, int nrgrid,
                                   double refradius, double meniscus, double bottom, double caref,
                                   double* ccomplex1ref, double* ccomplex2ref, double NonIdealM1B,
                                   double Ka1, double Ka2, double eqsigma, double buoyMa,
                                   double stoichiometrie1, double stoichiometrie2);

// The reference monomer concentration *caref for which the cell average (on the grid points,
// double-sector or six-channel) of the non-ideal profile equals ctot; leaves that profile in
// cdata. ctot = 0 gives *caref = 0 and true. An incompetent fraction, or a centerpiece without
// a grid average, is refused with a message (once per command) and false, *caref unchanged.
// IncompStoichiometrie is accepted and not used.
bool MassConservedSedEqNonidealTwoStepHomoAssoc(
    MassActionContext& ctx, const double* rgrid, double* cdata, int nrgrid, double refradius,
    double meniscus, double bottom, CENTERPIECETYPE centerpiece, double ctot, double* caref,
    double incompfrac, double IncompStoichiometrie, double NonIdealM1B, double Ka1, double Ka2,
    double eqsigma, double buoyMa, double stoichiometrie1, double stoichiometrie2);
bool MassConservedSedEqNonidealTwoStepHomoAssoc(
    const double* rgrid, double* cdata, int nrgrid, double refradius, double meniscus,
    double bottom, CENTERPIECETYPE centerpiece, double ctot, double* caref, double incompfrac,
    double IncompStoichiometrie, double NonIdealM1B, double Ka1, double Ka2, double eqsigma,
    double buoyMa, double stoichiometrie1, double stoichiometrie2);

// Residual: cell average of the non-ideal profile for reference monomer ca, minus the total
// (−total for ca ≤ 0). Fills the stored profile array.
double MassImbalanceNonIdAAn(MassActionContext& ctx, double ca);
double MassImbalanceNonIdAAn(double ca);

// Non-ideal monomer–two-oligomer mass conservation: Brent search of the reference monomer
// concentration on [0, 2·ctot/N_monomer] (twice the ideal monomer-only value); each residual
// recomputes the whole self-consistent profile and averages it on the grid points.
// A centerpiece other than double-sector or six-channel (for which the grid average is not
// defined) is refused with "centerpiece type not implemented", so that nothing averages to 0
// and no bracket without a root is searched; a negative total gives 0 and false.
// The refusal and non-convergence messages are shown once per command.
#include "massaction/nonideal_self_association.h"

#include <cmath>

#include "globalsolver/state.h"
#include "massaction/cell_average.h"
#include "massaction/root_finder.h"
#include "massaction/solver_support.h"
#include "massaction/state.h"
#include "platform/services.h"

using massaction_detail::Power;

namespace {
constexpr int kMaxDampedSteps = 200;
// Each step moves the estimate halfway to the newly computed total. The plain iteration swings and
// can diverge where the total falls steeply with concentration; halving the step keeps slopes down
// to about -3 convergent.
constexpr double kDamping = 0.5;
constexpr double kProfileTolerance = 1e-6;  // times the ideal total at the bottom
constexpr double kNonidealSearchTolerance = 1e-12;  // times the total
constexpr double kNonidealBalanceTolerance = 1e-6;  // times the total

void RefuseCenterpiece() {
  // exchange returns the flag's previous value, so the first refusal shows the box and later ones
  // stay silent until the flag is cleared.
  if (!centerpiecewarned.exchange(true))
    platform::MessageBox("centerpiece type not implemented", "ERROR", platform::Buttons::Ok);
}
}  // namespace

// Solves c = total(ideal − 2·NonIdealM1B·c) separately at each radius by damped fixed-point steps.
// Arrays are 1-based, and meniscus does not enter the calculation.
void SedEqNonidealTwoStepHomoAssoc(const double* rgrid, double* cdata, int nrgrid,
                                   double refradius, double meniscus, double bottom, double caref,
                                   double* ccomplex1ref, double* ccomplex2ref, double NonIdealM1B,
                                   double Ka1, double Ka2, double eqsigma, double buoyMa,
                                   double stoichiometrie1, double stoichiometrie2) {
  const double c2ref = Ka1 * Power(caref, stoichiometrie1);
  const double c3ref = Ka2 * Power(caref, stoichiometrie2);
  if (ccomplex1ref) *ccomplex1ref = c2ref;
  if (ccomplex2ref) *ccomplex2ref = c3ref;
  const double msig = eqsigma * buoyMa;
  const double r0sq = refradius * refradius;
  // x is the monomer's exponent. An oligomer's exponent is its stoichiometry times x, so the
  // non-ideal term scales with oligomer size as well.
  const auto total = [&](double x) {
    return caref * std::exp(x) + c2ref * std::exp(stoichiometrie1 * x) +
           c3ref * std::exp(stoichiometrie2 * x);
  };
  const double errortol = kProfileTolerance * total(msig * (bottom * bottom - r0sq));
  // The oligomers' reference concentrations are already written at this point; an empty grid only
  // skips the profile, whose seed would read rgrid[1].
  if (nrgrid < 1) return;
  // The ideal total seeds the first radius only. cold then carries over, so each further radius
  // starts from its neighbour's solution and needs fewer steps on a fine grid.
  double cold = total(msig * (rgrid[1] * rgrid[1] - r0sq));
  for (int k = 1; k <= nrgrid; ++k) {
    const double ideal = msig * (rgrid[k] * rgrid[k] - r0sq);
    double ctest = total(ideal - 2.0 * NonIdealM1B * cold);
    int countit = 0;
    // Example with caref 1, no oligomers, ideal 0 and NonIdealM1B 0.5: cold 1 gives ctest 0.368,
    // the damped cold 0.684 gives 0.505, then 0.594 gives 0.552, closing in on 0.567.
    while (std::fabs(ctest - cold) > errortol) {
      if (++countit > kMaxDampedSteps) {
        if (!nonidealconvergencewarned.exchange(true))
          platform::MessageBox("eq nonideality iteration not converged", "ERROR",
                               platform::Buttons::Ok);
        // The last iterate is still stored below and the remaining radii are still computed; the
        // caller gets no failure status.
        break;
      }
      cold += kDamping * (ctest - cold);
      ctest = total(ideal - 2.0 * NonIdealM1B * cold);
    }
    cdata[k] = ctest;
  }
}

// Reads its whole problem from the tmpMB fields, which must be set beforehand. Each call with
// positive ca overwrites the stored profile array, so that array belongs to the latest trial
// value.
double MassImbalanceNonIdAAn(MassActionContext& ctx, double ca) {
  if (ca <= 0.0) return -ctx.tmpMBctot;
  const double* r = ctx.tmpMBrgrid;
  double* c = ctx.tmpMBcdata;
  const int n = ctx.tmpMBnrgrid;
  SedEqNonidealTwoStepHomoAssoc(r, c, n, ctx.tmpMBrefradius, ctx.tmpMBmeniscus, ctx.tmpMBbottom,
                                ca, nullptr, nullptr, ctx.tmpMBNonIdealM1B, ctx.tmpMBKa1,
                                ctx.tmpMBKa2, ctx.tmpMBeqsigma, ctx.tmpMBbuoyMa,
                                ctx.tmpMBstoichiometrie1, ctx.tmpMBstoichiometrie2);
  // The double-sector mean weights each point by its radius, as the sector widens outwards; no
  // spacing enters, so the points count as evenly spaced. Radii 6 and 7 with concentrations 1 and
  // 2 give 20/13 = 1.54.
  double mass = 0.0, volume = 0.0;
  if (ctx.tmpMBcenterpiece == DOUBLESECTOR) {
    for (int k = 1; k <= n; ++k) {
      mass += c[k] * r[k];
      volume += r[k];
    }
  } else if (ctx.tmpMBcenterpiece == SIXCHANNEL) {
    ctx.ExtLoadOilCutR = ctx.tmpMBbottom - ExtLoadCutDR;
    int k = 1;
    // Full-width part: each interval counts with its length and the concentration at its left end.
    // The interval starting at or just beyond the cut is still included here.
    for (; k <= n - 1; ++k) {
      const double dr = r[k + 1] - r[k];
      mass += dr * c[k];
      volume += dr;
      if (r[k] >= ctx.ExtLoadOilCutR) {
        // break skips the loop's own increment; without this step the second loop would count the
        // same interval again.
        ++k;
        break;
      }
    }
    for (; k <= n - 1; ++k) {
      const double w = ExternalLoadFunseq(ctx, r[k]);
      const double dr = r[k + 1] - r[k];
      mass += w * dr * c[k];
      volume += w * dr;
    }
  }
  // A grid without any weight, such as a single point in the six-channel case, gives average 0
  // instead of a division by zero.
  const double average = volume > 0.0 ? mass / volume : 0.0;
  return average - ctx.tmpMBctot;
}

double MassImbalanceNonIdAAn(double ca) {
  return MassImbalanceNonIdAAn(DefaultMassActionContext(), ca);
}

bool MassConservedSedEqNonidealTwoStepHomoAssoc(
    MassActionContext& ctx, const double* rgrid, double* cdata, int nrgrid, double refradius,
    double meniscus, double bottom, CENTERPIECETYPE centerpiece, double ctot, double* caref,
    double incompfrac, double IncompStoichiometrie, double NonIdealM1B, double Ka1, double Ka2,
    double eqsigma, double buoyMa, double stoichiometrie1, double stoichiometrie2) {
  // Comes before the refusals, so a zero total succeeds for any centerpiece and incompetent
  // fraction. cdata is left as it was.
  if (ctot == 0.0) {
    *caref = 0.0;
    return true;
  }
  if (incompfrac > 0.0) {
    if (!nonidealincompwarned.exchange(true))
      platform::MessageBox(
          "mass conservation with nonideality AND incompetent species not implemented", "ERROR",
          platform::Buttons::Ok);
    return false;
  }
  if (centerpiece != DOUBLESECTOR && centerpiece != SIXCHANNEL) {
    ctx.bCenterpieceRefused = true;
    RefuseCenterpiece();
    return false;
  }
  if (ctot < 0.0) {
    *caref = 0.0;
    return false;
  }
  // The residual takes only the trial concentration, so everything else travels through the
  // context. rgrid and cdata are stored as pointers and must stay valid throughout the search.
  ctx.tmpMBrgrid = rgrid;
  ctx.tmpMBcdata = cdata;
  ctx.tmpMBnrgrid = nrgrid;
  ctx.tmpMBrefradius = refradius;
  ctx.tmpMBmeniscus = meniscus;
  ctx.tmpMBbottom = bottom;
  ctx.tmpMBcenterpiece = centerpiece;
  ctx.tmpMBctot = ctot;
  ctx.tmpMBNonIdealM1B = NonIdealM1B;
  ctx.tmpMBKa1 = Ka1;
  ctx.tmpMBKa2 = Ka2;
  ctx.tmpMBeqsigma = eqsigma;
  ctx.tmpMBbuoyMa = buoyMa;
  ctx.tmpMBstoichiometrie1 = stoichiometrie1;
  ctx.tmpMBstoichiometrie2 = stoichiometrie2;
  // Na scales a reference concentration to its ideal cell average. With ctot 1 and Na 0.8 the
  // ideal monomer-only value is 1.25 and the search runs up to 2.5, leaving room for a profile
  // that non-ideality lowers.
  const double Na = CellFactor(ctx, centerpiece, eqsigma, buoyMa, refradius, meniscus, bottom);
  const auto residual = [&ctx](double c) { return MassImbalanceNonIdAAn(ctx, c); };
  *caref = zbrenthiprec(ctx, residual, 0.0, 2.0 * ctot / Na, ctot * kNonidealSearchTolerance);
  // Evaluating once more at the root leaves its own profile in cdata, whatever point the search
  // tried last, and judges the balance independently of the search's status.
  return std::fabs(MassImbalanceNonIdAAn(ctx, *caref)) <= kNonidealBalanceTolerance * ctot;
}

bool MassConservedSedEqNonidealTwoStepHomoAssoc(
    const double* rgrid, double* cdata, int nrgrid, double refradius, double meniscus,
    double bottom, CENTERPIECETYPE centerpiece, double ctot, double* caref, double incompfrac,
    double IncompStoichiometrie, double NonIdealM1B, double Ka1, double Ka2, double eqsigma,
    double buoyMa, double stoichiometrie1, double stoichiometrie2) {
  MassActionContext& ctx = DefaultMassActionContext();
  const bool ok = MassConservedSedEqNonidealTwoStepHomoAssoc(
      ctx, rgrid, cdata, nrgrid, refradius, meniscus, bottom, centerpiece, ctot, caref,
      incompfrac, IncompStoichiometrie, NonIdealM1B, Ka1, Ka2, eqsigma, buoyMa, stoichiometrie1,
      stoichiometrie2);
  // Copies the cut radius the residual left in the context to the program-wide variable of the
  // same name.
  if (centerpiece == SIXCHANNEL) ExtLoadOilCutR = ctx.ExtLoadOilCutR;
  return ok;
}

// Profiles of one non-interacting species and of the non-participating species: one exponential
// each, its amplitude at the reference radius the loading concentration divided by the cell
// average of its exponential (mass conservation at every speed).
#include "evaluation/state.h"
#include "massaction/cell_average.h"
#include "massaction/sedeq_frame.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/state.h"
#include "distribution/state.h"
#include "model/state.h"

// Both routines give each scan one exponential: they work out its amplitude at the reference
// radius, then hand a function of r² to the shared writer. SedEqCalculate replaces what a
// common-grid or kernel array holds, while SedEqAddNonPartiSpec adds to it, so on the common grid
// the latter has to run after the model it complements. Both clear bMCForIsotherm in the shared
// context before the cell factors are formed.
void SedEqCalculate(CExperiment* xp, double buoyM, double conc) {
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = false;
  const SedEqOutput mode = bSimForDistribution ? SedEqOutput::DistributionKernel
                                               : SedEqModelOutput(xp);
  for (int k = 1; k <= xp->NFILES; ++k) {
    const int set = SedEqScanInTimeOrder(xp, k);
    SedEqPollKeyboard();
    const SedEqScan scan = SedEqScanGeometry(xp, set);
    double concamp = conc;
    // Without buoyant mass the exponent is 0 and the profile is flat, so the loading concentration
    // already is the amplitude.
    if (buoyM != 0.0) {
      const double normfactor =
          CellFactor(ctx, xp->Centerpiece, scan.eqsigma, buoyM, scan.refrad, scan.men, scan.bot);
      concamp = conc / normfactor;
    }
    if (mode == SedEqOutput::CommonGrid && xp->ppMultiLocalConcentrations &&
        xp->XPCurrentComponent >= 1 && xp->XPCurrentComponent <= 8)
      xp->ppMultiLocalConcentrations[set][xp->XPCurrentComponent] = static_cast<float>(concamp);
    const double exponent = buoyM * scan.eqsigma;
    SedEqWriteProfile(xp, set, mode, SedEqGridWrite::Replace, [&](double rsq) {
      return concamp * std::exp(exponent * (rsq - scan.rref));
    });
  }
}

void SedEqAddNonPartiSpec(CExperiment* xp) {
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = false;
  if (!bWithNonPartiSpec) return;
  const SedEqOutput mode = SedEqModelOutput(xp);
  const double buoyM = SimNonPartiBuoyantMass;
  // Entry 0 is not used: a vector of size 4 holds concentrations 1 to 3. An empty vector gives -1,
  // and both branches below then skip the scan.
  const int nconc = static_cast<int>(pSimNonPartiConcs.size()) - 1;
  for (int k = 1; k <= xp->NFILES; ++k) {
    const int set = SedEqScanInTimeOrder(xp, k);
    SedEqPollKeyboard();
    const SedEqScan scan = SedEqScanGeometry(xp, set);
    double amplitude;
    // Under mass conservation the one loading in entry 1 serves every scan, divided by that scan's
    // cell factor; otherwise entry set is itself the amplitude at the reference radius.
    if (bSedEqMassConservation) {
      if (nconc < 1) continue;
      amplitude = pSimNonPartiConcs[1] / CellFactor(ctx, xp->Centerpiece, scan.eqsigma, buoyM,
                                                    scan.refrad, scan.men, scan.bot);
    } else {
      if (set > nconc) continue;
      amplitude = pSimNonPartiConcs[set];
    }
    const double exponent = buoyM * scan.eqsigma;
    SedEqWriteProfile(xp, set, mode, SedEqGridWrite::Add, [&](double rsq) {
      return amplitude * std::exp(exponent * (rsq - scan.rref));
    });
  }
}

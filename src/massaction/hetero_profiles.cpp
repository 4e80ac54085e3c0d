// Equilibrium profiles of the two- and three-component hetero-associations: one per-scan loop
// over a model table (massaction/hetero_models.h). Per scan the reference-radius
// concentrations come from the scan's free concentrations by mass action, or from the loading
// totals through the model's speciation solver (mass conservation); each species contributes
// concentration × extinction × path length × concentration factor times its exponential.
// The concentrations are read from and written to the experiment passed in (the set's slot of its
// number may hold another experiment, or none, for a template).
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "massaction/hetero_models.h"
#include "massaction/cell_average.h"
#include "massaction/sedeq_frame.h"
#include "massaction/sedeq_profiles.h"
#include "massaction/state.h"

namespace hetero {

namespace {

// K·Π free_j^ν_j.
double MassAction(double K, const std::array<int, 3>& nu, const std::array<double, 3>& free) {
  // Starting from K makes a free species, with constant 1 and a single copy, return its own free
  // concentration. With K = 1e6, nu = {1, 2, 0} and free A = 2e-6, B = 1e-6, the product is 1e6 ·
  // 2e-6 · 1e-12 = 2e-12. A component with no copies is never multiplied in, so its zero does not
  // cancel the species.
  double c = K;
  for (int j = 0; j < 3; ++j)
    for (int p = 0; p < nu[j]; ++p) c *= free[j];
  return c;
}

SedEqTerms::Stoichiometry Nu(const Species& s) { return {s.nu[0], s.nu[1], s.nu[2], 0}; }

// Bases are added in the order A, B, C, the same order as the entries of Nu; changing one without
// the other would pair a stoichiometry with the wrong buoyant mass.
SedEqTerms ComponentBases(const SedEqScan& scan, const std::array<double, 3>& MbComp, int ncomp) {
  SedEqTerms terms(scan.eqsigma, scan.rref);
  for (int j = 0; j < ncomp; ++j) terms.AddBase(MbComp[j]);
  return terms;
}

}  // namespace

// Scan-independent values are computed once, then each scan gets its concentrations, stores them
// in its slots and writes its profile. Without mass conservation the slots are both input and
// output; with it they are output only.
void CalculateProfile(CExperiment* xp, const Model& m) {
  MassActionContext& ctx = DefaultMassActionContext();
  ctx.bMCForIsotherm = false;
  if (m.extControl == ExtControl::TwoB) ctx.bMCABBExtControl = false;
  if (m.extControl == ExtControl::Ternary) ctx.bMCTernABCExtControl = false;
  const SedEqOutput mode = SedEqModelOutput(xp);
  const int ns = m.nspecies;

  // Everything that does not depend on the scan.
  std::array<double, kMaxSpecies> logK{}, K{}, Mb{}, ext{};
  const double buoyancy = 1.0 - static_cast<double>(xp->VBAR) * xp->fBufferDensity;
  const std::array<double, 3> MbComp = {buoyancy * AssocMassA, buoyancy * AssocMassB,
                                        buoyancy * AssocMassC};
  const std::array<double, 3> extComp = {xp->xExtinctionCoeffA, xp->xExtinctionCoeffB,
                                         xp->xExtinctionCoeffC};
  // Entry 0 is a filler so that testExt values 1 to 3 index the array directly.
  const float testExt[4] = {0.0f, testExt1, testExt2, testExt3};
  ModelConstants(m, logK.data(), K.data());
  for (int i = 0; i < ns; ++i) {
    const Species& s = m.species[i];
    // Mass and extinction are additive over the copies: nu = {1, 2, 0} gives the value of A plus
    // twice that of B.
    Mb[i] = ext[i] = 0.0;
    for (int j = 0; j < m.ncomp; ++j) {
      Mb[i] += s.nu[j] * MbComp[j];
      ext[i] += s.nu[j] * extComp[j];
    }
    if (SRTESTING && s.testExt > 0) ext[i] = testExt[s.testExt];
  }
  const double signal = static_cast<double>(xp->Pathlength) * xp->xConcentrationFactor;
  // C counts as fully competent in a two-component model, so a leftover IncompetentFractC cannot
  // switch on the correction.
  const std::array<double, 3> fraction = {IncompetentFractA, IncompetentFractB,
                                          m.ncomp > 2 ? IncompetentFractC : 0.0f};
  std::array<double, 3> total{};
  // The loading concentrations are stored from index 1; a missing array gives zero totals.
  for (int j = 0; j < m.ncomp; ++j)
    total[j] = xp->pLocalConcentrations ? xp->pLocalConcentrations[j + 1] : 0.0;
  const bool incompetent = fraction[0] != 0.0 || fraction[1] != 0.0 || fraction[2] != 0.0;

  for (int k = 1; k <= xp->NFILES; ++k) {
    const int set = SedEqScanInTimeOrder(xp, k);
    SedEqPollKeyboard();
    const SedEqScan scan = SedEqScanGeometry(xp, set);
    float* slots = xp->ppMultiLocalConcentrations ? xp->ppMultiLocalConcentrations[set] : nullptr;

    std::array<double, kMaxSpecies> c{}, F{};
    if (!bSedEqMassConservation) {
      std::array<double, 3> free{};
      // Slots 1 to ncomp hold the free concentrations of A, B and C. They are read before the
      // write-back below, which may overwrite them.
      for (int j = 0; j < m.ncomp; ++j) free[j] = slots ? slots[j + 1] : 0.0;
      for (int i = 0; i < ns; ++i) c[i] = MassAction(K[i], m.species[i].nu, free);
    } else {
      // The input holds its own copy of the totals, so the scaling below leaves total intact for
      // the later scans.
      SolveInput in{xp->Centerpiece, total, K.data(), logK.data(), Mb.data(), MbComp,
                    scan.eqsigma, scan.refrad, scan.men, scan.bot};
      // Only competent material takes part in the equilibrium: a total of 10 µM with fraction 0.1
      // enters the solver as 9 µM.
      if (incompetent)
        for (int j = 0; j < m.ncomp; ++j) in.total[j] = (1.0 - fraction[j]) * total[j];
      m.solve(ctx, in, c.data(), F.data());
      if (incompetent) {
        for (int j = 0; j < m.ncomp; ++j) {
          const int i = m.freeIndex[j];
          // Incompetent material has the mass of the free component, so it shares that species'
          // exponential. Dividing its cell average by the factor gives the reference-radius
          // concentration: 1 µM at a factor of 2.5 adds 0.4 µM.
          double factor = F[i];
          // The negated comparison also catches NaN; a factor that is unusable as a divisor is
          // computed afresh from the component's own buoyant mass.
          if (!(factor > 0.0) || !std::isfinite(factor))
            factor = CellFactor(ctx, xp->Centerpiece, scan.eqsigma, MbComp[j], scan.refrad,
                                scan.men, scan.bot);
          c[i] += fraction[j] * total[j] / factor;
        }
      }
    }
    if (slots) {
      const int n = bSedEqMassConservation ? m.nslotsOn : m.nslotsOff;
      const SlotWrite* w = bSedEqMassConservation ? m.slotsOn.data() : m.slotsOff.data();
      for (int i = 0; i < n; ++i) slots[w[i].slot] = static_cast<float>(c[w[i].species]);
    }

    std::array<double, kMaxSpecies> amplitude{};
    SedEqTerms terms = ComponentBases(scan, MbComp, m.ncomp);
    for (int i = 0; i < ns; ++i) {
      amplitude[i] = c[i] * ext[i] * signal;
      terms.Add(amplitude[i], Nu(m.species[i]));
    }
    SedEqWriteProfile(xp, set, mode, SedEqGridWrite::Replace, terms);

    if (SedEqVisualizationWanted(xp, set)) {
      int shown = -1;
      // The search ends at the first set flag. Every species listed in visOrder needs a non-null
      // visualize pointer, since it is dereferenced without a check.
      for (int v = 0; v < m.nvis && shown < 0; ++v)
        if (xp->*(m.species[m.visOrder[v]].visualize)) shown = m.visOrder[v];
      if (shown < 0) {
        SedEqClearVisualization(xp, set);
      } else {
        SedEqTerms one = ComponentBases(scan, MbComp, m.ncomp);
        // Reusing the stored amplitude and the same bases makes the curve exactly this species'
        // share of the profile written above.
        one.Add(amplitude[shown], Nu(m.species[shown]));
        SedEqWriteVisualization(xp, set, one);
      }
    }
  }
}

}  // namespace hetero

// The entry points differ only in the table they pass, so a change to CalculateProfile affects all
// of these models.
void SedEqCalculateABC(CExperiment* xp) { hetero::CalculateProfile(xp, hetero::ABC()); }
void SedEqCalculateABC2Site(CExperiment* xp) { hetero::CalculateProfile(xp, hetero::ABC2Site()); }
void SedEqCalculateABTrimer(CExperiment* xp) { hetero::CalculateProfile(xp, hetero::ABTrimer()); }
void SedEqCalculateABC2Site_indep(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::ABC2Site_indep());
}
void SedEqCalculateAABC2Site(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::AABC2Site());
}
void SedEqCalculateAABBCC2Site(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::AABBCC2Site());
}
void SedEqCalculateAABBCCHomoHetero(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::AABBCCHomoHetero());
}
void SedEqCalculateHetABCTriple(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::HetABCTriple());
}
void SedEqCalculateABC_comp(CExperiment* xp) { hetero::CalculateProfile(xp, hetero::ABC_comp()); }
void SedEqCalculateHetABBCTriple(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::HetABBCTriple());
}
void SedEqCalculateHetABBCCTriple(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::HetABBCCTriple());
}
void SedEqCalculateABC2Site_comp(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::ABC2Site_comp());
}
void SedEqCalculateABC2Site_compMACRO(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::ABC2Site_compMACRO());
}
void SedEqCalculateABC2Site_comp2(CExperiment* xp) {
  hetero::CalculateProfile(xp, hetero::ABC2Site_comp2());
}

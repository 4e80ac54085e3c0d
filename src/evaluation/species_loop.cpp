// The species loop of the non-interacting species models and of the distribution runs: the
// loading signal of each existing species in C1-fraction form, its coefficients at the
// experiment's conditions and its signal by experiment type (a table of cells and refusals).
#include <memory>

#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "isotherm/light_scattering.h"
#include "lamm/lamm_ideal.h"
#include "massaction/sedeq_profiles.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "platform/app_window.h"

namespace evaluation {
namespace {

bool LoopAucData(const CExperiment& x) {
  return x.DataType == ABSORBANCE || x.DataType == INTERFERENCE || x.DataType == INTENSITY ||
         x.DataType == FLUORESCENCEDATA;
}

// The signal of one species; false when the experiment is refused.
using SpeciesCell = bool (*)(CExperiment& x, int c, float signal, platform::AppWindow* window);

bool LightScatteringCell(CExperiment& x, int, float signal, platform::AppWindow* window) {
  if (x.DataType != AUTOCORRELATIONFCT) {
    bSimForDistributionError = true;
    Refuse(x, "no autocorrelation data in DLS experiment #%d", window);
    return false;
  }
  // Runs once per species on the same data, so data already marked bIsFieldACF must not be
  // converted again.
  if (!x.bIsFieldACF) x.XpDLSConvertIntensityToFieldAutocorrelation();
  // 1e-5 times the molar mass times the loading signal.
  const double amplitude = 1e-5 * SimMbuoy / (1 - x.VBAR * x.fBufferDensity) * signal;
  // With SimMbuoy 27000, VBAR 0.73 and density 1, the divisor is 0.27, the molar mass 100000 and
  // the amplitude equals the signal.
  DLSCalculate(&x, static_cast<float>(amplitude));
  return true;
}

bool EquilibriumCell(CExperiment& x, int, float signal, platform::AppWindow* window) {
  if (!LoopAucData(x)) {
    bSimForDistributionError = true;
    Refuse(x, "no AUC data in sedimentation equilibrium experiment #%d", window);
    return false;
  }
  SedEqCalculate(&x, SimMbuoy, signal);
  return true;
}

bool VelocityCell(CExperiment& x, int c, float signal, platform::AppWindow* window) {
  if (!LoopAucData(x)) {
    bSimForDistributionError = true;
    Refuse(x, "no AUC data in sedimentation velocity experiment #%d", window);
    return false;
  }
  // With a plan installed, the solution is handed to the plan with this species' coefficients;
  // otherwise a solver made for this one call runs at once.
  if (pCurrentPlan) {
    PlanLammSolution(x, SimSedcoeff, SimDiffcoeff, signal, c, window);
    return true;
  }
  auto solver = std::make_unique<CLammIdeal>();
  solver->CLSetGlobalModelNonIAIdeal();
  x.RunCLammSimStandard(SimSedcoeff, SimDiffcoeff, signal, c, solver.get(), window);
  return true;
}

// Accepts the experiment without computing anything, so the loop goes on; a null cell would refuse
// it instead.
bool NoSignal(CExperiment&, int, float, platform::AppWindow*) { return true; }

// One of cell and refusal is set in each row. A refusal text needs its %d, like the messages the
// cells pass to Refuse.
struct LoopSpeciesRow {
  EXPERIMENTTYPE type;
  SpeciesCell cell;         // null: the refusal below
  const char* refusal;
};

constexpr LoopSpeciesRow kSpeciesCells[] = {
    {DLS, LightScatteringCell, nullptr},
    {SEDEQUILIBRIUM, EquilibriumCell, nullptr},
    {MULTISEDEQ, EquilibriumCell, nullptr},
    {SEDVELOCITY, VelocityCell, nullptr},
    {ISOTHERM, nullptr, "no non-interacting species models implemented for ISOTHERM yet #%d"},
    {SURFBIND, nullptr, "no non-interacting species models implemented for SURFBIND yet #%d"},
    {SPRSOLCOMP, nullptr,
     "no non-interacting species models implemented for SPR competition data #%d"},
    {ANISOTROPY, nullptr,
     "no non-interacting species models implemented for ANISOTROPY data #%d"},
    {FLUORESCENCEBIND, nullptr,
     "no non-interacting species models implemented for SPECTROSCOPY data #%d"},
    {ITC, nullptr, "no non-interacting species models implemented for ITC #%d"},
    {ELECTROPHORESIS, NoSignal, nullptr},
    {LEBSISOTHERMXP, NoSignal, nullptr},
};

// A type with no row in the table counts as accepted and gets no signal.
bool SpeciesSignal(CExperiment& x, int c, float signal, platform::AppWindow* window) {
  for (const LoopSpeciesRow& row : kSpeciesCells) {
    if (row.type != x.ExperimentType) continue;
    if (row.cell) return row.cell(x, c, signal, window);
    Refuse(x, row.refusal, window);
    return false;
  }
  return true;
}

// Returns 0 when no species exists; SpeciesLoop then skips every slot, so 0 is not used as an
// index there.
int FirstExistingSpecies() {
  for (int c = 1; c <= NMAXCOMPONENTS; ++c)
    if (piComponentExist[c] != 0) return c;
  return 0;
}

// The loading signal of species c of the species model.
float LoadingSignal(const CExperiment& x, int c) {
  // The first existing species' pfConcentration holds the total and the later ones hold fractions
  // of it, so the first takes the remainder. With a total of 2, later fractions 0.3 and 0.2 and a
  // factor of 1, the signals are 1.0, 0.6 and 0.4.
  if (c == firstexistcompo) {
    float later = 0;
    for (int k = c + 1; k <= NMAXCOMPONENTS; ++k)
      if (piComponentExist[k] != 0) later += pfConcentration[k];
    cfraction = 1 - later;
  } else {
    cfraction = pfConcentration[c];
  }
  // Later fractions of 0.7 and 0.6 would leave the first species -0.3; it gets 0 instead.
  if (cfraction < 0) cfraction = 0;
  const float total = bSpeciesMassBalance && x.pLocalConcentrations ? x.pLocalConcentrations[1]
                                                                    : pfConcentration[firstexistcompo];
  float signal = cfraction * x.xConcentrationFactor * total;
  // A species at 0 still gets a signal here, so that the amplitude elimination has a shape to
  // scale.
  if (bAutoVaryConc && signal == 0) signal = x.xConcentrationFactor;
  return signal;
}

// Sedcoeff, Diffcoeff and Mbuoy of species c at standard conditions.
void StandardCoefficients(const CExperiment& x, int c) {
  // In a distribution run Sedcoeff and Diffcoeff are inputs that the caller must have set; only
  // Mbuoy is derived. The factor 1e7 turns 6e-7 cm²/s into the 6 that the Svedberg functions take.
  if (bSimForDistribution) {
    const bool equilibrium = x.ExperimentType == SEDEQUILIBRIUM || x.ExperimentType == MULTISEDEQ;
    const float s = static_cast<float>(Sedcoeff), d = static_cast<float>(1e7 * Diffcoeff);
    Mbuoy = M20ToMbuoy20(equilibrium ? SvedbergEqS20D20toMNegOK(s, d) : SvedbergEqS20D20toM(s, d));
    return;
  }
  // Under bFitMandS pfDiffCoeff[c] holds a molar mass, not a diffusion coefficient, so D is
  // derived from s and M. Otherwise it holds D in units of 1e-7 cm²/s and the mass is derived.
  if (bFitMandS) {
    Diffcoeff = 1e-7 * SvedbergEqS20MtoD20(pfSed[c], pfDiffCoeff[c]);
    Mbuoy = M20ToMbuoy20(pfDiffCoeff[c]);
  } else {
    Diffcoeff = 1e-7 * pfDiffCoeff[c];
    Mbuoy = M20ToMbuoy20(SvedbergEqS20D20toM(pfSed[c], pfDiffCoeff[c]));
  }
  Sedcoeff = pfSed[c];
}

}  // namespace

// False means an experiment was refused; species computed before that keep their results. An
// interrupt also ends the loop but returns true, so the caller has to check BKBINTERRUPT itself.
// NMAXCOMPONENTS must not exceed kNoiseComponents, because c indexes fSimCompoConcentrations.
bool SpeciesLoop(CExperiment& x, platform::AppWindow* window) {
  if (!bSimForDistribution) firstexistcompo = FirstExistingSpecies();
  cfraction = 1;
  BKBINTERRUPT = false;
  for (int c = 1; c <= NMAXCOMPONENTS && !BKBINTERRUPT; ++c) {
    x.XPCurrentComponent = c;
    // A distribution run computes slot 1 only and leaves the recorded concentrations of the other
    // slots untouched.
    const bool computed = bSimForDistribution ? c == 1 : piComponentExist[c] != 0;
    if (!computed) {
      if (!bSimForDistribution) fSimCompoConcentrations[c] = 0;
      continue;
    }
    const float signal = bSimForDistribution ? x.xConcentrationFactor : LoadingSignal(x, c);
    fSimCompoConcentrations[c] = signal;
    // The order matters: the conversions below read the standard values set here, and the cells
    // read the converted Sim values.
    StandardCoefficients(x, c);
    SimDiffcoeff = x.D20ToDapp(Diffcoeff);
    SimSedcoeff = x.S20ToSapp(Sedcoeff);
    SimMbuoy = x.Mbuoy20ToMbuoyapp(static_cast<float>(Mbuoy), static_cast<float>(Sedcoeff));
    if (!SpeciesSignal(x, c, signal, window)) return false;
  }
  return true;
}

}  // namespace evaluation

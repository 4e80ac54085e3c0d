// The class-wide preparations before the per-type cells of the self-association and hetero-
// association models: the component map's amplitudes, the signal of component A, the species
// coefficients at the experiment's conditions, the non-participating species and the
// concentration dependence of the non-ideal self-association.
//
// Both preparations also make component 1 exist. Left switched off by a species model, it would
// keep the noise eliminations from seeing the model's signal, and every evaluation would give
// the same fit whatever the parameters.
#include <cmath>

#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "lamm/text_format.h"
#include "numeric/hydrodynamics.h"
#include "platform/app_window.h"

namespace evaluation {
namespace {

// The experiment types whose zero extinction coefficients are questioned.
bool ExtinctionMatters(EXPERIMENTTYPE t) {
  switch (t) {
    case MULTISEDEQ:
    case ISOTHERM:
    case SURFBIND:
    case SEDEQUILIBRIUM:
    case ANISOTROPY:
    case FLUORESCENCEBIND:
    case SEDVELOCITY:
      return true;
    default:
      return false;
  }
}

// The types whose non-participating species has one concentration per scan.
bool PerScanTypes(EXPERIMENTTYPE t) {
  // Velocity data are left out because PrepareNonParticipatingSpecies gives them a single
  // concentration before it asks here.
  return t == MULTISEDEQ || t == ISOTHERM || t == SURFBIND || t == SEDEQUILIBRIUM;
}

// The loading concentration of A that the experiment uses (its own, or the linked one's).
float LinkedLoadingA(CExperiment& x) {
  // Experiments may share a concentration, so the array is read from the link's source; a source
  // without local concentrations counts as zero loading.
  const CExperiment* source = LinkedExperiment(iLINKCONCSA, &x);
  return source->pLocalConcentrations ? source->pLocalConcentrations[1] : 0.0f;
}

// The interacting models carry component 1 only: it exists, entries 2 .. 4 are cleared.
void ComponentOneOnly() {
  // A nonzero entry keeps its value, and pfConcentration[1] is left for the callers to set.
  if (piComponentExist[1] == 0) piComponentExist[1] = 1;
  for (int c = 2; c <= 4; ++c) {
    piComponentExist[c] = 0;
    pfConcentration[c] = 0;
  }
}

// The first matching branch alone runs, so bIASingleSpec wins over the other flags; with no flag
// set nothing is stored.
void SelfAssociationSpecies(CExperiment& x) {
  const float mA = AssocMassA;
  if (bIASingleSpec) {
    ihomoassocn = 1;
    Store(AtConditions(x, SedCoeffMo, mA), SimSedCoeffMo, SimDiffcoeffMo, DiffcoeffMo);
  } else if (bHomoNAssoc || bConfChangeKin || bMonoDimer || bMonoTrimer) {
    // The stoichiometry must be settled before the second Store, which takes the oligomer mass
    // from it: a trimer with mA = 50000 is converted with 150000. Under bHomoNAssoc alone
    // ihomoassocn keeps the value it had.
    if (bConfChangeKin) ihomoassocn = 1;
    if (bMonoDimer) ihomoassocn = 2;
    if (bMonoTrimer) ihomoassocn = 3;
    Store(AtConditions(x, SedCoeffMo, mA), SimSedCoeffMo, SimDiffcoeffMo, DiffcoeffMo);
    Store(AtConditions(x, SedCoeffDi, ihomoassocn * mA), SimSedCoeffDi, SimDiffcoeffDi, DiffcoeffDi);
  } else if (bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer) {
    // The Te148 and Oct148 slots hold the m-mer and n-mer of whichever model is set, not fixed
    // sizes. With mA = 10000 the default 2 and 4 give masses 20000 and 40000, bMonoTetraOctamer
    // 40000 and 80000.
    float m = 2, n = 4;
    if (bMonoMmerNmer) m = MoMNassocM, n = MoMNassocN;
    if (bMonoTetraOctamer) m = 4, n = 8;
    Store(AtConditions(x, SedCoeffMo148, mA), SimSedCoeffMo148, SimDiffcoeffMo148, DiffcoeffMo148);
    Store(AtConditions(x, SedCoeffTe148, m * mA), SimSedCoeffTe148, SimDiffcoeffTe148, DiffcoeffTe148);
    Store(AtConditions(x, SedCoeffOct148, n * mA), SimSedCoeffOct148, SimDiffcoeffOct148,
          DiffcoeffOct148);
  } else if (b2StepIsodesmic) {
    SimIsodeFirstStepN = IsodeFirstStepN;
    SimIsodeAddN = IsodeAddN;
    SimIsodeSedcoeffExponent = IsodeSedcoeffExponent;
    SimIsodeSedcoeff1 = static_cast<float>(x.S20ToSapp(IsodeSedcoeff1));
    SimIsodeSedcoeff2 = static_cast<float>(x.S20ToSapp(IsodeSedcoeff2));
    SimIsodeM1buoy = x.Mbuoy20ToMbuoyapp(M20ToMbuoy20(mA), x.VBAR, x.fBufferDensity);
    SimMolarConcentration = x.xConcentrationFactor * LinkedLoadingA(x);
  }
}

void NonIdealSelfAssociation(const CExperiment& x) {
  const float ks = std::pow(10.0f, logkcdepsmgml);
  // Mass over extinction times path length turns a coefficient per mg/ml into one per signal unit.
  // For mass 60000, extinction 40000 and path length 1 this is 1.5, so logkcdepsmgml = -2 gives ks
  // = 0.01 and kcdepsSelfAssoc = 0.015.
  const float perSignal = AssocMassA / (x.xExtinctionCoeffA * x.Pathlength);
  kcdepsSelfAssoc = ks * perSignal;
  if (bWithHydrodynamicsdepkd) {
    // Here ks is subtracted before scaling, so both terms share the mg/ml form: EqSecondVirialB =
    // 10 and ks = 0.01 give 0.02 - 0.01 = 0.01.
    kcdepdSelfAssocmgml = 0.002f * EqSecondVirialB - ks;
    kcdepdSelfAssoc = kcdepdSelfAssocmgml * perSignal;
  } else {
    kcdepdSelfAssoc = 0;
  }
}

}  // namespace

SpeciesCoefficients AtConditions(CExperiment& x, float s20, float M) {
  // The factor 1e-7 goes in before D20ToDapp, so the returned dapp and d20 both carry it.
  const double d20 = 1e-7 * SvedbergEqS20MtoD20(s20, M);
  return {static_cast<float>(x.S20ToSapp(s20)), static_cast<float>(x.D20ToDapp(d20)),
          static_cast<float>(d20)};
}

// The targets are three plain float references, so a swapped pair still compiles; keep the order
// sapp, dapp, d20.
void Store(const SpeciesCoefficients& v, float& sapp, float& dapp, float& d20) {
  sapp = v.sapp;
  dapp = v.dapp;
  d20 = v.d20;
}

void PrepareNonParticipatingSpecies(CExperiment& x, bool oneForVelocityAndDLS) {
  const float vbar = static_cast<float>(NonPartiVbar);
  SimNonPartiS = x.S20ToSapp(NonPartiS, x.fBufferViscosity, x.fBufferDensity, vbar);
  SimNonPartiBuoyantMass = x.Mbuoy20ToMbuoyapp(
      M20ToMbuoy20(static_cast<float>(NonPartiMass), vbar), vbar, x.fBufferDensity, vbar);
  SimNonPartiD =
      1e-7 * x.D20ToDapp(SvedbergEqS20MtoD20(static_cast<float>(NonPartiS),
                                             static_cast<float>(NonPartiMass), vbar),
                         x.fBufferViscosity, x.fAverageTemperature);
  const EXPERIMENTTYPE t = x.ExperimentType;
  // DLS gets its single concentration only when the caller asks for it, as the self-association
  // preparation does.
  const bool one = bSedEqMassConservation || t == SEDVELOCITY || (oneForVelocityAndDLS && t == DLS);
  const int n = one ? 1 : PerScanTypes(t) ? x.NFILES : 0;
  // Scans count from 1, so three scans need four entries and entry 0 stays unused. With n = 0 the
  // vector is emptied, which drops the values of an earlier experiment.
  pSimNonPartiConcs.assign(n > 0 ? n + 1 : 0, 0.0);
  // Without the extra concentrations the entries keep the zeros just assigned.
  for (int f = 1; f <= n && x.ppMultiLocalExtraConcs; ++f)
    pSimNonPartiConcs[f] = x.ppMultiLocalExtraConcs[f][1];
}

bool SelfAssociationPreparation(CExperiment& x, platform::AppWindow* window) {
  firstexistcompo = 1;
  x.XPCurrentComponent = 1;
  fSimCompoConcentrations[1] = 1.0f;
  ComponentOneOnly();

  // The signal of A is path length times extinction times molar loading: 1.2 * 50000 * 1e-6 * 10 =
  // 0.6. An incompetent fraction of 0.1 then lowers it to 0.54.
  float signal = x.Pathlength * x.xExtinctionCoeffA * x.xConcentrationFactor * LinkedLoadingA(x);
  if (IncompetentFractA > 0) signal *= 1 - IncompetentFractA;
  x.localXPSimConcentration = signal;
  pfConcentration[1] = signal;
  SimExtinctionCoeffMono = x.Pathlength * x.xExtinctionCoeffA;

  // The question comes after the component map and the signal are written, so a No leaves those in
  // place and skips only the species steps below.
  if (ExtinctionMatters(x.ExperimentType) && x.xExtinctionCoeffA == 0 &&
      !AskYesNo(
          PrintfText("oops - in xp#%d xExtinctionCoeffA = 0... continue?", x.iExperimentNumber),
          "ERROR", window))
    return false;

  SelfAssociationSpecies(x);
  if (bWithNonPartiSpec) PrepareNonParticipatingSpecies(x, true);
  x.bBufferCorrectionsMade = true;
  if (bNonidealSelfAssoc) NonIdealSelfAssociation(x);
  return true;
}

bool HeteroAssociationPreparation(CExperiment& x, platform::AppWindow* window) {
  if (ExtinctionMatters(x.ExperimentType)) {
    const bool three = IsThreeComponentInteractingSystem();
    // One nonzero coefficient is enough to go on without a question; C counts only in a
    // three-component system.
    const bool zero = x.xExtinctionCoeffA == 0 && x.xExtinctionCoeffB == 0 &&
                      (!three || x.xExtinctionCoeffC == 0);
    const std::string question =
        three ? PrintfText(
                    "oops - in xp#%d xExtinctionCoeff A and B and C are all zero ... "
                    "continue?",
                    x.iExperimentNumber)
              : PrintfText("oops - in xp#%d xExtinctionCoeff A and B are zero ... continue?",
                           x.iExperimentNumber);
    // Asked before any assignment in this function, so a No leaves the component state as it was.
    if (zero && !AskYesNo(question, "ERROR", window)) return false;
  }
  // Component 1 carries unit amplitude here, unlike the self-association path, which puts the
  // signal of A into it.
  firstexistcompo = 1;
  x.XPCurrentComponent = 1;
  pfConcentration[1] = 1.0f;
  x.localXPSimConcentration = 1.0f;
  fSimCompoConcentrations[1] = 1.0f;
  ComponentOneOnly();
  if (bWithNonPartiSpec) PrepareNonParticipatingSpecies(x, false);
  return true;
}

}  // namespace evaluation

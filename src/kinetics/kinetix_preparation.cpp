// The preparation of the threaded reacting-system simulation on the window thread: linked
// geometry and extinctions, the checks, the fitting limits, a zero fit, and per experiment the
// coefficients the workers read at the experiment's conditions (self-association species, the
// non-participating species, the incompetent fractions); then the concentration links, the
// component map and the model predicates' answers, so that the workers only read them.
#include <cmath>

#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "evaluation/global_local_flags.h"
#include "kinetics/multithread_kinetix.h"
#include "kinetics/state.h"
#include "numeric/hydrodynamics.h"
#include "platform/services.h"
#include "platform/app_window.h"

namespace {

using evaluation::AtConditions;
using evaluation::SpeciesCoefficients;
using evaluation::Store;

// Fills the experiment's monomer and oligomer coefficients from the shared ones, and sets the
// shared association sizes on the way. It is called once per active experiment, so those globals
// are rewritten with the same rule each time. IncompetentFractions reads both results and has to
// run afterwards.
void SelfAssociationCoefficients(CExperiment& x) {
  const float mA = AssocMassA;
  if (bConfChangeKin || bMonoDimer || bMonoTrimer) {
    // The size also scales the mass passed on below: a conformational change has size 1, so both
    // states weigh mA, while a trimer of a 40000 monomer gets 3 * 40000 = 120000. With bHomoNAssoc
    // alone, ihomoassocn and HomoAssocKa keep the values they already hold.
    ihomoassocn = bConfChangeKin ? 1.0f : bMonoDimer ? 2.0f : 3.0f;
    HomoAssocKa = logKaMoDi;
  }
  if (bConfChangeKin || bMonoDimer || bMonoTrimer || bHomoNAssoc) {
    Store(AtConditions(x, SedCoeffMo, mA), x.XPSimSedCoeffMo, x.XPSimDiffcoeffMo, DiffcoeffMo);
    Store(AtConditions(x, SedCoeffDi, ihomoassocn * mA), x.XPSimSedCoeffDi, x.XPSimDiffcoeffDi,
          DiffcoeffDi);
    return;
  }
  // Models without self-association leave here with these coefficients untouched.
  if (!(bMonoDimerTetramer || bMonoTetraOctamer || bMonoMmerNmer)) return;
  // The two fixed schemes overwrite the sizes; bMonoMmerNmer alone uses MoMNassocM and MoMNassocN
  // as they stand. They must be set before the calls below, which take the oligomer masses from
  // them: for 2 and 4, a monomer of 50000 gives 100000 and 200000.
  if (bMonoDimerTetramer) MoMNassocM = 2, MoMNassocN = 4;
  if (bMonoTetraOctamer) MoMNassocM = 4, MoMNassocN = 8;
  Store(AtConditions(x, SedCoeffMo148, mA), x.XPSimSedCoeffMo148, x.XPSimDiffcoeffMo148,
        DiffcoeffMo148);
  Store(AtConditions(x, SedCoeffTe148, MoMNassocM * mA), x.XPSimSedCoeffTe148,
        x.XPSimDiffcoeffTe148, DiffcoeffTe148);
  Store(AtConditions(x, SedCoeffOct148, MoMNassocN * mA), x.XPSimSedCoeffOct148,
        x.XPSimDiffcoeffOct148, DiffcoeffOct148);
}

void NonParticipatingSpecies(CExperiment& x, platform::AppWindow* window) {
  const float vbar = static_cast<float>(NonPartiVbar);
  x.XPSimNonPartiS = x.S20ToSapp(NonPartiS, x.fBufferViscosity, x.fBufferDensity, vbar);
  x.XPSimNonPartiBuoyantMass = x.Mbuoy20ToMbuoyapp(
      M20ToMbuoy20(static_cast<float>(NonPartiMass), vbar), vbar, x.fBufferDensity, vbar);
  // The stored diffusion coefficient carries the factor 1e-7, which is why the lower limit in the
  // check below is scaled by 1e-7 too.
  x.XPSimNonPartiD =
      1e-7 * x.D20ToDapp(SvedbergEqS20MtoD20(static_cast<float>(NonPartiS),
                                             static_cast<float>(NonPartiMass), vbar),
                         x.fBufferViscosity, x.fAverageTemperature);
  x.XPSimNonPartiConc = x.ppMultiLocalExtraConcs ? x.ppMultiLocalExtraConcs[1][1] : 0.0;
  // A bad value is only reported: the coefficients stay stored and the preparation goes on.
  if (x.XPSimNonPartiS <= 0 || x.XPSimNonPartiD < MINDIFFSEDLIMIT * 1e-7)
    platform::MessageBox("invalid non-participating component",
                         "simulate s-vel non-participating component", platform::Buttons::Ok,
                         platform::Icon::None, window);
}

// The coefficients of the incompetent oligomer of the self-associations: the oligomer whose
// size ihomoassocincompn names, else (after the message) the monomer.
void SelfAssociationIncompetentA(CExperiment& x, platform::AppWindow* window) {
  struct Oligomer {
    float size;
    float sapp, dapp;
  };
  Oligomer candidates[3] = {};
  int n = 0;
  if (bConfChangeKin || bHomoNAssoc || bMonoDimer || bMonoTrimer) {
    candidates[n++] = {1, x.XPSimSedCoeffMo, x.XPSimDiffcoeffMo};
    candidates[n++] = {ihomoassocn, x.XPSimSedCoeffDi, x.XPSimDiffcoeffDi};
  } else {
    // Truncation makes the sizes whole before the exact comparison below, so an M of 2.7 is
    // matched by an incompetent size of 2.
    const float m = bMonoMmerNmer ? std::trunc(MoMNassocM) : MoMNassocM;
    const float nn = bMonoMmerNmer ? std::trunc(MoMNassocN) : MoMNassocN;
    candidates[n++] = {1, x.XPSimSedCoeffMo148, x.XPSimDiffcoeffMo148};
    candidates[n++] = {m, x.XPSimSedCoeffTe148, x.XPSimDiffcoeffTe148};
    candidates[n++] = {nn, x.XPSimSedCoeffOct148, x.XPSimDiffcoeffOct148};
  }
  // The first match wins. For a conformational change both candidates have size 1, so the monomer
  // entry is taken.
  const Oligomer* chosen = nullptr;
  for (int k = 0; k < n && !chosen; ++k)
    if (ihomoassocincompn == candidates[k].size) chosen = &candidates[k];
  if (!chosen) {
    platform::MessageBox("unknown incompetent oligomer - assume to be incompentent monomer",
                         "simulate monomer - n-mer sedimentation", platform::Buttons::Ok,
                         platform::Icon::None, window);
    // Both branches above put the monomer in slot 0, so the fallback is always filled and chosen
    // is never null below.
    chosen = &candidates[0];
  }
  x.XPIncompLocSimSedcoeffA = chosen->sapp;
  x.XPIncompLocSimDiffcoeffA = chosen->dapp;
}

void IncompetentFractions(CExperiment& x, bool hetero, bool three, platform::AppWindow* window) {
  // The factors are 1 unless bExternDimerIncomp is set, and they scale only A and B of the
  // hetero-associations; C and the self-association oligomers are stored unscaled. A component
  // whose fraction is 0 keeps its earlier coefficients.
  const double sFact = bExternDimerIncomp ? ExternDimerSFact : 1.0;
  const double dFact = bExternDimerIncomp ? ExternDimerDFact : 1.0;
  if (IncompetentFractA > 0) {
    if (hetero) {
      const SpeciesCoefficients a = AtConditions(x, SHetA, AssocMassA);
      x.XPIncompLocSimSedcoeffA = a.sapp * sFact;
      x.XPIncompLocSimDiffcoeffA = a.dapp * dFact;
    } else {
      SelfAssociationIncompetentA(x, window);
    }
  }
  if (IncompetentFractB > 0 && hetero) {
    const SpeciesCoefficients b = AtConditions(x, SHetB, AssocMassB);
    x.XPIncompLocSimSedcoeffB = b.sapp * sFact;
    x.XPIncompLocSimDiffcoeffB = b.dapp * dFact;
  }
  if (IncompetentFractC > 0 && three) {
    const SpeciesCoefficients c = AtConditions(x, SHetC, AssocMassC);
    x.XPIncompLocSimSedcoeffC = c.sapp;
    x.XPIncompLocSimDiffcoeffC = c.dapp;
  }
}

}  // namespace

// Returns false at the first active experiment that fails a check. Experiments before it stay
// prepared, and the settings after the loop are then not made.
bool PrepareMultiThreadSVKinetix(platform::AppWindow* pTWindow) {
  CheckGlobalLocalIncomp();
  fSimCompoConcentrations[1] = 1.0f;
  bRunTwoComponentSystem = IsTwoComponentInteractingSystem();
  bRunThreeComponentSystem = IsThreeComponentInteractingSystem();
  const bool hetero = bRunTwoComponentSystem || bRunThreeComponentSystem;
  for (int i = 1; ppAllExperiments && i <= iMaxExp; ++i) {
    CExperiment* x = ppAllExperiments[i];
    if (!x || !x->bIsActive) continue;
    x->MakeMeniscusBottomRunSedimentationAdjustments(pTWindow);
    x->GetGlobalLINKToLocalXPExtinctionData();
    if (!x->CheckRotorSpeedsCompatible(pTWindow)) return false;
    if (!x->CheckMeniscusBottomSet(pTWindow)) {
      bSimForDistributionError = true;
      return false;
    }
    // A limit of 0 counts as not set and becomes the meniscus, or the bottom for the right limit.
    // The indices are recomputed because they depend on the limit.
    if (x->FitLeftLim == 0) {
      x->FitLeftLim = x->Meniscus;
      x->SetFitLeftLimIndices();
    }
    if (x->FitRightLim == 0) {
      x->FitRightLim = x->Bottom;
      x->SetFitRightLimIndices();
    }
    for (int f = 1; x->ppAFit && f <= x->NFILES; ++f)
      for (int j = 1; x->ppAFit[f] && j <= x->NDAT[f]; ++j) x->ppAFit[f][j] = 0;
    // This precedes IncompetentFractions, which picks its oligomer from the coefficients stored
    // here.
    SelfAssociationCoefficients(*x);
    if (bWithNonPartiSpec) NonParticipatingSpecies(*x, pTWindow);
    IncompetentFractions(*x, hetero, bRunThreeComponentSystem, pTWindow);
  }
  bSedEqMassConservation = true;
  bClaverieCN = true;
  bMovingGrid = false;
  UpdateABCConcs();
  bNoGlobalBaselineActions = false;
  MapComps();
  return true;
}

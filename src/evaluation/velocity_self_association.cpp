// Velocity experiments under the self-association models and the non-ideal sedimentation model:
// the checks, the choice between instantaneous and kinetic reaction and of the grid, the
// reacting-species table of the kinetic path, the single associating species (one Lamm run),
// the incompetent oligomer and the non-participating species as extra Lamm runs on the same
// signal.
//
// The instantaneous self-association and the non-ideal species run the global-state Claverie
// evolution (MoDiEvolution) or, on the moving grid, the moving-hat evolution (MHMoDiEvolution)
// on the program-wide work storage. The kinetic path runs the reacting-system solver object, or
// with bNewSedReactSimulation off the global-state reacting evolution.
//
// Choices of these runs, with their reasons:
// - The single associating species takes the component-A signal (pfConcentration[1], with the
//   loading concentration) as its amplitude; a unit amplitude would ignore the loading.
// - The incompetent k-mer of the two-step isodesmic model takes the D that the Svedberg
//   relation gives for its s and mass k × M1 at the experiment's conditions.
// - The unknown-oligomer and invalid non-participating warnings are shown once per command.
// - An extinction coefficient of A of 0 or below, which leaves the signal-unit association
//   constants undefined, refuses the global-state run as bad parameters.
// - Work storage made for the Claverie grid is made again when the moving grid is chosen without
//   a rebuild (else the moving-hat evolution would find no storage and leave the fit at zero).
// - The global-state run takes its step-size controls from the user's "max dc/c" as the Lamm
//   solver object does (the maximum, 0.05 and 0.2 of it); fixed controls of 1.0, 0.1 and 0.5
//   would let the boundary drift by 5e-3 of the loading.
#include <cmath>
#include <memory>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/model_links.h"
#include "evaluation/reacting_species_table.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/held_evolution.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_modi_evolution.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "massaction/isodesmic.h"
#include "numeric/constants.h"
#include "numeric/hydrodynamics.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/services.h"
#include "platform/app_window.h"
#include "experiment/experiment.h"
#include "kinetics/state.h"

namespace evaluation {

bool GlobalReactingRun(CExperiment& x, platform::AppWindow* window);

namespace {

bool VelocityAucData(const CExperiment& x) {
  return x.DataType == ABSORBANCE || x.DataType == INTERFERENCE || x.DataType == INTENSITY ||
         x.DataType == FLUORESCENCEDATA;
}

bool VelocityData(CExperiment& x, platform::AppWindow* window) {
  if (VelocityAucData(x)) return true;
  Refuse(x, "no AUC data in sedimentation velocity experiment #%d", window);
  bSimForDistributionError = true;
  return false;
}

// Rotor speed (rpm) of the last scan in time order.
float LastOmega(const CExperiment& x) {
  if (!x.pAllParams || x.NFILES < 1) return static_cast<float>(SimOmega);
  return x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[x.NFILES] : x.NFILES].Omega;
}

// The isodesmic functions the evolution's table uses for the two-step isodesmic model.
void HandIsodesmicRules() {
  IsodesmicRules& r = TheGlobalSolverState().Isodesmic;
  r.ctot = IsodesCtotFromC1;
  r.sw = IsodesSWFromC1;
  r.dgrad = IsodesDgradFromC1;
  r.setBindingConstants = IsodeSetBindingConstants;
}

// The run variables of a global-state evolution for experiment x, the evolution on the loaded
// Free (Claverie or moving grid), and the report of its error flags.
bool RunGlobalStateEvolution(CExperiment& x, platform::AppWindow* window) {
  if (!bClaverieCN && !bMovingGrid) return true;
  SimOmega = LastOmega(x);
  if (bAccelerating && SimRampTime < 10.0) bAccelerating = false;
  SetStepControls();
  running = 1;
  NumberOfIterations = 0;
  ElapsedTime = 0;
  BKBINTERRUPT = false;
  nextcurve = 1;
  if (x.NFILES < 1 || !x.pAllParams) return true;
  const XLAPARAMETER& first = x.pAllParams[x.CTIMEORDER ? x.CTIMEORDER[1] : 1];
  nextcurvetime = timert = bTimesFromWWT ? first.ElapsedSeconds : first.RealTime;
  timeron = 1;
  dt = userdefdt;
  pSimExperiment = &x;
  exttmpTWind = window;
  if (bMovingGrid) {
    MHMoDiEvolution();
    if (bMovingGrid) MapCurrentGrid();
  } else {
    HeldMoDiEvolution();  // during a fit on held steps
  }
  pSimExperiment = nullptr;
  exttmpTWind = nullptr;
  SimulationErrorCheck(window);
  return !TriDiagError && !DiscretizationError;
}

// Loads the loading signal into Free; storage made without the moving-hat block (before the
// method changed to the moving grid) is made again first.
void LoadFree(double value) {
  if (bMovingGrid && itervecalloc && !mhr) ChangeNGrid(nGridSize);
  for (int i = 1; Free && i <= nGridSize; ++i) Free[i] = value;
}

bool OneOligomer() { return bHomoNAssoc || bMonoDimer || bMonoTrimer || bConfChangeKin; }
bool TwoOligomers() { return bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer; }

bool AnyZero(std::initializer_list<float> values) {
  for (float v : values)
    if (v == 0) return true;
  return false;
}

bool BadParameters() {
  if ((bHomoNAssoc || bMonoDimer || bMonoTrimer) &&
      AnyZero({SimSedCoeffMo, SimDiffcoeffMo, SimSedCoeffDi, SimDiffcoeffDi}))
    return true;
  if (TwoOligomers() && AnyZero({SimSedCoeffMo148, SimSedCoeffTe148, SimSedCoeffOct148,
                                 SimDiffcoeffMo148, SimDiffcoeffTe148, SimDiffcoeffOct148}))
    return true;
  return b2StepIsodesmic && (AnyZero({SimIsodeSedcoeff1, SimIsodeSedcoeff2,
                                      SimIsodeSedcoeffExponent, SimIsodeM1buoy}) ||
                             SimIsodeFirstStepN == 0 || SimIsodeAddN == 0);
}

void RunLamm(CExperiment& x, double s, double d, double amplitude, int component,
             platform::AppWindow* window) {
  auto solver = std::make_unique<CLammIdeal>();
  solver->CLSetGlobalModelNonIAIdeal();
  x.RunCLammSimStandard(s, d, amplitude, component, solver.get(), window);
}

// The incompetent part of A as its own Lamm run (component 2), added to component 1 on the
// common grid.
void IncompetentRun(CExperiment& x, platform::AppWindow* window) {
  x.XPCurrentComponent = 2;
  const CExperiment* linked = LinkedExperiment(iLINKCONCSA, &x);
  const float loading = linked->pLocalConcentrations ? linked->pLocalConcentrations[1] : 0.0f;
  x.localXPSimConcentration = IncompetentFractA * x.Pathlength * x.xExtinctionCoeffA *
                              x.xConcentrationFactor * loading;
  pfConcentration[2] = x.localXPSimConcentration;
  const IncompetentOligomer o = SelfAssociationIncompetent(x, window);
  RunLamm(x, o.s, o.d, x.localXPSimConcentration, 2, window);
  AddSecondComponentIntoFirst(x);
  pfConcentration[2] = 0;
  x.XPCurrentComponent = 1;
}

}  // namespace

IncompetentOligomer SelfAssociationIncompetent(const CExperiment& x, platform::AppWindow* window) {
  if (b2StepIsodesmic) {
    // The k-mer: s from the isodesmic model; Svedberg D = s R T / (k M1 (1 - vbar rho)), with the
    // monomer's buoyant mass and the temperature of the experiment.
    const int k = static_cast<int>(ihomoassocincompn);
    const double s = IsodesGetOligomerSedcoeff(k);
    const double t = x.fAverageTemperature + _ABSOLUTETEMPERATURE_;
    const double mb = std::fabs(static_cast<double>(SimIsodeM1buoy)) * k;
    return {s, mb > 0 ? std::fabs(s) * 1e-13 * _GASCONSTANT_ * t / mb : 0.0};
  }
  struct Candidate {
    float size;
    float s, d;
  };
  Candidate c[3] = {};
  int n = 0;
  if (bIASingleSpec) return {SimSedCoeffMo, SimDiffcoeffMo};
  if (OneOligomer()) {
    c[n++] = {1, SimSedCoeffMo, SimDiffcoeffMo};
    c[n++] = {ihomoassocn, SimSedCoeffDi, SimDiffcoeffDi};
  } else {
    float m = 2, nn = 4;
    if (bMonoMmerNmer) m = std::floor(MoMNassocM), nn = std::floor(MoMNassocN);
    if (bMonoTetraOctamer) m = 4, nn = 8;
    c[n++] = {1, SimSedCoeffMo148, SimDiffcoeffMo148};
    c[n++] = {m, SimSedCoeffTe148, SimDiffcoeffTe148};
    c[n++] = {nn, SimSedCoeffOct148, SimDiffcoeffOct148};
  }
  for (int i = 0; i < n; ++i)
    if (ihomoassocincompn == c[i].size) return {c[i].s, c[i].d};
  ShowOncePerCommand("unknown incompetent oligomer - assume to be incompentent monomer",
                     "simulate monomer - n-mer sedimentation", window);
  return {c[0].s, c[0].d};
}

// The non-participating species as one more Lamm run on the signal (self- and hetero-association).
void NonParticipatingRun(CExperiment& x, platform::AppWindow* window) {
  if (!bWithNonPartiSpec || BKBINTERRUPT || pSimNonPartiConcs.size() < 2 ||
      !(pSimNonPartiConcs[1] > 0))
    return;
  if (SimNonPartiS <= 0 || SimNonPartiD < MINDIFFSEDLIMIT * 1e-7) {
    ShowOncePerCommand("invalid non-participating component",
                       "simulate s-vel non-participating component", window);
    return;
  }
  bAccumulateSVData = true;
  RunLamm(x, SimNonPartiS, SimNonPartiD, pSimNonPartiConcs[1], x.XPCurrentComponent, window);
  bAccumulateSVData = false;
}

bool SelfAssociationVelocity(CExperiment& x, platform::AppWindow* window) {
  if (!VelocityData(x, window)) return false;
  if (!bSedEqMassConservation) {
    platform::MessageBox(
        "switching on mass balance constraint!\n this is required for fitting with "
        "sedimentation velocity data",
        "PROBLEM", platform::Buttons::Ok, platform::Icon::None, window);
    bSedEqMassConservation = true;
  }
  if (BadParameters()) {
    Refuse(x, "bad parameters in velocity self-association model of experiment #%d", window);
    return false;
  }
  bSedReactSimulation = true;

  const double koff1 = std::pow(10.0, static_cast<double>(logHetkoff));
  const double koff2 = koff1 * std::pow(10.0, static_cast<double>(logHetkoff2));
  bSedReactInstantEq = koff1 > 0.1;
  if (TwoOligomers() && koff2 < 0.1) bSedReactInstantEq = false;
  if (b2StepIsodesmic) bSedReactInstantEq = true;
  if (bIASingleSpec) {
    bSedReactInstantEq = true;
    bSedReactSimulation = false;
  }

  if (!bSedReactInstantEq || bConfChangeKin) {
    if (!AllocateReactingSpeciesTable(x)) return false;
    bClaverieCN = true;
    bMovingGrid = false;
    if (!FillSelfAssociationTable(x)) return false;
    if (SRTESTING) {
      const auto ask = [&](double& target, const char* prompt) {
        float v = static_cast<float>(target);
        if (GetFloat(window, &v, v, true, prompt, "")) target = v;
      };
      const auto mass = [&](int i, float s20, const char* prompt) {
        ask(x.XPMvecSpecies[i], prompt);
        x.XPDvecSpecies[i] = x.D20ToDapp(
            1e-7 * SvedbergEqS20MtoD20(s20, static_cast<float>(x.XPMvecSpecies[i])));
      };
      if (x.XPNSEDREACTSPECIES == 2) {
        mass(2, SedCoeffDi, "Oligmomer Mass");
        ask(x.XPExtivecSpecies[2], "Oligmomer Extinction");
      } else {
        mass(2, SedCoeffTe148, "Mass Oligomer 1");
        mass(3, SedCoeffOct148, "Mass Oligomer 2");
        ask(x.XPExtivecSpecies[2], "Oligmomer 1 Extinction");
        ask(x.XPExtivecSpecies[3], "Oligmomer 2 Extinction");
      }
    }
    if (!bNewSedReactSimulation) {
      if (!GlobalReactingRun(x, window)) return false;
    } else {
      if (SedReactVelocityRun(x, window) != 0) return false;
    }
    if (IncompetentFractA > 0 && !BKBINTERRUPT) IncompetentRun(x, window);
    NonParticipatingRun(x, window);
    return true;
  }

  if (bIASingleSpec) {
    SimSedcoeff = SimSedCoeffMo;
    SimDiffcoeff = SimDiffcoeffMo;
    RunLamm(x, SimSedCoeffMo, SimDiffcoeffMo, pfConcentration[1], 1, window);
  } else {
    if (bMonoDimer || bMonoTrimer) {
      SimSedcoeff = SimSedCoeffMo;
      AdjustSedMethod(LastOmega(x));
    } else {
      bClaverieCN = true;
      bFixedDt = false;
      bMovingGrid = false;
      ChangeNGrid(nGridSize);
    }
    if (b2StepIsodesmic && !b2StepIsodesmicMoDiEvolutionWarned) {
      Refuse(x, "warning:  still need to test and debug b2StepIsodesmic with MoDiEvolution",
             window);
      b2StepIsodesmicMoDiEvolutionWarned = true;
    }
    if (!(SimExtinctionCoeffMono > 0)) {
      Refuse(x, "bad parameters in velocity self-association model of experiment #%d", window);
      return false;
    }
    HandIsodesmicRules();
    LoadFree(pfConcentration[1]);
    if (!RunGlobalStateEvolution(x, window)) return false;
  }

  if (IncompetentFractA > 0 && !BKBINTERRUPT) IncompetentRun(x, window);
  NonParticipatingRun(x, window);
  return true;
}

bool NonIdealVelocity(CExperiment& x, platform::AppWindow* window) {
  if (!VelocityData(x, window)) return false;
  fSimCompoConcentrations[1] = 1.0f;
  x.XPCurrentComponent = 1;
  SedCoeffMo = kcdepSedcoeff;
  SimSedCoeffMo = kcdepSedcoeff;
  DiffcoeffMo = 1e-7f * kcdepDiffcoeff;
  SimDiffcoeffMo = DiffcoeffMo;
  SimSedcoeff = SimSedCoeffMo;
  AdjustSedMethod(LastOmega(x));
  const float loading = x.pLocalConcentrations ? x.pLocalConcentrations[1] : 0.0f;
  LoadFree(double(loading) * x.xConcentrationFactor);
  return RunGlobalStateEvolution(x, window);
}

}  // namespace evaluation

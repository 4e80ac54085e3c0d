// The local and the global hybrid run.
//
// After an interrupted, failed or skipped Lamm step the list copies of every species that was
// to be solved are reset, so that the next run solves them again and reuses no solutions
// computed for other values; in the global run also those of the experiments whose
// step had not come yet. With the threads on, the global run solves the experiments that take
// the list route as one list after the others (same solutions, no idle workers at the end of
// each experiment's list). Species solved one by one are evaluated at unit loading
// (the experiment's concentration factor is held at 1 meanwhile), as the list route solves them,
// so that the global run scales every solution by the factor exactly once. The window's device
// context is released on every way out. Solutions kept from runs on a fit's held Lamm
// discretisation are not reused by runs on their own discretisation, nor the other way round: a
// fit starts, and the run after it ends, on solutions of one kind, whatever ran before.
#include "distribution/mcd_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_solve.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/hybrid_normal_equations.h"
#include "evaluation/normal_equations.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "lamm/lamm_ideal.h"
#include "lamm/lamm_lists.h"
#include "lamm/step_hold.h"
#include "model/state.h"
#include "numeric/nnls.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "platform/work_messages.h"
#include "shell/state.h"

std::function<void(CExperiment&, int, bool)> MCDSpeciesSolvedHook;
std::function<void(CExperiment&, bool)> MCDNormalEquationsHook;

namespace {

bool PartialWithBothNoises(const CExperiment& x) {
  return x.bPartialBoundaryFit && x.blocalFitRINoise && x.blocalFitTimeIndepNoise;
}

bool Regularized() {
  return MCDWithTikhReg && !bInMCDOpt && (nMCDspecies1 > 0 || nMCDspecies2 > 0 || nMCDspecies3 > 0);
}

void StopOptimizer() {
  if (bInMCDOpt) {
    BKBINTERRUPT = true;
    JUMPOUT = true;
  }
}

// A key that stopped the run: "user interrupt" ("ERROR"); inside a fit's evaluation, captioned
// "FITTING", for the end of the fit command, over the picture painted where the fit stopped.
void SayHybridRunInterrupted() {
  if (bInMCDOpt)
    platform::MessageBoxAfterWork("user interrupt", "FITTING", platform::Icon::Information);
  else
    platform::MessageBox("user interrupt", "ERROR");
}

// MULTISEDEQ data with TI correction cannot be solved here.
bool RefusedForMCD(const CExperiment& x) {
  if (x.ExperimentType != MULTISEDEQ) return false;
  if (!x.blocalFitTimeIndepNoise && !x.bCorrectRotorStretchTI && !x.bCorrectRotorStretchMC) return false;
  platform::MessageBox("sorry - TI correction for MULTISEDEQ data not supported in this model",
                       "ATTENTION");
  StopOptimizer();
  return true;
}

// Makes the next run solve every species that this one was to solve.
void ForgetFlagged(CExperiment& x) {
  const double unknown = std::numeric_limits<double>::quiet_NaN();
  for (int i = 1; i <= nMCDlist; ++i)
    if (x.MCDupdate[i] == 1) x.MCDlocSlist[i] = x.MCDlocDlist[i] = unknown;
}

void Negate(CExperiment& x, int i) {
  float** rows = x.pppAMCDLammFitData[i];
  for (int f = 1; f <= x.NFILES; ++f)
    for (int k = 1; k <= x.nCommonGrid; ++k) rows[f][k] = -rows[f][k];
}

// Species one by one through the experiment's own evaluation, at unit loading.
void PerSpecies(CExperiment& x, platform::AppWindow* window, const std::function<void(int)>& progress) {
  const float factor = x.xConcentrationFactor;
  x.xConcentrationFactor = 1;
  for (int i = 1; i <= nMCDlist && !bSimForDistributionError; ++i) {
    if (x.MCDupdate[i] != 1) continue;
    Sedcoeff = x.MCDlocSlist[i];
    Diffcoeff = x.MCDlocDlist[i];
    CurrentMNumber = i;
    x.RunSedimentation(window);
    if (bSimForDistributionError) break;
    if (i == nMCDnegspecies) Negate(x, i);
    if (MCDSpeciesSolvedHook) MCDSpeciesSolvedHook(x, i, false);
    if (progress) progress(i);
  }
  x.xConcentrationFactor = factor;
}

// The template solver of an experiment's list, with the list in the experiment's conditions.
std::unique_ptr<CLammIdeal> ListTemplate(CExperiment& x, platform::AppWindow* window, bool global) {
  const int n = nMCDlist;
  for (int i = 1; i <= n; ++i) {
    if (global) {
      x.ExpCondMCDlocSlist[i] = x.S20ToSapp(x.MCDlocSlist[i]);
      x.ExpCondMCDlocDlist[i] = x.D20ToDapp(x.MCDlocDlist[i]);
    } else {
      x.ExpCondMCDlocSlist[i] = x.S20ToSapp(x.MCDlocSlist[i], x.fBufferViscosity, x.fBufferDensity, x.VBAR);
      x.ExpCondMCDlocDlist[i] = x.D20ToDapp(x.MCDlocDlist[i], x.fBufferViscosity, x.fAverageTemperature);
    }
  }
  auto solver = std::make_unique<CLammIdeal>();
  solver->CLSetGlobalModelNonIAIdeal();
  CurrentMNumber = 1;
  x.SetCLammSimStandardParameters(x.ExpCondMCDlocSlist[1], x.ExpCondMCDlocDlist[1], 1.0, 1,
                                  solver.get(), global ? nullptr : window, bAccumulateSVData);
  return solver;
}

// After a list's solutions: the negative species, the hooks.
void ListSolved(CExperiment& x) {
  if (nMCDnegspecies > 0) Negate(x, nMCDnegspecies);
  if (MCDSpeciesSolvedHook)
    for (int i = 1; i <= nMCDlist; ++i) MCDSpeciesSolvedHook(x, i, true);
}

// The error check after a list run; false (and bSimForDistributionError) on a failure.
bool ListRunSucceeded(int code, platform::AppWindow* window) {
  CExperiment::TranslateCLammErrors(code);
  SimulationErrorCheck(window);
  if (bSimForDistributionError || code != 0) {
    bSimForDistributionError = true;
    return false;
  }
  return true;
}

// The whole list on one template solver, serially or on the Lamm worker threads.
void ListRoute(CExperiment& x, platform::AppWindow* window, bool global) {
  const int n = nMCDlist;
  std::unique_ptr<CLammIdeal> solver = ListTemplate(x, window, global);
  CExperiment::ResetCLammErrors();
  const int code =
      bWITHMULTITHREAD
          ? solver->CLRunMTList(n, x.ExpCondMCDlocSlist, x.ExpCondMCDlocDlist, x.VBAR,
                                x.pppAMCDLammFitData, x.pCommonDataGrid, x.nCommonGrid, nullptr, nullptr)
          : solver->CLRunList(n, x.ExpCondMCDlocSlist, x.ExpCondMCDlocDlist, x.VBAR,
                              x.pppAMCDLammFitData, x.pCommonDataGrid, x.nCommonGrid, nullptr, nullptr);
  if (ListRunSucceeded(code, window)) ListSolved(x);
}

// Whether an experiment's Lamm step takes the list route.
bool TakesListRoute(const CExperiment& x) {
  return x.MCDCalculateNew && x.ExperimentType == SEDVELOCITY;
}

// The Lamm step of several experiments of the global model that take the list route, as one
// list on the Lamm worker threads; as MCDLammStep for each.
bool JointListStep(const std::vector<CExperiment*>& xs, platform::AppWindow* window) {
  bSimForDistributionError = false;
  bSimForDistribution = true;
  bool solved = false;
  if (!BKBINTERRUPT) {
    solved = true;
    std::vector<std::unique_ptr<CLammIdeal>> templates;
    std::vector<std::vector<double>> vbars;
    std::vector<LammListParams> lists;
    for (CExperiment* x : xs) {
      templates.push_back(ListTemplate(*x, window, true));
      vbars.emplace_back(size_t(nMCDlist) + 1, double(x->VBAR));
      LammListParams l;
      l.tmpl = templates.back().get();
      l.n = nMCDlist;
      l.s = x->ExpCondMCDlocSlist;
      l.D = x->ExpCondMCDlocDlist;
      l.vbar = vbars.back().data();
      l.out = x->pppAMCDLammFitData;
      l.grid = x->pCommonDataGrid;
      l.nout = x->nCommonGrid;
      lists.push_back(l);
    }
    CExperiment::ResetCLammErrors();
    if (ListRunSucceeded(CLRunMTLists(lists), window))
      for (CExperiment* x : xs) ListSolved(*x);
  }
  bSimForDistribution = false;
  if (!solved || bSimForDistributionError)
    for (CExperiment* x : xs) ForgetFlagged(*x);
  if (bSimForDistributionError) {
    StopOptimizer();
    return false;
  }
  if (!bInMCDOpt) BKBINTERRUPT = false;
  return true;
}

}  // namespace

bool MCDLammStep(CExperiment& x, platform::AppWindow* window, bool global,
              const std::function<void(int)>& progress) {
  bSimForDistributionError = false;
  bSimForDistribution = true;
  bool solved = false;
  if (!BKBINTERRUPT) {
    solved = true;
    if (!TakesListRoute(x))
      PerSpecies(x, window, progress);
    else
      ListRoute(x, window, global);
  }
  bSimForDistribution = false;
  if (!solved || bSimForDistributionError) ForgetFlagged(x);
  if (bSimForDistributionError) {
    StopOptimizer();
    return false;
  }
  if (!bInMCDOpt) BKBINTERRUPT = false;
  return true;
}

namespace {

// Whether an experiment's normal equations are built in full (else updated).
bool FullBuild(const CExperiment& x) {
  int reused = 0;
  for (int i = 1; i <= nMCDlist; ++i) reused += x.MCDupdate[i] == 1 ? 0 : 1;
  return x.MCDCalculateNew || reused == 0;
}

}  // namespace

void MCDBuildSpeciesNormalEquations(CExperiment& x) {
  const bool full = FullBuild(x);
  MCDBuildNormalEquations(x, full);
  if (MCDNormalEquationsHook) MCDNormalEquationsHook(x, full);
}

void MCDBuildSpeciesNormalEquations(const std::vector<CExperiment*>& xs) {
  std::vector<std::pair<CExperiment*, bool>> builds;
  for (CExperiment* x : xs) builds.emplace_back(x, FullBuild(*x));
  MCDBuildNormalEquations(builds);
  if (MCDNormalEquationsHook)
    for (const auto& [x, full] : builds) MCDNormalEquationsHook(*x, full);
}

namespace {

bool SolveLocal(CExperiment& x) {
  if (PartialWithBothNoises(x)) return PBTIRICholNNLS(x, 0);
  MCDMakeRegularizedNormalMatrix(x, 0);
  if (!CholNNLS(nMCDlist, x.MCDNNLSpset, x.MCDpNormalEquationsSolution, x.MCDNNLSgradient,
                x.MCDpNormalEquationsInhomo, x.MCDppAlphaNormalMatrix, x.MCDNNLStestb,
                x.MCDNNLStestmatrix, x.MCDNNLStestsol, x.MCDNNLScholsol, x.MCDNNLScholdiag,
                nullptr, nullptr)) {
    for (int i = 1; i <= nMCDlist; ++i) x.MCDpNormalEquationsSolution[i] = 0;
    return false;
  }
  x.MCDCurrentSOSQ = MCDCalculateSOSQ(x);
  return true;
}

// The amplitudes of the solution into the display arrays (the fit made by the caller).
void Amplitudes(CExperiment& x) {
  const double* c = x.MCDpNormalEquationsSolution;
  const int K = MCDnactivedisc;
  auto copy = [c](float* to, int n, int offset) {
    for (int j = 1; to && j <= n; ++j) to[j] = static_cast<float>(c[offset + j]);
  };
  copy(x.MCDlocDiscConcs, std::min(K, x.allocdisc), 0);
  copy(x.MCDlocCont1Concs, std::min(nMCDspecies1, x.alloccont1), K);
  copy(x.MCDlocCont2Concs, std::min(nMCDspecies2, x.alloccont2), K + nMCDspecies1);
  copy(x.MCDlocCont3Concs, std::min(nMCDspecies3, x.alloccont3), K + nMCDspecies1 + nMCDspecies2);
  if (MCDbNormalize) MCDContiNormalization(x);
  x.MCDAmountsSolved = true;
  x.bPaintFit = true;
}

void Output(CExperiment& x) {
  MCDCalculateppAFit(x);
  Amplitudes(x);
}

bool StorageReady(const CExperiment& x) {
  return nMCDlist > 0 && x.MCDLammFitnmws == nMCDlist && x.MCDNormalEquationnmws == nMCDlist;
}

}  // namespace

bool MCDRememberGeometry(CExperiment& x) {
  const bool held = ActiveLammHold() != nullptr;
  const bool changed = x.Meniscus != x.MCDMeniscus || x.Bottom != x.MCDBottom ||
                       x.FitLeftLim != x.MCDFitLeftLim || x.FitRightLim != x.MCDFitRightLim ||
                       held != x.MCDOnHeldLammRuns;
  x.MCDOnHeldLammRuns = held;
  x.MCDMeniscus = x.Meniscus;
  x.MCDBottom = x.Bottom;
  x.MCDFitLeftLim = x.FitLeftLim;
  x.MCDFitRightLim = x.FitRightLim;
  return changed;
}

void MCDTrackChanges(CExperiment& x, bool global) {
  const int n = nMCDlist;
  x.MCDCalculateNew = x.MCDNormalEquationsNeedRecalc;
  x.MCDNormalEquationsNeedRecalc = false;
  if (x.MCDLammFitnmws != n) {
    AllocateMCDLammFitData(&x, n, MCDnactivedisc, nMCDspecies1, nMCDspecies2, nMCDspecies3);
    x.MCDCalculateNew = true;
  }
  if (x.MCDNormalEquationnmws != n) {
    MCDAllocateNormalEquationData(&x, n);
    x.MCDCalculateNew = true;
  }
  if (MCDRememberGeometry(x)) x.MCDCalculateNew = true;
  if (global) {
    if (x.VBAR != x.MCDVBAR) x.MCDCalculateNew = true;
    x.MCDVBAR = x.VBAR;
  }
  if (!StorageReady(x)) return;
  bool anyReused = false;
  for (int i = 1; i <= n; ++i) {
    const bool reuse = !x.MCDCalculateNew && x.MCDlocDlist[i] == MCDDlist[i] &&
                       x.MCDlocSlist[i] == MCDSlist[i] &&
                       !(bMCDfloatSpecChanged && MCDSpecExistArray[1] == 1 && i == 1);
    if (reuse) {
      x.MCDupdate[i] = 0;
      anyReused = true;
    } else {
      x.MCDlocSlist[i] = MCDSlist[i];
      x.MCDlocDlist[i] = MCDDlist[i];
      x.MCDupdate[i] = 1;
    }
  }
  if (!anyReused) x.MCDCalculateNew = true;
}

void RunMixContiDiscLocal(CExperiment& x, platform::AppWindow* window) {
  if (RefusedForMCD(x)) return;
  MCDTrackChanges(x, false);
  if (!StorageReady(x)) return;
  if (!MCDLammStep(x, window, false, nullptr)) return;
  bool solved = false;
  {
    MCDHeldContext dc(window);
    dc.Text(10, 470, PrintfText("calculating normal equations experiment #%d ", x.iExperimentNumber));
    MCDBuildSpeciesNormalEquations(x);
    // A build cut short leaves rows half summed: the next run builds them anew.
    if (BKBINTERRUPT) x.MCDNormalEquationsNeedRecalc = true;
    if (!BKBINTERRUPT) {
      MCDMakePriorProb();
      if (!Regularized()) {
        if (!SolveLocal(x)) return;
      } else {
        MCDContiRegularization(x);
      }
      solved = true;
    }
  }
  if (BKBINTERRUPT || !solved) {
    SayHybridRunInterrupted();
    return;
  }
  Output(x);
}

void RunGlobMixContiDisc(platform::AppWindow* window) {
  if (!ppAllExperiments) return;
  CExperiment* G = nullptr;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    if (RefusedForMCD(*x)) return;
    if (!G) G = x;
  }
  if (!G || nMCDlist <= 0) return;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (x && x->bIsActive) MCDTrackChanges(*x, true);
  }
  MCDHeldContext dc(window);
  const int n = nMCDlist;
  const int allocated = std::max(GetNExpAllocated(), 1);
  dc.Text(10, 50, "calculating Lamm solutions  ");
  // With the threads on, the experiments that take the list route are solved as one list
  // after the others (the workers do not wait at the end of each experiment's list).
  std::vector<CExperiment*> joint;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (x && x->bIsActive && bWITHMULTITHREAD && StorageReady(*x) && TakesListRoute(*x))
      joint.push_back(x);
  }
  if (joint.size() < 2) joint.clear();
  // After a failed step the experiments not solved yet (the later ones and the joint list)
  // solve their flagged species anew next time.
  const auto unsolved = [&](int from) {
    for (CExperiment* x : joint) ForgetFlagged(*x);
    for (int e = from; e <= iMaxExp; ++e) {
      CExperiment* x = ppAllExperiments[e];
      if (x && x->bIsActive && StorageReady(*x)) ForgetFlagged(*x);
    }
  };
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    if (!StorageReady(*x)) return;
    if (std::find(joint.begin(), joint.end(), x) != joint.end()) continue;
    const auto progress = [&](int i) {
      NormalEquationsProgressReport(static_cast<float>((e - 1) * n + i) / static_cast<float>(allocated * n));
    };
    if (!MCDLammStep(*x, window, true, progress)) {
      unsolved(e + 1);
      return;
    }
  }
  if (!joint.empty() && !JointListStep(joint, window)) return;
  dc.Text(10, 50, "calculating normal equations");
  MCDCalculateAllWeights();
  std::vector<CExperiment*> active;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (x && x->bIsActive) active.push_back(x);
  }
  MCDBuildSpeciesNormalEquations(active);
  MCDSwitchOffAllWeights();
  MCDMakePriorProb();
  if (BKBINTERRUPT) {
    for (CExperiment* x : active) x->MCDNormalEquationsNeedRecalc = true;
    return;
  }
  if (!MCDAllocateGlobNormalEquationData(*G, n)) return;
  G->MCDGlobNormalEquationSumSquareData = G->MCDGlobNEntot = 0;
  for (int e = 1; e <= iMaxExp; ++e) {
    CExperiment* x = ppAllExperiments[e];
    if (!x || !x->bIsActive) continue;
    const double f = x->xConcentrationFactor;
    G->MCDGlobNormalEquationSumSquareData += x->MCDNormalEquationSumSquareData;
    G->MCDGlobNEntot += x->MCDNEntot;
    for (int i = 1; i <= n; ++i) {
      G->MCDpGlobNormalEquationsInhomo[i] += f * x->MCDpNormalEquationsInhomo[i];
      for (int j = 1; j <= n; ++j)
        G->MCDppGlobNormalEquationsMatrix[i][j] += f * f * x->MCDppNormalEquationsMatrix[i][j];
    }
  }
  if (!Regularized()) {
    if (PartialWithBothNoises(*G)) {
      for (int i = 1; i <= n; ++i) G->MCDpGlobNormalEquationsSolution[i] = 0;
    } else {
      MCDMakeRegularizedGlobNormalMatrix(*G, 0);
      if (!CholNNLS(n, G->MCDNNLSpset, G->MCDpGlobNormalEquationsSolution, G->MCDNNLSgradient,
                    G->MCDpGlobNormalEquationsInhomo, G->MCDppAlphaGlobNormalMatrix, G->MCDNNLStestb,
                    G->MCDNNLStestmatrix, G->MCDNNLStestsol, G->MCDNNLScholsol, G->MCDNNLScholdiag,
                    nullptr, nullptr))
        for (int i = 1; i <= n; ++i) G->MCDpGlobNormalEquationsSolution[i] = 0;
    }
  } else {
    MCDGlobContiRegularization(*G);
  }
  if (BKBINTERRUPT) {
    SayHybridRunInterrupted();
    return;
  }
  for (CExperiment* x : active) {
    const double f = x->xConcentrationFactor;
    for (int i = 1; i <= n; ++i) x->MCDpNormalEquationsSolution[i] = f * G->MCDpGlobNormalEquationsSolution[i];
    x->MCDCurrentSOSQ = MCDCalculateSOSQ(*x);
  }
  MCDCalculateppAFits(active);
  for (CExperiment* x : active) Amplitudes(*x);
}

// Reacting-system evolution of the global-state solvers: operator splitting of every species'
// Crank-Nicolson sedimentation and the local reaction (finite rates or instantaneous local
// equilibrium), predictor and corrector, the step length adapted to the largest relative change
// of the species, to the reaction rates, to the scan times and to the rotor's acceleration. The
// numerics are the kernels of the solver object working on the program-wide reaction block
// (SedReactKernels, kinetics/state.h); speciation runs on the program's default mass-action
// context.
//
// - The kernels' choices of the solver object hold: the ABC triple relaxes AC + B and AB + C
//   toward one ABC (consistent pairing), and finite rates are taken linearly implicit (the
//   explicit relaxation diverges once koff·dt·(1 + K·(A + B)) exceeds 2).
// - Empty loading totals (a scale of 0) give a zero signal and no run.
// - The depletion test takes its direction from species 1 but SimSedcoeff is kept.
// - After a stop at equilibrium the remaining scans take the settled profile; each written scan
//   is checked for soundness (component amounts within 1e-3 of the loading unless material
//   leaves through the bottom, no species below −1e-3) and a failure is a discretisation error.
// - A step length of 0 or below (a scan time already behind the clock) makes no step.
// - With the test window's left limit beyond the last node the test range starts at node 1.
#include "globalsolver/sed_react_evolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/depletion_test.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "kinetics/state.h"
#include "lamm/step_control.h"
#include "model/state.h"
#include "numeric/state.h"

namespace {

// Component averages (M) at loading: the soundness check's reference.
double srLoadedAverage[MAXSEDREACTCOMPONENTS + 1] = {};
constexpr int kSRMaxHalvings = 7;        // predictor halvings by the sedimentation check
constexpr int kSRMaxDecreaseEvents = 10; // target halvings before a discretisation error
constexpr double kSRQuietStepMin = 30;   // s: shorter steps never count as quiet
constexpr int kSRQuietSteps = 10;        // more quiet steps in a row end the run
constexpr double kSRUpperLimitDt = 100;  // s
constexpr double kSRAmountTolerance = 1e-3;  // relative drift of a component's amount
constexpr double kSRNegativeLimit = -1e-3;   // lowest scaled concentration of a sound scan
// Cell of the mass: height 1.2 cm, sector angle 2° (π/90 rad).
constexpr double kSRCellHeight = 1.2;
constexpr double kSRSectorAngle = M_PI / 90;

bool SRRamping() { return bRampOmega && bAccelerating; }

bool SROutflow() {
  return bForceShutOffBackDiffusion || (bShutOffBackDiffusion && bTmpShutOffBackDiffusion);
}

const SedReactKernelTable& SRKernels() { return *SedReactKernels; }

// Species profile k of the block (vector q, a SedReactVector).
double* SRProfile(int q, int k) { return SedReactVector(q, k); }

void SRCopyProfiles(int from, int to) {
  for (int k = 1; k <= NSEDREACTSPECIES; ++k)
    std::memcpy(SRProfile(to, k), SRProfile(from, k), sizeof(double) * (size_t(nGridSize) + 1));
}

void SRTotalSignal() {
  for (int i = 1; i <= nGridSize; ++i) {
    double sum = 0;
    for (int k = 1; k <= NSEDREACTSPECIES; ++k)
      sum += ExtivecSpecies[k] * SedReactConcScale * SRProfile(kFreeReactMolar, k)[i];
    Free[i] = sum;
  }
}

void SRCalculatePhi() { SRKernels().buildMatrices(SimOmega); }

void SRReact(double dtStep, bool test) { SRKernels().react(dtStep, test); }

void SRSedimentTest() {
  if (SRRamping()) {
    SimOmega = AvgAccelOmega(ElapsedTime, PredictorDt);
    SRCalculatePhi();
  }
  if (SRKernels().sediment(PredictorDt)) TriDiagError = 1;
  oldtimeinc = PredictorDt;
  newdiffmat = 0;
}

// The ramp clamp: at most SimRampdt while accelerating, and the first clamp of a step lands on
// the ramp's end.
void SRRampClamp(bool& rampend) {
  if (!SRRamping()) return;
  if (dt > SimRampdt) dt = SimRampdt;
  if (!rampend && ElapsedTime + dt > SimRampTime) {
    dt = SimRampTime - ElapsedTime;
    rampend = true;
  }
}

// Soundness of the profiles at a written scan.
bool SRSoundAtScan() {
  for (int k = 1; k <= NSEDREACTSPECIES; ++k)
    for (int i = 1; i <= nGridSize; ++i)
      if (SRProfile(kFreeReactMolar, k)[i] < kSRNegativeLimit) return false;
  if (SROutflow()) return true;
  double now[MAXSEDREACTCOMPONENTS + 1] = {};
  SRKernels().componentAverages(now);
  for (int c = 1; c <= NSEDREACTCOMPONENTS; ++c) {
    if (!(srLoadedAverage[c] > 0)) continue;
    if (std::fabs(now[c] - srLoadedAverage[c]) > kSRAmountTolerance * srLoadedAverage[c])
      return false;
  }
  return true;
}

// Node range of the step tests.
void SRTestRange() {
  iSRMinLim = 1;
  iSRMaxLim = nGridSize;
  if (!SRLIMITRANGE) return;
  for (int i = 1; i <= nGridSize; ++i)
    if (Grid[i] > SimFitLeftLim) {
      iSRMinLim = i;
      break;
    }
  for (int i = 1; i <= nGridSize; ++i)
    if (Grid[i] > SimFitRightLim) {
      iSRMaxLim = i > 1 ? i - 1 : 1;
      break;
    }
}

}  // namespace

bool BindSedReactSystem() { return SRKernels().bind(SROutflow()); }

bool InitializeSedReactToEq() {
  if (b2StepIsodesmic) return false;
  const bool twoSteps = bMonoDimerTetramer || bMonoMmerNmer || bMonoTetraOctamer;
  if (bHomoNAssoc || bMonoDimer || bMonoTrimer || twoSteps) {
    if (koffvecSpecies[2] < 0.1) bSedReactInstantEq = false;
    if (twoSteps && koffvecSpecies[3] < 0.1) bSedReactInstantEq = false;
    if (bSedReactInstantEq) return false;  // fast self-association: the caller's other solvers
  }
  double sum = 0;
  for (int c = 1; c <= NSEDREACTCOMPONENTS; ++c) sum += SedReactIniConcsTot[c];
  if (!(sum > 0)) {
    for (int i = 1; i <= nGridSize; ++i) Free[i] = 0;
    for (int k = 1; k <= NSEDREACTSPECIES; ++k)
      std::memset(SRProfile(kFreeReactMolar, k), 0, sizeof(double) * (size_t(nGridSize) + 1));
    return false;
  }
  SRKernels().initialEquilibrium(MINTESTCONFACT);
  SRTotalSignal();
  return true;
}

void SedReactEvolution() {
  if (itervecalloc == 0) return;
  if (!CheckSedReactMolarDistAllocation()) return;
  EquilibTest = 1.0f;
  oldtimeinc = 0;
  TriDiagError = 0;
  DiscretizationError = 0;
  iDecreaseStepSize = 0;
  if (!BindSedReactSystem() || !InitializeSedReactToEq()) return;
  struct Running {
    Running() { bSedReactRunning = true; }
    ~Running() { bSedReactRunning = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } inProgress;
  SRKernels().componentAverages(srLoadedAverage);
  SRTestRange();
  SRCalculatePhi();
  if (bSRFixedDt) dt = MaxRelativeIncrease;
  MinRelativeIncrease = 0.1 * SRMAXSED;
  DesiredRelativeIncrease = SRMAXSED / 3;
  srupperlimitdt = std::min(kSRUpperLimitDt, SRKernels().stepCeiling(SimOmega));
  holddt = 0;
  const double keepSedcoeff = SimSedcoeff;
  SimSedcoeff = SvecSpecies[1];
  InitializeDepletionTest();
  SimSedcoeff = keepSedcoeff;

  int quiet = 0;
  bool settled = false;
  while (running) {
    if (TriDiagError || DiscretizationError) return;
    holddt = dt != 0 ? dt : 1.0;
    EquilibTest = static_cast<float>(SedReactPropagateInTime());
    const int scanBefore = nextcurve;
    EachIterationOutput(EquilibTest);
    if (nextcurve != scanBefore && !SRSoundAtScan()) {
      DiscretizationError = 1;
      running = 0;
      return;
    }
    EquilibTest = static_cast<float>(EquilibTest / holddt);
    if (DepletionInVisibleWindow()) running = 0;
    if (holddt >= kSRQuietStepMin && EquilibTest < EquilibriumCond) ++quiet;
    else quiet = 0;
    if (quiet > kSRQuietSteps && running) {
      running = 0;
      settled = true;
    }
  }
  if (settled && !BKBINTERRUPT) FillScansAfterEarlyStop();
}

double SedReactPropagateInTime() {
  SRCopyProfiles(kFreeReactMolar, kOldFreeReactMolar);
  std::memcpy(OldFree, Free, sizeof(double) * (size_t(nGridSize) + 1));
  bool rampend = false;
  if (bSRFixedDt) dt = MaxRelativeIncrease;
  SRRampClamp(rampend);
  if (timeron && ElapsedTime + dt > timert) {
    timeron = 0;
    dt = timert - ElapsedTime;
  }
  if (dt <= 0) {
    dt = 1.0;
    return 1.0;
  }
  dt = SRLimitTimeStepForReaction(dt);
  SROneStepTest(dt);
  if (bSRHadToReduceDt) dt = ReducedDt;
  if (ElapsedTime + dt == timert && NumberOfIterations != 0) {
    SROneStepCorrect();
    SRBookKeeping();
    return 1.0;
  }
  if (NumberOfIterations == 0) {
    SROneStepCorrect();
    SRBookKeeping();
    return dt;
  }
  increase = SRTestMaxRelativeDifference();
  if (bSRFixedDt) {
    SROneStepCorrect();
    SRBookKeeping();
    return increase;
  }
  GlobalSolverState& g = TheGlobalSolverState();
  while (increase > MaxRelativeIncrease) {
    if (iDecreaseStepSize > kSRMaxDecreaseEvents) {
      DiscretizationError = 1;
      break;
    }
    if (TriDiagError) break;
    double p = increase != 0 ? DesiredRelativeIncrease / increase * dt : 0;
    if (p < 0.1 * dt) p = 0.1 * dt;
    g.srlasttrydt = dt;
    const double last = dt, h = dt / TimestepAdjustFactor;
    dt = (p - h) * AdjustMixLinFactor + h;
    if (dt >= 0.8 * last && dt <= 1.2 * last) dt /= 2;
    if (dt > 3 * last) dt = 3 * last;
    if (dt > srupperlimitdt) dt = srupperlimitdt;
    if (dt < SRDTMIN) dt = SRDTMIN;
    if (dt < 0.1 * last) dt = 0.1 * last;
    SRRampClamp(rampend);
    // At the least step (the trial may have been halved below it for the sedimentation) the
    // trial stands.
    if (dt == SRDTMIN && last <= SRDTMIN) {
      dt = last;
      break;
    }
    SROneStepTest(dt);
    if (bSRHadToReduceDt) dt = ReducedDt;
    increase = SRTestMaxRelativeDifference();
  }
  iDecreaseStepSize = 0;
  SROneStepCorrect();
  SRBookKeeping();
  if (increase == 0) dt = 10 * dt;
  if (increase < MinRelativeIncrease) {
    const double p = increase != 0 ? DesiredRelativeIncrease / increase * dt : 0;
    g.srlasttrydt = dt;
    const double last = dt, h = dt * TimestepAdjustFactor;
    dt = (p - h) * AdjustMixLinFactor + h;
    if (dt >= 0.9 * last && dt <= 1.1 * last) dt *= 2;
    if (dt > 10 * last) dt = 10 * last;
    if (dt > srupperlimitdt) dt = srupperlimitdt;
    if (dt < 1e-15) dt = 1e-15;
    if (dt < 0.1 * last) dt = 0.1 * last;
  }
  if (timeron && ElapsedTime + dt > timert) dt = timert - ElapsedTime;
  SRRampClamp(rampend);
  if (dt == 0) dt = 1.0;
  if (dt > srupperlimitdt) dt = srupperlimitdt;
  return increase;
}

double SRLimitTimeStepForReaction(double dtStep) {
  if (NumberOfIterations == 0) return dtStep;
  return SRKernels().limitForReaction(dtStep, SRMAXREACT, SRMINDT, iSRMinLim, iSRMaxLim);
}

void SROneStepTest(double dtTest) {
  PredictorDt = ReducedDt = dtTest;
  bSRHadToReduceDt = false;
  SRSedimentTest();
  for (int n = 0;
       n < kSRMaxHalvings && !SRKernels().sedimentationOK(SRMAXSED, iSRMinLim, iSRMaxLim); ++n) {
    PredictorDt /= 2;
    SRSedimentTest();
    bSRHadToReduceDt = true;
    ReducedDt = PredictorDt;
  }
  SRReact(PredictorDt, true);
}

void SROneStepCorrect() {
  if (SRCORRLEVEL >= 2) {
    if (SRKernels().correct(PredictorDt)) TriDiagError = 1;
    if (SRCORRLEVEL == 3) SRReact(PredictorDt, false);
  } else if (SRCORRLEVEL == 1) {
    SRCopyProfiles(kTestFreeReactMolar, kFreeReactMolar);
  }
  SRTotalSignal();
  if (SRTESTING) SRCalculateMass();
}

double SRTestMaxRelativeDifference() {
  const double m = SRKernels().maxRelativeDifference(DesiredRelativeIncrease);
  if (m >= 0) return m;
  // A negative concentration: tighter targets for the rest of the run, and a retry.
  const double before = MaxRelativeIncrease;
  MaxRelativeIncrease /= 2;
  MinRelativeIncrease /= 2;
  DesiredRelativeIncrease /= 2;
  ++iDecreaseStepSize;
  return before;
}

void SRBookKeeping() {
  lamm_step::AdvanceClock(NumberOfIterations, ElapsedTime, dt);
  lamm_step::EndRampAt(ElapsedTime, SimRampTime, bAccelerating, [] {
    SimOmega = AvgAccelOmega(ElapsedTime, dt);
    SRCalculatePhi();
  });
  if (SRTESTING) Mass = SRCalculateMass();
}

double SRCalculateMass() {
  SRKernels().componentAverages(TotalMassComponents);
  double amount = 0;
  for (int i = 1; i <= nGridSize; ++i) amount += SRKernels().cellWeight(i) * Free[i];
  return amount * kSRCellHeight * kSRSectorAngle;
}

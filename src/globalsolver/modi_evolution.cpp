// Claverie evolution with concentration-dependent coefficients: linear finite elements on the
// equidistant grid with s and D interpolated linearly between the nodes (three-index element
// integrals), Crank-Nicolson steps as predictor (coefficients at the old profile) and corrector
// (time-centred coefficients), the step length adapted to the largest relative change of a
// trial step (after Claverie, Dreux and Cohen, Biopolymers 1975), steps cut to end on the scan
// times and on the end of the rotor's acceleration, and a stop once the profile has settled.
//
// - A step lands on a scan or on the end of the ramp by the clamp's own flag (the clock is set
//   to that time), not by exact floating-point equality of the sum.
// - A negative step (a scan time already behind the clock) counts as a step of length 0.
// - The predictor's coefficients depend only on the old profile: a rejected trial solves again
//   with the coefficients kept from the first trial.
// - After a stop at equilibrium the remaining scans take the settled profile, so that none is
//   left at zero and fitted as such; each scan is checked for soundness (amount, sign) and a
//   failure is a discretisation error.
// - The run refuses to start when the work storage was made for another grid size.
// - During a fit a run may replay the steps of a pilot run instead of choosing its own
//   (held_evolution.h), so that its scans are a smooth function of the parameters.
#include "globalsolver/modi_evolution.h"

#include <cmath>
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/ccn_evolution.h"
#include "globalsolver/claverie_elements.h"
#include "globalsolver/held_evolution.h"
#include "globalsolver/modi_rules.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/step_rules.h"
#include "lamm/local_step.h"
#include "lamm/local_transport.h"
#include "lamm/step_control.h"
#include "model/state.h"

namespace {

constexpr double kMDUpperLimitDt = 1000.0;   // s
constexpr int kMaxDecreaseEvents = 10;
constexpr double kQuietStepMin = 30;         // s: shorter steps never count as quiet
constexpr int kQuietSteps = 10;              // more quiet steps in a row end the run
constexpr double kHalvingAbove = 1;          // s: the bottom check halves only longer steps

StepLanding landing;     // where the current step ends when a clamp cut it
// srad and drad hold the predictor's coefficients at the current OldFree.
bool predictorValid = false;

bool Ramping() { return bRampOmega && bAccelerating; }

void CopyProfile(const double* from, double* to) {
  std::memcpy(to + 1, from + 1, sizeof(double) * size_t(nGridSize));
}

// The element integrals of diffusion (A1) and sedimentation (w A2) by row.
LocalElementBands DiffusionBands() {
  return {aonesubim, aonesub, aonediagim, aonediag, aonediagip, aoneup, aoneupip};
}
LocalElementBands SedimentationBands() {
  return {atwosubim, atwosub, atwodiagim, atwodiag, atwodiagip, atwoup, atwoupip};
}

// One Crank-Nicolson step of length `step` from OldFree into target with Phi from the current
// srad and drad (its rows formed within the solve, into the implicit bands and tmpvec1); the
// old profile on a zero pivot.
void SolveStep(double step, double* target) {
  if (lamm_solve::LocalCrankNicolsonStep(nGridSize, 0.5 * step, {bsub, bdiag, bup}, srad, drad,
                                         DiffusionBands(), SedimentationBands(), {}, OldFree,
                                         target,
                                         {Ediagminus1, vol, Ediagadd1, tmpvec1, gam, Esub}) != 0)
    TriDiagError = 1;
  if (TriDiagError) CopyProfile(OldFree, target);
}

void BookKeeping() {
  RecordHeldGlobalStep(dt, landing.time);
  lamm_step::AdvanceClock(NumberOfIterations, ElapsedTime, dt, landing.time);
  landing = StepLanding{};
  lamm_step::EndRampAt(ElapsedTime, SimRampTime, bAccelerating, [] {
    SimOmega = AvgAccelOmega(ElapsedTime, dt);
    MDCalculateBandA1A2();
  });
  if (TESTRUN) Mass = MDCalculateMass();
}

void Accept() {
  MDOneStepCorrect();
  BookKeeping();
}

}  // namespace

void MDCalculatePhi() {
  AssembleLocalTransport(nGridSize, srad, drad, DiffusionBands(), SedimentationBands(), phisub,
                         phidiag, phiup);
}

void MDCalculateE(double step) {
  oldtimeinc = step;
  newdiffmat = 0;
}

void MDOneStepTest(double step) {
  PredictorDt = step;
  if (Ramping()) {
    SimOmega = AvgAccelOmega(ElapsedTime, step);
    MDCalculateBandA1A2();
  }
  MDCalculateE(step);
  if (!predictorValid) MoDiPredictorCoefficients();
  predictorValid = true;
  SolveStep(step, TestFree);
}

void MDOneStepCorrect() {
  MoDiCorrectorCoefficients();
  MDCalculateE(PredictorDt);
  SolveStep(PredictorDt, Free);
  predictorValid = false;
}

double MDTestMaxRelativeDifference() {
  const double R = LargestRelativeChange(TestFree, OldFree, nGridSize);
  if (R >= 0) return R;
  MaxRelativeIncrease *= 0.5;
  MinRelativeIncrease *= 0.5;
  DesiredRelativeIncrease *= 0.5;
  ++iDecreaseStepSize;
  return 2 * MaxRelativeIncrease;
}

double MDCalculateMass() { return CCNCalculateMass(); }

namespace {

// One iteration of a held run (held_evolution.h): the recorded step, predictor and corrector
// without the change test; at the end of the recording the run stops (settled: at
// equilibrium).
double MDReplayStep(bool& settled) {
  const HeldGlobalStep* step = NextHeldGlobalStep(&settled);
  if (!step) {
    running = 0;
    return 0;
  }
  landing = StepLanding{};
  CopyProfile(Free, OldFree);
  predictorValid = false;
  if (step->pause) {
    dt = 1.0;
    return 1.0;
  }
  dt = step->dt;
  landing.time = step->landing;
  MDOneStepTest(dt);
  Accept();
  return 1.0;
}

}  // namespace

double MDPropagateInTime() {
  const int N = nGridSize;
  landing = StepLanding{};
  CopyProfile(Free, OldFree);
  predictorValid = false;
  if (bFixedDt) dt = MaxRelativeIncrease;
  bool onScan = false;
  if (!ClampStep(dt, landing, onScan)) {
    RecordHeldGlobalPause();
    return 1.0;
  }
  MDOneStepTest(dt);
  if (const double untested = UntestedStepResult(onScan, dt); untested >= 0) {
    Accept();
    return untested;
  }
  increase = MDTestMaxRelativeDifference();
  if (bFixedDt) {
    Accept();
    return increase;
  }
  const bool sinking = SimSedCoeffMo > 0 && SimSedCoeffDi > 0;
  const bool floating = SimSedCoeffMo < 0 && SimSedCoeffDi < 0;
  if ((sinking && TestFree[N] < OldFree[N]) || (floating && TestFree[N] > OldFree[N])) {
    if (dt > kHalvingAbove) {
      dt *= 0.5;
      landing.time = -1;
    }
    MDOneStepTest(dt);
    increase = MDTestMaxRelativeDifference();
  }
  while (increase > MaxRelativeIncrease) {
    if (iDecreaseStepSize > kMaxDecreaseEvents) {
      DiscretizationError = 1;
      break;
    }
    if (TriDiagError) break;
    double next = ShorterStep(dt, increase);
    landing.time = -1;
    ClampStepToRamp(next, landing);
    dt = next;
    MDOneStepTest(dt);
    increase = MDTestMaxRelativeDifference();
  }
  Accept();
  dt = NextStepWithinEvents(LongerStep(dt, increase));
  if (dt <= 0) dt = 1.0;
  if (dt > upperlimitdt) dt = upperlimitdt;
  return increase;
}

void MoDiEvolution() {
  if (itervecalloc == 0 || oldgridsize != nGridSize || !srad || !drad || !TestFree) return;
  EquilibTest = 1.0f;
  oldtimeinc = 0;
  if (!SetupMoDiConstants()) {
    FreeLookUpTable();
    return;
  }
  TriDiagError = 0;
  DiscretizationError = 0;
  iDecreaseStepSize = 0;
  CopyProfile(Free, OldFree);
  CopyProfile(Free, TestFree);
  MDCalculateBandA1A2();
  MoDiPredictorCoefficients();
  MDCalculatePhi();
  if (bFixedDt) dt = MaxRelativeIncrease;
  upperlimitdt = kMDUpperLimitDt;
  StartRunCheck();
  int quiet = 0;
  bool settled = false;
  while (running) {
    if (TriDiagError || DiscretizationError) break;
    const double p = dt;
    const int scan = nextcurve;
    if (ReplayingHeldGlobalSteps()) {
      EquilibTest = float(MDReplayStep(settled));
      if (!running) break;
      EachIterationOutput(EquilibTest);
      if (nextcurve != scan && !CheckRunAtScan(false)) break;
      continue;
    }
    EquilibTest = float(MDPropagateInTime());
    EachIterationOutput(EquilibTest);
    if (nextcurve != scan && !CheckRunAtScan(false)) break;
    EquilibTest = float(EquilibTest / (p > 0 ? p : 1.0));
    if (p < kQuietStepMin || EquilibTest >= EquilibriumCond) quiet = 0;
    else ++quiet;
    if (quiet > kQuietSteps) {
      running = 0;
      settled = true;
      RecordHeldGlobalSettled();
    }
  }
  if (settled && !TriDiagError && !DiscretizationError) FillScansAfterEarlyStop();
  FreeLookUpTable();
}

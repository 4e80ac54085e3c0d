// Moving-hat evolution of one species: fixed steps of a fraction of the swap interval, or
// whole-interval mode (a 1 s start step, 0.1 of the interval, the rest of the first interval,
// then one stored-operator step per interval), steps cut to end on scan times, on the end of
// the rotor's acceleration and on swaps, a repair of negative values at the depleting end and a
// stop once the profile has settled.
//
// - When the negative-value guard gives up shortening (half the step would be 0.1 s or less),
//   the step just taken stands and its negative content moves into the neighbour; the clock
//   advances by that step, so that clock and solution agree (halving first and keeping the
//   unhalved step's solution would put the clock behind the solution). A shortened
//   stored-interval step becomes a general step of the shorter length (the stored operator would
//   repeat the whole interval whatever the length). The content moves by the element sizes at
//   the end of the step (those at its start would leave 2e-5 of the amount off over an interval
//   of repairs).
// - A step cut to end on a swap, a scan or the end of the ramp sets the clock to that time
//   exactly, so the swap test within 1e-10 s never misses by rounding.
// - After a stop at equilibrium (or a depleted window) the remaining scans take the settled
//   profile; each scan is checked for soundness (amount unless material leaves through the
//   bottom, sign) and a failure is a discretisation error.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/depletion_test.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_single_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "lamm/step_control.h"
#include "model/state.h"
#include "numeric/state.h"

namespace {

constexpr double kSESwapTolerance = 1e-10;   // s
constexpr double kSEStartStep = 1.0;         // s
constexpr double kSESecondStart = 0.1;       // of the swap interval
constexpr double kSENegativeGuard = -0.001;
constexpr double kSEGuardShortestStep = 0.1;  // s
constexpr double kSENegativeRetry = -1e-8;
constexpr double kSESlowGrid = 1.0;          // S
constexpr double kSESlowGridIncrease = 0.1;
constexpr double kSEQuietStepMin = 30;       // s
constexpr int kSEQuietSteps = 10;
constexpr int kSEMaxDecreaseEvents = 10;
constexpr double kSESectorFactor = 1.2 * 3.14159265358979323846 / 90;

double seLanding = -1;  // the time the current step ends on when a clamp cut it, else −1

MovingHatGridState& SEState() { return TheGlobalSolverState().mh; }

bool SEAtSwapTime() {
  return std::fabs(ElapsedTime - LastSwapTime - Swapdt) < kSESwapTolerance;
}

void SECopy(const double* from, double* to) {
  std::memcpy(to + 1, from + 1, sizeof(double) * size_t(nGridSize));
}

// Ramp clamp (while accelerating); true when it shortened the step.
bool SERampClamp(double& step, bool& cutDone) {
  if (!(bRampOmega && bAccelerating)) return false;
  bool cut = false;
  if (step > SimRampdt) {
    step = SimRampdt;
    seLanding = -1;
    cut = true;
  }
  if (!cutDone && ElapsedTime + step > SimRampTime) {
    step = SimRampTime - ElapsedTime;
    seLanding = SimRampTime;
    cutDone = true;
    cut = true;
  }
  return cut;
}

void SESwapClamp(double& step) {
  const double at = LastSwapTime + Swapdt;
  if (ElapsedTime + step > at) {
    step = at - ElapsedTime;
    seLanding = at;
  }
}

bool SEScanClamp(double& step, bool switchOff) {
  if (!timeron || ElapsedTime + step <= timert) return false;
  step = timert - ElapsedTime;
  seLanding = timert;
  if (switchOff) timeron = 0;
  return true;
}

double SELimits(double step, double last) {
  step = std::min({step, 10 * last, upperlimitdt});
  return std::max({step, 1e-15, 0.1 * last});
}

double SEFixedStep() {
  MovingHatGridState& m = SEState();
  const bool first = NumberOfIterations == 0;
  bool rampCut = false;
  if (bFixedDt) dt = m.optifixdt;
  if (SEAtSwapTime()) MHSwapIndicees();
  SESwapClamp(dt);
  SERampClamp(dt, rampCut);
  SECopy(Free, OldFree);
  const bool onScan = SEScanClamp(dt, true);
  if (dt <= 0) {
    dt = 1.0;
    seLanding = -1;
    return 1.0;
  }
  MHOneStep(dt);
  if (onScan && !first) {
    MHBookKeeping();
    return 1.0;
  }
  if (first || bFixedDt) {
    MHBookKeeping();
    return first ? dt : 1.0;
  }
  // Adaptive control.
  double rel = MHMaxRelativeDifference();
  while (rel > MaxRelativeIncrease) {
    if (m.iMHCountDecreaseStepSize > kSEMaxDecreaseEvents) {
      DiscretizationError = 1;
      return rel;
    }
    if (TriDiagError) return rel;
    const double target = rel > 0 ? DesiredRelativeIncrease / rel * dt : 0;
    const double lin = dt / TimestepAdjustFactor;
    m.mhlasttrydt = dt;
    double next = (target - lin) * AdjustMixLinFactor + lin;
    if (next >= 0.8 * m.mhlasttrydt && next <= 1.2 * m.mhlasttrydt) next *= 0.5;
    next = SELimits(next, m.mhlasttrydt);
    seLanding = -1;
    SERampClamp(next, rampCut);
    SESwapClamp(next);
    dt = next;
    MHOneStep(dt);
    rel = MHMaxRelativeDifference();
  }
  MHBookKeeping();
  if (rel == 0) {
    dt *= 10;
  } else if (rel < MinRelativeIncrease) {
    const double target = DesiredRelativeIncrease / rel * dt;
    const double lin = dt * TimestepAdjustFactor;
    m.mhlasttrydt = dt;
    double next = (target - lin) * AdjustMixLinFactor + lin;
    if (next >= 0.9 * m.mhlasttrydt && next <= 1.1 * m.mhlasttrydt) next *= 2;
    dt = SELimits(next, m.mhlasttrydt);
  }
  SEScanClamp(dt, false);
  if (ElapsedTime != LastSwapTime + Swapdt) SESwapClamp(dt);
  bool again = false;
  SERampClamp(dt, again);
  seLanding = -1;
  return rel;
}

double SEWholeIntervalStep() {
  MovingHatGridState& m = SEState();
  const double t = ElapsedTime;
  bool rampCut = false;
  if (timeron && t + dt > timert && LastSwapTime + Swapdt >= timert) {
    dt = NumberOfIterations <= 1 ? std::min(kSEStartStep, timert - t) : timert - t;
    SERampClamp(dt, rampCut);
    if (timert - t == dt) {
      timeron = 0;
      seLanding = timert;
    }
    m.bstarttimerstep = true;
    m.bextrastart = m.bstartstep = m.boptistep = false;
  } else if (m.bstartstep) {
    m.boptistep = false;
    if (m.bextrastart) {
      m.bextrastart = false;
      m.bstarttimerstep = false;
      dt = std::min(kSEStartStep, Swapdt);
    } else {
      m.bstartstep = false;
      m.bstarttimerstep = true;
      dt = kSESecondStart * Swapdt;
    }
    SERampClamp(dt, rampCut);
  } else if (m.bstarttimerstep || m.bendtimerstep) {
    const bool completion = m.bstarttimerstep;
    dt = completion ? LastSwapTime + Swapdt - t : Swapdt;
    seLanding = -1;
    m.bstarttimerstep = false;
    m.bendtimerstep = completion;
    m.boptistep = !completion;
    bool cut = SEScanClamp(dt, true);
    cut = SERampClamp(dt, rampCut) || cut;
    if (cut) {
      m.bstarttimerstep = true;
      m.bendtimerstep = m.boptistep = false;
    } else {
      seLanding = LastSwapTime + Swapdt;
    }
  }
  SECopy(Free, OldFree);
  if (dt <= 0) {
    dt = 1.0;
    seLanding = -1;
    return 1.0;
  }
  MHOneStep(dt);
  // Negative values at the depleting end: shorter steps, at last moved into the neighbour.
  const int n = nGridSize;
  const int end = SimSedcoeff >= 0 ? 1 : n, next = SimSedcoeff >= 0 ? 2 : n - 1;
  bool guarded = false;
  while (Free[end] < kSENegativeGuard && !TriDiagError) {
    guarded = true;
    m.boptistep = false;  // a shortened step is a general one, not the stored interval
    if (0.5 * dt <= kSEGuardShortestStep) {
      TempUpdateMHGrid(t + dt - LastSwapTime);  // the element sizes at the end of the step
      Free[next] += MHMass(end) * Free[end] / MHMass(next);
      OldFree[next] = Free[next];
      Free[end] = OldFree[end] = 0;
      break;
    }
    dt *= 0.5;
    seLanding = -1;
    if (!timeron && timert > t + dt) timeron = 1;  // the scan is no longer reached
    MHOneStep(dt);
  }
  if (guarded) {
    m.boptistep = false;
    m.bstarttimerstep = true;
    m.bendtimerstep = false;
  }
  MHBookKeeping();
  if (m.boptistep || SEAtSwapTime()) MHSwapIndicees();
  return 1.0;
}

}  // namespace

double MHPropagateInTime() {
  seLanding = -1;
  return SEState().bMaxSpeed ? SEWholeIntervalStep() : SEFixedStep();
}

void MHBookKeeping() {
  lamm_step::AdvanceClock(NumberOfIterations, ElapsedTime, dt, seLanding);
  lamm_step::EndRampAt(ElapsedTime, SimRampTime, bAccelerating, [] {
    SimOmega = AvgAccelOmega(ElapsedTime, dt);
    MHUpdateOmegaMatrices();
  });
  if (TESTRUN) {
    TempUpdateMHGrid(ElapsedTime - LastSwapTime);
    Mass = MHCalculateMass();
  }
}

double MHMaxRelativeDifference() {
  MovingHatGridState& m = SEState();
  const int n = nGridSize;
  const double* F = Free;
  const double* G = OldFree;
  const auto nodeN = [&](double thr) {
    return (F[n] > thr && G[n] >= thr) ? std::fabs((F[n] - G[n]) / G[n]) : 0.0;
  };
  if (GridSedCoeff == SimSedcoeff) {
    const double thr = 1e-4 * F[n];
    double rel = nodeN(thr);
    const double d = F[1] - G[1];
    if (G[1] >= thr) rel = std::max(rel, std::fabs(d / G[1]));
    else if (d > thr) rel = std::max(rel, std::fabs(d / G[2]));
    return rel;
  }
  double top = F[1];
  for (int k = 2; k <= n; ++k) top = std::max(top, F[k]);
  const double thr = 1e-4 * top;
  double rel = nodeN(thr);
  for (int k = n - 1; k >= 1; --k) {
    if (F[k] < kSENegativeRetry) {
      MaxRelativeIncrease *= 0.5;
      MinRelativeIncrease *= 0.5;
      DesiredRelativeIncrease *= 0.5;
      ++m.iMHCountDecreaseStepSize;
      return 2 * MaxRelativeIncrease;
    }
    const double d = F[k] - G[k];
    if (G[k] > thr) rel = std::max(rel, std::fabs(d / G[k]));
    else if (d > thr) {
      if (G[k + 1] > thr) rel = std::max(rel, std::fabs(d / G[k + 1]));
      else if (k > 1 && G[k - 1] > thr) rel = std::max(rel, std::fabs(d / G[k - 1]));
    }
  }
  return rel;
}

double MHCalculateMass() {
  const double a = std::exp((ElapsedTime - LastSwapTime) * omomSG);
  double sum = 0;
  for (int k = 1; k <= nGridSize; ++k) sum += MHMass(k) * a * a * Free[k];
  return sum * kSESectorFactor;
}

void MHCheckMassBalanceMatrices() {}

void MHCompleteEvolution() {
  MovingHatGridState& m = SEState();
  bFixedDt = true;
  if (itervecalloc == 0 || oldgridsize != nGridSize || nGridSize < 5 || !mhr || !mha1diag) return;
  if (bAutoGridSed) GridSedCoeff = SimSedcoeff;
  if (std::fabs(GridSedCoeff) < kSESlowGrid && MaxRelativeIncrease >= 1) MaxRelativeIncrease = kSESlowGridIncrease;
  EquilibTest = 1.0f;
  oldtimeinc = 0;
  TriDiagError = 0;
  DiscretizationError = 0;
  m.iMHCountDecreaseStepSize = 0;
  m.mhlasttrydt = 1.0;
  seLanding = -1;
  InitializeGridAndMatrices();
  dt = 1.0;
  m.optifixdt = GridSedCoeff == 0 ? MaxRelativeIncrease : MaxRelativeIncrease * Swapdt;
  m.bstarttimerstep = m.bendtimerstep = false;
  if (m.optifixdt >= Swapdt) {
    m.optifixdt = Swapdt;
    MHInitializeMaxSpeedMatrices();
    m.bMaxSpeed = true;
    m.bstartstep = true;
  } else {
    m.bMaxSpeed = false;
    m.boptistep = false;
  }
  m.boptistep = false;
  m.bextrastart = true;
  InitializeDepletionTest();
  StartRunCheck();
  const bool outflow = MHBottomOutflow();
  int quiet = 0;
  bool early = false;
  while (running && !TriDiagError && !DiscretizationError) {
    const double h0 = dt;
    const int scan = nextcurve;
    EquilibTest = float(MHPropagateInTime());
    EachIterationOutput(EquilibTest);
    if (nextcurve != scan && !CheckRunAtScan(outflow)) break;
    EquilibTest = float(EquilibTest / h0);
    if (DepletionInVisibleWindow()) running = 0, early = true;
    if (h0 < kSEQuietStepMin || EquilibTest >= EquilibriumCond) quiet = 0;
    else ++quiet;
    if (quiet > kSEQuietSteps) running = 0, early = true;
  }
  if (early && !TriDiagError && !DiscretizationError && !BKBINTERRUPT) FillScansAfterEarlyStop();
}

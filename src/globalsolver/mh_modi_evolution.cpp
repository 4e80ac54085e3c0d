// Moving-hat evolution with concentration-dependent coefficients: the moving grid of
// mh_modi_grid.cpp, predictor-corrector Crank-Nicolson steps of fixed length (a fraction of the
// swap interval) with the s and D rules of the Claverie twin (modi_rules.h), steps cut to end
// on the swap times, the scan times and the end of the rotor's acceleration.
//
// - A negative grid sedimentation coefficient (a floating system) would make the swap interval and
//   the step negative, so that the clock would run backwards and the run never end: such a run is
//   handed to MoDiEvolution on the Claverie grid, with bMovingGrid cleared, bClaverieCN set and the
//   step controls as they were before the slow-grid rule.
// - A step cut to end on a swap, a scan or the end of the ramp sets the clock to that time exactly
//   (by the clamp's flag), so the swap test within 1e-10 s never misses by rounding.
// - After a stop at equilibrium the remaining scans take the settled profile; each scan is checked
//   for soundness (amount, sign) and a failure is a discretisation error.
// - The tridiagonal solve tests every pivot.
// - The Crank-Nicolson step takes the mass of the moving end elements at the step's mean, so on its
//   own the amount would drift with the concentration piled up at the bottom (1 % by scan 38 for a
//   dimer of D 5e-7 on 500 nodes), and a layer thinner than the last element (D 1e-7) would send
//   the nodes before it negative until the run failed. Each step therefore clears negative nodes
//   and settles the difference from the run's amount on the last element (MDKeepAmountAndSign): the
//   run keeps the amount and the sign; the layer itself is not resolved on such a grid (only its
//   amount is).
#include "globalsolver/mh_modi_evolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/modi_rules.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/step_rules.h"
#include "globalsolver/work_storage.h"
#include "lamm/local_step.h"
#include "lamm/step_control.h"
#include "model/state.h"

namespace {

constexpr double kMDSwapTolerance = 1e-10;  // s
constexpr double kMDSlowGrid = 1.0;         // S: below it ten steps per swap interval
constexpr double kMDSlowGridIncrease = 0.1;
constexpr double kMDFirstStep = 1.0;        // s
constexpr double kMDQuietStepMin = 30;      // s
constexpr int kMDQuietSteps = 10;
constexpr double kMDSectorFactor = 1.2 * 3.14159265358979323846 / 90;  // 2° sector, 1.2 cm

StepLanding mdLanding;

MovingHatGridState& MDState() { return TheGlobalSolverState().mh; }
bool MDRamping() { return bRampOmega && bAccelerating; }

void MDCopyProfile(const double* from, double* to) {
  std::memcpy(to + 1, from + 1, sizeof(double) * size_t(nGridSize));
}

bool MDAtSwapTime() { return std::fabs(ElapsedTime - LastSwapTime - Swapdt) < kMDSwapTolerance; }

void MDSlowGridRule() {
  if (GridSedCoeff < kMDSlowGrid && MaxRelativeIncrease >= 1.0) MaxRelativeIncrease = kMDSlowGridIncrease;
}

void MHMDBookKeeping() {
  lamm_step::AdvanceClock(NumberOfIterations, ElapsedTime, dt, mdLanding.time);
  mdLanding = StepLanding{};
  lamm_step::EndRampAt(ElapsedTime, SimRampTime, bAccelerating, [] {
    SimOmega = AvgAccelOmega(ElapsedTime, dt);
    MHMDUpdateOmegaMatrices();
  });
  if (TESTRUN) {
    MoDiTempUpdateMHGrid(ElapsedTime - LastSwapTime);
    Mass = MHMoDiCalculateMass();
  }
}

bool MDStorageReady() {
  return itervecalloc != 0 && oldgridsize == nGridSize && nGridSize >= 5 && mhr && srad &&
         drad && TestFree && mha3or4diag;
}

// The floating system on the Claverie grid.
void HandToClaverie(double maxIncrease) {
  MaxRelativeIncrease = maxIncrease;
  bMovingGrid = false;
  bClaverieCN = true;
  MDState().handedToClaverie = true;
  ChangeBottomPos();
  MoDiEvolution();
}

}  // namespace

double MHMoDiCalculateMass() {
  const double f = std::exp(omomSG * (ElapsedTime - LastSwapTime));
  double sum = 0;
  for (int i = 1; i <= nGridSize; ++i) sum += MHMass(i) * f * f * Free[i];
  return sum * kMDSectorFactor;
}

void MHMDOneStepTest(double h) {
  PredictorDt = h;
  MoDiPredictorCoefficients();
  if (MDRamping()) {
    SimOmega = AvgAccelOmega(ElapsedTime, h);
    MHMDUpdateOmegaMatrices();
  }
  MHMDStepInto(h, TestFree);
}

void MHMDOneStepCorrect() {
  MoDiCorrectorCoefficients();
  MHMDStepInto(PredictorDt, Free);
}

namespace {

// Six times ∫ r φi dr (the node's amount per unit concentration) for neighbours lo, hi.
double MDNodeWeight(double lo, double r, double hi) { return (hi - lo) * (lo + r + hi); }

// Clears the negative nodes of Free and returns its amount (per radian and unit height) on the
// grid τ s after the last swap; `last` gets the amount of the last element's nodes N − 1, N.
// The interior nodes, whose reference positions never move, are summed two lanes at a time
// (a fixed order); mhr is left as it is.
double MDClearAndAmount(double tau, double& last) {
  using lamm_solve::LoadAs;
  using lamm_solve::Pair;
  using lamm_solve::StoreAs;
  const int n = nGridSize;
  const double a = MHalpha(tau);
  const double r1 = double(SimMeniscus) / a, rn = double(SimBottom) / a;  // TempUpdateMHGrid's
  const double* r = mhr;
  double* c = Free;
  for (int i : {1, 2, n - 1, n})
    if (c[i] < 0) c[i] = 0;
  Pair sum{0, 0};
  int i = 3;
  for (; i + 1 <= n - 2; i += 2) {
    Pair v = LoadAs<Pair>(c + i);
    v = v < 0 ? Pair{0, 0} : v;
    StoreAs(c + i, v);
    const Pair lo = LoadAs<Pair>(r + i - 1), mid = LoadAs<Pair>(r + i), hi = LoadAs<Pair>(r + i + 1);
    sum += (hi - lo) * (lo + mid + hi) * v;
  }
  double total = sum[0] + sum[1];
  for (; i <= n - 2; ++i) {
    if (c[i] < 0) c[i] = 0;
    total += MDNodeWeight(r[i - 1], r[i], r[i + 1]) * c[i];
  }
  const double ends = MDNodeWeight(r1, r1, r[2]) * c[1] + MDNodeWeight(r1, r[2], r[3]) * c[2];
  const double tail = MDNodeWeight(r[n - 2], r[n - 1], rn) * c[n - 1] + MDNodeWeight(r[n - 1], rn, rn) * c[n];
  const double f = a * a / 6;
  last = tail * f;
  return (total + ends + tail) * f;
}

// The amount of OldFree at the start of the step (the target of a run that keeps its amount).
double MDStartAmount(double tau) {
  const int n = nGridSize;
  const double a = MHalpha(tau);
  const double r1 = double(SimMeniscus) / a, rn = double(SimBottom) / a;
  const double* r = mhr;
  const double* c = OldFree;
  double sum = MDNodeWeight(r1, r1, r[2]) * c[1] + MDNodeWeight(r[n - 1], rn, rn) * c[n];
  sum += MDNodeWeight(r1, r[2], r[3]) * c[2] + MDNodeWeight(r[n - 2], r[n - 1], rn) * c[n - 1];
  for (int i = 3; i <= n - 2; ++i) sum += MDNodeWeight(r[i - 1], r[i], r[i + 1]) * c[i];
  return sum * a * a / 6;
}

// The accepted step keeps the run's amount and leaves no node below 0: negative nodes are
// cleared, and what they and the time discretisation of the moving end elements took or gave
// is settled on the nodes of the last element (whose mass changes with the step and which hold
// the layer at the bottom), in proportion to their amounts. The amount kept is that of the
// run's first step: the steps keep it, and a swap moves the nodes by one without changing the
// profile (the nodes it places are interpolated, or keep the amount of their elements). With
// the bottom letting material leave only the clearing applies.
void MDKeepAmountAndSign(double tau) {
  MovingHatGridState& m = MDState();
  if (MHBottomOutflow()) {
    m.amountKept = false;
    for (int i = 1; i <= nGridSize; ++i)
      if (Free[i] < 0) Free[i] = 0;
    return;
  }
  double last = 0;
  const double after = MDClearAndAmount(tau, last);
  if (!(last > 0)) {
    m.keptAmount = after;
    return;
  }
  const double g = 1 + (m.keptAmount - after) / last;
  if (!(g >= 0)) m.keptAmount = after - last;
  const double f = std::max(0.0, g);
  Free[nGridSize - 1] *= f;
  Free[nGridSize] *= f;
}

}  // namespace

double MHMDPropagateInTime() {
  mdLanding = StepLanding{};
  const bool first = NumberOfIterations == 0;
  dt = first ? kMDFirstStep : optifixdt;
  if (MDAtSwapTime()) MHMoDiSwapIndicees();
  const double swapAt = LastSwapTime + Swapdt;
  if (ElapsedTime + dt > swapAt) {
    dt = swapAt - ElapsedTime;
    mdLanding.time = swapAt;
  }
  MDCopyProfile(Free, OldFree);
  bool onScan = false;
  if (!ClampStep(dt, mdLanding, onScan)) return 1.0;
  MovingHatGridState& m = MDState();
  if (!m.amountKept && !MHBottomOutflow()) {
    m.keptAmount = MDStartAmount(ElapsedTime - LastSwapTime);
    m.amountKept = true;
  }
  MHMDOneStepTest(dt);
  MHMDOneStepCorrect();
  const double end = mdLanding.time >= 0 ? mdLanding.time : ElapsedTime + dt;
  MDKeepAmountAndSign(end - LastSwapTime);
  MHMDBookKeeping();
  return first ? dt : 1.0;
}

void MHMoDiEvolution() {
  if (!MDStorageReady()) return;
  MovingHatGridState& m = MDState();
  m.handedToClaverie = false;
  const double maxIncrease = MaxRelativeIncrease;
  if (bAutoGridSed) GridSedCoeff = (double(SimSedCoeffMo) + double(SimSedCoeffDi)) / 2;
  MDSlowGridRule();
  EquilibTest = 1.0f;
  oldtimeinc = 0;
  if (!SetupMoDiConstants()) {
    FreeLookUpTable();
    return;
  }
  if (bNonIdealSedimentation && bAutoGridSed) {
    GridSedCoeff = double(SimSedCoeffMo) / (1 + double(kcs) * Free[1]);
    MDSlowGridRule();
  }
  if (GridSedCoeff < 0) {
    FreeLookUpTable();
    HandToClaverie(maxIncrease);
    return;
  }
  TriDiagError = 0;
  DiscretizationError = 0;
  MHMoDiInitializeGridAndMatrices();
  bFixedDt = true;
  optifixdt = GridSedCoeff != 0 ? MaxRelativeIncrease * Swapdt : MaxRelativeIncrease;
  if (optifixdt >= Swapdt) optifixdt = Swapdt;
  MDCopyProfile(Free, OldFree);
  MDCopyProfile(Free, TestFree);
  StartRunCheck();
  int quiet = 0;
  bool settled = false;
  while (running && !TriDiagError && !DiscretizationError) {
    const double h0 = dt;
    const int scan = nextcurve;
    EquilibTest = float(MHMDPropagateInTime());
    EachIterationOutput(EquilibTest);
    if (nextcurve != scan && !CheckRunAtScan(false)) break;
    EquilibTest = float(EquilibTest / (h0 > 0 ? h0 : 1.0));
    if (h0 < kMDQuietStepMin || EquilibTest >= EquilibriumCond) quiet = 0;
    else ++quiet;
    if (quiet > kMDQuietSteps) {
      running = 0;
      settled = true;
    }
  }
  if (settled && !TriDiagError && !DiscretizationError) FillScansAfterEarlyStop();
  FreeLookUpTable();
}

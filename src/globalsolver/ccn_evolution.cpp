// Single-species Claverie evolution: linear finite elements on the equidistant grid (sector
// cell in closed form, special geometries from their element integrals), Crank-Nicolson steps
// B (c_new − c_old) = (dt/2) Φ (c_new + c_old) with the step length adapted to the largest
// relative change (after Claverie, Dreux and Cohen, Biopolymers 1975), steps cut to end on
// scan times and the end of the ramp, stops when settled or when the window is depleted.
//
// - Steps land on a scan or the end of the ramp by the clamp's own flag (clock set to it).
// - The first step after the acceleration factorises afresh (the matrices changed).
// - After an early stop the remaining scans take the settled profile; each scan is checked
//   for soundness (amount unless material leaves at the bottom, sign).
#include "globalsolver/ccn_evolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/claverie_elements.h"
#include "globalsolver/depletion_test.h"
#include "globalsolver/run_output.h"
#include "globalsolver/special_geometry.h"
#include "globalsolver/state.h"
#include "globalsolver/step_rules.h"
#include "globalsolver/tridiagonal.h"
#include "lamm/step_control.h"
#include "model/state.h"
#include "numeric/messages.h"

namespace {

constexpr int kCCNMaxRetries = 10;
constexpr double kCCNQuietStepMin = 30;  // s
constexpr int kCCNQuietSteps = 10;
constexpr double kSectorFactor = 1.2 * M_PI / 90;  // 2° sector, 1.2 cm path

StepLanding ccnLanding;         // where the current step ends when a clamp cut it
bool ccnFactorised = false;     // betspeed, gam hold the factorisation of the implicit matrix

bool SpecialGeometry() { return bLammLinear || bExternalLoad || bConstantForceLamm || bTestGeometry; }

void BuildMatrices() {
  if (SpecialGeometry()) CCNCalculateSpecialGeomPhi();
  else CCNCalculatePhi();
  ccnFactorised = false;
}

// Thomas solve keeping the factorisation; the error boxes of a zero pivot.
void CCNtridag(const double* sub, const double* diag, const double* up, const double* r,
               double* u, int n) {
  const int code = SolveTridiagonal(sub, diag, up, r, u, n, gam, betspeed);
  if (code == 0) return;
  ErrorMessage(code == 1 ? "Error 1 in tridag" : "Error 2 in tridag", 0);
  TriDiagError = 1;
}

void CCNBookKeeping() {
  lamm_step::AdvanceClock(NumberOfIterations, ElapsedTime, dt, ccnLanding.time);
  ccnLanding = StepLanding{};
  lamm_step::EndRampAt(ElapsedTime, SimRampTime, bAccelerating, [] {
    SimOmega = AvgAccelOmega(ElapsedTime, dt);
    BuildMatrices();
  });
  if (TESTRUN) Mass = SpecialGeometry() ? CCNCalculateSpecialGeomMass() : CCNCalculateMass();
}

double SectorSpacing() { return (double(SimBottom) - double(SimMeniscus)) / (nGridSize - 1); }

bool Outflow() {
  return bForceShutOffBackDiffusion || (bShutOffBackDiffusion && bTmpShutOffBackDiffusion);
}

}  // namespace

void CCNCalculateE(double step) {
  const double h = step / 2;
  for (int k = 1; k <= nGridSize; ++k) {
    Ediagminus1[k] = bsub[k] - h * phisub[k];
    vol[k] = bdiag[k] - h * phidiag[k];
    Ediagadd1[k] = bup[k] - h * phiup[k];
    Esub[k] = bsub[k] + h * phisub[k];
    Ediag[k] = bdiag[k] + h * phidiag[k];
    Eup[k] = bup[k] + h * phiup[k];
  }
}

void CCNCalculatePhi() {
  const double omega = SimOmega * 2 * M_PI / 60;
  SectorCellRows(Grid, nGridSize, SectorSpacing(), omega * omega * SimSedcoeff * 1e-13,
                 SimDiffcoeff, Outflow(), {bsub, bdiag, bup}, {phisub, phidiag, phiup});
}

void CCNCalculateSpecialGeomPhi() {
  const int N = nGridSize;
  const double omega = SimOmega * 2 * M_PI / 60;
  OmegaSqrSed = bConstantForceLamm ? SimSedcoeff * 1e-4 : omega * omega * SimSedcoeff * 1e-13;
  InitializeSpecGeomFun();
  const double D = SimDiffcoeff;
  for (int k = 1; k <= N; ++k) {
    bsub[k] = k > 1 ? SpecGeomBik(k - 1, k) : 0;
    bdiag[k] = SpecGeomBik(k, k);
    bup[k] = k < N ? SpecGeomBik(k + 1, k) : 0;
    phisub[k] = k > 1 ? SpecGeomA2ik(k - 1, k) * OmegaSqrSed - SpecGeomA1ik(k - 1, k) * D : 0;
    phidiag[k] = SpecGeomA2ik(k, k) * OmegaSqrSed - SpecGeomA1ik(k, k) * D;
    phiup[k] = k < N ? SpecGeomA2ik(k + 1, k) * OmegaSqrSed - SpecGeomA1ik(k + 1, k) * D : 0;
  }
}

void CCNOneStep(double step) {
  const int N = nGridSize;
  if (bRampOmega && bAccelerating) {
    SimOmega = AvgAccelOmega(ElapsedTime, step);
    BuildMatrices();
  }
  if (ccnFactorised && step == oldtimeinc && newdiffmat == 0 && !bAccelerating) {
    TriMatMultVector(Esub, Ediag, Eup, OldFree, tmpvec1, N);
    SolveFactored(Ediagminus1, tmpvec1, Free, N, gam, betspeed);
  } else {
    newdiffmat = 0;
    oldtimeinc = step;
    CCNCalculateE(step);
    TriMatMultVector(Esub, Ediag, Eup, OldFree, tmpvec1, N);
    CCNtridag(Ediagminus1, vol, Ediagadd1, tmpvec1, Free, N);
    ccnFactorised = !TriDiagError;
  }
  if (TriDiagError) std::memcpy(Free + 1, OldFree + 1, sizeof(double) * size_t(N));
}

double CCNMaxRelativeDifference() {
  const double R = LargestRelativeChange(Free, OldFree, nGridSize);
  if (R >= 0) return R;
  ++iCountDecreaseStepSize;
  return 2 * MaxRelativeIncrease;
}

double CCNPropagateInTime() {
  ccnLanding = StepLanding{};
  increase = 0;
  if (bFixedDt) dt = MaxRelativeIncrease;
  std::memcpy(OldFree + 1, Free + 1, sizeof(double) * size_t(nGridSize));
  bool onScan = false;
  if (!ClampStep(dt, ccnLanding, onScan)) return 1.0;
  CCNOneStep(dt);
  if (const double untested = UntestedStepResult(onScan, dt); untested >= 0) {
    CCNBookKeeping();
    return untested;
  }
  if (bFixedDt) {
    CCNBookKeeping();
    return 1.0;
  }
  increase = CCNMaxRelativeDifference();
  while (increase > MaxRelativeIncrease) {
    if (iCountDecreaseStepSize > kCCNMaxRetries) {
      DiscretizationError = 1;
      break;
    }
    if (TriDiagError) break;
    lasttrydt = dt;
    double next = ShorterStep(dt, increase);
    ccnLanding.time = -1;
    ClampStepToRamp(next, ccnLanding);
    dt = next;
    CCNOneStep(dt);
    increase = CCNMaxRelativeDifference();
  }
  iCountDecreaseStepSize = 0;
  CCNBookKeeping();
  lasttrydt = dt;
  dt = NextStepWithinEvents(LongerStep(dt, increase));
  return increase;
}

double CCNCalculateMass() {
  const int N = nGridSize;
  const double h = SectorSpacing();
  double sum = h * (3 * Grid[1] + h) * Free[1] / 6 + h * (3 * Grid[N] - h) * Free[N] / 6;
  for (int k = 2; k < N; ++k) sum += Free[k] * Grid[k] * h;
  return kSectorFactor * sum;
}

double CCNCalculateSpecialGeomMass() {
  InitializeSpecGeomFun();
  double sum = 0;
  for (int k = 1; k <= nGridSize; ++k) sum += SpecGeomMassi(k) * Free[k];
  return 1.2 * sum;
}

void CheckMassBalanceMatrices() {
  const int N = nGridSize;
  const double h = SectorSpacing();
  std::vector<double> w(size_t(N) + 1), column(size_t(N) + 1), x(size_t(N) + 1);
  w[1] = h * (3 * Grid[1] + h) / 6;
  w[size_t(N)] = h * (3 * Grid[N] - h) / 6;
  for (int k = 2; k < N; ++k) w[size_t(k)] = Grid[k] * h;
  // Entry (row, col) of a tridiagonal matrix from its bands.
  auto entry = [N](const double* sub, const double* diag, const double* up, int row, int col) {
    if (row < 1 || row > N) return 0.0;
    if (col == row - 1) return sub[row];
    if (col == row) return diag[row];
    if (col == row + 1) return up[row];
    return 0.0;
  };
  double sum1 = 0, sum2 = 0, sum3 = 0, sum4 = 0;
  for (int k = 1; k <= N; ++k) {
    double phiColumn = 0, bColumn = 0;
    for (int r = k - 1; r <= k + 1; ++r) {
      phiColumn += entry(phisub, phidiag, phiup, r, k);
      bColumn += entry(bsub, bdiag, bup, r, k);
    }
    sum1 += phiColumn;
    sum2 += bColumn - w[size_t(k)];
  }
  for (int k = 1; k <= N; ++k) {
    for (int r = 1; r <= N; ++r) column[size_t(r)] = entry(phisub, phidiag, phiup, r, k);
    CCNtridag(bsub, bdiag, bup, column.data(), x.data(), N);
    for (int j = 1; j <= N; ++j) sum3 += w[size_t(j)] * x[size_t(j)];
  }
  for (int k = 1; k <= N; ++k) {
    for (int r = 1; r <= N; ++r) column[size_t(r)] = entry(Esub, Ediag, Eup, r, k);
    CCNtridag(Ediagminus1, vol, Ediagadd1, column.data(), x.data(), N);
    x[size_t(k)] -= 1;
    for (int j = 1; j <= N; ++j) sum4 += w[size_t(j)] * x[size_t(j)];
  }
  CheckVal += sum1 + sum2 + sum3 + sum4;
  ccnFactorised = false;
}

void CCNCompleteEvolution() {
  if (itervecalloc == 0 || oldgridsize != nGridSize) return;
  EquilibTest = 1.0f;
  oldtimeinc = 0;
  TriDiagError = 0;
  DiscretizationError = 0;
  iCountDecreaseStepSize = 0;
  BuildMatrices();
  holddt = 0;
  InitializeDepletionTest();
  StartRunCheck();
  int quiet = 0;
  bool early = false;
  while (running) {
    if (TriDiagError || DiscretizationError) break;
    holddt = dt != 0 ? dt : 1.0;
    const int scan = nextcurve;
    EquilibTest = float(CCNPropagateInTime());
    EachIterationOutput(EquilibTest);
    // The amount ∫ c r dr is that of the sector cell only.
    if (nextcurve != scan && !CheckRunAtScan(Outflow() || SpecialGeometry())) break;
    EquilibTest = float(EquilibTest / holddt);
    if (running && DepletionInVisibleWindow()) {
      running = 0;
      early = true;
    }
    if (holddt >= kCCNQuietStepMin && EquilibTest < EquilibriumCond) ++quiet;
    else quiet = 0;
    if (quiet > kCCNQuietSteps && running) {
      running = 0;
      early = true;
    }
  }
  if (early && !TriDiagError && !DiscretizationError) FillScansAfterEarlyStop();
}

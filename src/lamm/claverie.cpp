// Claverie propagation of one Lamm equation: linear finite elements on the fixed (equidistant or
// dynamic) grid, Crank-Nicolson steps (B - dt/2 Phi) c_new = (B + dt/2 Phi) c_old with adaptive
// step length from the largest relative change of a step (after Claverie, Dreux and Cohen,
// Biopolymers 1975). Work is confined to an active range: a lower cut-off drops the depleted
// region at the meniscus, an upper cut-off replaces the undisturbed plateau by its analytic
// radial dilution c0 exp(-2 w t).
//
// Departures (mended faults):
// - The upper cut-off level is (1 - relative cut-off) times the plateau; it used to subtract the
//   absolute lower cut-off concentration from 1, so that large loading concentrations (signals
//   in other units) truncated the boundary. Results now scale with the loading.
// - A step cut to end at a scan or rotor-speed event sets the clock to that time exactly, so
//   round-off can never leave the clock a hair short of a scan.
// - A cell without material under "run to equilibrium" stops after its last scan instead of
//   advancing the clock for ever.
// - The first step, which is accepted without error control, is at most 0.1 s (as for band
//   starts). A first step of the user's 1 s from the discontinuous start left Crank-Nicolson
//   ringing at the meniscus that stayed in the first scans (up to 2e-3 of the loading).
// - A second component whose storage cannot be made stops the run with code 1 instead of
//   running without it.
#include <cmath>
#include <cstring>

#include "lamm/lamm_ideal.h"
#include "lamm/step_control.h"
#include "lamm/step_hold.h"
#include "lamm/step_limits.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {
constexpr double kOverflow = 1e100;           // a concentration beyond this has diverged
constexpr double kEarlyStartTime = 10;        // s: band starts are cleaned this long
constexpr double kBandCleanLevel = 1e-10;     // band start values below this are cleared
constexpr double kTinyDt = 1e-12;             // s: steps this short count as stalled
constexpr int kMaxTinySteps = 100;
constexpr int kMaxStepReductions = 10;
constexpr double kFirstStep = 0.1;            // s: longest first step (taken unchecked)
constexpr double kEmptyCellStep = 10;         // s
constexpr double kLowLimFraction = 0.95;
constexpr double kUpLimIncFraction = 0.1;
constexpr int kUpLimMargin = 10;              // nodes kept between L and U, and below N

// Ramp of the lower edge that keeps the sum of five nodes (a * 5/27 ... a * 60/27).
constexpr double kEdgeRamp[5] = {5.0 / 27, 10.0 / 27, 20.0 / 27, 40.0 / 27, 60.0 / 27};

using lamm_step::Lands;
using lamm_step::Passes;

// Rotor-speed clamps of a step: a ramp step at most CLRampdt and ending at the end of the ramp;
// with a speed schedule, a constant-speed step ending at the next change and an acceleration
// step at most CLRampdt ending at the end of the change. True when the step was cut.
bool ClampToRotorEvents(CLammIdeal& L, double& dt) {
  const double t = L.CLElapsedTime;
  if (L.CLbRampOmega && L.CLbAccelerating && !L.CLVariableRotorSpeed) {
    if (dt > L.CLRampdt) dt = L.CLRampdt;
    if (Passes(t, dt, L.CLRampTime) || Lands(t, dt, L.CLRampTime)) {
      dt = L.CLRampTime - t;
      L.CLStepLanding = L.CLRampTime;
      return true;
    }
    return false;
  }
  if (!L.CLVariableRotorSpeed || L.CLFinalSpeedReached || L.CLnspeeds < 1) return false;
  if (L.CLbAccelerating) {
    const int k = L.CLCurrentSpeedStep < 1 ? 1 : L.CLCurrentSpeedStep;
    if (dt > L.CLRampdt) dt = L.CLRampdt;
    const double end = L.CLendspeedchangetimes[k];
    if (end > t && (Passes(t, dt, end) || Lands(t, dt, end))) {
      dt = end - t;
      L.CLStepLanding = end;
      return true;
    }
    return false;
  }
  for (int k = 1; k <= L.CLnspeeds; ++k) {
    const double start = L.CLspeedchangetimes[k];
    if (start <= t) continue;
    if (Passes(t, dt, start) || Lands(t, dt, start)) {
      dt = start - t;
      L.CLStepLanding = start;
      return true;
    }
    break;
  }
  return false;
}

// A step with the stored factors: the right-hand product and the forward elimination in one
// pass (y_j / beta_j - (a_j / beta_j) u_(j-1)), then the back substitution; the same arithmetic
// as CLCCNTriMatMultVector followed by CLCCNSuperTridag, with one dependent operation per node
// in each sweep. CLtmpvec1 holds a_j / beta_j and CLtmpvec2 1 / beta_j from the factorisation.
void RepeatStep(CLammIdeal& L, int n) {
  const double* sub = L.CLEsub;
  const double* diag = L.CLEdiag;
  const double* up = L.CLEup;
  const double* x = L.CLOldFree;
  const double* ibet = L.CLtmpvec2;
  const double* scaledSub = L.CLtmpvec1;
  const double* gam = L.CLgam;
  double* u = L.CLFree;
  const int low = L.CLiActiveLOWLIM;
  const int first = low >= 4 ? low - 1 : 1;
  for (int j = 1; j < first; ++j) u[j] = 0;
  double prev;
  if (first == 1) {
    prev = (diag[1] * x[1] + up[1] * x[2]) * ibet[1];
  } else {
    prev = (sub[first] * x[first - 1] + diag[first] * x[first] + up[first] * x[first + 1]) *
           ibet[first];
  }
  u[first] = prev;
  for (int j = first + 1; j < n; ++j) {
    const double y = (sub[j] * x[j - 1] + diag[j] * x[j] + up[j] * x[j + 1]) * ibet[j];
    prev = y - scaledSub[j] * prev;
    u[j] = prev;
  }
  if (n > first) {
    const double y = (sub[n] * x[n - 1] + diag[n] * x[n]) * ibet[n];
    u[n] = y - scaledSub[n] * u[n - 1];
  }
  double next = u[n];
  for (int j = n - 1; j >= first; --j) {
    next = u[j] - gam[j + 1] * next;
    u[j] = next;
  }
}

bool BandOrProfileStart(const CLammIdeal& L) {
  return L.CLbBandAnalysis || L.CLbSpatialNonuniformInitial;
}
}  // namespace

void CLammIdeal::CLCCNOneStep(double dt) {
  const int N = CLnGridSize;
  int& U = CLiActiveUPLIM;
  const int L = CLiActiveLOWLIM;
  const bool accelerating =
      CLbAccelerating && (CLbRampOmega || (CLVariableRotorSpeed && !CLFinalSpeedReached));
  if (accelerating) {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, dt);
    CLCCNCalculatePhi(U);
  }
  if (U != CLiCurrentPhiuplim) CLModifyPhiNewUpLim(U);
  if (dt == CLoldtimeinc && CLnewdiffmat == 0 && !accelerating && !CLbNeedNewEMat) {
    RepeatStep(*this, U);
  } else {
    CLnewdiffmat = 0;
    CLoldtimeinc = dt;
    CLCCNCalculateE(dt, U);
    CLCCNTriMatMultVector(CLEsub, CLEdiag, CLEup, CLOldFree, CLtmpvec1, U);
    CLCCNtridag(CLEdiagminus1, CLvol, CLEdiagadd1, CLtmpvec1, CLFree, U);
    CLbNeedNewEMat = false;
    // Scaled sub-diagonal a_j / beta_j of the factors, for RepeatStep.
    if (!CLTriDiagError)
      for (int j = 2; j <= U; ++j) CLtmpvec1[j] = CLEdiagminus1[j] * CLtmpvec2[j];
  }
  // Lower edge: a depleted region that oscillates at its edge becomes a rising ramp.
  if (L > 3 && !CLTriDiagError && L + 3 <= U) {
    double a = 0;
    for (int k = L - 1; k <= L + 3; ++k) a += CLFree[k];
    a /= 5;
    if (a >= 10 * CLclowlimcutoff) {
      CLTriDiagError = 1;  // the cut-off region is no longer depleted
    } else if ((CLFree[L - 1] - a) * (CLFree[L] - a) < 0 &&
               (CLFree[L] - a) * (CLFree[L + 1] - a) != 0) {
      for (int k = 0; k < 5; ++k) CLFree[L - 1 + k] = a * kEdgeRamp[k];
    }
  }
  if (!CLTriDiagError && U < N) {
    const double plateau = std::exp(-2 * CLCCNomomContiSed * dt) * CLUPLIMplateauheight;
    for (int i = U + 1; i <= N; ++i) CLFree[i] = plateau;
  }
  if (CLTriDiagError) {
    const int from = L < 4 ? 1 : L - 2;
    std::memcpy(CLFree + from, CLOldFree + from, sizeof(double) * size_t(U - from + 1));
  }
}

void CLammIdeal::CLCCNBookKeeping() {
  RecordLammStep(CLdt, CLStepLanding);
  ++CLNumberOfIterations;
  CLElapsedTime += CLdt;
  if (CLStepLanding >= 0) {
    CLElapsedTime = CLStepLanding;
    CLStepLanding = -1;
  }
  if (CLElapsedTime >= CLRampTime) {
    if (CLbAccelerating) {
      CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
      CLCCNCalculatePhi(CLnGridSize);
      CLModifyPhiNewUpLim(CLiActiveUPLIM);
    }
    CLbAccelerating = false;
  }
  if (CLVariableRotorSpeed && !CLFinalSpeedReached) {
    if (CLbAccelerating) {
      CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
      CLCCNCalculatePhi(CLnGridSize);
      CLModifyPhiNewUpLim(CLiActiveUPLIM);
    }
    CLRotorSpeedBookKeeping(CLElapsedTime);
  }
  if (CLFree[1] < 0 && CLFree[1] > -CLclowlimcutoff) CLCCNRedistributeF1();
  if (CLTESTRUN != 0) CLMass = CLCCNCalculateMass();
}

void CLammIdeal::CLCCNRedistributeF1() {
  if (!CLbCNNfixF1Instability) return;
  const double a = CLFree[1];
  if (!(a < 0 && a > -CLclowlimcutoff)) return;
  const int N = CLnGridSize;
  double m1, m2;
  if (CLbClaverieGridNonEquiDistant) {
    m1 = CLNonEquidistCLmhrMass(1, N);
    m2 = CLNonEquidistCLmhrMass(2, N);
  } else {
    const double h = (CLBottom - CLMeniscus) / (N - 1);
    m1 = h * (3 * CLGrid[1] + h) / 6;
    m2 = CLGrid[2] * h;
  }
  CLFree[1] = -a;
  CLFree[2] += 2 * a * m1 / m2;
}

double CLammIdeal::CLCCNMaxRelativeDifference() {
  const int L = CLiActiveLOWLIM, U = CLiActiveUPLIM;
  const double* c = CLFree;
  const double* o = CLOldFree;
  double m = 0;
  for (int i = L; i <= U; ++i)
    if (c[i] > m) m = c[i];
  const double t = 1e-4 * (m > CLINIPLATEAU ? m : CLINIPLATEAU);
  double r = 0;
  if (c[U] > t && o[U] >= t) r = std::fabs(c[U] - o[U]) / o[U];
  const bool early =
      !CLbBandAnalysis && !CLbSpatialNonuniformInitial && CLElapsedTime < kEarlyStartTime;
  for (int i = U - 1; i >= L; --i) {
    if (early && c[i] < -CLclowlimcutoff) {
      ++CLiCountDecreaseStepSize;
      return 2 * CLMaxRelativeIncrease;
    }
    const double d = c[i] - o[i];
    double base;
    if (o[i] > t) base = o[i];
    else if (d > t && o[i + 1] > t) base = o[i + 1];
    else if (d > t && i > 1 && o[i - 1] > t) base = o[i - 1];
    else continue;
    // |d| / base > r without a division on every node (base > 0).
    if (std::fabs(d) > r * base) r = std::fabs(d) / base;
  }
  return r;
}

double CLammIdeal::CLCCNPropagateInTime() {
  if (ReplayingLammSteps()) return ReplayLammStep(*this);
  const int N = CLnGridSize;
  CLlasttrydt = 1;
  CLStepLanding = -1;
  if (CLbFixedDt) CLdt = CLMaxRelativeIncrease;
  const int L = CLiActiveLOWLIM, U = CLiActiveUPLIM;
  const int from = L < 4 ? 1 : L - 2;
  std::memcpy(CLOldFree + from, CLFree + from, sizeof(double) * size_t(U - from + 1));
  ClampToRotorEvents(*this, CLdt);
  bool onTimer = false;
  if (CLtimeron && (Passes(CLElapsedTime, CLdt, CLtimert) || Lands(CLElapsedTime, CLdt, CLtimert))) {
    if (Passes(CLElapsedTime, CLdt, CLtimert)) CLtimeron = 0;
    CLdt = CLtimert - CLElapsedTime;
    CLStepLanding = CLtimert;
    onTimer = true;
  }
  if (CLdt <= 0) {
    CLdt = 1;
    CLStepLanding = -1;
    return 1;
  }
  CLCCNOneStep(CLdt);
  // Only the active range is computed; the rest is zero or the analytic plateau.
  for (int i = from; i <= U; ++i) {
    if (!(CLFree[i] <= kOverflow && CLFree[i] >= -kOverflow)) {
      CLboscillating = true;
      CLDiscretizationError = 1;
      return 0;
    }
  }
  const bool bandStart = BandOrProfileStart(*this);
  if (bandStart && CLElapsedTime < kEarlyStartTime) {
    for (int i = 2; i < N; ++i) {
      if (CLFree[i] < kBandCleanLevel) {
        const double ci = CLFree[i], ri = CLGrid[i];
        CLFree[i - 1] += 0.5 * ci * ri / CLGrid[i - 1];
        CLFree[i + 1] += 0.5 * ci * ri / CLGrid[i + 1];
        CLFree[i] = 0;
      }
    }
  }
  const bool firstIteration = CLNumberOfIterations == 0;
  if (onTimer && !firstIteration) {
    CLCCNBookKeeping();
    return 1;
  }
  if (!firstIteration || (CLFree[1] <= 0 && !bandStart)) {
    if (CLbFixedDt) {
      CLCCNBookKeeping();
      return 1;
    }
    double r = CLCCNMaxRelativeDifference();
    bool shortened = false;
    while (r > CLMaxRelativeIncrease) {
      if (CLiCountDecreaseStepSize > kMaxStepReductions) {
        CLDiscretizationError = 1;
        return r;
      }
      if (CLTriDiagError) return r;
      CLlasttrydt = CLdt;
      bool floored = false;
      double dt = lamm_step::Shrunk(*this, r, CLdt, CLupperlimitdt, &floored);
      if (floored) ++CLiCountDecreaseStepSize;
      // A shortened step no longer lands on the event it was cut for.
      CLStepLanding = -1;
      shortened = true;
      ClampToRotorEvents(*this, dt);
      CLdt = dt;
      CLCCNOneStep(CLdt);
      r = CLCCNMaxRelativeDifference();
    }
    if (onTimer && shortened) CLtimeron = 1;  // the scan time was not reached
    CLiCountDecreaseStepSize = 1;
    CLincrease = r;
    CLCCNBookKeeping();
    double dt = lamm_step::Grown(*this, r, CLdt, CLupperlimitdt);
    if (CLtimeron && Passes(CLElapsedTime, dt, CLtimert)) dt = CLtimert - CLElapsedTime;
    ClampToRotorEvents(*this, dt);
    CLStepLanding = -1;
    CLdt = dt;
    return r;
  }
  CLCCNBookKeeping();
  return CLdt;
}

int CLammIdeal::CLSetilowlimCutoff() {
  if (CLbNoLowlimCutoff || CLbCantUseGridCutoffs) {
    CLiActiveLOWLIM = 1;
    return 1;
  }
  const int U = CLiActiveUPLIM;
  for (int i = CLiActiveLOWLIM; i <= U - kUpLimMargin && i <= CLiMaxActiveLOWLIM; ++i) {
    if ((CLFree[i] + CLFree[i + 1] + CLFree[i + 2]) / 3 > CLclowlimcutoff) break;
    CLiActiveLOWLIM = i;
  }
  return CLiActiveLOWLIM;
}

int CLammIdeal::CLSetiuplimCutoff(double t) {
  const int N = CLnGridSize;
  if (CLbNoUplimCutoff || CLbCantUseGridCutoffs) {
    if (CLiActiveUPLIM != N) {
      CLiActiveUPLIM = N;
      CLModifyPhiNewUpLim(N);
    }
    return N;
  }
  int& U = CLiActiveUPLIM;
  if (U >= N) return U;
  if (CLbRampOmega || CLVariableRotorSpeed)
    CLUPLIMplateauheight *= std::exp(-2 * CLCCNomomContiSed * (t - CLUPLIMplateauCalcTime));
  else
    CLUPLIMplateauheight = std::exp(-2 * CLCCNomomContiSed * t) * CLINIPLATEAU;
  CLUPLIMplateauCalcTime = t;
  // Relative to the plateau, so the range does not depend on the signal's units.
  CLcuplimcutoff = (1 - CLRELCUTOFFLIM) * CLUPLIMplateauheight;
  for (int i = U; i >= U - CLiActiveUPLIMInc && i >= 3; --i) {
    if ((CLFree[i] + CLFree[i - 1] + CLFree[i - 2]) / 3 < CLcuplimcutoff) {
      U += CLiActiveUPLIMInc;
      if (U > N - kUpLimMargin) U = N;
      CLModifyPhiNewUpLim(U);
      break;
    }
  }
  return U;
}

void CLammIdeal::CLInitializeDepletionTest() {
  const int N = CLnGridSize;
  if (CLSedcoeff > 0) {
    int k = N;
    for (int i = 1; i <= N; ++i) {
      if (CLGrid[i] > CLFitRightLim) {
        k = i;
        break;
      }
    }
    CLdepletiontestindx = k;
  } else if (CLSedcoeff < 0) {
    for (int i = N; i >= 1; --i) {
      if (CLGrid[i] <= CLFitLeftLim) {
        CLdepletiontestindx = i;
        break;
      }
    }
  }
  if (CLdepletiontestindx < 1 || CLdepletiontestindx > N) CLdepletiontestindx = 1;
  CLdepletion = float(CLdepletionratio * CLFree[CLdepletiontestindx]);
  CLbDepletionStopped = false;
}

bool CLammIdeal::CLDepletionInVisibleWindow() {
  if (CLbInhomogeneousSolvent || CLbBandAnalysis || CLbSpatialNonuniformInitial) return false;
  const int k = CLdepletiontestindx;
  if (CLFree[k] < CLdepletion || k < CLiActiveLOWLIM) {
    CLbDepletionStopped = true;
    return true;
  }
  return false;
}

int CLammIdeal::CLCCNCompleteEvolution() {
  if (!CLitervecalloc) return 0;
  if (CLSedimentSecondComponent && !CLInitializeSecondComponent()) {
    ErrorMessage("no storage for the second component in CLammIdeal", 0);
    return kLammNoVectors;
  }
  if (CLbInhomogeneousSolvent) CLInitializeSolvent(CLGrid);
  const int N = CLnGridSize;
  CLEquilibTest = 1;
  CLoldtimeinc = 0;
  CLTriDiagError = CLDiscretizationError = 0;
  CLiCountDecreaseStepSize = 0;
  CLStepLanding = -1;
  bool anyPositive = false;
  for (int i = 1; i <= N && !anyPositive; ++i) anyPositive = CLFree[i] > 0;
  if (!anyPositive) {
    CLdt = kEmptyCellStep;
    while (CLrunning && CLnextcurvetime < kRunToEquilibriumTime) {
      CLElapsedTime += CLdt;
      CLEachIterationOutput(1);
    }
    CLbCantUseGridCutoffs = false;
    return 0;
  }
  const double w0 = [this] {
    const double omega = CLOmega * kRpmToRadPerSec;
    return omega * omega * CLSedcoeff * kSvedberg;
  }();
  CLStartSoundnessCheck();
  CLINIPLATEAU = CLFree[1];
  CLiActiveLOWLIM = 1;
  CLiActiveUPLIM = N;
  CLCCNCalculatePhi(N);
  CLiMaxActiveLOWLIM = int(std::floor(kLowLimFraction * N));
  const bool bandStart = BandOrProfileStart(*this);
  if (CLbWithLowLimCutOffIfPossible && CLSedcoeff > 0 && !bandStart) {
    CLbWithSimLimCutOff = true;
    CLclowlimcutoff = CLRELCUTOFFLIM * CLFree[1];
    CLCCNomomContiSed = w0;
    CLINIPLATEAU = CLUPLIMplateauheight = CLFree[1];
    CLUPLIMplateauCalcTime = 0;
    CLiActiveUPLIMInc = int(std::floor(kUpLimIncFraction * N));
    if (CLiActiveUPLIMInc < 1) CLiActiveUPLIMInc = 1;
    CLbNoLowlimCutoff = false;
    if (CLbShutOffBackDiffusion && !CLbInhomogeneousSolvent && CLiActiveUPLIMInc < N - kUpLimMargin) {
      CLbNoUplimCutoff = false;
      CLiActiveUPLIM = CLiActiveUPLIMInc;
      CLModifyPhiNewUpLim(CLiActiveUPLIM);
    } else {
      CLbNoUplimCutoff = true;
      CLiActiveUPLIM = N;
    }
  } else {
    CLbWithSimLimCutOff = false;
    if (CLFree[1] > 0) {
      CLclowlimcutoff = CLRELCUTOFFLIM * CLFree[1];
    } else {
      double mean = 0;
      for (int i = 1; i <= N; ++i) mean += CLFree[i];
      CLclowlimcutoff = CLRELCUTOFFLIM * mean / N;
    }
    CLbNoLowlimCutoff = CLbNoUplimCutoff = true;
    CLiActiveLOWLIM = 1;
    CLiActiveUPLIM = N;
  }
  if (CLbExternControlUpperlimitdt) {
    CLupperlimitdt = ExternalUpperlimitdt;
  } else if (CLSedcoeff == 0) {
    CLupperlimitdt = kLongestStep;
  } else {
    CLupperlimitdt = 0.5 * CLOmega * CLOmega * CLDiffcoeff / CLSedcoeff;
    if (CLupperlimitdt > kLongestStep) CLupperlimitdt = kLongestStep;
    if (CLupperlimitdt < kShortestUpperStep) CLupperlimitdt = kShortestUpperStep;
  }
  CLInitializeDepletionTest();
  // The first step is taken without error control: at most 0.1 s.
  if (bandStart || CLdt > kFirstStep) CLdt = kFirstStep;

  int tinySteps = 0, equilibriumSteps = 0;
  while (CLrunning && !CLTriDiagError && !CLDiscretizationError) {
    CLholddt = CLdt != 0 ? CLdt : 1;
    CLPreviousElapsedTime = CLElapsedTime;
    const double v = CLCCNPropagateInTime();
    if (CLSedimentSecondComponent) CLSecondComponentPropagateInTime();
    if (CLbInhomogeneousSolvent && CLbDynamicGradient) {
      CLUpdateSolvent(CLGrid);
      CLCCNCalculatePhi(CLiActiveUPLIM);
    }
    if (CLbWithSimLimCutOff) {
      CLSetilowlimCutoff();
      CLSetiuplimCutoff(CLElapsedTime);
    }
    if (CLdt < kTinyDt) {
      if (++tinySteps > kMaxTinySteps) CLDiscretizationError = 1;
    } else {
      tinySteps = 0;
    }
    CLEachIterationOutput(v);
    CLEquilibTest = float(v / CLholddt);
    if (CLDepletionInVisibleWindow()) CLrunning = 0;
    if (CLholddt >= kEquilibriumStepMin && CLEquilibTest < CLEquilibriumCond) {
      if (++equilibriumSteps > kEquilibriumSteps) {
        CLbDepletionStopped = true;
        CLrunning = 0;
      }
    } else {
      equilibriumSteps = 0;
    }
  }
  CLbCantUseGridCutoffs = false;
  return 0;
}

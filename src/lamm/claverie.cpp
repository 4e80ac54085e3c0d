// Claverie propagation of one Lamm equation: linear finite elements on the fixed (equidistant or
// dynamic) grid, Crank-Nicolson steps (B - dt/2 Phi) c_new = (B + dt/2 Phi) c_old with adaptive
// step length from the largest relative change of a step (after Claverie, Dreux and Cohen,
// Biopolymers 1975). Work is confined to an active range: a lower cut-off drops the depleted
// region at the meniscus, an upper cut-off replaces the undisturbed plateau by its analytic
// radial dilution c0 exp(-2 w t).
//
// Rules of the propagation, with their reasons:
// - The upper cut-off level is (1 - relative cut-off) times the plateau, so that results scale
//   with the loading: subtracting the absolute lower cut-off concentration from 1 would let
//   large loading concentrations (signals in other units) truncate the boundary.
// - A step cut to end at a scan or rotor-speed event sets the clock to that time exactly, so
//   round-off can never leave the clock a hair short of a scan.
// - A cell without material under "run to equilibrium" stops after its last scan; it never
//   advances the clock for ever.
// - The first step, which is accepted without error control, is at most 0.1 s (as for band
//   starts). A first step of the user's 1 s from the discontinuous start would leave
//   Crank-Nicolson ringing at the meniscus that stays in the first scans (up to 2e-3 of the
//   loading).
// - A second component whose storage cannot be made stops the run with code 1; the run never
//   goes on without it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lamm/depletion_walk.h"
#include "lamm/lamm_ideal.h"
#include "lamm/relative_change.h"
#include "lamm/step_control.h"
#include "lamm/step_hold.h"
#include "lamm/step_limits.h"
#include "lamm/step_solve.h"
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

}  // namespace

// A step with the stored factors: the right-hand product (B + dt/2 Phi) x scaled by the
// reciprocal pivots, y_j, then the forward elimination p_j = y_j - s_j p_(j-1) and the back
// substitution u_j = p_j - gam_(j+1) u_(j+1) (s_j = a_j / beta_j in CLtmpvec1, 1 / beta_j in
// CLtmpvec2). Both recurrences advance two nodes at a time through the stored pair products,
// p_j = (y_j - s_j y_(j-1)) + s_j s_(j-1) p_(j-2), so that the even and the odd nodes form two
// independent chains: the same values up to rounding, at twice the speed of one chain.
void CLammIdeal::CLCCNSolveWithFactors(int n) { CLCCNSolveWithFactors(n, CLOldFree, CLFree); }

void CLammIdeal::CLCCNSolveWithFactors(int n, const double* x, double* u) {
  CLammIdeal& L = *this;
  const double* sub = L.CLEsub;
  const double* diag = L.CLEdiag;
  const double* up = L.CLEup;
  const double* ibet = L.CLtmpvec2;
  const double* s = L.CLtmpvec1;
  const double* sp = L.CLsubpair;
  const double* gam = L.CLgam;
  const double* gp = L.CLgampair;
  const int low = L.CLiActiveLOWLIM;
  const int first = low >= 4 ? low - 1 : 1;
  for (int j = 1; j < first; ++j) u[j] = 0;
  // y_j; the first row has no left neighbour when it is node 1, the last no right one.
  const auto y = [&](int j) {
    double v = diag[j] * x[j];
    if (j > 1) v += sub[j] * x[j - 1];
    if (j < n) v += up[j] * x[j + 1];
    return v * ibet[j];
  };
  const double y0 = y(first);
  u[first] = y0;
  if (n == first) return;
  double yPrev = y(first + 1);
  double pEven = y0, pOdd = yPrev - s[first + 1] * y0;  // p_(j-2), p_(j-1)
  u[first + 1] = pOdd;
  int j = first + 2;
  for (; j + 1 < n; j += 2) {
    const double ya = (sub[j] * x[j - 1] + diag[j] * x[j] + up[j] * x[j + 1]) * ibet[j];
    const double yb =
        (sub[j + 1] * x[j] + diag[j + 1] * x[j + 1] + up[j + 1] * x[j + 2]) * ibet[j + 1];
    pEven = (ya - s[j] * yPrev) + sp[j] * pEven;
    pOdd = (yb - s[j + 1] * ya) + sp[j + 1] * pOdd;
    u[j] = pEven;
    u[j + 1] = pOdd;
    yPrev = yb;
  }
  for (; j <= n; ++j) u[j] = y(j) - s[j] * u[j - 1];
  lamm_solve::BackSubstitute(first, n, gam, gp, u);
}

namespace {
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
    CLCCNSolveWithFactors(U);
  } else {
    CLnewdiffmat = 0;
    CLoldtimeinc = dt;
    CLCCNFactorE(dt, U);
    CLbNeedNewEMat = false;
    if (!CLTriDiagError) CLCCNSolveWithFactors(U);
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
  lamm_step::AdvanceClock(CLNumberOfIterations, CLElapsedTime, CLdt, CLStepLanding);
  lamm_step::EndRampAt(CLElapsedTime, CLRampTime, CLbAccelerating, [this] {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
    CLCCNCalculatePhi(CLnGridSize);
    CLModifyPhiNewUpLim(CLiActiveUPLIM);
  });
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
  // Four running maxima, so that the comparisons do not wait on each other.
  double m0 = 0, m1 = 0, m2 = 0, m3 = 0;
  int k = L;
  for (; k + 3 <= U; k += 4) {
    m0 = c[k] > m0 ? c[k] : m0;
    m1 = c[k + 1] > m1 ? c[k + 1] : m1;
    m2 = c[k + 2] > m2 ? c[k + 2] : m2;
    m3 = c[k + 3] > m3 ? c[k + 3] : m3;
  }
  for (; k <= U; ++k) m0 = c[k] > m0 ? c[k] : m0;
  const double m = std::max(std::max(m0, m1), std::max(m2, m3));
  // In a solvent gradient nothing is left to follow once the whole profile is depleted.
  if (CLbInhomogeneousSolvent && m < CLdepletion) return 0;
  const double t = 1e-4 * (m > CLINIPLATEAU ? m : CLINIPLATEAU);
  const bool early =
      !CLbBandAnalysis && !CLbSpatialNonuniformInitial && CLElapsedTime < kEarlyStartTime;
  if (early) {
    const double negative = -CLclowlimcutoff;
    for (int i = U - 1; i >= L; --i) {
      if (c[i] < negative) {
        ++CLiCountDecreaseStepSize;
        return 2 * CLMaxRelativeIncrease;
      }
    }
  }
  return lamm_step::LargestRelativeChange(c, o, L, U, t);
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
  bool finite = true;
  for (int i = from; i <= U; ++i) finite &= std::fabs(CLFree[i]) <= kOverflow;
  if (!finite) {
    CLboscillating = true;
    CLDiscretizationError = 1;
    return 0;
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
      // A shortened step does not land on the event it was cut for.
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
  CLdepletiontestindx = DepletionTestIndex(CLGrid, CLnGridSize, CLSedcoeff, CLFitLeftLim,
                                           CLFitRightLim, CLdepletiontestindx);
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

// Moving-hat propagation of one Lamm equation (Schuck, Biophys. J. 1998): Crank-Nicolson steps
// on the geometric grid of moving_hat_matrices.cpp. Inner nodes move outward by one spacing per
// swap interval; then the concentrations are re-indexed by one node, a node is added at the
// depleting end and one merged at the accumulating end with their amounts conserved. By
// default whole swap intervals are taken with a precomputed factorisation, entered through a
// small state machine of start, completion and scan steps.
//
// Rules of the propagation, with their reasons:
// - The start step and the scan step at the first iterations are 1 s but never pass the scan
//   time, so an early scan is written at its own time.
// - A step cut to end at a scan sets the clock to the scan time exactly.
// - The negative-value guard and the overflow damping scale with the loading concentration,
//   so the result does not depend on the signal's units (their levels hold for a loading of 1).
// - When the negative-value guard gives up shortening (half the step would be 0.1 s or less),
//   the step just taken stands and its negative content moves into the neighbour; the clock
//   advances by that step. Halving the step length first and then keeping the solution of the
//   unhalved step would put the clock behind the solution by the halved length at every
//   transfer, so that the boundary would lag (1.7e-2 of the loading in case C on 2000 nodes;
//   with swap intervals of 0.2 s or less the first halving already transfers, half a swap
//   interval lost).
// - In the adaptive mode a full swap-interval step uses the precomputed matrices only when they
//   exist (full-interval mode); otherwise the general step runs.
// - When the species crosses the grid (a grid coefficient of its own, or an inhomogeneous
//   solvent), the full-interval mode takes steps of a tenth of the swap interval through its
//   first two swap intervals. The layer that forms at the depleting end in the first seconds is
//   then thin, and whole intervals stepped over it leave a barely damped Crank-Nicolson
//   oscillation on the grid's nodes, which travels with the grid into the boundary (2.1e-3 of
//   the loading in the first scan of case A in a linear solvent gradient; 5e-5 with the short
//   steps). A grid that moves with the species keeps the layer out of the boundary.
// - A second component whose storage cannot be made stops the run with code 1.
// - The solvent factors of an inhomogeneous solvent belong to the nodes of the reference grid,
//   taken where the inner nodes are half-way through a swap interval rather than where it
//   starts: a node then sits within half a spacing of the radius of its factors, and the
//   boundary's error falls from first to second order in the spacing (1.7e-3 of the loading in
//   a linear gradient on 2000 nodes, 6e-5 half-way).
//
// An inhomogeneous solvent enters through the sedimentation and diffusion matrices with those
// factors (solvent.cpp); the grid then moves with the mean s over the solvent, and the matrices
// take their general form (grid motion minus sedimentation). A dynamic gradient renews the
// factors and the speed-dependent bands after every step.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lamm/lamm_ideal.h"
#include "lamm/step_control.h"
#include "lamm/step_limits.h"
#include "numeric/messages.h"

namespace {
constexpr double kSwapTolerance = 1e-10;       // s: tau counts as at the swap time
constexpr double kStartStep = 1.0;             // s
constexpr double kSecondStartFraction = 0.1;   // of the swap interval
constexpr double kNegativeGuard = -0.001;      // per unit loading
constexpr double kGuardShortestStep = 0.1;     // s
constexpr double kLimitDiffusion = 2e-8;       // cm²/s: damping of runaway values below this
constexpr double kLimitBottom = 1e30, kLimitBottomValue = 1e35;  // per unit loading
constexpr double kLimitMeniscus = 1e15;
constexpr int kLimitNodes = 20;
constexpr double kMassDriftLimit = 1e-8;
constexpr double kSlowGrid = 1.0;             // S
constexpr double kSlowGridIncrease = 0.1;
constexpr double kNoDiffusionSed = 1e-10;     // S
constexpr double kNegativeRetry = -1e-8;      // per unit loading
constexpr int kShortStepSwaps = 2;            // swap intervals of short steps on a crossed grid

bool AtSwapTime(const CLammIdeal& L) {
  return std::fabs(L.CLElapsedTime - L.CLLastSwapTime - L.CLSwapdt) < kSwapTolerance;
}

// The species moves relative to the grid: the grid has a coefficient of its own, or the
// solvent changes the species' s along the cell.
bool GridCrossedBySpecies(const CLammIdeal& L) {
  return L.CLGridSedCoeff != L.CLSedcoeff || L.CLbInhomogeneousSolvent;
}

double LoadingScale(const CLammIdeal& L) {
  return L.CLINIPLATEAU > 0 ? L.CLINIPLATEAU : 1;
}

// Ramp clamps: at most CLRampdt while accelerating, and not past the end of the ramp. True when
// the step was cut to end at the ramp's end.
bool RampClamp(CLammIdeal& L, double& dt, bool onlyWithRampTime = false) {
  if (!(L.CLbRampOmega && L.CLbAccelerating)) return false;
  bool cut = false;
  if (dt > L.CLRampdt) {
    dt = L.CLRampdt;
    cut = true;
  }
  if ((!onlyWithRampTime || L.CLRampTime > 0) && L.CLElapsedTime + dt > L.CLRampTime) {
    dt = L.CLRampTime - L.CLElapsedTime;
    cut = true;
  }
  return cut;
}

// Scan clamp: not past the next scan time; true when the step was cut.
bool ScanClamp(CLammIdeal& L, double& dt, bool switchOff) {
  if (!L.CLtimeron || L.CLElapsedTime + dt <= L.CLtimert) return false;
  dt = L.CLtimert - L.CLElapsedTime;
  L.CLStepLanding = L.CLtimert;
  if (switchOff) L.CLtimeron = 0;
  return true;
}

// The reference grid with its inner nodes where they are half-way through a swap interval
// (1-based; the meniscus and bottom nodes stay).
std::vector<double> MidIntervalGrid(const CLammIdeal& L) {
  const int n = L.CLnGridSize;
  std::vector<double> g(L.CLmhr, L.CLmhr + n + 1);
  const double half = std::exp(0.5 * L.CLomomSG * L.CLSwapdt);  // 1 for a grid at rest
  for (int i = 2; i < n; ++i) g[size_t(i)] *= half;
  g[1] = L.CLMeniscus;
  g[size_t(n)] = L.CLBottom;
  return g;
}

void ClampToNextSwap(CLammIdeal& L, double& dt) {
  const double left = L.CLLastSwapTime + L.CLSwapdt - L.CLElapsedTime;
  if (dt > left) dt = left;
}
}  // namespace

void CLammIdeal::CLMapCurrentGrid() {
  if (!CLmhr || !CLGrid) return;
  const double S = CLMHalpha(CLElapsedTime - CLLastSwapTime);
  for (int i = 2; i < CLnGridSize; ++i) CLGrid[i] = S * CLmhr[i];
  CLGrid[1] = CLMeniscus;
  CLGrid[CLnGridSize] = CLBottom;
}

double CLammIdeal::CLMHCalculateMass() {
  const double S = CLMHalpha(CLElapsedTime - CLLastSwapTime);
  CLTempUpdateMHGrid(CLElapsedTime - CLLastSwapTime);
  double sum = 0;
  for (int i = 1; i <= CLnGridSize; ++i) sum += CLMHMass(i) * CLFree[i];
  return sum * S * S * kSectorFactor;
}

void CLammIdeal::CLMHCheckLimits() {
  if (CLDiffcoeff > kLimitDiffusion) return;
  const int n = CLnGridSize;
  const double scale = LoadingScale(*this);
  if (CLSedcoeff > 0 && std::fabs(CLFree[n]) >= kLimitBottom * scale) {
    for (int i = n; i >= n - kLimitNodes && i >= 1; --i)
      if (std::fabs(CLFree[i]) > kLimitBottomValue * scale) CLFree[i] *= 0.1;
  } else if (CLSedcoeff < 0 && std::fabs(CLFree[1]) >= kLimitMeniscus * scale) {
    for (int i = 1; i <= kLimitNodes && i <= n; ++i)
      if (std::fabs(CLFree[i]) > kLimitMeniscus * scale) CLFree[i] *= 0.1;
  }
}

void CLammIdeal::CLMHOneStep(double dt) {
  const int n = CLnGridSize;
  const double tau = CLElapsedTime - CLLastSwapTime;
  if (CLbRampOmega && CLbAccelerating) {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, dt);
    CLMHUpdateOmegaMatrices();
  }
  const bool steady = !CLbAccelerating && !CLbDynamicGradient;
  const bool fullInterval = CLbMaxSpeed && steady &&
                            (CLboptistep || (dt == CLSwapdt && std::fabs(tau) < kSwapTolerance));
  if (fullInterval) {
    if (!CLboptistep) CLTempUpdateMHGrid(tau);
    CLMHTriMatMultVector(CLphimaxspeedsub, CLphimaxspeeddiag, CLphimaxspeedup, CLOldFree,
                         CLtmpvec1, n);
    CLMHsupertridag(CLtmpvec1, CLFree);
    CLMHCheckLimits();
    return;
  }
  const double S0 = CLMHalpha(tau), S1 = CLMHalpha(tau + dt);
  CLzeitfact = S0 * S0;
  const double D0 = CLDiffcoeff / (S0 * S0), D1 = CLDiffcoeff / (S1 * S1);
  CLTempUpdateMHGrid(tau);
  CLMHMakeCorner2x2s();
  CLMHMakeNextCorners(tau + dt);
  // Mass matrix over the step: corner entries averaged between start and end.
  CLbdiag[1] = 0.5 * (CLbdiag[1] + CLb11NEXT);
  CLbup[1] = 0.5 * (CLbup[1] + CLb12NEXT);
  CLbsub[2] = 0.5 * (CLbsub[2] + CLb21NEXT);
  CLbdiag[2] = 0.5 * (CLbdiag[2] + CLb22NEXT);
  CLbdiag[n - 1] = 0.5 * (CLbdiag[n - 1] + CLbmmNEXT);
  CLbup[n - 1] = 0.5 * (CLbup[n - 1] + CLbmnNEXT);
  CLbsub[n] = 0.5 * (CLbsub[n] + CLbnmNEXT);
  CLbdiag[n] = 0.5 * (CLbdiag[n] + CLbnnNEXT);
  // Phi at the start (CLphi bands) and the end (CLphiNEXT bands) of the step.
  for (int i = 1; i <= n; ++i) {
    CLphisub[i] = -D0 * CLmha1sub[i] - CLmha3or4sub[i];
    CLphidiag[i] = -D0 * CLmha1diag[i] - CLmha3or4diag[i];
    CLphiup[i] = -D0 * CLmha1up[i] - CLmha3or4up[i];
    CLphiNEXTsub[i] = -D1 * CLmha1sub[i] - CLmha3or4sub[i];
    CLphiNEXTdiag[i] = -D1 * CLmha1diag[i] - CLmha3or4diag[i];
    CLphiNEXTup[i] = -D1 * CLmha1up[i] - CLmha3or4up[i];
  }
  CLphiNEXTdiag[1] = -D1 * CLa111NEXT - CLa3or411NEXT;
  CLphiNEXTup[1] = -D1 * CLa112NEXT - CLa3or412NEXT;
  CLphiNEXTsub[2] = -D1 * CLa121NEXT - CLa3or421NEXT;
  CLphiNEXTdiag[2] = -D1 * CLa122NEXT - CLa3or422NEXT;
  CLphiNEXTdiag[n - 1] = -D1 * CLa1mmNEXT - CLa3or4mmNEXT;
  CLphiNEXTup[n - 1] = -D1 * CLa1mnNEXT - CLa3or4mnNEXT;
  CLphiNEXTsub[n] = -D1 * CLa1nmNEXT - CLa3or4nmNEXT;
  CLphiNEXTdiag[n] = -D1 * CLa1nnNEXT - CLa3or4nnNEXT;
  CLMHTriMatMultTwoVectors(CLbsub, CLbdiag, CLbup, 1, CLphisub, CLphidiag, CLphiup, 0.5 * dt,
                           CLOldFree, CLtmpvec1, n);
  const double h = 0.5 * dt;
  for (int i = 1; i <= n; ++i) {
    CLEsub[i] = CLbsub[i] - h * CLphiNEXTsub[i];
    CLEdiag[i] = CLbdiag[i] - h * CLphiNEXTdiag[i];
    CLEup[i] = CLbup[i] - h * CLphiNEXTup[i];
  }
  CLMHtridag(CLEsub, CLEdiag, CLEup, CLtmpvec1, CLFree, n);
  if (CLTriDiagError) std::memcpy(CLFree + 1, CLOldFree + 1, sizeof(double) * size_t(n));
  CLMHCheckLimits();
}

void CLammIdeal::CLMHBookKeeping() {
  lamm_step::AdvanceClock(CLNumberOfIterations, CLElapsedTime, CLdt, CLStepLanding);
  lamm_step::EndRampAt(CLElapsedTime, CLRampTime, CLbAccelerating, [this] {
    CLOmega = CLAvgAccelOmega(CLElapsedTime, CLdt);
    CLMHUpdateOmegaMatrices();
  });
  if (CLTESTRUN != 0) {
    CLMHlostmass = CLMass;
    CLMHtestfact = std::exp(2 * std::fabs(CLomomSG) * CLdt) * (1 - 2 * CLdt * std::fabs(CLomomSG));
    CLMass = CLMHCalculateMass();
    CLMHlostmass -= CLMass;
    if (CLMass != 0 && std::fabs(CLMHlostmass / CLMass) > kMassDriftLimit) CLMHDebug = true;
  }
}

void CLammIdeal::CLMHSwapIndicees() {
  const int n = CLnGridSize;
  const double m = CLMeniscus, b = CLBottom;
  const double tau = CLElapsedTime - CLLastSwapTime;
  const double S = CLMHalpha(tau);
  CLMHpropag = S;
  CLzeitfact = S * S;
  CLTempUpdateMHGrid(tau);
  const double* r = CLmhr;
  double* c = CLFree;
  const double s = CLSedcoeff, D = CLDiffcoeff;
  if (s >= 0) {
    CLmold = (c[n - 2] * CLvnm2high + CLMHMass(n - 1) * c[n - 1] + CLMHMass(n) * c[n]) * CLzeitfact;
    CLcnnm1 = c[n - 2];
    CLcnn = (CLmold - c[n - 2] * CLvnnm1high) / CLvnn;
    if (s > 0 && CLcnn < CLcnnm1)
      CLcnn = CLcnnm1 = (CLcnnm1 * CLvnnm1 + CLcnn * CLvnn) / (CLvnn + CLvnnm1);
    if (D != 0 || s <= kNoDiffusionSed) {
      CLcn1 = c[1];
      CLcn2 = c[1] + (r[2] - m) * (c[2] - c[1]) / ((r[2] - r[1]) * S);
    } else {
      CLcn1 = 0;
      CLcn2 = (((r[2] * r[2] / 3 - r[2] * r[1] / 6 - r[1] * r[1] / 6) * CLzeitfact - CLv3low) * c[2] +
               CLMHMass(1) * CLzeitfact * c[1]) /
              CLvn2;
    }
  } else {
    CLmold = (c[3] * CLv3low + CLMHMass(2) * c[2] + CLMHMass(1) * c[1]) * CLzeitfact;
    CLcn2 = c[3];
    CLcn1 = (CLmold - CLvn2low * c[3]) / CLvn1;
    if (CLcn1 < CLcn2) CLcn1 = CLcn2 = (CLcn2 * CLvn2 + CLcn1 * CLvn1) / (CLvn2 + CLvn1);
    if (D != 0 || std::fabs(s) <= kNoDiffusionSed) {
      CLcnn = c[n];
      CLcnnm1 = c[n] + (r[n - 1] - b) * (c[n - 1] - c[n]) / ((r[n - 1] - r[n]) * S);
    } else {
      CLcnn = 0;
      CLvonm1high = (r[n] * r[n] + r[n - 1] * r[n] - 2 * r[n - 1] * r[n - 1]) / 6;
      CLmold = (c[n - 1] * CLvonm1high + CLMHMass(n) * c[n]) * CLzeitfact;
      CLcnnm1 = (CLmold - CLvnm2high * c[n - 1]) / CLvnnm1;
    }
  }
  for (double* v : {CLFree, CLOldFree}) {
    if (s >= 0) {
      std::memmove(v + 3, v + 2, sizeof(double) * size_t(n - 4));
    } else {
      std::memmove(v + 3, v + 4, sizeof(double) * size_t(n - 4));
    }
    v[1] = CLcn1;
    v[2] = CLcn2;
    v[n - 1] = CLcnnm1;
    v[n] = CLcnn;
  }
  CLmhr[1] = m;
  CLmhr[n] = b;
  CLLastSwapTime = CLElapsedTime;
  ++CLnswaps;
}

double CLammIdeal::CLMHMaxRelativeDifference() {
  const int n = CLnGridSize;
  const double* c = CLFree;
  const double* o = CLOldFree;
  auto nodeN = [&](double theta) {
    return (c[n] > theta && o[n] >= theta) ? std::fabs(c[n] - o[n]) / o[n] : 0.0;
  };
  if (CLGridSedCoeff == CLSedcoeff) {
    const double theta = 1e-4 * c[n];
    double r = nodeN(theta);
    double r1 = 0;
    if (o[1] >= theta) r1 = (c[1] - o[1]) / o[1];
    else if (c[1] - o[1] > theta && o[2] != 0) r1 = (c[1] - o[1]) / o[2];
    return std::max(r, std::fabs(r1));
  }
  double mc = c[1];
  for (int i = 2; i <= n; ++i) mc = std::max(mc, c[i]);
  if (CLbInhomogeneousSolvent && mc < CLdepletion) return 0;
  const double theta = 1e-4 * mc;
  double r = nodeN(theta);
  const double negative = kNegativeRetry * LoadingScale(*this);
  for (int i = n - 1; i >= 1; --i) {
    if (c[i] < negative) {
      CLMaxRelativeIncrease *= 0.5;
      CLMinRelativeIncrease *= 0.5;
      CLDesiredRelativeIncrease *= 0.5;
      ++CLiCountDecreaseStepSize;
      return 2 * CLMaxRelativeIncrease;
    }
    const double d = c[i] - o[i];
    double q;
    if (o[i] > theta) q = d / o[i];
    else if (d > theta && o[i + 1] > theta) q = d / o[i + 1];
    else if (d > theta && i > 1 && o[i - 1] > theta) q = d / o[i - 1];
    else continue;
    r = std::max(r, std::fabs(q));
  }
  return r;
}

double CLammIdeal::CLMHPropagateInTime() {
  const int n = CLnGridSize;
  CLlasttrydt = 1;
  CLStepLanding = -1;
  const bool first = CLNumberOfIterations == 0;
  if (!CLbMaxSpeed) {
    if (CLbFixedDt) CLdt = CLoptifixdt;
    if (AtSwapTime(*this)) CLMHSwapIndicees();
    ClampToNextSwap(*this, CLdt);
    RampClamp(*this, CLdt);
    std::memcpy(CLOldFree + 1, CLFree + 1, sizeof(double) * size_t(n));
    const bool scanCut = ScanClamp(*this, CLdt, true);
    if (CLdt <= 0) {
      CLdt = 1;
      CLStepLanding = -1;
      return 1;
    }
    CLMHOneStep(CLdt);
    if (CLbFixedDt || scanCut || first) {
      CLMHBookKeeping();
      return first ? CLdt : 1.0;
    }
    // Adaptive mode.
    double delta = CLMHMaxRelativeDifference();
    while (delta > CLMaxRelativeIncrease) {
      if (CLiCountDecreaseStepSize > 10) {
        CLDiscretizationError = 1;
        return delta;
      }
      if (CLTriDiagError) return delta;
      const double p = delta > 0 ? (CLDesiredRelativeIncrease / delta) * CLdt : 0;
      const double d = CLdt / CLTimestepAdjustFactor;
      CLlasttrydt = CLdt;
      double dt = d + (p - d) * CLAdjustMixLinFactor;
      if (dt >= 0.8 * CLlasttrydt && dt <= 1.2 * CLlasttrydt) dt *= 0.5;
      dt = std::min({dt, 10 * CLlasttrydt, CLupperlimitdt});
      dt = std::max({dt, 1e-15, 0.1 * CLlasttrydt});
      RampClamp(*this, dt);
      ClampToNextSwap(*this, dt);
      CLdt = dt;
      CLMHOneStep(CLdt);
      delta = CLMHMaxRelativeDifference();
    }
    CLMHBookKeeping();
    double dt = CLdt;
    if (delta == 0) {
      dt *= 10;
    } else if (delta < CLMinRelativeIncrease) {
      const double p = (CLDesiredRelativeIncrease / delta) * dt;
      const double d = dt * CLTimestepAdjustFactor;
      CLlasttrydt = dt;
      dt = d + (p - d) * CLAdjustMixLinFactor;
      if (dt >= 0.9 * CLlasttrydt && dt <= 1.1 * CLlasttrydt) dt *= 2;
      dt = std::min({dt, 10 * CLlasttrydt, CLupperlimitdt});
      dt = std::max({dt, 1e-15, 0.1 * CLlasttrydt});
    }
    if (CLtimeron && CLElapsedTime + dt > CLtimert) dt = CLtimert - CLElapsedTime;
    if (!AtSwapTime(*this)) ClampToNextSwap(*this, dt);
    RampClamp(*this, dt);
    CLdt = dt;
    return delta;
  }

  // Full-interval mode.
  const double t = CLElapsedTime;
  if (CLtimeron && t + CLdt > CLtimert && CLLastSwapTime + CLSwapdt >= CLtimert) {
    CLdt = CLNumberOfIterations <= 1 ? std::min(kStartStep, CLtimert - t) : CLtimert - t;
    RampClamp(*this, CLdt);
    if (std::fabs(t + CLdt - CLtimert) <= kSwapTolerance * (1 + CLtimert)) {
      CLtimeron = 0;
      CLStepLanding = CLtimert;
    }
    CLbstarttimerstep = true;
    CLbextrastart = CLbstartstep = CLboptistep = false;
  } else if (CLbstartstep && CLbextrastart) {
    CLdt = std::min(kStartStep, CLSwapdt);
    CLbextrastart = CLbstarttimerstep = CLboptistep = false;
    RampClamp(*this, CLdt, true);
  } else if (CLbstartstep) {
    CLdt = kSecondStartFraction * CLSwapdt;
    CLbstartstep = CLboptistep = false;
    CLbstarttimerstep = true;
    RampClamp(*this, CLdt, true);
  } else if (CLbstarttimerstep || CLbendtimerstep) {
    const bool completion = CLbstarttimerstep;
    CLdt = completion ? CLLastSwapTime + CLSwapdt - t : CLSwapdt;
    CLbstarttimerstep = false;
    CLbendtimerstep = completion;
    CLboptistep = !completion;
    bool cut = ScanClamp(*this, CLdt, true);
    cut = RampClamp(*this, CLdt) || cut;
    // A grid that the species crosses starts with short steps.
    const double shortStep = kSecondStartFraction * CLSwapdt;
    if (GridCrossedBySpecies(*this) && CLnswaps < kShortStepSwaps &&
        CLdt > shortStep * (1 + kSwapTolerance)) {
      CLdt = shortStep;
      CLStepLanding = -1;
      if (!CLtimeron && CLtimert > t + CLdt) CLtimeron = 1;  // the scan is no longer reached
      cut = true;
    }
    if (cut) {
      CLbstarttimerstep = true;
      CLbendtimerstep = CLboptistep = false;
    }
  }
  std::memcpy(CLOldFree + 1, CLFree + 1, sizeof(double) * size_t(n));
  if (CLdt <= 0) {
    CLdt = 1;
    CLStepLanding = -1;
    if (AtSwapTime(*this)) CLMHSwapIndicees();
    return 1;
  }
  CLMHOneStep(CLdt);
  // Negative values at the depleting end: shorter steps, at last moved into the neighbour.
  const int end = CLSedcoeff >= 0 ? 1 : n;
  const int next = CLSedcoeff >= 0 ? 2 : n - 1;
  const double guard = kNegativeGuard * LoadingScale(*this);
  bool guarded = false;
  while (CLFree[end] < guard && !CLTriDiagError) {
    guarded = true;
    if (0.5 * CLdt <= kGuardShortestStep) {
      // The step just taken stands (the clock advances by its length): its negative content
      // goes into the neighbour.
      CLFree[next] += CLMHMass(end) * CLFree[end] / CLMHMass(next);
      CLOldFree[next] = CLFree[next];
      CLFree[end] = CLOldFree[end] = 0;
      break;
    }
    CLdt *= 0.5;
    CLStepLanding = -1;
    if (!CLtimeron && CLtimert > t + CLdt) CLtimeron = 1;  // the scan is no longer reached
    CLMHOneStep(CLdt);
  }
  if (guarded) {
    CLboptistep = false;
    CLbstarttimerstep = true;
    CLbendtimerstep = false;
  }
  CLMHBookKeeping();
  if (CLboptistep || AtSwapTime(*this)) CLMHSwapIndicees();
  return 1.0;
}

int CLammIdeal::CLMHCompleteEvolution() {
  CLbFixedDt = true;
  if (!CLitervecalloc || !CLmhr) return 0;
  if (CLSedimentSecondComponent && !CLInitializeSecondComponent()) {
    ErrorMessage("no storage for the second component in CLammIdeal", 0);
    return kLammNoVectors;
  }
  if (CLbAutoGridSed)
    CLGridSedCoeff = CLbInhomogeneousSolvent ? CLGetAverageSinSolvent(CLSedcoeff) : CLSedcoeff;
  if (std::fabs(CLGridSedCoeff) < kSlowGrid && CLMaxRelativeIncrease >= 1.0)
    CLMaxRelativeIncrease = kSlowGridIncrease;
  CLEquilibTest = 1;
  CLoldtimeinc = 0;
  CLTriDiagError = CLDiscretizationError = CLiCountDecreaseStepSize = 0;
  CLStepLanding = -1;
  CLiActiveLOWLIM = 1;  // no cut-offs on the moving grid
  CLiActiveUPLIM = CLnGridSize;
  // The loading level (largest initial value) scales the guards of the depleting and the
  // accumulating end.
  CLINIPLATEAU = 0;
  for (int i = 1; i <= CLnGridSize; ++i) CLINIPLATEAU = std::max(CLINIPLATEAU, CLFree[i]);
  // The solvent factors belong to the nodes of the reference grid, taken where the inner nodes
  // are half-way through a swap interval.
  std::vector<double> solventGrid;
  if (CLbInhomogeneousSolvent) {
    CLInitializeGrid();
    solventGrid = MidIntervalGrid(*this);
    CLInitializeSolvent(solventGrid.data());
  }
  CLMHInitializeGridAndMatrices();
  CLStartSoundnessCheck();
  CLdt = 1.0;
  CLoptifixdt = CLGridSedCoeff == 0 ? CLMaxRelativeIncrease : CLMaxRelativeIncrease * CLSwapdt;
  CLboptistep = CLbstarttimerstep = CLbendtimerstep = false;
  if (CLoptifixdt < CLSwapdt) {
    CLbMaxSpeed = false;
  } else {
    CLoptifixdt = CLSwapdt;
    CLMHInitializeMaxSpeedMatrices();
    CLbMaxSpeed = true;
    CLbstartstep = true;
  }
  CLbextrastart = true;
  CLupperlimitdt = CLSedcoeff != 0 ? 0.5 * CLOmega * CLOmega * CLDiffcoeff / CLSedcoeff : kLongestStep;
  CLupperlimitdt = std::clamp(CLupperlimitdt, kShortestUpperStep, kLongestStep);
  CLInitializeDepletionTest();
  int equilibriumSteps = 0;
  while (CLrunning && !CLTriDiagError && !CLDiscretizationError) {
    const double dt0 = CLdt;
    CLPreviousElapsedTime = CLElapsedTime;
    CLEquilibTest = float(CLMHPropagateInTime());
    if (CLSedimentSecondComponent) CLSecondComponentPropagateInTime();
    if (CLbInhomogeneousSolvent && CLbDynamicGradient) {
      CLUpdateSolvent(solventGrid.data());
      CLMHUpdateOmegaMatrices();
    }
    CLEachIterationOutput(CLEquilibTest);
    CLEquilibTest = float(CLEquilibTest / dt0);
    if (CLDepletionInVisibleWindow()) CLrunning = 0;
    if (dt0 < kEquilibriumStepMin || CLEquilibTest >= CLEquilibriumCond) {
      equilibriumSteps = 0;
    } else if (++equilibriumSteps > kEquilibriumSteps) {
      CLbDepletionStopped = true;
      CLrunning = 0;
    }
  }
  return 0;
}

double CLammIdeal::BotArchiSlope() {
  const int n = CLnGridSize;
  const double a = CLMHalpha(CLElapsedTime - CLLastSwapTime), b = CLBottom;
  const double* c = CLFree;
  const double g1 = (c[n] - c[n - 1]) / (b - a * CLmhr[n - 1]);
  const double g2 = (c[n - 1] - c[n - 2]) / (a * CLmhr[n - 1] - a * CLmhr[n - 2]);
  return g1 + (g1 - g2) * (b - a * CLmhr[n - 1]) / (b - a * CLmhr[n - 2]);
}

double CLammIdeal::MenArchiSlope() {
  const double a = CLMHalpha(CLElapsedTime - CLLastSwapTime), m = CLMeniscus;
  const double* c = CLFree;
  const double g1 = (c[2] - c[1]) / (a * CLmhr[2] - m);
  const double g2 = (c[3] - c[2]) / (a * CLmhr[3] - a * CLmhr[2]);
  return g1 - (g2 - g1) * (a * CLmhr[2] - m) / (a * CLmhr[3] - m);
}

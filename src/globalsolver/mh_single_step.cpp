// Moving-hat discretisation of one species (Schuck, Biophys. J. 1998): linear finite elements on
// the geometric reference grid, B dc/dt = Φ(τ) c with Φ = −(D/α²)·A1 − C and the convection
// C = ω_G·A3 − ω_s·A2 (ω_s·A4 when the grid moves with the species), one Crank-Nicolson step
// from OldFree to Free, either general (the eight corner entries at the start and the end of
// the step) or over a whole swap interval with the stored factorisation. The tridiagonal
// kernels are those of the other global-state solvers (tridiagonal.h).
//
// - A step of a whole swap interval from a swap uses the stored operator only when it exists
//   (whole-interval mode); otherwise the general step runs.
// - Every pivot is tested, in the step's solve ("Error 2 in tridag" for a zero pivot after the
//   first row) and in the whole-interval factorisation (TriDiagError), where a zero pivot would
//   give infinite values silently.
#include <cmath>
#include <cstring>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_single_evolution.h"
#include "globalsolver/run_output.h"
#include "globalsolver/state.h"
#include "globalsolver/tridiagonal.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {

constexpr double kSSNoSwapInterval = 1e10;  // s
constexpr double kSSLimitDiffusion = 2e-8;  // cm²/s: damping only below this
constexpr double kSSLimitBottom = 1e30, kSSLimitBottomValue = 1e35;
constexpr double kSSLimitMeniscus = 1e15;
constexpr int kSSBottomNodes = 21, kSSMeniscusNodes = 20;

MovingHatGridState& SSState() { return TheGlobalSolverState().mh; }

using SSBand = double* GlobalSolverState::*;
using SSScalar = double MovingHatGridState::*;

// The eight corner positions and their NEXT scalars of B, A1, ω_s A2 and C.
struct SSCorner {
  int row, dj;  // row code (0: 1, 1: 2, 2: N − 1, 3: N) and column offset
  SSScalar b, a1, a2, c;
};
using SSH = MovingHatGridState;
const SSCorner kSSCorners[8] = {
    {0, 0, &SSH::b11NEXT, &SSH::a111NEXT, &SSH::a211NEXT, &SSH::a3or411NEXT},
    {0, 1, &SSH::b12NEXT, &SSH::a112NEXT, &SSH::a212NEXT, &SSH::a3or412NEXT},
    {1, -1, &SSH::b21NEXT, &SSH::a121NEXT, &SSH::a221NEXT, &SSH::a3or421NEXT},
    {1, 0, &SSH::b22NEXT, &SSH::a122NEXT, &SSH::a222NEXT, &SSH::a3or422NEXT},
    {2, 0, &SSH::bmmNEXT, &SSH::a1mmNEXT, &SSH::a2mmNEXT, &SSH::a3or4mmNEXT},
    {2, 1, &SSH::bmnNEXT, &SSH::a1mnNEXT, &SSH::a2mnNEXT, &SSH::a3or4mnNEXT},
    {3, -1, &SSH::bnmNEXT, &SSH::a1nmNEXT, &SSH::a2nmNEXT, &SSH::a3or4nmNEXT},
    {3, 0, &SSH::bnnNEXT, &SSH::a1nnNEXT, &SSH::a2nnNEXT, &SSH::a3or4nnNEXT},
};

int SSRow(int code) {
  const int n = nGridSize;
  const int rows[4] = {1, 2, n - 1, n};
  return rows[code];
}

// Band member of (row, row + dj).
double& SSAt(double* sub, double* diag, double* up, int row, int dj) {
  return dj < 0 ? sub[row] : dj == 0 ? diag[row] : up[row];
}

double SSOmegaSquared() {
  const double w = SimOmega * kRpmToRadPerSec;
  return w * w * kSvedberg;
}

// The convection entry: ω_s·MHA4 when the grid moves with the species and the rotor is at
// speed, else ω_G·MHA3 − the A2 entry.
double SSConvection(int i, int j, double a2, bool speciesForm) {
  return speciesForm ? SSState().omomS * MHA4(i, j) : omomSG * MHA3(i, j) - a2;
}

bool SSCornerSpeciesForm() { return bAutoGridSed && !bAccelerating; }

// Row i of −D·A1 − C.
void SSPhiRow(int i, double D, double& sub, double& diag, double& up) {
  sub = -D * mha1sub[i] - mha3or4sub[i];
  diag = -D * mha1diag[i] - mha3or4diag[i];
  up = -D * mha1up[i] - mha3or4up[i];
}

void SSNextCornersOf(double D, double* sub, double* diag, double* up) {
  const MovingHatGridState& m = SSState();
  for (const SSCorner& c : kSSCorners)
    SSAt(sub, diag, up, SSRow(c.row), c.dj) = -D * (m.*c.a1) - (m.*c.c);
}

void SSAverageMassCorners() {
  const MovingHatGridState& m = SSState();
  for (const SSCorner& c : kSSCorners) {
    double& b = SSAt(bsub, bdiag, bup, SSRow(c.row), c.dj);
    b = (b + m.*c.b) * 0.5;
  }
}

void SSWholeIntervalStep() {
  MHTriMatMultVector(phimaxspeedsub, phimaxspeeddiag, phimaxspeedup, OldFree, tmpvec1, nGridSize);
  MHsupertridag(tmpvec1, Free);
  CheckLimits();
}

}  // namespace

void InitializeGridAndMatrices() {
  MovingHatGridState& m = SSState();
  const int n = nGridSize;
  const double men = SimMeniscus, bot = SimBottom;
  m.nswaps = 0;
  m.BotMenRatio = bot / men;
  const double w2 = SSOmegaSquared();
  m.omomS = w2 * SimSedcoeff;
  m.omomSG = w2 * GridSedCoeff;
  m.LastSwapTime = ElapsedTime;
  m.Swapdt = GridSedCoeff == 0 ? kSSNoSwapInterval
                               : std::log(m.BotMenRatio) * (1.0 / (n - 1)) * (1 / std::fabs(m.omomSG));
  m.SwapRFact = std::pow(m.BotMenRatio, 1.0 / (n - 1));
  mhr[1] = Grid[1] = men;
  if (GridSedCoeff < 0) {
    mhr[2] = Grid[2] = men * std::pow(m.BotMenRatio, 1.5 / (n - 1));
    for (int k = 3; k < n; ++k) mhr[k] = Grid[k] = Grid[k - 1] * m.SwapRFact;
  } else {
    for (int k = 2; k < n; ++k) mhr[k] = Grid[k] = men * std::pow(m.BotMenRatio, (k - 1.5) / (n - 1));
  }
  mhr[n] = Grid[n] = bot;
  m.distfac = 1;
  for (int i = 1; i <= n; ++i)
    for (int dj = -1; dj <= 1; ++dj) {
      const int j = i + dj;
      const double a2 = m.omomS * MHA2(i, j);
      SSAt(mha1sub, mha1diag, mha1up, i, dj) = MHA1(i, j);
      SSAt(mha2sub, mha2diag, mha2up, i, dj) = a2;
      SSAt(mha3or4sub, mha3or4diag, mha3or4up, i, dj) = SSConvection(i, j, a2, bAutoGridSed);
      SSAt(bsub, bdiag, bup, i, dj) = MHB(i, j);
    }
  const double* r = mhr;
  m.vn1 = MHMass(1);
  m.vn2 = MHMass(2);
  m.vn2low = (r[2] - r[1]) * (2 * r[2] + r[1]) / 6;
  m.v3low = m.vn3 = (r[3] - r[2]) * (2 * r[3] + r[2]) / 6;
  m.vnm2high = (r[n - 1] - r[n - 2]) * (r[n - 1] + 2 * r[n - 2]) / 6;
  m.vnnm1high = (r[n] - r[n - 1]) * (r[n] + 2 * r[n - 1]) / 6;
  m.vnnm1 = MHMass(n - 1);
  m.vnn = MHMass(n);
}

void MakeCorner2x2s() {
  const MovingHatGridState& m = SSState();
  const bool species = SSCornerSpeciesForm();
  for (const SSCorner& c : kSSCorners) {
    const int i = SSRow(c.row), j = i + c.dj;
    SSAt(bsub, bdiag, bup, i, c.dj) = MHB(i, j);
    SSAt(mha1sub, mha1diag, mha1up, i, c.dj) = MHA1(i, j);
    const double a2 = m.omomS * MHA2(i, j);
    SSAt(mha2sub, mha2diag, mha2up, i, c.dj) = a2;
    SSAt(mha3or4sub, mha3or4diag, mha3or4up, i, c.dj) = SSConvection(i, j, a2, species);
  }
}

void MakeNextCorners(double tau) {
  MovingHatGridState& m = SSState();
  const int n = nGridSize;
  const bool species = SSCornerSpeciesForm();
  m.distfac = std::exp(omomSG * tau);
  m.oldMeniscus = mhr[1];
  m.oldBottom = mhr[n];
  mhr[1] = double(SimMeniscus) / m.distfac;
  mhr[n] = double(SimBottom) / m.distfac;
  for (const SSCorner& c : kSSCorners) {
    const int i = SSRow(c.row), j = i + c.dj;
    m.*c.b = MHB(i, j);
    m.*c.a1 = MHA1(i, j);
    m.*c.a2 = m.omomS * MHA2(i, j);
    m.*c.c = SSConvection(i, j, m.*c.a2, species);
  }
  mhr[1] = m.oldMeniscus;
  mhr[n] = m.oldBottom;
}

void MHUpdateOmegaMatrices() {
  MovingHatGridState& m = SSState();
  const int n = nGridSize;
  m.omomS = SSOmegaSquared() * SimSedcoeff;
  for (int i = 1; i <= n; ++i)
    for (int dj = -1; dj <= 1; ++dj) {
      const int j = i + dj;
      const double a2 = m.omomS * MHA2(i, j);
      SSAt(mha2sub, mha2diag, mha2up, i, dj) = a2;
      SSAt(mha3or4sub, mha3or4diag, mha3or4up, i, dj) = omomSG * MHA3(i, j) - a2;
    }
  for (const SSCorner& c : kSSCorners) {
    const int i = SSRow(c.row), j = i + c.dj;
    m.*c.a2 = m.omomS * MHA2(i, j);
    m.*c.c = omomSG * MHA3(i, j) - m.*c.a2;
  }
}

void MHInitializeMaxSpeedMatrices() {
  MovingHatGridState& m = SSState();
  const int n = nGridSize;
  m.zeitfact = 1;
  const double D0 = SimDiffcoeff;
  const double a = std::exp(omomSG * m.Swapdt);
  const double D1 = SimDiffcoeff / (a * a);
  MakeCorner2x2s();
  MakeNextCorners(m.Swapdt);
  SSAverageMassCorners();
  const double half = m.Swapdt / 2;
  for (int i = 1; i <= n; ++i) {
    double ps, pd, pu, es, ed, eu;
    SSPhiRow(i, D0, ps, pd, pu);
    SSPhiRow(i, D1, es, ed, eu);
    phimaxspeedsub[i] = bsub[i] + half * ps;
    phimaxspeeddiag[i] = bdiag[i] + half * pd;
    phimaxspeedup[i] = bup[i] + half * pu;
    emaxspeedsub[i] = bsub[i] - half * es;
    emaxspeeddiag[i] = bdiag[i] - half * ed;
    emaxspeedup[i] = bup[i] - half * eu;
  }
  for (const SSCorner& c : kSSCorners) {
    const int i = SSRow(c.row);
    SSAt(emaxspeedsub, emaxspeeddiag, emaxspeedup, i, c.dj) =
        SSAt(bsub, bdiag, bup, i, c.dj) - half * (-D1 * (m.*c.a1) - (m.*c.c));
  }
  betspeed[1] = emaxspeeddiag[1];
  if (betspeed[1] == 0) TriDiagError = 1;
  for (int i = 2; i <= n; ++i) {
    gamspeed[i] = emaxspeedup[i - 1] / betspeed[i - 1];
    betspeed[i] = emaxspeeddiag[i] - emaxspeedsub[i] * gamspeed[i];
    if (betspeed[i] == 0) TriDiagError = 1;
  }
}

// The division by each pivot is taken as a product with its reciprocal, which depends on the
// stored pivot only, so that the chain from row to row is a product and a difference.
void MHsupertridag(const double* rhs, double* u) {
  const int n = nGridSize;
  const double *sub = emaxspeedsub, *bet = betspeed, *gam = gamspeed;
  double prev = rhs[1] * (1 / bet[1]);
  u[1] = prev;
  for (int i = 2; i <= n; ++i) {
    const double ib = 1 / bet[i];
    prev = (rhs[i] - sub[i] * prev) * ib;
    u[i] = prev;
  }
  for (int i = n - 1; i >= 1; --i) {
    prev = u[i] - gam[i + 1] * prev;
    u[i] = prev;
  }
}

void MHTriMatMultVector(const double* sub, const double* diag, const double* up, const double* x,
                        double* y, int n) {
  TriMatMultVector(sub, diag, up, x, y, n);
}

void MHTriMatMultTwoVectors(const double* aSub, const double* aDiag, const double* aUp, double fa,
                            const double* bSub, const double* bDiag, const double* bUp, double fb,
                            const double* x, double* y, int n) {
  y[1] = (fa * aDiag[1] + fb * bDiag[1]) * x[1] + (fa * aUp[1] + fb * bUp[1]) * x[2];
  for (int k = 2; k < n; ++k)
    y[k] = (fa * aSub[k] + fb * bSub[k]) * x[k - 1] + (fa * aDiag[k] + fb * bDiag[k]) * x[k] +
           (fa * aUp[k] + fb * bUp[k]) * x[k + 1];
  y[n] = (fa * aSub[n] + fb * bSub[n]) * x[n - 1] + (fa * aDiag[n] + fb * bDiag[n]) * x[n];
}

void MHtridag(const double* sub, const double* diag, const double* up, const double* rhs,
              double* u, int n) {
  const int code = SolveTridiagonal(sub, diag, up, rhs, u, n, gam, nullptr);
  if (code == 0) return;
  ErrorMessage(code == 1 ? "Error 1 in tridag" : "Error 2 in tridag", 0);
  TriDiagError = 1;
}

void CheckLimits() {
  if (SimDiffcoeff > kSSLimitDiffusion) return;
  const int n = nGridSize;
  if (SimSedcoeff > 0) {
    if (std::fabs(Free[n]) < kSSLimitBottom) return;
    for (int k = n; k >= n - (kSSBottomNodes - 1) && k >= 1; --k)
      if (std::fabs(Free[k]) > kSSLimitBottomValue) Free[k] *= 0.1;
  } else if (SimSedcoeff < 0) {
    if (std::fabs(Free[1]) < kSSLimitMeniscus) return;
    for (int k = 1; k <= kSSMeniscusNodes && k <= n; ++k)
      if (std::fabs(Free[k]) > kSSLimitMeniscus) Free[k] *= 0.1;
  }
}

void MHOneStep(double h) {
  MovingHatGridState& m = SSState();
  const int n = nGridSize;
  const double tau = ElapsedTime - m.LastSwapTime;
  if (bRampOmega && bAccelerating) {
    SimOmega = AvgAccelOmega(ElapsedTime, h);
    MHUpdateOmegaMatrices();
  }
  if (!bAccelerating) {
    if (m.bMaxSpeed && m.boptistep) {
      SSWholeIntervalStep();
      return;
    }
    if (dt == m.Swapdt && tau == 0 && m.bMaxSpeed) {
      TempUpdateMHGrid(tau);
      SSWholeIntervalStep();
      return;
    }
  }
  const double a0 = MHalpha(tau), a1 = MHalpha(tau + h);
  m.zeitfact = a0 * a0;
  const double D0 = SimDiffcoeff / m.zeitfact, D1 = SimDiffcoeff / (a1 * a1);
  TempUpdateMHGrid(tau);
  MakeCorner2x2s();
  MakeNextCorners(tau + h);
  SSAverageMassCorners();
  for (int i = 1; i <= n; ++i) {
    SSPhiRow(i, D0, phisub[i], phidiag[i], phiup[i]);
    SSPhiRow(i, D1, phiNEXTsub[i], phiNEXTdiag[i], phiNEXTup[i]);
  }
  SSNextCornersOf(D1, phiNEXTsub, phiNEXTdiag, phiNEXTup);
  MHTriMatMultTwoVectors(bsub, bdiag, bup, 1.0, phisub, phidiag, phiup, 0.5 * h, OldFree, tmpvec1, n);
  const double half = 0.5 * h;
  for (int i = 1; i <= n; ++i) {
    Esub[i] = bsub[i] - half * phiNEXTsub[i];
    Ediag[i] = bdiag[i] - half * phiNEXTdiag[i];
    Eup[i] = bup[i] - half * phiNEXTup[i];
  }
  MHtridag(Esub, Ediag, Eup, tmpvec1, Free, n);
  if (TriDiagError) std::memcpy(Free + 1, OldFree + 1, sizeof(double) * size_t(n));
  CheckLimits();
}

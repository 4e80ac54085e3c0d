// Matrices of the moving-hat Lamm solver: linear finite elements on a geometric grid whose
// inner nodes move with the sedimentation of a grid species (an arbitrary Lagrangian-Eulerian
// scheme; Schuck, Biophys. J. 1998). In the reference coordinate of the moving grid the
// equation reads B dc/dt = (-(D/S^2) A1 - M) c with M = w_G A3 - w A2 (or w A4 when the grid
// moves with the species), S the stretch of the grid since the last swap. The inner band
// entries never change; only the eight entries that touch the fixed meniscus and bottom nodes
// do, and they are re-evaluated for the start and the end of every step.
#include <cmath>

#include "lamm/lamm_ideal.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {
constexpr double kNoSwapInterval = 1e10;  // s: a grid that does not move never swaps

// The eight corner entries in band form: (1,1) (1,2) (2,1) (2,2) (n-1,n-1) (n-1,n) (n,n-1)
// (n,n) as (row, column).
struct CornerIndex {
  int row, col;
};
inline void CornerIndices(int n, CornerIndex out[8]) {
  const CornerIndex c[8] = {{1, 1}, {1, 2}, {2, 1}, {2, 2},
                            {n - 1, n - 1}, {n - 1, n}, {n, n - 1}, {n, n}};
  for (int k = 0; k < 8; ++k) out[k] = c[k];
}

// Band element (row, col) of a tridiagonal band triple.
inline double& BandAt(double* sub, double* diag, double* up, int row, int col) {
  if (col == row - 1) return sub[row];
  if (col == row) return diag[row];
  return up[row];
}

// The NEXT fields of B, A1, w A2 and M, in the corner order above.
double CLammIdeal::* const kNextB[8] = {
    &CLammIdeal::CLb11NEXT, &CLammIdeal::CLb12NEXT, &CLammIdeal::CLb21NEXT,
    &CLammIdeal::CLb22NEXT, &CLammIdeal::CLbmmNEXT, &CLammIdeal::CLbmnNEXT,
    &CLammIdeal::CLbnmNEXT, &CLammIdeal::CLbnnNEXT};
double CLammIdeal::* const kNextA1[8] = {
    &CLammIdeal::CLa111NEXT, &CLammIdeal::CLa112NEXT, &CLammIdeal::CLa121NEXT,
    &CLammIdeal::CLa122NEXT, &CLammIdeal::CLa1mmNEXT, &CLammIdeal::CLa1mnNEXT,
    &CLammIdeal::CLa1nmNEXT, &CLammIdeal::CLa1nnNEXT};
double CLammIdeal::* const kNextA2[8] = {
    &CLammIdeal::CLa211NEXT, &CLammIdeal::CLa212NEXT, &CLammIdeal::CLa221NEXT,
    &CLammIdeal::CLa222NEXT, &CLammIdeal::CLa2mmNEXT, &CLammIdeal::CLa2mnNEXT,
    &CLammIdeal::CLa2nmNEXT, &CLammIdeal::CLa2nnNEXT};
double CLammIdeal::* const kNextM[8] = {
    &CLammIdeal::CLa3or411NEXT, &CLammIdeal::CLa3or412NEXT, &CLammIdeal::CLa3or421NEXT,
    &CLammIdeal::CLa3or422NEXT, &CLammIdeal::CLa3or4mmNEXT, &CLammIdeal::CLa3or4mnNEXT,
    &CLammIdeal::CLa3or4nmNEXT, &CLammIdeal::CLa3or4nnNEXT};

// M in its species-moving form (w A4) or the general form (w_G A3 - w A2).
double MEntry(CLammIdeal& L, int i, int j, bool speciesForm) {
  if (speciesForm) return L.CLomomS * L.CLMHA4(i, j);
  return L.CLomomSG * L.CLMHA3(i, j) - L.CLomomS * L.CLMHA2(i, j);
}

// With an inhomogeneous solvent the diffusion and sedimentation entries carry the solvent
// factors of the reference grid's nodes, without outflow corrections.
bool WithSolventFactors(const CLammIdeal& L) {
  return L.CLbInhomogeneousSolvent && L.CLrelvisc && L.CLrelbuoy &&
         L.CLnGridSolvent == L.CLnGridSize;
}

bool CornerSpeciesForm(const CLammIdeal& L) {
  return L.CLbAutoGridSed && !L.CLbAccelerating && !L.CLbInhomogeneousSolvent &&
         !L.CLbDynamicGradient;
}
}  // namespace

double CLammIdeal::CLMHalpha(double tau) { return std::exp(CLomomSG * tau); }

void CLammIdeal::CLTempUpdateMHGrid(double tau) {
  CLdistfac = CLMHalpha(tau);
  CLmhr[1] = CLMeniscus / CLdistfac;
  CLmhr[CLnGridSize] = CLBottom / CLdistfac;
}

void CLammIdeal::CLInitializeGrid() {
  const int n = CLnGridSize;
  const double m = CLMeniscus, b = CLBottom;
  CLnswaps = 0;
  CLBotMenRatio = b / m;
  const double omega = CLOmega * kRpmToRadPerSec;
  CLomomS = omega * omega * CLSedcoeff * kSvedberg;
  CLomomSG = omega * omega * CLGridSedCoeff * kSvedberg;
  CLLastSwapTime = CLElapsedTime;
  CLSwapdt = CLGridSedCoeff == 0 ? kNoSwapInterval
                                 : std::log(CLBotMenRatio) / ((n - 1) * std::fabs(CLomomSG));
  CLSwapRFact = std::pow(CLBotMenRatio, 1.0 / (n - 1));
  CLmhr[1] = CLGrid[1] = m;
  CLmhr[n] = CLGrid[n] = b;
  if (CLGridSedCoeff >= 0) {
    for (int i = 2; i < n; ++i) CLmhr[i] = m * std::pow(CLBotMenRatio, (i - 1.5) / (n - 1));
  } else {
    CLmhr[2] = m * std::pow(CLBotMenRatio, 1.5 / (n - 1));
    for (int i = 3; i < n; ++i) CLmhr[i] = CLmhr[i - 1] * CLSwapRFact;
  }
  for (int i = 2; i < n; ++i) CLGrid[i] = CLmhr[i];
}

// ---------------- Element entries on the reference grid ----------------

double CLammIdeal::CLMHB(int i, int j) { return CLBmat(i, j); }
double CLammIdeal::CLMHMass(int i) { return CLmhrMass(i); }

double CLammIdeal::CLMHA1(int i, int j) {
  const int n = CLnGridSize;
  if (WithSolventFactors(*this)) return CLMHA1InhomogeneousSolvent(i, j, CLmhr, n);
  double v = CLA1(i, j);
  if (v == 0 && (i < 1 || j < 1 || i > n || j > n)) return 0;
  if (CLbShutOffBackDiffusion && !CLbInhomogeneousSolvent) {
    if (CLSedcoeff < 0 && i == 1) {
      const double f = CLmhr[1] / (CLmhr[2] - CLmhr[1]);
      if (j == 1) v -= f;
      if (j == 2) v += f;
    } else if (CLSedcoeff > 0 && i == n) {
      const double f = CLmhr[n] / (CLmhr[n] - CLmhr[n - 1]);
      if (j == n) v -= f;
      if (j == n - 1) v += f;
    }
  }
  return v;
}

double CLammIdeal::CLMHA2(int i, int j) {
  const int n = CLnGridSize;
  if (WithSolventFactors(*this)) return CLMHA2InhomogeneousSolvent(i, j, CLmhr, n);
  double v = CLA2(i, j);
  if (CLbShutOffBackDiffusion && !CLbInhomogeneousSolvent) {
    if (CLSedcoeff < 0 && i == 1 && j == 1) v += CLmhr[1] * CLmhr[1];
    if (CLSedcoeff > 0 && i == n && j == n) v -= CLmhr[n] * CLmhr[n];
  }
  return v;
}

double CLammIdeal::CLMHA3(int i, int j) {
  const int n = CLnGridSize;
  if (i < 1 || j < 1 || i > n || j > n || std::abs(i - j) > 1) return 0;
  if (i >= 3 && i <= n - 2) {  // both elements away from the ends: velocity = r
    const double* r = CLmhr;
    if (j == i - 1) return (r[i - 1] * r[i - 1] + 2 * r[i] * r[i - 1] + 3 * r[i] * r[i]) / 12;
    if (j == i + 1) return -(3 * r[i] * r[i] + 2 * r[i] * r[i + 1] + r[i + 1] * r[i + 1]) / 12;
    return CLBmat(i, i);
  }
  return CLA3(i, j);
}

double CLammIdeal::CLMHA4(int i, int j) { return CLMHA3(i, j) - CLMHA2(i, j); }

// ---------------- Bands ----------------

void CLammIdeal::CLMHInitializeGridAndMatrices() {
  CLInitializeGrid();
  const int n = CLnGridSize;
  const bool speciesForm = CLbAutoGridSed && !CLbInhomogeneousSolvent;
  const double* r = CLmhr;
  for (int i = 1; i <= n; ++i) {
    const bool interior = i >= 3 && i <= n - 2;
    for (int j = i - 1; j <= i + 1; ++j) {
      if (j < 1 || j > n) {
        BandAt(CLmha1sub, CLmha1diag, CLmha1up, i, j) = 0;
        BandAt(CLmha2sub, CLmha2diag, CLmha2up, i, j) = 0;
        BandAt(CLmha3or4sub, CLmha3or4diag, CLmha3or4up, i, j) = 0;
        BandAt(CLbsub, CLbdiag, CLbup, i, j) = 0;
        continue;
      }
      const double b = CLMHB(i, j);
      const double a2 = CLMHA2(i, j);
      // Inner rows: A3 from its closed form, A4 = 2B.
      const double m = interior && speciesForm ? CLomomS * 2 * b : MEntry(*this, i, j, speciesForm);
      BandAt(CLmha1sub, CLmha1diag, CLmha1up, i, j) = CLMHA1(i, j);
      BandAt(CLmha2sub, CLmha2diag, CLmha2up, i, j) = CLomomS * a2;
      BandAt(CLmha3or4sub, CLmha3or4diag, CLmha3or4up, i, j) = m;
      BandAt(CLbsub, CLbdiag, CLbup, i, j) = b;
    }
  }
  // Partial volumes of the initial grid (rho_1 = m, rho_n = b).
  const double m = CLMeniscus, b = CLBottom;
  const double r2 = r[2], r3 = r[3], rn1 = r[n - 1], rn2 = r[n - 2];
  CLvn1 = (r2 * r2 + m * r2 - 2 * m * m) / 6;
  CLvn2 = (r2 + m + r3) * (r3 - m) / 6;
  CLvn2low = r2 * r2 / 3 - r2 * m / 6 - m * m / 6;
  CLv3low = r3 * r3 / 3 - r3 * r2 / 6 - r2 * r2 / 6;
  CLvnm2high = (rn1 * rn1 + rn2 * rn1 - 2 * rn2 * rn2) / 6;
  CLvnnm1high = (b * b + rn1 * b - 2 * rn1 * rn1) / 6;
  CLvnnm1 = (rn1 + rn2 + b) * (b - rn2) / 6;
  CLvnn = b * b / 3 - b * rn1 / 6 - rn1 * rn1 / 6;
}

void CLammIdeal::CLMHUpdateOmegaMatrices() {
  const int n = CLnGridSize;
  const double omega = CLOmega * kRpmToRadPerSec;
  CLomomS = omega * omega * CLSedcoeff * kSvedberg;
  for (int i = 1; i <= n; ++i) {
    for (int j = i - 1; j <= i + 1; ++j) {
      if (j < 1 || j > n) continue;
      if (CLbDynamicGradient) BandAt(CLmha1sub, CLmha1diag, CLmha1up, i, j) = CLMHA1(i, j);
      const double a2 = CLomomS * CLMHA2(i, j);
      BandAt(CLmha2sub, CLmha2diag, CLmha2up, i, j) = a2;
      BandAt(CLmha3or4sub, CLmha3or4diag, CLmha3or4up, i, j) = CLomomSG * CLMHA3(i, j) - a2;
    }
  }
  // The NEXT values of w A2 and M follow the new speed at the present end nodes.
  CornerIndex c[8];
  CornerIndices(n, c);
  for (int k = 0; k < 8; ++k) {
    this->*kNextA2[k] = CLomomS * CLMHA2(c[k].row, c[k].col);
    this->*kNextM[k] = CLomomSG * CLMHA3(c[k].row, c[k].col) - this->*kNextA2[k];
  }
}

void CLammIdeal::CLMHMakeCorner2x2s() {
  const int n = CLnGridSize;
  const bool speciesForm = CornerSpeciesForm(*this);
  CornerIndex c[8];
  CornerIndices(n, c);
  for (int k = 0; k < 8; ++k) {
    const int i = c[k].row, j = c[k].col;
    BandAt(CLbsub, CLbdiag, CLbup, i, j) = CLMHB(i, j);
    BandAt(CLmha1sub, CLmha1diag, CLmha1up, i, j) = CLMHA1(i, j);
    BandAt(CLmha2sub, CLmha2diag, CLmha2up, i, j) = CLomomS * CLMHA2(i, j);
    BandAt(CLmha3or4sub, CLmha3or4diag, CLmha3or4up, i, j) = MEntry(*this, i, j, speciesForm);
  }
}

void CLammIdeal::CLMHMakeNextCorners(double tau) {
  const int n = CLnGridSize;
  CLdistfac = CLMHalpha(tau);
  CLMHoldMeniscus = CLmhr[1];
  CLMHoldBottom = CLmhr[n];
  CLmhr[1] = CLMeniscus / CLdistfac;
  CLmhr[n] = CLBottom / CLdistfac;
  const bool speciesForm = CornerSpeciesForm(*this);
  CornerIndex c[8];
  CornerIndices(n, c);
  for (int k = 0; k < 8; ++k) {
    const int i = c[k].row, j = c[k].col;
    this->*kNextB[k] = CLMHB(i, j);
    this->*kNextA1[k] = CLMHA1(i, j);
    this->*kNextA2[k] = CLomomS * CLMHA2(i, j);
    this->*kNextM[k] = MEntry(*this, i, j, speciesForm);
  }
  CLmhr[1] = CLMHoldMeniscus;
  CLmhr[n] = CLMHoldBottom;
}

namespace {
// Averages the B corners with their NEXT values (the mass matrix over the step).
void AverageMassCorners(CLammIdeal& L) {
  CornerIndex c[8];
  CornerIndices(L.CLnGridSize, c);
  for (int k = 0; k < 8; ++k) {
    double& e = BandAt(L.CLbsub, L.CLbdiag, L.CLbup, c[k].row, c[k].col);
    e = 0.5 * (e + L.*kNextB[k]);
  }
}
}  // namespace

void CLammIdeal::CLMHInitializeMaxSpeedMatrices() {
  const int n = CLnGridSize;
  CLzeitfact = 1;
  const double D0 = CLDiffcoeff;
  const double S1 = CLMHalpha(CLSwapdt);
  const double D1 = CLDiffcoeff / (S1 * S1);
  CLTempUpdateMHGrid(0);
  CLMHMakeCorner2x2s();
  CLMHMakeNextCorners(CLSwapdt);
  AverageMassCorners(*this);
  const double h = 0.5 * CLSwapdt;
  for (int i = 1; i <= n; ++i) {
    CLphimaxspeedsub[i] = CLbsub[i] + h * (-D0 * CLmha1sub[i] - CLmha3or4sub[i]);
    CLphimaxspeeddiag[i] = CLbdiag[i] + h * (-D0 * CLmha1diag[i] - CLmha3or4diag[i]);
    CLphimaxspeedup[i] = CLbup[i] + h * (-D0 * CLmha1up[i] - CLmha3or4up[i]);
    CLemaxspeedsub[i] = CLbsub[i] - h * (-D1 * CLmha1sub[i] - CLmha3or4sub[i]);
    CLemaxspeeddiag[i] = CLbdiag[i] - h * (-D1 * CLmha1diag[i] - CLmha3or4diag[i]);
    CLemaxspeedup[i] = CLbup[i] - h * (-D1 * CLmha1up[i] - CLmha3or4up[i]);
  }
  CornerIndex c[8];
  CornerIndices(n, c);
  for (int k = 0; k < 8; ++k) {
    BandAt(CLemaxspeedsub, CLemaxspeeddiag, CLemaxspeedup, c[k].row, c[k].col) =
        BandAt(CLbsub, CLbdiag, CLbup, c[k].row, c[k].col) -
        h * (-D1 * (this->*kNextA1[k]) - this->*kNextM[k]);
  }
  CLphimaxspeedsub[1] = CLemaxspeedsub[1] = 0;
  CLphimaxspeedup[n] = CLemaxspeedup[n] = 0;
  // Elimination factors of the full-interval left-hand matrix; a zero pivot is reported like
  // one of the general solver.
  CLbetspeed[1] = CLemaxspeeddiag[1];
  if (CLbetspeed[1] == 0) {
    ErrorMessage("Error 1 in tridag", 0);
    CLTriDiagError = 1;
    return;
  }
  CLtmpvec2[1] = 1 / CLbetspeed[1];
  for (int i = 2; i <= n; ++i) {
    CLgamspeed[i] = CLemaxspeedup[i - 1] / CLbetspeed[i - 1];
    CLbetspeed[i] = CLemaxspeeddiag[i] - CLemaxspeedsub[i] * CLgamspeed[i];
    if (CLbetspeed[i] == 0) {
      ErrorMessage("Error 2 in tridag", 0);
      CLTriDiagError = 1;
      return;
    }
    CLtmpvec2[i] = 1 / CLbetspeed[i];
  }
}

// ---------------- Tridiagonal algebra ----------------

void CLammIdeal::CLMHtridag(const double* a, const double* b, const double* c, const double* r,
                            double* u, int n) {
  if (b[1] == 0) {
    ErrorMessage("Error 1 in tridag", 0);
    CLTriDiagError = 1;
    return;
  }
  double bet = b[1];
  u[1] = r[1] / bet;
  for (int i = 2; i <= n; ++i) {
    CLgam[i] = c[i - 1] / bet;
    bet = b[i] - a[i] * CLgam[i];
    if (bet == 0) {
      ErrorMessage("Error 2 in tridag", 0);
      CLTriDiagError = 1;
      return;
    }
    u[i] = (r[i] - a[i] * u[i - 1]) / bet;
  }
  for (int i = n - 1; i >= 1; --i) u[i] -= CLgam[i + 1] * u[i + 1];
}

void CLammIdeal::CLMHsupertridag(const double* r, double* u) {
  const int n = CLnGridSize;
  const double* ibet = CLtmpvec2;  // reciprocal pivots from CLMHInitializeMaxSpeedMatrices
  double prev = r[1] * ibet[1];
  u[1] = prev;
  for (int i = 2; i <= n; ++i) {
    prev = (r[i] - CLemaxspeedsub[i] * prev) * ibet[i];
    u[i] = prev;
  }
  double next = u[n];
  for (int i = n - 1; i >= 1; --i) {
    next = u[i] - CLgamspeed[i + 1] * next;
    u[i] = next;
  }
}

void CLammIdeal::CLMHTriMatMultVector(const double* sub, const double* diag, const double* up,
                                      const double* v, double* out, int n) {
  out[1] = diag[1] * v[1] + up[1] * v[2];
  for (int i = 2; i < n; ++i) out[i] = sub[i] * v[i - 1] + diag[i] * v[i] + up[i] * v[i + 1];
  out[n] = sub[n] * v[n - 1] + diag[n] * v[n];
}

void CLammIdeal::CLMHTriMatMultTwoVectors(const double* sub1, const double* diag1,
                                          const double* up1, double f1, const double* sub2,
                                          const double* diag2, const double* up2, double f2,
                                          const double* v, double* out, int n) {
  out[1] = (f1 * diag1[1] + f2 * diag2[1]) * v[1] + (f1 * up1[1] + f2 * up2[1]) * v[2];
  for (int i = 2; i < n; ++i)
    out[i] = (f1 * sub1[i] + f2 * sub2[i]) * v[i - 1] + (f1 * diag1[i] + f2 * diag2[i]) * v[i] +
             (f1 * up1[i] + f2 * up2[i]) * v[i + 1];
  out[n] = (f1 * sub1[n] + f2 * sub2[n]) * v[n - 1] + (f1 * diag1[n] + f2 * diag2[n]) * v[n];
}

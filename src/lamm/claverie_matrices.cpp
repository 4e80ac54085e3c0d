// Matrices of the Claverie finite-element Lamm solver: Galerkin mass matrix B and transport
// matrix Phi = w A2 - D A1 of linear hat functions in a sector (every integral weighted by r),
// truncated at the upper active node with its one-sided boundary row, the Crank-Nicolson
// matrices B -/+ (dt/2) Phi, and the Thomas algorithm (tridiagonal elimination, as in Numerical
// Recipes' tridag) whose factors are kept for re-use while dt and the matrices stay the same
// (with the reciprocal pivots in CLtmpvec2, so that repeated substitutions need no division, and
// products of neighbouring factors, so that they advance two nodes per dependent operation).
// Rows below the lower active limit are not solved: their concentration is zero.
//
// With an inhomogeneous solvent a floating species gets no meniscus outflow term under the
// back-diffusion shut-off, and the message saying so is shown once per command rather than at every
// assembly (an accelerating rotor or a dynamic gradient reassembles at every step).
#include <cmath>

#include "lamm/lamm_ideal.h"
#include "lamm/step_limits.h"
#include "lamm/step_solve.h"
#include "numeric/constants.h"
#include "numeric/messages.h"

namespace {

// One row of B and of the transport matrix, entries (i, i-1), (i, i), (i, i+1).
struct Row {
  double bsub, bdiag, bup;
  double a1sub, a1diag, a1up;
  double a2sub, a2diag, a2up;
};

// Row i of a grid truncated at node n (boundary forms at 1 and n) from the node radii a, b, c
// of nodes i-1, i, i+1 (closed forms of the element integrals).
Row GeneralRow(const double* r, int i, int n) {
  Row w{};
  if (i > 1) {
    const double a = r[i - 1], b = r[i];
    w.bsub = (b * b - a * a) / 12;
    w.a1sub = -(a + b) / (2 * (b - a));
    w.a2sub = (3 * a * a + 2 * a * b + b * b) / 12;
  }
  if (i < n) {
    const double b = r[i], c = r[i + 1];
    w.bup = (c * c - b * b) / 12;
    w.a1up = -(b + c) / (2 * (c - b));
    w.a2up = -(b * b + 2 * b * c + 3 * c * c) / 12;
  }
  if (i == 1) {
    const double a = r[1], c = r[2];
    w.bdiag = (c - a) * (3 * a + c) / 12;
    w.a1diag = (a + c) / (2 * (c - a));
    w.a2diag = -(3 * a * a + 2 * a * c + c * c) / 12;
  } else if (i == n) {
    const double a = r[n - 1], b = r[n];
    w.bdiag = (b - a) * (3 * b + a) / 12;
    w.a1diag = (b + a) / (2 * (b - a));
    w.a2diag = (a * a + 2 * a * b + 3 * b * b) / 12;
  } else {
    const double a = r[i - 1], b = r[i], c = r[i + 1];
    w.bdiag = (c - a) * (a + 2 * b + c) / 12;
    w.a1diag = b * (c - a) / ((c - b) * (b - a));
    w.a2diag = -w.bdiag;
  }
  return w;
}

// The same row on the equidistant grid with spacing h, from the node radius alone.
Row EquidistantRow(double ri, double h, int i, int n) {
  Row w{};
  const double r2 = ri * ri, h2 = h * h;
  if (i > 1) {
    w.bsub = (h / 6) * (ri - h / 2);
    w.a1sub = -(ri - h / 2) / h;
    w.a2sub = r2 / 2 - 2 * ri * h / 3 + h2 / 4;
  }
  if (i < n) {
    w.bup = (h / 6) * (ri + h / 2);
    w.a1up = -(ri + h / 2) / h;
    w.a2up = -(r2 / 2 + 2 * ri * h / 3 + h2 / 4);
  }
  if (i == 1) {
    w.bdiag = (h / 3) * (ri + h / 4);
    w.a1diag = (ri + h / 2) / h;
    w.a2diag = -(r2 / 2 + ri * h / 3 + h2 / 12);
  } else if (i == n) {
    w.bdiag = (h / 3) * (ri - h / 4);
    w.a1diag = (ri - h / 2) / h;
    w.a2diag = r2 / 2 - ri * h / 3 + h2 / 12;
  } else {
    w.bdiag = (2.0 / 3.0) * h * ri;
    w.a1diag = 2 * ri / h;
    w.a2diag = -(2.0 / 3.0) * h * ri;
  }
  return w;
}
}  // namespace

namespace {
// The transport entries of row i with the solvent's viscosity and buoyancy factors.
void SolventRow(CLammIdeal& L, int i, int n, Row& r) {
  const double* g = L.CLGrid;
  r.a1sub = L.CLMHA1InhomogeneousSolvent(i, i - 1, g, n);
  r.a1diag = L.CLMHA1InhomogeneousSolvent(i, i, g, n);
  r.a1up = L.CLMHA1InhomogeneousSolvent(i, i + 1, g, n);
  r.a2sub = L.CLMHA2InhomogeneousSolvent(i, i - 1, g, n);
  r.a2diag = L.CLMHA2InhomogeneousSolvent(i, i, g, n);
  r.a2up = L.CLMHA2InhomogeneousSolvent(i, i + 1, g, n);
}

// Writes row i (of a domain truncated at n) of B and Phi into the solver's bands; the boundary
// row n also gets the outflow terms of the back-diffusion shut-off.
void StoreRow(CLammIdeal& L, int i, int n, double w) {
  const double D = L.CLDiffcoeff;
  Row r = L.CLbClaverieGridNonEquiDistant
                    ? GeneralRow(L.CLGrid, i, n)
                    : EquidistantRow(L.CLGrid[i], L.CLDZ, i, n);
  const bool solvent = L.CLbInhomogeneousSolvent && L.CLrelvisc && L.CLrelbuoy &&
                       L.CLnGridSolvent == L.CLnGridSize;
  if (solvent) SolventRow(L, i, n, r);
  L.CLbsub[i] = r.bsub;
  L.CLbdiag[i] = r.bdiag;
  L.CLbup[i] = r.bup;
  L.CLphisub[i] = w * r.a2sub - D * r.a1sub;
  L.CLphidiag[i] = w * r.a2diag - D * r.a1diag;
  L.CLphiup[i] = w * r.a2up - D * r.a1up;
  if (!L.CLbShutOffBackDiffusion) return;
  if (solvent) {
    // Flotation: no outflow term through the meniscus with the solvent factors.
    if (L.CLSedcoeff < 0) {
      if (i == 1) CLammIdeal::CLReportFlotationOutflowWithSolvent();
      return;
    }
    // Outflow only where the species still sediments at the bottom (it floats beyond the
    // isopycnic radius of a dense gradient).
    if (i != n || n < 2 || L.CLSedcoeff == 0 || !(L.CLrelbuoy[n] > 0)) return;
    const double a1 = L.CLMHA1InhomogeneousSolventCorrBackDiff(L.CLGrid, n);
    L.CLphisub[n] += D * a1;
    L.CLphidiag[n] -= w * L.CLMHA2InhomogeneousSolventCorrBackDiff(L.CLGrid, n) + D * a1;
  } else if (L.CLSedcoeff > 0 && i == n && n > 1) {
    const double rn = L.CLGrid[n], delta = L.CLGrid[n] - L.CLGrid[n - 1];
    L.CLphisub[n] += D * rn / delta;
    L.CLphidiag[n] -= w * rn * rn + D * rn / delta;
  } else if (L.CLSedcoeff < 0 && i == 1 && n > 1) {
    const double r1 = L.CLGrid[1], delta = L.CLGrid[2] - L.CLGrid[1];
    L.CLphiup[1] += D * r1 / delta;
    L.CLphidiag[1] += w * r1 * r1 - D * r1 / delta;
  }
}

double ReducedForce(const CLammIdeal& L) {
  const double omega = L.CLOmega * kRpmToRadPerSec;
  return omega * omega * L.CLSedcoeff * kSvedberg;
}
}  // namespace

void CLammIdeal::CLCCNCalculatePhi(int n) {
  const int N = CLnGridSize;
  if (n > N) n = N;
  if (n < 2) n = 2;
  const double w = ReducedForce(*this);
  if (CLbRampOmega || CLVariableRotorSpeed) CLCCNomomContiSed = w;
  CLDZ = (CLBottom - CLMeniscus) / (N - 1);
  for (int i = 1; i <= n; ++i) StoreRow(*this, i, n, w);
  CLbsub[1] = CLphisub[1] = 0;
  CLbup[n] = CLphiup[n] = 0;
  CLiCurrentPhiuplim = CLiPhiCalculated = n;
  CLbNeedNewEMat = true;
}

void CLammIdeal::CLModifyPhiNewUpLim(int n) {
  if (n == CLiCurrentPhiuplim) return;
  CLbNeedNewEMat = true;
  if (n > CLiPhiCalculated) {
    CLCCNCalculatePhi(n);
    return;
  }
  const int N = CLnGridSize;
  if (n > N) n = N;
  const double w = ReducedForce(*this);
  CLDZ = (CLBottom - CLMeniscus) / (N - 1);
  const int m = CLiCurrentPhiuplim;
  // The old boundary rows take their interior form (those beyond n are unused), then the new
  // boundary row n and its neighbour.
  const int rows[] = {m - 1, m, n - 1, n};
  for (int i : rows) {
    if (i < 1 || i > N) continue;
    if (i > n) {
      CLbsub[i] = CLbdiag[i] = CLbup[i] = 0;
      CLphisub[i] = CLphidiag[i] = CLphiup[i] = 0;
      continue;
    }
    StoreRow(*this, i, n, w);
  }
  CLbup[n] = CLphiup[n] = 0;
  CLbsub[1] = CLphisub[1] = 0;
  CLiCurrentPhiuplim = n;
}

void CLammIdeal::CLCCNFactorE(double dt, int n) {
  if (n > CLnGridSize) n = CLnGridSize;
  const double h = 0.5 * dt;
  const double *bs = CLbsub, *bd = CLbdiag, *bu = CLbup;
  const double *ps = CLphisub, *pd = CLphidiag, *pu = CLphiup;
  double *a = CLEdiagminus1, *b = CLvol, *c = CLEdiagadd1;
  double *es = CLEsub, *ed = CLEdiag, *eu = CLEup;
  double *gam = CLgam, *bet = CLbetspeed, *ibet = CLtmpvec2, *scaled = CLtmpvec1;
  double *sp = CLsubpair, *gp = CLgampair;
  const int firstSolved = CLiActiveLOWLIM >= 4 ? CLiActiveLOWLIM - 1 : 1;
  // Row i of B - dt/2 Phi (returned) and of B + dt/2 Phi (stored).
  const auto rows = [&](int i, double& ai, double& bi, double& ci) {
    a[i] = ai = bs[i] - h * ps[i];
    b[i] = bi = bd[i] - h * pd[i];
    c[i] = ci = bu[i] - h * pu[i];
    es[i] = bs[i] + h * ps[i];
    ed[i] = bd[i] + h * pd[i];
    eu[i] = bu[i] + h * pu[i];
  };
  double a1, b1, c1;
  rows(1, a1, b1, c1);
  if (b1 == 0) {
    ErrorMessage("Error 1 in tridag", 0);
    CLTriDiagError = 1;
    return;
  }
  // The pivots as ratios of leading minors (the divisions off the dependent chain); the rows,
  // the factors and their pair products are formed in the same pass.
  bet[1] = b1;
  ibet[1] = 1 / b1;
  lamm_solve::LeadingMinors minors(b1);
  double cPrev = c1, ibPrev = ibet[1];         // c_(j-1), 1 / beta_(j-1)
  double sPrev = 0, gPrev = 0;                 // s_(j-1), gam_(j-1)
  for (int j = 2; j <= n; ++j) {
    double aj, bj, cj;
    rows(j, aj, bj, cj);
    double ib;
    const double P = minors.Advance(aj, bj, cPrev, ib);
    if (P == 0 && j >= firstSolved) {
      ErrorMessage("Error 2 in tridag", 0);
      CLTriDiagError = 1;
      return;
    }
    const double g = cPrev * ibPrev;
    const double sj = aj * ib;
    ibet[j] = ib;
    gam[j] = g;
    bet[j] = bj - aj * g;
    scaled[j] = sj;
    if (j >= 3) {
      sp[j] = sj * sPrev;
      gp[j - 2] = gPrev * g;
    }
    cPrev = cj;
    ibPrev = ib;
    sPrev = sj;
    gPrev = g;
  }
}

double CLammIdeal::CLCCNCalculateMass() {
  const int N = CLnGridSize;
  double sum = 0;
  if (CLbClaverieGridNonEquiDistant) {
    for (int i = 1; i <= N; ++i) sum += CLNonEquidistCLmhrMass(i, N) * CLFree[i];
  } else {
    const double h = (CLBottom - CLMeniscus) / (N - 1);
    sum = h * (3 * CLGrid[1] + h) / 6 * CLFree[1] + h * (3 * CLGrid[N] - h) / 6 * CLFree[N];
    for (int i = 2; i < N; ++i) sum += CLGrid[i] * h * CLFree[i];
  }
  return sum * kSectorFactor;
}

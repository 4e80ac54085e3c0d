/*
 * Builds the finite-element coefficients of radial sedimentation and diffusion with hat functions
 * on 1-based nodes. One part reads the program-wide grid and rotor speed and fills global band
 * vectors, taking its integrals from the shared closed forms. The other part works only on the
 * arrays passed in and writes the mass and transport rows of a single species, either from
 * formulas for equal spacing or by summing over elements of varying length.
 */
#include "globalsolver/claverie_elements.h"

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "lamm/element_integrals.h"
#include "numeric/constants.h"

namespace {
// N nodes bound N − 1 elements, so 11 nodes over 1 cm give 0.1 cm; at least two nodes are needed.
double Spacing() {
  DZ = (double(SimBottom) - double(SimMeniscus)) / (nGridSize - 1);
  return DZ;
}
}  // namespace

// The spacing is derived anew at each call, so Grid must already match the current meniscus,
// bottom and node count.
double Bkj(int k, int j) { return claverie_elements::Bkj(Grid, nGridSize, Spacing(), k, j); }

double A1kji(int k, int j, int i) {
  return claverie_elements::A1kji(Grid, nGridSize, Spacing(), k, j, i);
}

double A2kji(int k, int j, int i) {
  return claverie_elements::A2kji(Grid, nGridSize, Spacing(), k, j, i);
}

// In the vector names sub, diag and up stand for j = k − 1, k, k + 1; a trailing im or ip means i
// = k − 1 or k + 1, and no suffix i = k. The atwo vectors hold only for the rotor speed at the
// time of the call.
void MDCalculateBandA1A2() {
  const int N = nGridSize;
  const double h = Spacing();
  const double omega = SimOmega * kRpmToRadPerSec;
  const double w = omega * omega * kSvedberg;
  const double* r = Grid;
  for (int k = 1; k <= N; ++k) {
    bsub[k] = claverie_elements::Bkj(r, N, h, k, k - 1);
    bdiag[k] = claverie_elements::Bkj(r, N, h, k, k);
    bup[k] = claverie_elements::Bkj(r, N, h, k, k + 1);
    aonesubim[k] = claverie_elements::A1kji(r, N, h, k, k - 1, k - 1);
    aonediagim[k] = claverie_elements::A1kji(r, N, h, k, k, k - 1);
    aonesub[k] = claverie_elements::A1kji(r, N, h, k, k - 1, k);
    aonediag[k] = claverie_elements::A1kji(r, N, h, k, k, k);
    aoneup[k] = claverie_elements::A1kji(r, N, h, k, k + 1, k);
    aonediagip[k] = claverie_elements::A1kji(r, N, h, k, k, k + 1);
    aoneupip[k] = claverie_elements::A1kji(r, N, h, k, k + 1, k + 1);
    atwosubim[k] = w * claverie_elements::A2kji(r, N, h, k, k - 1, k - 1);
    atwodiagim[k] = w * claverie_elements::A2kji(r, N, h, k, k, k - 1);
    atwosub[k] = w * claverie_elements::A2kji(r, N, h, k, k - 1, k);
    atwodiag[k] = w * claverie_elements::A2kji(r, N, h, k, k, k);
    atwoup[k] = w * claverie_elements::A2kji(r, N, h, k, k + 1, k);
    atwodiagip[k] = w * claverie_elements::A2kji(r, N, h, k, k, k + 1);
    atwoupip[k] = w * claverie_elements::A2kji(r, N, h, k, k + 1, k + 1);
  }
}

void SectorCellRows(const double* r, int n, double h, double w2s, double D, bool outflow,
                    TridiagonalBands B, TridiagonalBands Phi) {
  const double h2 = h * h;
  for (int k = 1; k <= n; ++k) {
    const double x = r[k], x2 = x * x;
    // Sedimentation and diffusion parts towards the lower and the upper neighbour.
    const double sedDown = w2s * (x2 / 2 - 2 * x * h / 3 + h2 / 4);
    const double sedUp = -w2s * (x2 / 2 + 2 * x * h / 3 + h2 / 4);
    const double difDown = D * (x - h / 2) / h, difUp = D * (x + h / 2) / h;
    // An end node has one adjoining element, so its row is one-sided and the band entry pointing
    // off the grid is 0.
    if (k == 1) {
      B.sub[k] = 0;
      B.diag[k] = (x + h / 4) * h / 3;
      B.up[k] = (x + h / 2) * h / 6;
      Phi.sub[k] = 0;
      Phi.diag[k] = -w2s * (x2 / 2 + x * h / 3 + h2 / 12) - difUp;
      Phi.up[k] = sedUp + difUp;
    } else if (k == n) {
      B.sub[k] = (x - h / 2) * h / 6;
      B.diag[k] = (x - h / 4) * h / 3;
      B.up[k] = 0;
      Phi.sub[k] = sedDown + difDown;
      Phi.diag[k] = w2s * (x2 / 2 - x * h / 3 + h2 / 12) - difDown;
      Phi.up[k] = 0;
    } else {
      B.sub[k] = (x - h / 2) * h / 6;
      B.diag[k] = 2 * x * h / 3;
      B.up[k] = (x + h / 2) * h / 6;
      Phi.sub[k] = sedDown + difDown;
      // Sum of the two adjoining elements: their x²/2 sedimentation parts cancel, as do the ±h/2
      // parts of diffusion.
      Phi.diag[k] = -w2s * 2 * x * h / 3 - D * 2 * x / h;
      Phi.up[k] = sedUp + difUp;
    }
  }
  if (outflow && n >= 2) {
    const double x = r[n];
    Phi.sub[n] += x * D / h;
    Phi.diag[n] -= x * D / h + x * x * w2s;
  }
}

void SectorCellRowsOnGrid(const double* r, int n, double w2s, double D, bool outflow,
                          TridiagonalBands B, TridiagonalBands Phi) {
  // The loop below adds to the rows, since an inner node collects from two elements, so old
  // contents must be cleared first.
  for (int k = 1; k <= n; ++k)
    B.sub[k] = B.diag[k] = B.up[k] = Phi.sub[k] = Phi.diag[k] = Phi.up[k] = 0;
  // Element [a, b] of length h: ∫ r φ φ, −D ∫ r φ' φ' and ω²s ∫ r² φ' φ of its two hat
  // functions (the sedimentation column of each node sums to 0, so the amount is kept).
  for (int k = 1; k < n; ++k) {
    const double a = r[k], h = r[k + 1] - a;
    const double mid = a + h / 2, a2 = a * a, h2 = h * h;
    const double dif = D * mid / h;
    const double sedA = w2s * (a2 / 2 + a * h / 3 + h2 / 12);
    const double sedB = w2s * (a2 / 2 + 2 * a * h / 3 + h2 / 4);
    // For a = 6, h = 1 the four mass entries are 25/12, 13/12, 13/12 and 27/12; their sum 6.5 is
    // the integral of r from 6 to 7.
    B.diag[k] += h * (4 * a + h) / 12;
    B.up[k] += h * (2 * a + h) / 12;
    B.sub[k + 1] += h * (2 * a + h) / 12;
    B.diag[k + 1] += h * (4 * a + 3 * h) / 12;
    Phi.diag[k] += -sedA - dif;
    Phi.up[k] += -sedB + dif;
    Phi.sub[k + 1] += sedA + dif;
    Phi.diag[k + 1] += sedB - dif;
  }
  if (outflow && n >= 2) {
    const double x = r[n], h = r[n] - r[n - 1];
    Phi.sub[n] += x * D / h;
    Phi.diag[n] -= x * D / h + x * x * w2s;
  }
}

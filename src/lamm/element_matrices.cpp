// Element integrals of the finite-element Lamm equation in a sector-shaped cell: linear hat
// functions phi_i on a radial grid, every integral weighted by r (sector geometry). All values
// are exact integrals of polynomials over the one or two elements adjacent to the first node:
// the mass, diffusion and sedimentation matrices in their closed forms (arbitrary and
// equidistant grids), the three-index integrals of linearly interpolated coefficients, and the
// integrals with the grid velocity of the moving grid, which are expanded exactly in the
// element's local coordinate (no quadrature).
#include <cstdlib>

#include "lamm/element_integrals.h"
#include "lamm/hat_integrals.h"
#include "lamm/lamm_ideal.h"


// ---------------- Non-equidistant Claverie grid, truncated at node n ----------------

double CLammIdeal::CLNonEquidistCLmhrMass(int i, int n) { return hat_integrals::Mass(CLGrid, i, n); }
double CLammIdeal::CLNonEquidistCLBmat(int i, int j, int n) { return hat_integrals::BMatrix(CLGrid, i, j, n); }
double CLammIdeal::CLNonEquidistCLA1(int i, int j, int n) { return hat_integrals::A1Matrix(CLGrid, i, j, n); }
double CLammIdeal::CLNonEquidistCLA2(int i, int j, int n) { return hat_integrals::A2Matrix(CLGrid, i, j, n); }

// ---------------- Equidistant Claverie grid of spacing h ----------------

namespace claverie_elements {

double Bkj(const double* grid, int N, double h, int k, int j) {
  if (k < 1 || k > N || j < 1 || j > N || std::abs(k - j) > 1) return 0;
  const double r = grid[k];
  if (j == k - 1) return (h / 6) * (r - h / 2);
  if (j == k + 1) return (h / 6) * (r + h / 2);
  if (k == 1) return (h / 3) * (r + h / 4);
  if (k == N) return (h / 3) * (r - h / 4);
  return (2.0 / 3.0) * h * r;
}

double A1kji(const double* grid, int N, double h, int k, int j, int i) {
  if (k < 1 || k > N || j < 1 || j > N || i < 1 || i > N) return 0;
  const double r = grid[k];
  double v = 0;
  if (k > 1) {  // lower element [r - h, r]
    if (j == k - 1 && i == k - 1) v += (2 * h - 3 * r) / (6 * h);
    else if (j == k - 1 && i == k) v += (h - 3 * r) / (6 * h);
    else if (j == k && i == k - 1) v += (3 * r - 2 * h) / (6 * h);
    else if (j == k && i == k) v += (3 * r - h) / (6 * h);
  }
  if (k < N) {  // upper element [r, r + h]
    if (j == k && i == k) v += (3 * r + h) / (6 * h);
    else if (j == k && i == k + 1) v += (3 * r + 2 * h) / (6 * h);
    else if (j == k + 1 && i == k) v += -(3 * r + h) / (6 * h);
    else if (j == k + 1 && i == k + 1) v += -(3 * r + 2 * h) / (6 * h);
  }
  return v;
}

double A2kji(const double* grid, int N, double h, int k, int j, int i) {
  if (k < 1 || k > N || j < 1 || j > N || i < 1 || i > N) return 0;
  const double r = grid[k], r2 = r * r, h2 = h * h;
  double v = 0;
  if (k > 1) {
    if (j == k - 1 && i == k - 1) v += (10 * r2 - 15 * h * r + 6 * h2) / 30;
    else if ((j == k - 1 && i == k) || (j == k && i == k - 1))
      v += (10 * r2 - 10 * h * r + 3 * h2) / 60;
    else if (j == k && i == k) v += (10 * r2 - 5 * h * r + h2) / 30;
  }
  if (k < N) {
    if (j == k && i == k) v += -(10 * r2 + 5 * h * r + h2) / 30;
    else if ((j == k && i == k + 1) || (j == k + 1 && i == k))
      v += -(10 * r2 + 10 * h * r + 3 * h2) / 60;
    else if (j == k + 1 && i == k + 1) v += -(10 * r2 + 15 * h * r + 6 * h2) / 30;
  }
  return v;
}

// Integral of r phi_k phi_j phi_i: on an element [p, p + h] with L = 1 - t and R = t,
// int r L^a R^b dr = h (p a! b!/4! + h a! (b + 1)!/5!) for a + b = 3.
double A3kji(const double* grid, int N, double h, int k, int j, int i) {
  if (k < 1 || k > N || j < 1 || j > N || i < 1 || i > N) return 0;
  const double r = grid[k];
  // Value of int r L^a R^(3-a) over an element starting at p, by the number a of L factors.
  auto cubic = [h](double p, int a) {
    switch (a) {
      case 3: return h * (p / 4 + h / 20);
      case 2: return h * (p / 12 + h / 30);
      case 1: return h * (p / 12 + h / 20);
      default: return h * (p / 4 + h / 5);
    }
  };
  double v = 0;
  if (k > 1 && j >= k - 1 && j <= k && i >= k - 1 && i <= k)  // phi_(k-1) is L, phi_k is R
    v += cubic(r - h, (j == k - 1) + (i == k - 1));
  if (k < N && j >= k && j <= k + 1 && i >= k && i <= k + 1)  // phi_k is L, phi_(k+1) is R
    v += cubic(r, 1 + (j == k) + (i == k));
  return v;
}

}  // namespace claverie_elements

double CLammIdeal::CLBkj(int k, int j) {
  CLDZ = (CLBottom - CLMeniscus) / (CLnGridSize - 1);
  return claverie_elements::Bkj(CLGrid, CLnGridSize, CLDZ, k, j);
}

double CLammIdeal::CLA1kji(int k, int j, int i) {
  CLDZ = (CLBottom - CLMeniscus) / (CLnGridSize - 1);
  return claverie_elements::A1kji(CLGrid, CLnGridSize, CLDZ, k, j, i);
}

double CLammIdeal::CLA2kji(int k, int j, int i) {
  CLDZ = (CLBottom - CLMeniscus) / (CLnGridSize - 1);
  return claverie_elements::A2kji(CLGrid, CLnGridSize, CLDZ, k, j, i);
}

double CLammIdeal::CLA3kji(int k, int j, int i) {
  CLDZ = (CLBottom - CLMeniscus) / (CLnGridSize - 1);
  return claverie_elements::A3kji(CLGrid, CLnGridSize, CLDZ, k, j, i);
}

// ---------------- Moving grid CLmhr over all N nodes ----------------

double CLammIdeal::CLmhrMass(int i) { return hat_integrals::Mass(CLmhr, i, CLnGridSize); }
double CLammIdeal::CLBmat(int i, int j) { return hat_integrals::BMatrix(CLmhr, i, j, CLnGridSize); }
double CLammIdeal::CLA1(int i, int j) { return hat_integrals::A1Matrix(CLmhr, i, j, CLnGridSize); }
double CLammIdeal::CLA2(int i, int j) { return hat_integrals::A2Matrix(CLmhr, i, j, CLnGridSize); }

double CLammIdeal::CLA3(int i, int j) { return hat_integrals::MovingA3(CLmhr, CLnGridSize, i, j); }

double CLammIdeal::CLYkji(int k, int j, int i) {
  return hat_integrals::MovingY(CLmhr, CLnGridSize, k, i, j);
}

double CLammIdeal::CLYbarkji(int k, int j, int i) { return CLYkji(k, j, i) + CLYkji(k, i, j); }

double CLammIdeal::CLTkji(int k, int j, int i) {
  return hat_integrals::Triple(CLmhr, CLnGridSize, k, j, i);
}

double CLammIdeal::CLUkji(int k, int j, int i) {
  return hat_integrals::Sedimentation(CLmhr, CLnGridSize, k, j, i);
}

double CLammIdeal::CLWkji(int k, int j, int i) {
  return hat_integrals::Diffusion(CLmhr, CLnGridSize, k, j, i);
}

double CLammIdeal::CLWbarkji(int k, int j, int i) { return CLWkji(k, j, i) + CLWkji(k, i, j); }

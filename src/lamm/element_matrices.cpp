// Element integrals of the finite-element Lamm equation in a sector-shaped cell: linear hat
// functions phi_i on a radial grid, every integral weighted by r (sector geometry). All values
// are exact integrals of polynomials over the one or two elements adjacent to the first node:
// the mass, diffusion and sedimentation matrices in their closed forms (arbitrary and
// equidistant grids), the three-index integrals of linearly interpolated coefficients, and the
// integrals with the grid velocity of the moving grid, which are expanded exactly in the
// element's local coordinate (no quadrature).
#include <cstdlib>

#include "lamm/element_integrals.h"
#include "lamm/lamm_ideal.h"

namespace {

// ---- Two-index matrices on an arbitrary grid r[1..n] (boundary forms at nodes 1 and n) ----

bool OutsideBand(int i, int j, int n) {
  return n < 2 || i < 1 || j < 1 || i > n || j > n || std::abs(i - j) > 1;
}

double Mass(const double* r, int i, int n) {
  if (n < 2 || i < 1 || i > n) return 0;
  if (i == 1) return (r[2] - r[1]) * (r[2] + 2 * r[1]) / 6;
  if (i == n) return (r[n] - r[n - 1]) * (2 * r[n] + r[n - 1]) / 6;
  return (r[i + 1] - r[i - 1]) * (r[i - 1] + r[i] + r[i + 1]) / 6;
}

double BMatrix(const double* r, int i, int j, int n) {
  if (OutsideBand(i, j, n)) return 0;
  if (j == i - 1) return (r[i] * r[i] - r[i - 1] * r[i - 1]) / 12;
  if (j == i + 1) return (r[i + 1] * r[i + 1] - r[i] * r[i]) / 12;
  if (i == 1) return (r[2] - r[1]) * (3 * r[1] + r[2]) / 12;
  if (i == n) return (r[n] - r[n - 1]) * (3 * r[n] + r[n - 1]) / 12;
  return (r[i + 1] - r[i - 1]) * (r[i - 1] + 2 * r[i] + r[i + 1]) / 12;
}

double A1Matrix(const double* r, int i, int j, int n) {
  if (OutsideBand(i, j, n)) return 0;
  if (j == i - 1) return -(r[i - 1] + r[i]) / (2 * (r[i] - r[i - 1]));
  if (j == i + 1) return -(r[i] + r[i + 1]) / (2 * (r[i + 1] - r[i]));
  if (i == 1) return (r[1] + r[2]) / (2 * (r[2] - r[1]));
  if (i == n) return (r[n] + r[n - 1]) / (2 * (r[n] - r[n - 1]));
  const double a = r[i - 1], b = r[i], c = r[i + 1];
  return b * (c - a) / ((c - b) * (b - a));
}

double A2Matrix(const double* r, int i, int j, int n) {
  if (OutsideBand(i, j, n)) return 0;
  if (j == i - 1) {
    const double a = r[i - 1], b = r[i];
    return (3 * a * a + 2 * a * b + b * b) / 12;
  }
  if (j == i + 1) {
    const double b = r[i], c = r[i + 1];
    return -(b * b + 2 * b * c + 3 * c * c) / 12;
  }
  if (i == 1) return -(3 * r[1] * r[1] + 2 * r[1] * r[2] + r[2] * r[2]) / 12;
  if (i == n) return (r[n - 1] * r[n - 1] + 2 * r[n - 1] * r[n] + 3 * r[n] * r[n]) / 12;
  const double a = r[i - 1], b = r[i], c = r[i + 1];
  return -(c - a) * (a + 2 * b + c) / 12;
}

// ---- Exact element integrals on an arbitrary grid, for the moving-grid set ----

// A polynomial in the local coordinate t of one element [r_e, r_e+1], r = p + h t.
struct LocalPoly {
  static constexpr int kMaxDegree = 7;
  double c[kMaxDegree + 1] = {1};
  int degree = 0;
  // Multiplies by (c0 + c1 t).
  void Times(double c0, double c1) {
    for (int k = degree + 1; k >= 1; --k) c[k] = c[k] * c0 + c[k - 1] * c1;
    c[0] *= c0;
    ++degree;
  }
  void Scale(double f) {
    for (int k = 0; k <= degree; ++k) c[k] *= f;
  }
  // Integral over t in [0, 1].
  double Integral() const {
    double s = 0;
    for (int k = 0; k <= degree; ++k) s += c[k] / (k + 1);
    return s;
  }
};

// Factors of an element integrand.
enum class Factor { Hat, Slope, Velocity };
struct Term {
  Factor kind;
  int node;
};

// Integral over element e (nodes e, e + 1 of r[1..n]) of r^power times the factors: Hat is
// phi_node, Slope its derivative, Velocity the grid velocity v (node radius at inner nodes, 0 at
// nodes 1 and n, linear in between).
double ElementIntegral(const double* r, int n, int e, int power, const Term* terms, int nterms) {
  if (e < 1 || e >= n) return 0;
  const double p = r[e], h = r[e + 1] - r[e];
  LocalPoly poly;
  for (int k = 0; k < power; ++k) poly.Times(p, h);
  for (int k = 0; k < nterms; ++k) {
    const Term& t = terms[k];
    switch (t.kind) {
      case Factor::Hat:
        if (t.node == e) poly.Times(1, -1);
        else if (t.node == e + 1) poly.Times(0, 1);
        else return 0;
        break;
      case Factor::Slope:
        if (t.node == e) poly.Scale(-1 / h);
        else if (t.node == e + 1) poly.Scale(1 / h);
        else return 0;
        break;
      case Factor::Velocity: {
        const double v0 = (e == 1) ? 0 : r[e];
        const double v1 = (e + 1 == n) ? 0 : r[e + 1];
        poly.Times(v0, v1 - v0);
        break;
      }
    }
  }
  return h * poly.Integral();
}

// The same integral over the elements adjacent to node k (the support of phi_k), or 0 when an
// index lies outside 1..n.
double NodeIntegral(const double* r, int n, int k, int power, const Term* terms, int nterms) {
  if (n < 2 || k < 1 || k > n) return 0;
  for (int t = 0; t < nterms; ++t)
    if (terms[t].kind != Factor::Velocity && (terms[t].node < 1 || terms[t].node > n)) return 0;
  return ElementIntegral(r, n, k - 1, power, terms, nterms) +
         ElementIntegral(r, n, k, power, terms, nterms);
}

}  // namespace

// ---------------- Non-equidistant Claverie grid, truncated at node n ----------------

double CLammIdeal::CLNonEquidistCLmhrMass(int i, int n) { return Mass(CLGrid, i, n); }
double CLammIdeal::CLNonEquidistCLBmat(int i, int j, int n) { return BMatrix(CLGrid, i, j, n); }
double CLammIdeal::CLNonEquidistCLA1(int i, int j, int n) { return A1Matrix(CLGrid, i, j, n); }
double CLammIdeal::CLNonEquidistCLA2(int i, int j, int n) { return A2Matrix(CLGrid, i, j, n); }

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

// Integral of r phi_k phi_j phi_i: on an element [p, p + h] with L = 1 - t and R = t,
// int r L^a R^b dr = h (p a! b!/4! + h a! (b + 1)!/5!) for a + b = 3.
double CLammIdeal::CLA3kji(int k, int j, int i) {
  const int N = CLnGridSize;
  CLDZ = (CLBottom - CLMeniscus) / (N - 1);
  const double h = CLDZ;
  if (k < 1 || k > N || j < 1 || j > N || i < 1 || i > N) return 0;
  const double r = CLGrid[k];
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

// ---------------- Moving grid CLmhr over all N nodes ----------------

double CLammIdeal::CLmhrMass(int i) { return Mass(CLmhr, i, CLnGridSize); }
double CLammIdeal::CLBmat(int i, int j) { return BMatrix(CLmhr, i, j, CLnGridSize); }
double CLammIdeal::CLA1(int i, int j) { return A1Matrix(CLmhr, i, j, CLnGridSize); }
double CLammIdeal::CLA2(int i, int j) { return A2Matrix(CLmhr, i, j, CLnGridSize); }

double CLammIdeal::CLA3(int i, int j) {
  if (std::abs(i - j) > 1) return 0;
  const Term t[] = {{Factor::Velocity, 0}, {Factor::Hat, i}, {Factor::Slope, j}};
  return -NodeIntegral(CLmhr, CLnGridSize, i, 1, t, 3);
}

double CLammIdeal::CLYkji(int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Velocity, 0}, {Factor::Hat, k}, {Factor::Hat, i}, {Factor::Slope, j}};
  return -NodeIntegral(CLmhr, CLnGridSize, k, 1, t, 4);
}

double CLammIdeal::CLYbarkji(int k, int j, int i) { return CLYkji(k, j, i) + CLYkji(k, i, j); }

double CLammIdeal::CLTkji(int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Hat, k}, {Factor::Hat, j}, {Factor::Hat, i}};
  return NodeIntegral(CLmhr, CLnGridSize, k, 1, t, 3);
}

double CLammIdeal::CLUkji(int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Slope, k}, {Factor::Hat, j}, {Factor::Hat, i}};
  return NodeIntegral(CLmhr, CLnGridSize, k, 2, t, 3);
}

double CLammIdeal::CLWkji(int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Hat, i}, {Factor::Slope, k}, {Factor::Slope, j}};
  return NodeIntegral(CLmhr, CLnGridSize, k, 1, t, 3);
}

double CLammIdeal::CLWbarkji(int k, int j, int i) { return CLWkji(k, j, i) + CLWkji(k, i, j); }

// Closed-form element integrals of linear hat functions on an arbitrary increasing radial grid
// r[1..n] (sector weight r): exact integrals of polynomials over the one or two elements next to
// a node, expanded in the element's local coordinate. Shared by the Lamm solver object and the
// global-state moving-hat evolutions.
#include "lamm/hat_integrals.h"

#include <cstdlib>

namespace hat_integrals {
namespace {
// ---- Two-index matrices on an arbitrary grid r[1..n] (boundary forms at nodes 1 and n) ----

bool OutsideBand(int i, int j, int n) {
  return n < 2 || i < 1 || j < 1 || i > n || j > n || std::abs(i - j) > 1;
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


double MovingA3(const double* r, int n, int i, int j) {
  if (std::abs(i - j) > 1) return 0;
  const Term t[] = {{Factor::Velocity, 0}, {Factor::Hat, i}, {Factor::Slope, j}};
  return -NodeIntegral(r, n, i, 1, t, 3);
}

double MovingY(const double* r, int n, int k, int hat, int slope) {
  if (std::abs(k - hat) > 1 || std::abs(k - slope) > 1) return 0;
  const Term t[] = {
      {Factor::Velocity, 0}, {Factor::Hat, k}, {Factor::Hat, hat}, {Factor::Slope, slope}};
  return -NodeIntegral(r, n, k, 1, t, 4);
}

double Triple(const double* r, int n, int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Hat, k}, {Factor::Hat, j}, {Factor::Hat, i}};
  return NodeIntegral(r, n, k, 1, t, 3);
}

double Sedimentation(const double* r, int n, int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Slope, k}, {Factor::Hat, j}, {Factor::Hat, i}};
  return NodeIntegral(r, n, k, 2, t, 3);
}

double Diffusion(const double* r, int n, int k, int j, int i) {
  if (std::abs(k - j) > 1 || std::abs(k - i) > 1) return 0;
  const Term t[] = {{Factor::Hat, i}, {Factor::Slope, k}, {Factor::Slope, j}};
  return NodeIntegral(r, n, k, 1, t, 3);
}

}  // namespace hat_integrals

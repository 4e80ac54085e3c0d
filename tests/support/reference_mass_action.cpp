/*
 * Solves the balances of up to three components by minimising a convex potential over the
 * logarithms of the free concentrations. Solve starts from the state without complexes; each round
 * takes a Newton direction from SolveLinear and shortens the step until Evaluate shows progress.
 * Evaluate supplies the potential, its gradient and its Hessian together, so an accepted trial
 * point brings all that the next round needs. Components without a positive total stay out of
 * every sum.
 */
#include "support/reference_mass_action.h"

#include <cmath>

namespace reference {
namespace {

using Vec = std::array<long double, kMaxComponents>;

struct Problem {
  const Vec& T;
  const Vec& Nf;
  const std::vector<Complex>& cx;
  std::array<bool, kMaxComponents> active;
};

// A complex counts only if each component it contains is present; the test of K also keeps the
// logarithm in ComplexConc finite.
bool Usable(const Problem& p, const Complex& c) {
  for (int j = 0; j < kMaxComponents; ++j)
    if (c.nu[j] > 0 && !p.active[j]) return false;
  return c.K > 0;
}

// Summing logarithms gives K times the product of the free concentrations raised to their copy
// numbers: K = 100 with two copies of A at 0.1 gives 1.
long double ComplexConc(const Complex& c, const Vec& x) {
  long double e = std::log(c.K);
  for (int j = 0; j < kMaxComponents; ++j) e += c.nu[j] * x[j];
  return std::exp(e);
}

// Potential G, gradient g (the balance residuals) and Hessian H at log concentrations x.
long double Evaluate(const Problem& p, const Vec& x, Vec* g, long double H[3][3]) {
  long double G = 0;
  Vec grad{};
  long double hess[3][3] = {};
  for (int j = 0; j < kMaxComponents; ++j) {
    if (!p.active[j]) continue;
    // The derivative of this exponential by x[j] is itself, so the same c serves potential,
    // gradient and Hessian diagonal.
    const long double c = p.Nf[j] * std::exp(x[j]);
    G += c - p.T[j] * x[j];
    grad[j] += c - p.T[j];
    hess[j][j] += c;
  }
  for (const Complex& cx : p.cx) {
    if (!Usable(p, cx)) continue;
    const long double c = cx.N * ComplexConc(cx, x);
    G += c;
    for (int j = 0; j < kMaxComponents; ++j) {
      grad[j] += cx.nu[j] * c;
      for (int k = 0; k < kMaxComponents; ++k) hess[j][k] += cx.nu[j] * cx.nu[k] * c;
    }
  }
  if (g) *g = grad;
  if (H)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) H[j][k] = hess[j][k];
  return G;
}

// The largest residual relative to its total, so that a scarce component must balance as closely
// as an abundant one.
long double ScaledNorm(const Problem& p, const Vec& g) {
  long double m = 0;
  for (int j = 0; j < kMaxComponents; ++j)
    if (p.active[j]) m = std::fmax(m, std::fabs(g[j]) / p.T[j]);
  return m;
}

// Solves H d = r on the active components (Gaussian elimination with pivoting).
Vec SolveLinear(const Problem& p, long double H[3][3], const Vec& r) {
  // idx packs the active components into a smaller system; the result keeps 0 for the others.
  int idx[3], n = 0;
  for (int j = 0; j < kMaxComponents; ++j)
    if (p.active[j]) idx[n++] = j;
  long double a[3][4];
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) a[i][k] = H[idx[i]][idx[k]];
    a[i][n] = r[idx[i]];
  }
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int i = col + 1; i < n; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[piv][col])) piv = i;
    for (int k = 0; k <= n; ++k) std::swap(a[col][k], a[piv][k]);
    for (int i = col + 1; i < n; ++i) {
      const long double f = a[i][col] / a[col][col];
      for (int k = col; k <= n; ++k) a[i][k] -= f * a[col][k];
    }
  }
  Vec d{};
  for (int i = n - 1; i >= 0; --i) {
    long double s = a[i][n];
    for (int k = i + 1; k < n; ++k) s -= a[i][k] * d[idx[k]];
    d[idx[i]] = s / a[i][i];
  }
  return d;
}

}  // namespace

Solution Solve(const Vec& totals, const Vec& freeFactors, const std::vector<Complex>& complexes) {
  Problem p{totals, freeFactors, complexes, {}};
  Vec x{};
  for (int j = 0; j < kMaxComponents; ++j) {
    p.active[j] = totals[j] > 0;
    // With no complexes the balance reads factor times free = total, so this start is an upper
    // bound of the free concentration.
    if (p.active[j]) x[j] = std::log(totals[j] / freeFactors[j]);
  }
  Solution s;
  constexpr long double kTolerance = 1e-17L;  // scaled residual of every balance
  constexpr long double kMaxLogStep = 3.0L;   // largest change of one log concentration
  Vec g;
  long double H[3][3];
  long double G = Evaluate(p, x, &g, H);
  for (int iter = 0; iter < 2000; ++iter) {
    const long double norm = ScaledNorm(p, g);
    if (norm < kTolerance) {
      s.converged = true;
      break;
    }
    Vec r{};
    for (int j = 0; j < kMaxComponents; ++j) r[j] = -g[j];
    Vec d = SolveLinear(p, H, r);
    long double biggest = 0;
    for (int j = 0; j < kMaxComponents; ++j) biggest = std::fmax(biggest, std::fabs(d[j]));
    // If the largest change is 12, t becomes 0.25 and the whole direction shrinks alike.
    long double t = biggest > kMaxLogStep ? kMaxLogStep / biggest : 1.0L;
    bool moved = false;
    for (int half = 0; half < 80; ++half, t *= 0.5L) {
      Vec xn = x;
      for (int j = 0; j < kMaxComponents; ++j)
        if (p.active[j]) xn[j] += t * d[j];
      Vec gn;
      long double Hn[3][3];
      const long double Gn = Evaluate(p, xn, &gn, Hn);
      // Near the minimum G changes by less than rounding shows, so a smaller residual also counts
      // as progress.
      if (Gn < G || ScaledNorm(p, gn) < norm) {
        x = xn;
        g = gn;
        G = Gn;
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k) H[j][k] = Hn[j][k];
        moved = true;
        break;
      }
    }
    if (!moved) break;
  }
  for (int j = 0; j < kMaxComponents; ++j) s.free[j] = p.active[j] ? std::exp(x[j]) : 0;
  for (const Complex& c : complexes) s.complexes.push_back(Usable(p, c) ? ComplexConc(c, x) : 0);
  // The loop can end on a failed search or just after its last step, so the final point is tested
  // once more.
  if (!s.converged) s.converged = ScaledNorm(p, g) < kTolerance;
  return s;
}

}  // namespace reference

// Tridiagonal products and solves of the global-state evolutions: 1-based vectors over nodes
// 1..n; row k of a matrix holds the entries at columns k − 1 (sub), k (diag), k + 1 (up).
#pragma once

// y = matrix × x.
inline void TriMatMultVector(const double* sub, const double* diag, const double* up,
                             const double* x, double* y, int n) {
  y[1] = diag[1] * x[1] + up[1] * x[2];
  for (int k = 2; k < n; ++k) y[k] = sub[k] * x[k - 1] + diag[k] * x[k] + up[k] * x[k + 1];
  y[n] = sub[n] * x[n - 1] + diag[n] * x[n];
}

// Thomas algorithm for u; the multipliers go to gam[2..n] and, when bet is not null, the
// pivots to bet[1..n] (for SolveFactored). 0 on success, 1 for a zero first pivot, 2 for a
// later zero pivot (u is then incomplete).
inline int SolveTridiagonal(const double* sub, const double* diag, const double* up,
                            const double* r, double* u, int n, double* gam, double* bet) {
  double b = diag[1];
  if (b == 0) return 1;
  if (bet) bet[1] = b;
  u[1] = r[1] / b;
  for (int j = 2; j <= n; ++j) {
    gam[j] = up[j - 1] / b;
    b = diag[j] - sub[j] * gam[j];
    if (bet) bet[j] = b;
    if (b == 0) return 2;
    u[j] = (r[j] - sub[j] * u[j - 1]) / b;
  }
  for (int j = n - 1; j >= 1; --j) u[j] -= gam[j + 1] * u[j + 1];
  return 0;
}

// The same solve with the pivots bet and multipliers gam of an earlier SolveTridiagonal of the
// same matrix.
inline void SolveFactored(const double* sub, const double* r, double* u, int n, const double* gam,
                          const double* bet) {
  u[1] = r[1] / bet[1];
  for (int j = 2; j <= n; ++j) u[j] = (r[j] - sub[j] * u[j - 1]) / bet[j];
  for (int j = n - 1; j >= 1; --j) u[j] -= gam[j + 1] * u[j + 1];
}

// Transport matrix Phi of linear finite elements whose s and D vary linearly between the nodes:
// Phi(k, j) = sum_i s_i w A2(k, j, i) - D_i A1(k, j, i) over the nodes i next to k, from the
// contracted element integrals of each row (the evolutions with local coefficients share it).
#pragma once

// The seven (j, i) pairs of row k: (k-1, k-1), (k-1, k), (k, k-1), (k, k), (k, k+1), (k+1, k),
// (k+1, k+1); A1 for diffusion, w A2 for sedimentation, each a band over rows 1..n.
struct LocalElementBands {
  const double *subim, *sub, *diagim, *diag, *diagip, *up, *upip;
};

// Row k of Phi with the coefficients sm, Dm of node k-1 and sp, Dp of node k+1 (zero beyond
// the grid).
inline void LocalTransportRow(int k, double sm, double Dm, const double* s, const double* D,
                              double sp, double Dp, const LocalElementBands& a1,
                              const LocalElementBands& a2, double* sub, double* diag,
                              double* up) {
  sub[k] = sm * a2.subim[k] + s[k] * a2.sub[k] - Dm * a1.subim[k] - D[k] * a1.sub[k];
  diag[k] = sm * a2.diagim[k] + s[k] * a2.diag[k] + sp * a2.diagip[k] - Dm * a1.diagim[k] -
            D[k] * a1.diag[k] - Dp * a1.diagip[k];
  up[k] = s[k] * a2.up[k] + sp * a2.upip[k] - D[k] * a1.up[k] - Dp * a1.upip[k];
}

// Rows 1..n of Phi into sub, diag, up (row 1 without a sub-diagonal, row n without a super);
// the end rows apart, so that the rows between run without branches.
inline void AssembleLocalTransport(int n, const double* s, const double* D,
                                   const LocalElementBands& a1, const LocalElementBands& a2,
                                   double* sub, double* diag, double* up) {
  if (n < 1) return;
  LocalTransportRow(1, 0, 0, s, D, n > 1 ? s[2] : 0, n > 1 ? D[2] : 0, a1, a2, sub, diag, up);
  sub[1] = 0;
  for (int k = 2; k < n; ++k)
    LocalTransportRow(k, s[k - 1], D[k - 1], s, D, s[k + 1], D[k + 1], a1, a2, sub, diag, up);
  if (n > 1) LocalTransportRow(n, s[n - 1], D[n - 1], s, D, 0, 0, a1, a2, sub, diag, up);
  up[n] = 0;
}

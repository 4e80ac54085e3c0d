// Transport matrix Phi of linear finite elements whose s and D vary linearly between the nodes:
// Phi(k, j) = sum_i s_i w A2(k, j, i) - D_i A1(k, j, i) over the nodes i next to k, from the
// three-index element integrals held per row (the evolutions with local coefficients share it).
#pragma once

// The seven (j, i) pairs of row k: (k-1, k-1), (k-1, k), (k, k-1), (k, k), (k, k+1), (k+1, k),
// (k+1, k+1); A1 for diffusion, w A2 for sedimentation, each a band over rows 1..n.
struct LocalElementBands {
  const double *subim, *sub, *diagim, *diag, *diagip, *up, *upip;
};

// Rows 1..n of Phi into sub, diag, up (row 1 without a sub-diagonal, row n without a super),
// element by element: on the element of nodes k, k+1 the diffusion integrals are symmetric with
// zero row sums and the sedimentation integrals of row k are those of row k+1 negated (the two
// hat functions' slopes are opposite), so that each element needs three sums:
//   g = s_k w A2(k+1, k, k) + s_(k+1) w A2(k+1, k, k+1)
//   G = s_k w A2(k+1, k+1, k) - s_(k+1) w A2(k, k+1, k+1)
//   q = D_k A1(k, k+1, k) + D_(k+1) A1(k, k+1, k+1)
// and Phi(k, k+1) = -G - q, Phi(k+1, k) = g - q, the diagonals take -g + q (row k) and G + q
// (row k+1). node(k + 1) is called before node k+1's coefficients are read (node 1 must be
// ready), so that a caller can compute them in the same pass.
template <class Node>
inline void AssembleLocalTransport(int n, const double* s, const double* D,
                                   const LocalElementBands& a1, const LocalElementBands& a2,
                                   double* sub, double* diag, double* up, Node&& node) {
  if (n < 1) return;
  double gPrev = 0, GPrev = 0, qPrev = 0;  // the element below row k
  for (int k = 1; k < n; ++k) {
    node(k + 1);
    const double g = s[k] * a2.subim[k + 1] + s[k + 1] * a2.sub[k + 1];
    const double G = s[k] * a2.diagim[k + 1] - s[k + 1] * a2.upip[k];
    const double q = D[k] * a1.up[k] + D[k + 1] * a1.upip[k];
    sub[k] = gPrev - qPrev;
    diag[k] = (GPrev - g) + (qPrev + q);
    up[k] = -G - q;
    gPrev = g;
    GPrev = G;
    qPrev = q;
  }
  sub[n] = gPrev - qPrev;
  diag[n] = GPrev + qPrev;
  up[n] = 0;
}

inline void AssembleLocalTransport(int n, const double* s, const double* D,
                                   const LocalElementBands& a1, const LocalElementBands& a2,
                                   double* sub, double* diag, double* up) {
  AssembleLocalTransport(n, s, D, a1, a2, sub, diag, up, [](int) {});
}

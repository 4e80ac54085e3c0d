// Transport matrix Phi of linear finite elements whose s and D vary linearly between the nodes:
// Phi(k, j) = sum_i s_i w A2(k, j, i) - D_i A1(k, j, i) over the nodes i next to k, from the
// three-index element integrals held per row (the evolutions with local coefficients share it).
#pragma once

// The seven (j, i) pairs of row k: (k-1, k-1), (k-1, k), (k, k-1), (k, k), (k, k+1), (k+1, k),
// (k+1, k+1); A1 for diffusion, w A2 for sedimentation, each a band over rows 1..n.
struct LocalElementBands {
  const double *subim, *sub, *diagim, *diag, *diagip, *up, *upip;
};

// Rows of Phi (row 1 without a sub-diagonal, row n without a super-diagonal), element by
// element: on the element of nodes k, k+1 the diffusion integrals are symmetric with zero row
// sums and the sedimentation integrals of row k are those of row k+1 negated (the two hat
// functions' slopes are opposite), so that each element needs three sums:
//   g = s_k w A2(k+1, k, k) + s_(k+1) w A2(k+1, k, k+1)
//   G = s_k w A2(k+1, k+1, k) - s_(k+1) w A2(k, k+1, k+1)
//   q = D_k A1(k, k+1, k) + D_(k+1) A1(k, k+1, k+1)
// and Phi(k, k+1) = -G - q, Phi(k+1, k) = g - q, the diagonals take -g + q (row k) and G + q
// (row k+1). Rows are produced in the order 1, 2, ..., n (row k reads the coefficients of
// nodes k and k+1), so that a solve can assemble them on its way.
class LocalTransportRows {
 public:
  LocalTransportRows(int n, const double* s, const double* D, const LocalElementBands& a1,
                     const LocalElementBands& a2)
      : n_(n), s_(s), D_(D), a1_(a1), a2_(a2) {}
  void Row(int k, double& sub, double& diag, double& up) {
    double g = 0, G = 0, q = 0;
    if (k < n_) {
      g = s_[k] * a2_.subim[k + 1] + s_[k + 1] * a2_.sub[k + 1];
      G = s_[k] * a2_.diagim[k + 1] - s_[k + 1] * a2_.upip[k];
      q = D_[k] * a1_.up[k] + D_[k + 1] * a1_.upip[k];
    }
    sub = gPrev_ - qPrev_;
    diag = (GPrev_ - g) + (qPrev_ + q);
    up = -G - q;
    gPrev_ = g;
    GPrev_ = G;
    qPrev_ = q;
  }

 private:
  int n_;
  const double *s_, *D_;
  LocalElementBands a1_, a2_;
  double gPrev_ = 0, GPrev_ = 0, qPrev_ = 0;  // the element below the next row
};

// Rows 1..n of Phi into sub, diag, up.
inline void AssembleLocalTransport(int n, const double* s, const double* D,
                                   const LocalElementBands& a1, const LocalElementBands& a2,
                                   double* sub, double* diag, double* up) {
  LocalTransportRows rows(n, s, D, a1, a2);
  for (int k = 1; k <= n; ++k) rows.Row(k, sub[k], diag[k], up[k]);
}

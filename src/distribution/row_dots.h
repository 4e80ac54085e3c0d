// Products of a 1-based n x n matrix (rows as pointers) with a vector, four rows side by side:
// every row's sum still adds its terms one after the other for j ascending, so the bits are
// those of the plain loop; the four chains only overlap their additions.
#pragma once

namespace distribution_rows {

// visit(i, Σ_j A[i][j] x[j]) for i = i0..i1-1 in turn.
template <class Visit>
inline void ForEachRowDotIn(double* const* A, const double* x, int n, int i0, int i1,
                            Visit visit) {
  int i = i0;
  for (; i + 3 < i1; i += 4) {
    const double *a0 = A[i], *a1 = A[i + 1], *a2 = A[i + 2], *a3 = A[i + 3];
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int j = 1; j <= n; ++j) {
      const double xj = x[j];
      s0 += a0[j] * xj;
      s1 += a1[j] * xj;
      s2 += a2[j] * xj;
      s3 += a3[j] * xj;
    }
    visit(i, s0);
    visit(i + 1, s1);
    visit(i + 2, s2);
    visit(i + 3, s3);
  }
  for (; i < i1; ++i) {
    const double* a = A[i];
    double s = 0;
    for (int j = 1; j <= n; ++j) s += a[j] * x[j];
    visit(i, s);
  }
}

// visit(i, Σ_j A[i][j] x[j]) for i = 1..n in turn.
template <class Visit>
inline void ForEachRowDot(double* const* A, const double* x, int n, Visit visit) {
  ForEachRowDotIn(A, x, n, 1, n + 1, visit);
}

// Rows r0..r1-1 of the upper triangle of a 1-based n x n matrix made the mirror of its lower
// one, in tiles (r0 - 1 a multiple of the tile).
inline void MirrorLowerTriangleRows(double* const* G, int n, int r0, int r1) {
  constexpr int kTile = 64;
  for (int i0 = r0; i0 < r1; i0 += kTile)
    for (int j0 = i0; j0 <= n; j0 += kTile)
      for (int i = i0; i < i0 + kTile && i < r1; ++i) {
        double* Gi = G[i];
        for (int j = j0 > i ? j0 : i + 1; j < j0 + kTile && j <= n; ++j) Gi[j] = G[j][i];
      }
}

// The upper triangle of a 1-based n x n matrix made the mirror of its lower one, in tiles.
inline void MirrorLowerTriangle(double* const* G, int n) {
  MirrorLowerTriangleRows(G, n, 1, n + 1);
}

}  // namespace distribution_rows

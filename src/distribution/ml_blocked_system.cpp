// The vector helpers are compiled twice: for AVX2 where the processor has it, else for the
// baseline. Both multiply and add separately (no fused multiply-add) and work on independent
// entries only, so either gives the same bits as the scalar loops they replace.
#include "distribution/ml_blocked_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using Lanes = double __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kTileRows = 4, kTileCols = 8;  // the register tile of the factorisation
constexpr int kGatherTile = 64;

// Vectors pass by reference only: clang refuses a vector returned or passed by value in the
// baseline clone (it would change the ABI without AVX).
inline void LoadLanes(Lanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void StoreLanes(double* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }

std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// s[i] -= r[i] * f for i < len.
__attribute__((target_clones("avx2", "default"))) void SubtractMultiple(double* s,
                                                                        const double* r,
                                                                        double f, int len) {
  const Lanes F = {f, f, f, f};
  int i = 0;
  for (; i + kLanes <= len; i += kLanes) {
    Lanes si, ri;
    LoadLanes(si, s + i);
    LoadLanes(ri, r + i);
    StoreLanes(s + i, si - ri * F);
  }
  for (; i < len; ++i) s[i] -= r[i] * f;
}

// The rotation of two rows: x[k] = cs x[k] + sn y[k], y[k] = -sn x[k] + cs y[k] for k < len.
__attribute__((target_clones("avx2", "default"))) void Rotate(double* x, double* y, double cs,
                                                              double sn, int len) {
  const double msn = -sn;
  const Lanes C = {cs, cs, cs, cs}, S = {sn, sn, sn, sn}, M = {msn, msn, msn, msn};
  int k = 0;
  for (; k + kLanes <= len; k += kLanes) {
    Lanes u, v;
    LoadLanes(u, x + k);
    LoadLanes(v, y + k);
    StoreLanes(x + k, C * u + S * v);
    StoreLanes(y + k, M * u + C * v);
  }
  for (; k < len; ++k) {
    const double u = x[k], v = y[k];
    x[k] = cs * u + sn * v;
    y[k] = msn * u + cs * v;
  }
}

// Rows j0..j0+3 of R, columns c..c+7: minus R[k][c..c+7] R[k][j] for k = 0..kEnd-1 in turn.
__attribute__((target_clones("avx2", "default"))) void PanelTile(double* R, size_t stride,
                                                                 int j0, int c, int kEnd) {
  double* r0 = R + size_t(j0) * stride + size_t(c);
  double* r1 = r0 + stride;
  double* r2 = r1 + stride;
  double* r3 = r2 + stride;
  Lanes a0, a1, b0, b1, c0, c1, d0, d1;
  LoadLanes(a0, r0);
  LoadLanes(a1, r0 + 4);
  LoadLanes(b0, r1);
  LoadLanes(b1, r1 + 4);
  LoadLanes(c0, r2);
  LoadLanes(c1, r2 + 4);
  LoadLanes(d0, r3);
  LoadLanes(d1, r3 + 4);
  for (int k = 0; k < kEnd; ++k) {
    const double* rk = R + size_t(k) * stride;
    Lanes lo, hi;
    LoadLanes(lo, rk + c);
    LoadLanes(hi, rk + c + 4);
    const double u0 = rk[j0], u1 = rk[j0 + 1], u2 = rk[j0 + 2], u3 = rk[j0 + 3];
    const Lanes t0 = {u0, u0, u0, u0}, t1 = {u1, u1, u1, u1};
    const Lanes t2 = {u2, u2, u2, u2}, t3 = {u3, u3, u3, u3};
    a0 -= lo * t0;
    a1 -= hi * t0;
    b0 -= lo * t1;
    b1 -= hi * t1;
    c0 -= lo * t2;
    c1 -= hi * t2;
    d0 -= lo * t3;
    d1 -= hi * t3;
  }
  StoreLanes(r0, a0);
  StoreLanes(r0 + 4, a1);
  StoreLanes(r1, b0);
  StoreLanes(r1 + 4, b1);
  StoreLanes(r2, c0);
  StoreLanes(r2 + 4, c1);
  StoreLanes(r3, d0);
  StoreLanes(r3 + 4, d1);
}
}  // namespace

bool MLBlockedSystem::Factor(double* const* A, int n) {
  // Highest index first: the blocking loop leaves out the lowest blocked direction, and a
  // direction near the end of the factor costs little to remove.
  kept_.clear();
  for (int i = n; i >= 1; --i) {
    bool zero = true;
    for (int j = 1; j <= n && zero; ++j) zero = A[i][j] == 0;
    if (!zero) kept_.push_back(i);
  }
  const int m = m_ = stride_ = int(kept_.size());
  fresh_ = 0;
  R_.resize(size_t(m) * size_t(m));
  z_.resize(size_t(m));
  b_.resize(size_t(m));
  y_.resize(size_t(m));
  // R[j][i] = A at (kept i, kept j) for i >= j, in tiles.
  for (int i0 = 0; i0 < m; i0 += kGatherTile)
    for (int j0 = 0; j0 <= i0; j0 += kGatherTile)
      for (int i = i0; i < std::min(m, i0 + kGatherTile); ++i) {
        const double* Ai = A[kept_[size_t(i)]];
        for (int j = j0; j < std::min(i + 1, j0 + kGatherTile); ++j)
          Row(j)[i] = Ai[kept_[size_t(j)]];
      }
  // Left-looking by blocks of rows of R (columns of L): the terms of the rows before the block
  // in register tiles, then the block's own terms and its diagonal row by row.
  const size_t stride = size_t(stride_);
  for (int j0 = 0; j0 < m; j0 += kTileRows) {
    const int j1 = std::min(m, j0 + kTileRows);
    if (j0 > 0) {
      int c = j0;
      if (j1 - j0 == kTileRows)
        for (; c + kTileCols <= m; c += kTileCols) PanelTile(R_.data(), stride, j0, c, j0);
      for (int j = j0; j < j1; ++j) {
        double* Rj = Row(j);
        for (int i = std::max(c, j); i < m; ++i) {
          double sum = Rj[i];
          for (int k = 0; k < j0; ++k) sum -= Row(k)[i] * Row(k)[j];
          Rj[i] = sum;
        }
      }
    }
    for (int j = j0; j < j1; ++j) {
      double* Rj = Row(j);
      for (int k = j0; k < j; ++k) SubtractMultiple(Rj + j, Row(k) + j, Row(k)[j], m - j);
      if (!(Rj[j] > 0)) return false;
      Rj[j] = std::sqrt(Rj[j]);
      const double d = Rj[j];
      for (int i = j + 1; i < m; ++i) Rj[i] = Rj[i] / d;
    }
  }
  return true;
}

int MLBlockedSystem::Solve(const double* rhs, double* da, int n, const char* watched) {
  const int m = m_;
  // The forward substitution of the directions before fresh_ stands while their rows and
  // right-hand sides are unchanged (a removal changes only the rows from its position on).
  for (int i = 0; i < fresh_; ++i)
    if (Bits(rhs[kept_[size_t(i)]]) != b_[size_t(i)]) {
      fresh_ = i;
      break;
    }
  const int f = fresh_;
  double* z = z_.data();
  for (int i = f; i < m; ++i) {
    z[i] = rhs[kept_[size_t(i)]];
    b_[size_t(i)] = Bits(z[i]);
  }
  for (int k = 0; k < f; ++k) SubtractMultiple(z + f, Row(k) + f, z[k], m - f);
  for (int k = f; k < m; ++k) {
    z[k] = z[k] / Row(k)[k];
    SubtractMultiple(z + k + 1, Row(k) + k + 1, z[k], m - k - 1);
  }
  fresh_ = m;
  double* y = y_.data();
  for (int i = m - 1; i >= 0; --i) {
    const double* Ri = Row(i);
    double sum = z[i];
    for (int k = i + 1; k < m; ++k) sum -= Ri[k] * y[k];
    y[i] = sum / Ri[i];
    if (watched && watched[kept_[size_t(i)]] && y[i] < 0) return kept_[size_t(i)];
  }
  for (int i = 1; i <= n; ++i) da[i] = 0;
  for (int i = 0; i < m; ++i) da[kept_[size_t(i)]] = y[i];
  return 0;
}

bool MLBlockedSystem::Remove(int index) {
  const int m = m_;
  int p = 0;
  while (p < m && kept_[size_t(p)] != index) ++p;
  if (p == m) return false;
  fresh_ = std::min(fresh_, p);
  // Column p of R removed: the columns right of it move left, each with one entry below its
  // diagonal, which a rotation of two neighbouring rows clears.
  for (int k = 0; k < m; ++k) {
    const int s = std::max(p, k - 1);
    if (s <= m - 2) std::memmove(Row(k) + s, Row(k) + s + 1, size_t(m - 1 - s) * sizeof(double));
  }
  for (int j = p; j + 1 < m; ++j) {
    const double a = Row(j)[j], b = Row(j + 1)[j];
    const double r = std::hypot(a, b);
    if (!(r > 0)) return false;  // singular: the caller factors afresh
    Rotate(Row(j) + j, Row(j + 1) + j, a / r, b / r, m - 1 - j);
  }
  kept_.erase(kept_.begin() + p);
  b_.erase(b_.begin() + p);
  --m_;
  return true;
}

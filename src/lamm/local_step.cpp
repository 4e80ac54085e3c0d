#include "lamm/local_step.h"

#include <cmath>

namespace lamm_solve {
namespace {

// The three sums of the element of nodes k, k + 1 (of elements k and k + 1 for a pair), as
// LocalTransportRows forms them.
template <class T> struct LSElement {
  T g, G, q;
};
template <class T>
LSElement<T> LSElementAt(int k, const double* s, const double* D, const LocalElementBands& a1,
                         const LocalElementBands& a2) {
  const T sk = LoadAs<T>(s + k), sk1 = LoadAs<T>(s + k + 1);
  return {sk * LoadAs<T>(a2.subim + k + 1) + sk1 * LoadAs<T>(a2.sub + k + 1),
          sk * LoadAs<T>(a2.diagim + k + 1) - sk1 * LoadAs<T>(a2.upip + k),
          LoadAs<T>(D + k) * LoadAs<T>(a1.up + k) + LoadAs<T>(D + k + 1) * LoadAs<T>(a1.upip + k)};
}

// Row j (rows j, j + 1 for a pair) of B - h Phi into a, b, c and of (B + h Phi) x into y, with
// Phi's row from the elements below (e) and above (f) it.
template <class T>
void LSInnerRow(int j, double h, const LSElement<T>& e, const LSElement<T>& f, const Bands& B,
                const double* x, double* a, double* b, double* c, double* y) {
  const T hs = h * (e.g - e.q), hd = h * ((e.G - f.g) + (e.q + f.q)), hu = h * (-f.G - f.q);
  const T bs = LoadAs<T>(B.sub + j), bd = LoadAs<T>(B.diag + j), bu = LoadAs<T>(B.up + j);
  StoreAs(a + j, bs - hs);
  StoreAs(b + j, bd - hd);
  StoreAs(c + j, bu - hu);
  StoreAs(y + j, (bs + hs) * LoadAs<T>(x + j - 1) + (bd + hd) * LoadAs<T>(x + j) +
                     (bu + hu) * LoadAs<T>(x + j + 1));
}

}  // namespace

int LocalCrankNicolsonStep(int n, double h, const Bands& B, const double* s, const double* D,
                           const LocalElementBands& a1, const LocalElementBands& a2,
                           BottomTerms bottom, const double* x, double* u,
                           const LocalStepWork& w) {
  const int N = n;
  double *a = w.a, *b = w.b, *c = w.c, *y = w.y;
  // Row 1 (no element below it).
  LSElement<double> e = LSElementAt<double>(1, s, D, a1, a2);
  {
    const double hd = h * ((0 - e.g) + (0 + e.q)), hu = h * (-e.G - e.q);
    b[1] = B.diag[1] - hd;
    c[1] = B.up[1] - hu;
    y[1] = (B.diag[1] + hd) * x[1] + (B.up[1] + hu) * x[2];
  }
  // Rows 2 .. N - 1, two at a time; e is the element below the next row.
  int j = 2;
  if (j + 1 <= N - 1) {
    // The pair of elements j - 2, j - 1 (only its second lane is used at first).
    LSElement<Pair> last{Pair{0, e.g}, Pair{0, e.G}, Pair{0, e.q}};
    for (; j + 1 <= N - 1; j += 2) {
      const LSElement<Pair> f = LSElementAt<Pair>(j, s, D, a1, a2);  // elements j, j + 1
      // (last[1], f[0])
      const LSElement<Pair> below{__builtin_shufflevector(last.g, f.g, 1, 2),
                                  __builtin_shufflevector(last.G, f.G, 1, 2),
                                  __builtin_shufflevector(last.q, f.q, 1, 2)};
      LSInnerRow(j, h, below, f, B, x, a, b, c, y);
      last = f;
    }
    e = {last.g[1], last.G[1], last.q[1]};
  }
  for (; j <= N - 1; ++j) {
    const LSElement<double> f = LSElementAt<double>(j, s, D, a1, a2);
    LSInnerRow(j, h, e, f, B, x, a, b, c, y);
    e = f;
  }
  // Row N (no element above it), with the bottom terms.
  {
    double ps = e.g - e.q, pd = (e.G - 0) + (e.q + 0);
    ps += bottom.sub;
    pd += bottom.diag;
    const double hs = h * ps, hd = h * pd;
    a[N] = B.sub[N] - hs;
    b[N] = B.diag[N] - hd;
    c[N] = 0;
    y[N] = (B.sub[N] + hs) * x[N - 1] + (B.diag[N] + hd) * x[N];
  }
  return SolveFormedRows(N, w, u);
}

namespace {
constexpr double kMinorHigh = 0x1p400, kMinorLow = 0x1p-400, kMinorScale = 0x1p400;
// Rescales the last two minors of one chain by a power of two when the newest leaves the range;
// false when it is 0.
inline bool KeepMinorInRange(double& older, double& newest) {
  const double m = std::fabs(newest);
  if (m <= kMinorHigh && m >= kMinorLow) return true;
  const double f = m > kMinorHigh ? 1 / kMinorScale : kMinorScale;
  older *= f;
  newest *= f;
  return newest != 0;
}
}  // namespace

int SolveFormedRows(int n, const LocalStepWork& w, double* u) {
  // Eliminated from both ends towards row m, the two chains as the lanes of one pair: lane 0
  // takes the upper rows 1..m-1 downwards (pivots from leading minors P_k = b_k P_(k-1) -
  // a_k c_(k-1) P_(k-2); u_k = p_k - gam_(k+1) u_(k+1)), lane 1 the lower rows n..m+1
  // upwards (trailing minors, a and c exchanged; u_k = q_k - gam_k u_(k-1)), so that both
  // share one division a row pair. Row m then takes both neighbours' eliminations and the
  // back substitution runs outwards from it. gam holds the upper half's multipliers (2..m), gp
  // the lower half's (m+1..n).
  const double *a = w.a, *b = w.b, *c = w.c, *y = w.y;
  double *gam = w.gam, *gl = w.gp;
  if (b[1] == 0) return 1;
  if (n == 2) {
    const double g = c[1] / b[1], pivot = b[2] - a[2] * g;
    if (pivot == 0) return 2;
    u[2] = (y[2] - a[2] * (y[1] / b[1])) / pivot;
    u[1] = y[1] / b[1] - g * u[2];
    return 0;
  }
  if (b[n] == 0) return 2;
  const int m = n / 2 + 1;  // 2 <= m < n; rows 2..m-1 above, n-1..m+1 below
  // Chain state: minors P_(j-2), P_(j-1), the last inverse pivot, the coupling of the last
  // row to the next (c_(k-1) above, a_(l+1) below) and the eliminated right side.
  Pair older{1, 1}, newest{b[1], b[n]};
  Pair ib = 1 / newest;
  Pair coupling{c[1], a[n]};
  Pair pq = Pair{y[1], y[n]} * ib;
  u[1] = pq[0];
  u[n] = pq[1];
  int k = 2, l = n - 1;
  for (; k < m && l > m; ++k, --l) {
    const Pair av{a[k], c[l]}, bv{b[k], b[l]};
    const Pair P = bv * newest - (av * coupling) * older;
    const Pair next = newest / P;
    const Pair g = coupling * ib;
    gam[k] = g[0];
    gl[l + 1] = g[1];
    pq = Pair{y[k], y[l]} * next - (av * next) * pq;
    u[k] = pq[0];
    u[l] = pq[1];
    older = newest;
    newest = P;
    ib = next;
    coupling = Pair{c[k], a[l]};
    const Pair mag = P < 0 ? -P : P;
    if (__builtin_expect(!((mag[0] <= kMinorHigh) & (mag[0] >= kMinorLow) &
                           (mag[1] <= kMinorHigh) & (mag[1] >= kMinorLow)),
                         0)) {
      double o0 = older[0], n0 = newest[0], o1 = older[1], n1 = newest[1];
      if (!KeepMinorInRange(o0, n0) || !KeepMinorInRange(o1, n1)) return 2;
      older = Pair{o0, o1};
      newest = Pair{n0, n1};
    }
  }
  // The upper half's last row when it has one more than the lower.
  double p = pq[0], ibUp = ib[0], cUp = coupling[0];
  if (k < m) {
    double o = older[0], nw = newest[0];
    const double P = b[k] * nw - (a[k] * cUp) * o;
    const double next = nw / P;
    o = nw;
    nw = P;
    if (!KeepMinorInRange(o, nw)) return 2;
    gam[k] = cUp * ibUp;
    p = y[k] * next - (a[k] * next) * p;
    u[k] = p;
    ibUp = next;
    cUp = c[k];
  }
  // Row m with u_(m-1) = p - gm u_m and u_(m+1) = q - gn u_m.
  const double gm = cUp * ibUp, gn = coupling[1] * ib[1];
  gam[m] = gm;
  gl[m + 1] = gn;
  const double pivot = (b[m] - a[m] * gm) - c[m] * gn;
  if (pivot == 0) return 2;
  const double um = ((y[m] - a[m] * p) - c[m] * pq[1]) / pivot;
  u[m] = um;
  // Two rows a lane per pass, the second through the product of both multipliers
  // (u_(k-1) = (p_(k-1) - gam_k p_k) + gam_k gam_(k+1) u_(k+1)), so that the dependent chain
  // is one product and a sum per two rows.
  Pair v{um, um};
  for (k = m - 1, l = m + 1; l + 1 <= n; k -= 2, l += 2) {
    const Pair p0{u[k], u[l]}, p1{u[k - 1], u[l + 1]};
    const Pair g0{gam[k + 1], gl[l]}, g1{gam[k], gl[l + 1]};
    const Pair v0 = p0 - g0 * v;
    v = (p1 - g1 * p0) + (g1 * g0) * v;
    u[k] = v0[0];
    u[l] = v0[1];
    u[k - 1] = v[0];
    u[l + 1] = v[1];
  }
  double up = v[0];
  if (l == n) {
    const Pair r = Pair{u[k], u[l]} - Pair{gam[k + 1], gl[l]} * v;
    u[k] = up = r[0];
    u[l] = r[1];
    --k;
  }
  for (; k >= 1; --k) u[k] = up = u[k] - gam[k + 1] * up;
  return 0;
}

}  // namespace lamm_solve

#include "lamm/local_step.h"

#include <type_traits>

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
  for (; j + 1 <= N - 1; j += 2) {
    const LSElement<Pair> f = LSElementAt<Pair>(j, s, D, a1, a2);  // elements j, j + 1
    const LSElement<Pair> below{Pair{e.g, f.g[0]}, Pair{e.G, f.G[0]}, Pair{e.q, f.q[0]}};
    LSInnerRow(j, h, below, f, B, x, a, b, c, y);
    e = {f.g[1], f.G[1], f.q[1]};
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

int SolveFormedRows(int n, const LocalStepWork& w, double* u) {
  const double *a = w.a, *b = w.b, *c = w.c, *y = w.y;
  double* gam = w.gam;
  double* gp = w.gp;
  if (b[1] == 0) return 1;
  double ib = 1 / b[1];
  double p = y[1] * ib;
  u[1] = p;
  LeadingMinors minors(b[1]);
  double cPrev = c[1], ibPrev = ib, gPrev = 0;
  // Row k; the pair product of gam from row 3 on.
  const auto advance = [&](int k, auto pairs) {
    if (!minors.AdvanceNonzero(a[k], b[k], cPrev, ib)) return false;
    const double g = cPrev * ibPrev;
    gam[k] = g;
    if constexpr (decltype(pairs)::value) gp[k - 2] = gPrev * g;
    p = y[k] * ib - (a[k] * ib) * p;
    u[k] = p;
    cPrev = c[k];
    ibPrev = ib;
    gPrev = g;
    return true;
  };
  if (!advance(2, std::false_type{})) return 2;
  for (int k = 3; k <= n; ++k)
    if (!advance(k, std::true_type{})) return 2;
  BackSubstitute(1, n, gam, gp, u);
  return 0;
}

}  // namespace lamm_solve

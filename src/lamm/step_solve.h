// Tridiagonal solves of a Crank-Nicolson step, (B - h Phi) u = (B + h Phi) x with h = dt/2, on
// 1-based bands over rows 1..n (row 1 without a sub-diagonal, row n without a super-diagonal).
#pragma once
#include <cmath>

namespace lamm_solve {

// Back substitution u_j = p_j - gam_(j+1) u_(j+1) for j = n-1 down to first (u holds p on
// entry), two nodes a step through the pair products gp_j = gam_(j+1) gam_(j+2):
// u_j = (p_j - gam_(j+1) p_(j+1)) + gp_j u_(j+2), so that the even and odd nodes form two
// independent chains.
inline void BackSubstitute(int first, int n, const double* gam, const double* gp, double* u) {
  if (n <= first) return;
  double pUp = u[n - 1];  // p_(j+1)
  u[n - 1] = pUp - gam[n] * u[n];
  double uA = u[n], uB = u[n - 1];  // u_(j+2), u_(j+1)
  int j = n - 2;
  for (; j - 1 >= first; j -= 2) {
    const double pj = u[j], pj1 = u[j - 1];
    uA = (pj - gam[j + 1] * pUp) + gp[j] * uA;
    uB = (pj1 - gam[j] * pj) + gp[j - 1] * uB;
    u[j] = uA;
    u[j - 1] = uB;
    pUp = pj1;
  }
  for (; j >= first; --j) u[j] -= gam[j + 1] * u[j + 1];
}

// The leading minors P_j = b_j P_(j-1) - a_j c_(j-1) P_(j-2) of a tridiagonal matrix, whose
// ratios are its pivots, beta_j = P_j / P_(j-1): the dependent chain is a product and a
// difference a row, and the division stays off it. The last two minors are held, rescaled
// together by exact powers of two when they leave [2^-400, 2^400] (the ratios keep their
// values).
class LeadingMinors {
 public:
  explicit LeadingMinors(double b1) : P1_(b1) {}
  // Row j (a_j, b_j, c_(j-1)): returns P_j (0 for a zero pivot) and sets inversePivot to
  // 1 / beta_j.
  double Advance(double a, double b, double cPrev, double& inversePivot) {
    double P;
    Step(a, b, cPrev, inversePivot, P);
    return P;
  }
  // The same; false for a zero pivot (tested only where P leaves the range, the rare branch).
  bool AdvanceNonzero(double a, double b, double cPrev, double& inversePivot) {
    double P;
    return Step(a, b, cPrev, inversePivot, P);
  }

 private:
  bool Step(double a, double b, double cPrev, double& inversePivot, double& P) {
    P = b * P1_ - (a * cPrev) * P0_;
    inversePivot = P1_ / P;
    return Shift(P);
  }
  // P becomes the last minor (both rescaled when it leaves the range); false when it is 0.
  bool Shift(double P) {
    P0_ = P1_;
    P1_ = P;
    if (__builtin_expect(std::fabs(P) <= kHigh && std::fabs(P) >= kLow, 1)) return true;
    const double f = std::fabs(P) > kHigh ? 1 / kScale : kScale;
    P0_ *= f;
    P1_ *= f;
    return P != 0;
  }

  static constexpr double kScale = 0x1p400, kHigh = 0x1p400, kLow = 0x1p-400;
  double P0_ = 1, P1_;  // P_(j-2), P_(j-1)
};

struct Bands {
  const double *sub, *diag, *up;
};

// Row j of the two matrices of a step: the left one, solved (ls, ld, lu), and the right one,
// applied to x (rs, rd, ru).
struct StepRow {
  double ls, ld, lu, rs, rd, ru;
};

// One step whose matrices serve this solve only: rows(j, StepRow&) gives row j of both, asked
// for in the order j = 1..n (so that a caller can assemble them on the way; row 1's sub and row
// n's up members are not used); the left matrix is factorised and the right side eliminated in
// one forward pass, then the back substitution. The pivots are ratios of leading minors,
// beta_j = P_j / P_(j-1) with P_j = b_j P_(j-1) - a_j c_(j-1) P_(j-2), so that the dependent
// chain is a product and a difference a row and the division stays off it; exact powers of two
// keep P in range. u must not overlap x; gam and gp are work vectors over rows 1..n. Returns 0,
// or 1 (2) when the first (a later) pivot is zero, u then unfinished.
template <class Rows>
int CrankNicolsonRows(int n, Rows&& rows, const double* x, double* u, double* gam, double* gp) {
  StepRow r;
  LeadingMinors minors(1);
  double ib = 0, p = 0;  // p_(j-1), kept out of memory on the chain
  double cPrev = 0, ibPrev = 0, gPrev = 0;
  // One call site of rows, so that it is inlined into the loop.
  for (int j = 1; j <= n; ++j) {
    rows(j, r);
    const bool last = j == n;
    if (j == 1) {
      const double b1 = r.ld;
      if (b1 == 0) return 1;
      double y = r.rd * x[1];
      if (!last) y += r.ru * x[2];
      ib = 1 / b1;
      p = y * ib;
      u[1] = p;
      minors = LeadingMinors(b1);
      cPrev = last ? 0 : r.lu;
      ibPrev = ib;
      continue;
    }
    // Row j of the left matrix (a, b, c) with the right side y.
    double y = r.rs * x[j - 1] + r.rd * x[j];
    if (!last) y += r.ru * x[j + 1];
    const double a = r.ls;
    if (!minors.AdvanceNonzero(a, r.ld, cPrev, ib)) return 2;
    const double g = cPrev * ibPrev;
    gam[j] = g;
    if (j >= 3) gp[j - 2] = gPrev * g;
    p = y * ib - (a * ib) * p;  // one product and a difference on the chain
    u[j] = p;
    cPrev = last ? 0 : r.lu;
    ibPrev = ib;
    gPrev = g;
  }
  BackSubstitute(1, n, gam, gp, u);
  return 0;
}

// The same with both matrices B -/+ h Phi: phi(j, sub, diag, up) gives row j of Phi.
template <class PhiRow>
int CrankNicolsonStep(int n, double h, const Bands& B, PhiRow&& phi, const double* x, double* u,
                      double* gam, double* gp) {
  return CrankNicolsonRows(
      n,
      [&](int j, StepRow& r) {
        double ps, pd, pu;
        phi(j, ps, pd, pu);
        const double hs = h * ps, hd = h * pd, hu = h * pu;
        r.ls = B.sub[j] - hs;
        r.ld = B.diag[j] - hd;
        r.lu = B.up[j] - hu;
        r.rs = B.sub[j] + hs;
        r.rd = B.diag[j] + hd;
        r.ru = B.up[j] + hu;
      },
      x, u, gam, gp);
}

// The same with Phi held in bands.
inline int CrankNicolsonStep(int n, double h, const Bands& B, const Bands& Phi, const double* x,
                             double* u, double* gam, double* gp) {
  return CrankNicolsonStep(
      n, h, B,
      [&Phi](int j, double& ps, double& pd, double& pu) {
        ps = Phi.sub[j];
        pd = Phi.diag[j];
        pu = Phi.up[j];
      },
      x, u, gam, gp);
}

}  // namespace lamm_solve

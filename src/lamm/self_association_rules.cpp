// Coefficient rules of rapid self-association (see the header).
//
// - The monomer of the monomer-trimer system: the plain Cardano difference of two cube roots
//   cancels for small K c^2 (all digits lost below K c^2 ~ 1e-16) and divides by zero for K = 0;
//   the difference is taken as (A^3 - B^3)/(A^2 + AB + B^2) in the scaled unknown c1/c, with
//   one Newton step, and K = 0 gives c1 = c.
// - The table's warm-started search starts at row p - 10, which gives the result of a search
//   from row 1: a start at the previous row p when row p - 10 lies below c could interpolate on
//   a segment above c for a concentration between rows p - 10 and p.
// - A concentration in the last segment of the table is interpolated like any other; it does
//   not take the last row.
#include "lamm/self_association_rules.h"

#include <cmath>

namespace {
constexpr double kNegligibleTrimer = 1e-30;  // K c^2 below this: c1 = c to double precision
}  // namespace

double CLCMONOMOTRI(double c, double K) {
  if (c == 0 || !(K > 0)) return c;
  // u = c1/c solves u + a u^3 = 1 with a = K c^2 (odd in c, so negative c works alike).
  const double a = K * c * c;
  if (a < kNegligibleTrimer) return c * (1 - a);
  const double half = 0.5 / a;
  const double Q = std::sqrt(half * half + 1 / (27 * a * a * a));
  const double A = std::cbrt(half + Q);
  const double B = std::cbrt(Q - half);
  double u = (1 / a) / (A * A + A * B + B * B);
  u -= (u + a * u * u * u - 1) / (1 + 3 * a * u * u);
  return c * u;
}

namespace selfassoc {

bool LookUpTable::Build(int n, double cmin, double cmax, const Rule& ctot, const Rule& s,
                        const Rule& D) {
  Clear();
  if (n < 2 || !(cmin > 0) || !(cmax > cmin)) return false;
  ratio_ = std::pow(cmax / cmin, 1.0 / (n - 1));
  rows_.resize(size_t(n));
  for (int i = 1; i <= n; ++i) {
    const double c1 = i == n ? cmax : cmin * std::pow(ratio_, i - 1);
    rows_[size_t(i - 1)] = {c1, ctot(c1), s(c1), D(c1)};
  }
  return true;
}

LookUpTable::Result LookUpTable::Look(double c) {
  if (rows_.empty()) return {0, 0};
  const int n = Rows();
  if (c <= rows_[0].ctot) return {rows_[0].s, rows_[0].D};
  if (c > rows_[size_t(n - 1)].ctot) return {rows_[size_t(n - 1)].s, rows_[size_t(n - 1)].D};
  // Row p - 10 lies below c: the first row at or above c is further up.
  int i = 2;
  if (hint_ > 10 && hint_ <= n && RowAt(hint_ - 10).ctot < c) i = hint_ - 10 + 1;
  while (i < n && RowAt(i).ctot < c) ++i;
  hint_ = i;
  const Row& hi = RowAt(i);
  if (c == hi.ctot) return {hi.s, hi.D};
  const Row& lo = RowAt(i - 1);
  const double f = (c - lo.ctot) / (hi.ctot - lo.ctot);
  return {lo.s + f * (hi.s - lo.s), lo.D + f * (hi.D - lo.D)};
}

}  // namespace selfassoc

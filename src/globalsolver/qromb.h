// Romberg integration of a function of one double: trapezoid sums with the step halved at each
// level, extrapolated to zero step (in the square of the step) by polynomial interpolation
// through the last five levels (the classic Numerical Recipes scheme). Returns as soon as the
// extrapolation error is below 3e-6 times the estimate, from the fifth level on; after 20
// levels it returns the last estimate (so a zero integral takes all 20).
// The running trapezoid sum lives in the call, not in a static variable, so the routine is
// re-entrant and may run on several threads at once.
#pragma once
#include <cmath>

namespace qromb_detail {

constexpr int kMaxLevels = 20;     // trapezoid levels before giving up
constexpr int kPoints = 5;         // levels used by each extrapolation
constexpr double kRelTol = 3e-6;   // relative error of the extrapolation that ends the search

// Polynomial interpolation (Neville) through n points xa[0..n-1], ya[0..n-1], evaluated at x;
// *dy receives the last correction as the error estimate.
void polint(const double* xa, const double* ya, int n, double x, double* y, double* dy);

}  // namespace qromb_detail

// The refinement of level n of the trapezoid rule for func over [a, b]; s holds the sum of the
// previous level and receives the new one.
template <class F>
double trapzd(const F& func, double a, double b, int n, double& s) {
  if (n == 1) return s = 0.5 * (b - a) * (func(a) + func(b));
  long it = 1;
  for (int j = 1; j < n - 1; ++j) it <<= 1;
  const double tnm = double(it);
  const double del = (b - a) / tnm;
  double x = a + 0.5 * del;
  double sum = 0.0;
  for (long j = 1; j <= it; ++j, x += del) sum += func(x);
  return s = 0.5 * (s + (b - a) * sum / tnm);
}

template <class F>
double qromb(const F& func, double a, double b) {
  using namespace qromb_detail;
  double s[kMaxLevels + 1];
  double h[kMaxLevels + 2];
  double trap = 0.0;
  double ss = 0.0, dss = 0.0;
  h[0] = 1.0;
  for (int j = 0; j < kMaxLevels; ++j) {
    s[j] = trapzd(func, a, b, j + 1, trap);
    if (j + 1 >= kPoints) {
      polint(&h[j + 1 - kPoints], &s[j + 1 - kPoints], kPoints, 0.0, &ss, &dss);
      if (std::fabs(dss) < kRelTol * std::fabs(ss)) return ss;
    }
    h[j + 1] = 0.25 * h[j];
  }
  return ss;
}

// The program-wide form with a plain function.
double qromb(double (*func)(double), double a, double b);

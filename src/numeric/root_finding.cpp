// Brent's method (inverse quadratic interpolation safeguarded by bisection), after Press et al.,
// Numerical Recipes, 2nd ed., section 9.3. Departures: its two failures are non-fatal messages
// (the search goes on without a bracket; the iteration limit returns 0), and a function value
// that is not a number ends the search with NaN instead of iterating on garbage.
#include "numeric/root_finding.h"

#include <cmath>
#include <limits>

#include "numeric/messages.h"

namespace {
constexpr int kMaxIterations = 100;
constexpr double kEps = 3.0e-8;  // machine-precision term of the convergence test
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameSign(double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); }
}  // namespace

double zbrent(double (*func)(double), double x1, double x2, double tol) {
  double a = x1, b = x2, c = x2, d = 0.0, e = 0.0;
  double fa = func(a), fb = func(b);
  if (std::isnan(fa) || std::isnan(fb)) return kNaN;
  if (SameSign(fa, fb)) ErrorMessage("Root must be bracketed in zbrent - Error in F-statistics", 0);
  double fc = fb;
  for (int iter = 1; iter <= kMaxIterations; ++iter) {
    if (SameSign(fb, fc)) {
      c = a;
      fc = fa;
      e = d = b - a;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 2.0 * kEps * std::fabs(b) + 0.5 * tol;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      const double min1 = 3.0 * xm * q - std::fabs(tol1 * q);
      const double min2 = std::fabs(e * q);
      if (2.0 * p < (min1 < min2 ? min1 : min2)) {
        e = d;  // interpolation accepted
        d = p / q;
      } else {
        d = xm;  // bisection
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : (xm >= 0.0 ? std::fabs(tol1) : -std::fabs(tol1));
    fb = func(b);
    if (std::isnan(fb)) return kNaN;
  }
  ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
  return 0.0;
}

// Brent's method: inverse quadratic interpolation safeguarded by bisection (Press et al.,
// Numerical Recipes, 2nd ed., section 9.3). The one iteration behind the system's root finders;
// each finder adds its own tolerances and messages.
#pragma once
#include <cmath>
#include <limits>

enum class BrentOutcome {
  Converged,       // the interval shrank below the tolerance, or a root was hit
  IterationLimit,  // maxIterations evaluations without convergence
  NotANumber,      // a function value was not a number (only with stopOnNaN)
};

struct BrentSettings {
  double tol = 1e-7;     // absolute tolerance (half of it enters the convergence test)
  double eps = 3.0e-8;   // relative term of the convergence test
  int maxIterations = 100;
  bool stopOnNaN = false;  // end at once with NaN when a function value is not a number
};

// Searches a root of func in [x1, x2] given the end values fa = func(x1), fb = func(x2). Without
// a sign change the search still runs and ends at a point of the interval. Returns the last
// estimate (NaN for NotANumber).
template <class F>
double BrentIterate(const F& func, double x1, double x2, double fa, double fb,
                    const BrentSettings& set, BrentOutcome* outcome) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  auto sameSign = [](double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); };
  double a = x1, b = x2, c = x2, d = b - a, e = d;
  *outcome = BrentOutcome::Converged;
  if (set.stopOnNaN && (std::isnan(fa) || std::isnan(fb))) {
    *outcome = BrentOutcome::NotANumber;
    return kNaN;
  }
  double fc = fb;
  for (int iter = 1; iter <= set.maxIterations; ++iter) {
    if (sameSign(fb, fc)) {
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
    const double tol1 = 2.0 * set.eps * std::fabs(b) + 0.5 * set.tol;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        const double qq = fa / fc, r = fb / fc;
        p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
        q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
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
    if (set.stopOnNaN && std::isnan(fb)) {
      *outcome = BrentOutcome::NotANumber;
      return kNaN;
    }
  }
  *outcome = BrentOutcome::IterationLimit;
  return b;
}

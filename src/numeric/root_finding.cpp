// Brent's method (inverse quadratic interpolation safeguarded by bisection), after Press et al.,
// Numerical Recipes, 2nd ed., section 9.3. Its two failures are non-fatal messages (the search
// goes on without a bracket; the iteration limit returns 0), and a function value that is not
// a number ends the search with NaN, so that it never iterates on garbage.
#include "numeric/root_finding.h"

#include <cmath>

#include "numeric/brent.h"
#include "numeric/messages.h"

namespace {
constexpr int kMaxIterations = 100;
constexpr double kEps = 3.0e-8;  // machine-precision term of the convergence test

bool SameSign(double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); }
}  // namespace

double zbrent(double (*func)(double), double x1, double x2, double tol) {
  const double fa = func(x1), fb = func(x2);
  if (!std::isnan(fa) && !std::isnan(fb) && SameSign(fa, fb))
    ErrorMessage("Root must be bracketed in zbrent - Error in F-statistics", 0);
  BrentSettings set;
  set.tol = tol;
  set.eps = kEps;
  set.maxIterations = kMaxIterations;
  set.stopOnNaN = true;
  BrentOutcome outcome;
  const double root = BrentIterate(func, x1, x2, fa, fb, set, &outcome);
  if (outcome != BrentOutcome::IterationLimit) return root;
  ErrorMessage("Maximum number of iterations exceeded in zbrent", 0);
  return 0.0;
}

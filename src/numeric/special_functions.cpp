// Log-gamma by the six-term Lanczos series and the incomplete beta function by its continued
// fraction (modified Lentz), after Press et al., Numerical Recipes, 2nd ed., sections 6.1 and 6.4.
// The continued fraction allows 10000 iterations; a bad x does not stop the program but sets
// bbetaierror; and a continued fraction that does not converge (or an argument that is not a
// number) shows its message as a non-fatal error and reports the failure to the caller, and
// the program goes on.
#include "numeric/special_functions.h"

#include <cmath>
#include <limits>

#include "numeric/messages.h"
#include "numeric/state.h"

namespace {
constexpr int kBetacfMaxIterations = 10000;
constexpr double kBetacfEps = 3.0e-7;    // relative accuracy of the continued fraction
constexpr double kBetacfFpMin = 1.0e-30;  // smallest magnitude an intermediate may take

constexpr double kLanczosCoefficients[6] = {76.18009172947146,     -86.50532032941678,
                                            24.01409824083091,     -1.231739572450155,
                                            0.001208650973866179, -5.395239384953e-6};
constexpr double kLanczosSeriesStart = 1.000000000190015;
constexpr double kLanczosFactor = 2.5066282746310005;  // sqrt(2 pi)

double Guard(double v) { return std::fabs(v) < kBetacfFpMin ? kBetacfFpMin : v; }

bool PositiveFinite(double v) { return v > 0 && std::isfinite(v); }
}  // namespace

double gammln(double xx) {
  if (!(xx > 0)) return std::numeric_limits<double>::quiet_NaN();
  double x = xx, y = xx;
  double tmp = x + 5.5;
  tmp -= (x + 0.5) * std::log(tmp);
  double ser = kLanczosSeriesStart;
  for (double c : kLanczosCoefficients) ser += c / ++y;
  return -tmp + std::log(kLanczosFactor * ser / x);
}

double betacf(double a, double b, double x, bool* converged) {
  const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 / Guard(1.0 - qab * x / qap);
  double h = d;
  for (int m = 1; m <= kBetacfMaxIterations; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 / Guard(1.0 + aa * d);
    c = Guard(1.0 + aa / c);
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 / Guard(1.0 + aa * d);
    c = Guard(1.0 + aa / c);
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < kBetacfEps) {
      *converged = true;
      return h;
    }
  }
  // The iteration limit is reported (not fatal) and the caller decides what the failure means.
  ErrorMessage("a or b too big, or MAXIT too small in betacf", 0);
  *converged = false;
  return h;
}

double betai(double a, double b, double x, bool* converged) {
  bool ok = true;
  double result;
  if (std::isnan(x)) {
    ok = false;
    result = std::numeric_limits<double>::quiet_NaN();
  } else if (x < 0.0 || x > 1.0) {
    bbetaierror = true;
    result = x < 0.0 ? 0.0 : 1.0;
  } else if (x == 0.0) {
    result = 0.0;
  } else if (x == 1.0) {
    result = 1.0;
  } else if (!PositiveFinite(a) || !PositiveFinite(b)) {
    ok = false;
    result = std::numeric_limits<double>::quiet_NaN();
  } else {
    const double bt = std::exp(gammln(a + b) - gammln(a) - gammln(b) + a * std::log(x) +
                               b * std::log(1.0 - x));
    if (x < (a + 1.0) / (a + b + 2.0))
      result = bt * betacf(a, b, x, &ok) / a;
    else
      result = 1.0 - bt * betacf(b, a, 1.0 - x, &ok) / b;
    if (!ok) result = std::numeric_limits<double>::quiet_NaN();
  }
  if (converged) *converged = ok;
  return result;
}

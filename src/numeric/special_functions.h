// Special functions of the F-statistics: log-gamma and the regularised incomplete beta function.
#pragma once

// ln Gamma(xx) for xx > 0; NaN for any other xx.
double gammln(double xx);

// Continued fraction of the incomplete beta function (modified Lentz). *converged tells whether it
// reached its accuracy within the iteration limit; when not (a or b far too large, or an argument
// that is not a number) it shows "a or b too big, or MAXIT too small in betacf" (not fatal) and
// returns the last iterate; the caller decides what to do.
double betacf(double a, double b, double x, bool* converged);

// Regularised incomplete beta function I_x(a, b). An x outside [0, 1] sets bbetaierror and gives
// 0 (x < 0) or 1 (x > 1). When no value can be computed (x not a number, a or b not positive and
// finite, or the continued fraction did not converge) the result is NaN and *converged, when
// given, is false; otherwise *converged is true.
double betai(double a, double b, double x, bool* converged = nullptr);

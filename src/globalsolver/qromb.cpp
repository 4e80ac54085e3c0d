/*
 * Extrapolates the trapezoid sums of the header's template to step zero, and offers the template's
 * integration to callers that hold a plain function pointer.
 */
#include "globalsolver/qromb.h"

namespace qromb_detail {

void polint(const double* xa, const double* ya, int n, double x, double* y, double* dy) {
  double c[kPoints], d[kPoints];
  int ns = 0;
  double dif = std::fabs(x - xa[0]);
  for (int i = 0; i < n; ++i) {
    const double dift = std::fabs(x - xa[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[i] = ya[i];
    d[i] = ya[i];
  }
  *y = ya[ns--];
  *dy = 0.0;
  // Updating in place works because entry i needs only c[i + 1] and d[i] of the previous column.
  for (int m = 1; m < n; ++m) {
    for (int i = 0; i < n - m; ++i) {
      const double ho = xa[i] - x;
      const double hp = xa[i + m] - x;
      const double w = c[i + 1] - d[i];
      const double den = ho - hp;  // the abscissae are distinct, so never 0
      const double r = w / den;
      d[i] = hp * r;
      c[i] = ho * r;
    }
    *dy = (2 * (ns + 1) < (n - m)) ? c[ns + 1] : d[ns--];
    *y += *dy;
  }
}

}  // namespace qromb_detail

double qromb(double (*func)(double), double a, double b) {
  // The capturing lambda selects the template; passing func itself would call this overload again
  // without end.
  return qromb([func](double x) { return func(x); }, a, b);
}

// Neville's algorithm, after Press et al., Numerical Recipes (polint).
// Equal abscissae, which come from user data, are reported to the caller through the result and
// never end the program; the two work tables sit on the stack for up to kStackPoints points (the
// routine runs once per grid point in profile extrapolations).
#include "numeric/interpolation.h"

#include <cmath>
#include <vector>

namespace {
constexpr int kStackPoints = 32;

bool Neville(const float xa[], const float ya[], int n, float x, float* y, float* dy, float c[],
             float d[]) {
  int ns = 1;
  float dif = std::fabs(x - xa[1]);
  for (int i = 1; i <= n; ++i) {
    const float dift = std::fabs(x - xa[i]);
    if (dift < dif) {
      ns = i;
      dif = dift;
    }
    c[i] = ya[i];
    d[i] = ya[i];
  }
  *y = ya[ns--];
  for (int m = 1; m < n; ++m) {
    for (int i = 1; i <= n - m; ++i) {
      const float ho = xa[i] - x;
      const float hp = xa[i + m] - x;
      const float w = c[i + 1] - d[i];
      float den = ho - hp;
      if (den == 0.0f) return false;  // xa[i] == xa[i + m]
      den = w / den;
      d[i] = hp * den;
      c[i] = ho * den;
    }
    *dy = 2 * ns < n - m ? c[ns + 1] : d[ns--];
    *y += *dy;
  }
  return true;
}
}  // namespace

bool polint(float xa[], float ya[], int n, float x, float* y, float* dy) {
  if (n < 1) return false;
  if (n <= kStackPoints) {
    float c[kStackPoints + 1], d[kStackPoints + 1];
    return Neville(xa, ya, n, x, y, dy, c, d);
  }
  std::vector<float> c(size_t(n) + 1), d(size_t(n) + 1);
  return Neville(xa, ya, n, x, y, dy, c.data(), d.data());
}

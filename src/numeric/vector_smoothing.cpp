// Savitzky-Golay smoothing of a CVector in place, with windows shortened at both ends. The
// equidistant variant smooths on a regular grid and interpolates back.
// A window that cannot carry the polynomial (at an edge) and grids that cannot carry the
// interpolation make the smoothing fail with the vector unchanged; the program goes on, and no
// value that was never computed is written.
#include <algorithm>
#include <cstdio>
#include <new>

#include "numeric/cvector.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/regrid.h"
#include "numeric/savgol.h"

namespace {
constexpr int kMinGridPoints = 5;  // the re-gridding needs this many points on either grid

// Coefficients of the window a left, b right into c[1 .. a + b + 1].
bool WindowCoefficients(float* c, int a, int b, int m, SavgolWorkspace& work) {
  int k = a + b + 1;
  if (m == 1) {  // a plain moving average
    for (int j = 1; j <= k; ++j) c[j] = 1.0f / float(k);
    return true;
  }
  return savgol(c, k, a, b, 0, m, work);
}

// The smoothed value at i from the window a left, b right with coefficients c.
float Smoothed(const float* y, int i, const float* c, int a, int b) {
  int k = a + b + 1;
  float s = c[1] * y[i];
  for (int j = 1; j <= a; ++j) s += c[1 + j] * y[i - j];
  for (int j = 1; j <= b; ++j) s += c[k - j + 1] * y[i + j];
  return s;
}
}  // namespace

bool CVector::SavitzkyGolaySmooth(int nl, int nr, int m) {
  int np = nl + nr + 1;
  if (np < 2 || nl < 0 || nr < 0) return false;
  int size = pData ? int(lnElements) : 0;
  if (size < np) {
    char text[160];
    std::snprintf(text, sizeof text, "window for smoothing too big!\n%d+%d+1<%d", nl, nr, size);
    ErrorMessage(text, 0);
    return false;
  }
  float* result = new (std::nothrow) float[size_t(size)];
  if (!result) {
    ErrorMessage("Could not allocate temporary vector while smoothing", 0);
    return false;
  }
  float* c = vector(1, np);
  SavgolWorkspace work(m);
  bool ok = true;
  for (int i = 0; i < nl && ok; ++i) {  // left edge: shortened windows
    ok = WindowCoefficients(c, i, nr, m, work);
    if (ok) result[i] = Smoothed(pData, i, c, i, nr);
  }
  if (ok) ok = WindowCoefficients(c, nl, nr, m, work);
  for (int i = nl; ok && i <= size - nr - 1; ++i) result[i] = Smoothed(pData, i, c, nl, nr);
  for (int i = size - nr; ok && i < size; ++i) {  // right edge
    int b = size - 1 - i;
    ok = WindowCoefficients(c, nl, b, m, work);
    if (ok) result[i] = Smoothed(pData, i, c, nl, b);
  }
  if (ok) std::copy(result, result + size, pData);
  free_vector(c, 1, np);
  delete[] result;
  return ok;
}

bool CVector::SavitzkyGolaySmoothEquidist(int N, CVector* x, int nl, int nr, int m) {
  if (!x || x->lnElements != lnElements || !pData || !x->pData) return false;
  int n = int(lnElements);
  if (n < kMinGridPoints || N < kMinGridPoints) return false;
  float xmin = x->GetMin(), xmax = x->GetMax();
  if (!(xmax > xmin)) return false;

  // 1-based copies of the abscissa and values; the grid and its values.
  float* xs = vector(1, n);
  float* ys = vector(1, n);
  float* g = vector(1, N);
  float* gy = vector(1, N);
  for (int k = 1; k <= n; ++k) {
    xs[k] = x->pData[k - 1];
    ys[k] = pData[k - 1];
  }
  for (int k = 1; k <= N; ++k) g[k] = xmin + (xmax - xmin) * float(k - 1) / float(N - 1);
  bool ok = O1LinearMapToNewGrid(N, g, gy, n, xs, ys);
  if (ok) {
    CVector view;
    view.UseNRCArray(gy, unsigned(N), 1);
    ok = view.SavitzkyGolaySmooth(nl, nr, m);
  }
  if (ok) ok = O1LinearMapToNewGrid(n, xs, ys, N, g, gy);
  if (ok) std::copy(ys + 1, ys + n + 1, pData);
  free_vector(gy, 1, N);
  free_vector(g, 1, N);
  free_vector(ys, 1, n);
  free_vector(xs, 1, n);
  return ok;
}

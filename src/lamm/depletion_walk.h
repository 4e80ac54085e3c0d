// The test point of the depletion test: the first grid point beyond the right edge of the
// fitted window for sedimenting material (the last point, N, when none lies beyond it), the
// last grid point at or below the left edge for floating material. The window limits are
// single-precision values compared with the double radii. `previous` stands when no walk
// applies (s = 0, or floating material whose window begins before the first point); a
// previous index outside 1..N becomes 1.
#pragma once

inline int DepletionTestIndex(const double* grid, int n, double sedcoeff, float leftLim,
                              float rightLim, int previous) {
  int k = previous;
  if (sedcoeff > 0) {
    k = n;
    for (int i = 1; i <= n; ++i)
      if (grid[i] > rightLim) {
        k = i;
        break;
      }
  } else if (sedcoeff < 0) {
    for (int i = n; i >= 1; --i)
      if (grid[i] <= leftLim) {
        k = i;
        break;
      }
  }
  return k < 1 || k > n ? 1 : k;
}

// Projections by sorting: sort the coordinate carrying z along, then keep the largest z of
// each run of equal coordinates.
#include "plot/projections.h"

#include "numeric/nrutil.h"
#include "numeric/sort.h"

namespace {

// Sorts coord[1..n] carrying z and writes the distinct coordinates to outc with their largest
// z in outz; returns the count.
int Project(int n, const float* coord, const float* z, float* outc, float* outz) {
  float* c = vector(1, n);
  float* w = vector(1, n);
  for (int i = 1; i <= n; ++i) {
    c[i] = coord[i];
    w[i] = z[i];
  }
  sort2((unsigned long)n, c, w);
  int count = 1;
  outc[1] = c[1];
  outz[1] = w[1];
  for (int i = 2; i <= n; ++i) {
    if (c[i] > c[i - 1]) {
      ++count;
      outc[count] = c[i];
      outz[count] = w[i];
    } else if (c[i] == c[i - 1] && w[i] > outz[count]) {
      outz[count] = w[i];
    }
  }
  free_vector(c, 1, n);
  free_vector(w, 1, n);
  return count;
}

}  // namespace

bool MakeProjections(int n2d, const float* p2dx, const float* p2dy, const float* p2dz, int* nxp,
                     float* xpx, float* xpy, int* nyp, float* ypx, float* ypy) {
  if (n2d < 1) {
    *nxp = 0;
    *nyp = 0;
    return true;
  }
  *nxp = Project(n2d, p2dx, p2dz, xpx, xpy);
  // The y projection: distinct y ascending in ypy, the largest z at each in ypx.
  *nyp = Project(n2d, p2dy, p2dz, ypy, ypx);
  return true;
}

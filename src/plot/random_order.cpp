// Random drawing orders from uniform integers r = floor(randminmax(imin, imax) + 0.5) (the two
// end values half as likely as the others).
#include "plot/random_order.h"

#include <cmath>
#include <vector>

#include "numeric/nrutil.h"
#include "numeric/random.h"
#include "plot/winplot.h"

namespace {

// Rounding to the nearest integer maps the float range onto whole numbers: with imin 1 and imax 4,
// a draw of 1.49 gives 1, while 1.5 and 2.49 both give 2.
int RandomIndex(int imin, int imax) {
  return int(std::floor(randminmax(float(imin), float(imax)) + 0.5));
}

constexpr int kAttemptsPerNumber = 10;
constexpr float kInitialRandomFraction = 0.8f;  // random leading part of a new order
constexpr float kReshuffleFraction = 0.1f;      // pairs swapped on each redraw

}  // namespace

bool DiscreteRandomOrderArray(int* iorder, int imin, int imax, float fractionrand) {
  if (iorder == nullptr || imin < 1 || imax < imin) return false;
  if (imin == imax) {
    iorder[imin] = imin;
    return true;
  }
  // Indexed by the number itself, so entry 0 stays unused.
  std::vector<char> used(size_t(imax) + 1, 0);
  int set = 0;
  for (int k = 1; k < imin; ++k) {
    iorder[k] = k;
    used[size_t(k)] = 1;
    ++set;
  }
  int next = imin;
  // The target counts the fixed leading numbers too. With imin 2, imax 10 and fraction 0.8 it is
  // 8; entry 1 is already set, so 7 numbers are drawn at random and the last 2 positions are
  // filled in ascending order.
  const int wantrand = int(std::floor(double(imax) * fractionrand));
  // Numbers already used are rejected, so draws succeed less often as the array fills; the cap (80
  // draws for 2 .. 10) bounds the loop.
  const long maxattempts = long(kAttemptsPerNumber) * (imax - imin);
  long attempts = 0;
  do {
    ++attempts;
    int r = RandomIndex(imin, imax);
    if (r >= imin && r <= imax && !used[size_t(r)]) {
      iorder[next++] = r;
      used[size_t(r)] = 1;
      ++set;
    }
  } while (set < wantrand && attempts < maxattempts);
  for (int r = imin; r <= imax && next <= imax; ++r) {
    if (used[size_t(r)]) continue;
    iorder[next++] = r;
    used[size_t(r)] = 1;
    ++set;
  }
  if (set < imax) {
    for (int k = imin; k <= imax; ++k) iorder[k] = k;
    return false;
  }
  return true;
}

bool DiscreteRandomOrderArrayShuffle(int* iorder, int imin, int imax, float fractionrand) {
  if (iorder == nullptr || imin < 1 || imax < imin) return false;
  const int swaps = int(std::floor(double(imax) * fractionrand));
  for (int s = 0; s < swaps; ++s) {
    int i1 = RandomIndex(imin, imax), i2 = RandomIndex(imin, imax);
    // Equal draws use up a turn without a swap. Exchanging entries in place keeps the array a
    // permutation, and entries below imin are not touched.
    if (i1 < imin || i1 > imax || i2 < imin || i2 > imax || i1 == i2) continue;
    int t = iorder[i1];
    iorder[i1] = iorder[i2];
    iorder[i2] = t;
  }
  return true;
}

void CWINPlot::MakeRandomPlotOrderForCurve(int min, int max) {
  // The array is freed with the size it was allocated with, so this must happen before
  // iPlotOrderSize changes.
  if (pPlotOrder != nullptr && iPlotOrderSize != max) {
    free_ivector(pPlotOrder, 1, iPlotOrderSize);
    pPlotOrder = nullptr;
    iPlotOrderSize = 0;
  }
  if (pPlotOrder != nullptr && iPlotOrderSize == max) {
    // Points 1 .. min keep their leading places. For max 200 this makes 20 swap attempts per
    // redraw, so the order drifts instead of jumping.
    DiscreteRandomOrderArrayShuffle(pPlotOrder, min + 1, max, kReshuffleFraction);
    return;
  }
  if (max < 1) return;
  iPlotOrderSize = max;
  pPlotOrder = ivector(1, max);
  // The identity must be in place first: with min 1 and max 1 the call below returns at once, and
  // with max 2 it writes entry 2 only.
  for (int k = 1; k <= max; ++k) pPlotOrder[k] = k;
  DiscreteRandomOrderArray(pPlotOrder, min + 1, max, kInitialRandomFraction);
}

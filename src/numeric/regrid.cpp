// Linear re-gridding between ascending 1-based abscissae: one merged walk over both grids
// (target index i, source index j), so the cost is linear in nt + ns and nothing is allocated.
// A target point exactly one source step beyond the source's end is extrapolated like the
// points before it, so that it never keeps whatever it held.
#include "numeric/regrid.h"

#include "numeric/debug_check.h"

namespace {
using Real = long double;
constexpr int kMinPoints = 5;       // fewer points on either grid: nothing is mapped
constexpr int kEndMeanPoints = 10;  // source values averaged for far-outside target points

template <bool Add, class T>
inline void Put(T* yt, int i, Real v) {
  if constexpr (Add)
    yt[i] = T(Real(yt[i]) + v);
  else
    yt[i] = T(v);
}

// The straight line through source points a and b, at x.
template <class S>
inline Real Line(const S* xs, const S* ys, int a, int b, Real x) {
  Real xa = xs[a], ya = ys[a];
  return ya + (x - xa) * (Real(ys[b]) - ya) / (Real(xs[b]) - xa);
}

// The first j in [from, ns] with xs[j] > x (orEqual: >= x); ns when there is none.
template <class S>
int FirstSourceAbove(const S* xs, int from, int ns, Real x, bool orEqual) {
  for (int j = from; j <= ns; ++j)
    if (orEqual ? Real(xs[j]) >= x : Real(xs[j]) > x) return j;
  return ns;
}

template <class S>
Real MeanOf(const S* ys, int from, int to) {
  Real sum = 0;
  for (int k = from; k <= to; ++k) sum += ys[k];
  return sum / Real(to - from + 1);
}

// Interpolates target points from i on, the walk starting on the source segment (j - 1, j),
// up to the last source point; i is left at the first target point beyond the source.
template <bool Add, class T, class S>
void MapInside(int nt, const T* xt, T* yt, int ns, const S* xs, const S* ys, int* pi, int j) {
  int i = *pi;
  // The segment index comes from comparisons with the data's abscissae.
  VELCARO_CHECK(i >= 1 && j >= 2 && j <= ns);
  while (i <= nt && j < ns) {
    while (i <= nt && Real(xt[i]) < Real(xs[j])) {
      Put<Add>(yt, i, Line(xs, ys, j - 1, j, xt[i]));
      ++i;
    }
    if (i > nt) break;
    int before = j;
    while (j < ns && Real(xs[j]) <= Real(xt[i])) ++j;
    if (j == before) ++i;  // an abscissa that is not a number: skipped, never looped on
  }
  while (i <= nt && Real(xt[i]) <= Real(xs[ns])) {
    Put<Add>(yt, i, Line(xs, ys, ns - 1, ns, xt[i]));
    ++i;
  }
  *pi = i;
}

template <bool Add, class T, class S>
bool LinearMap(int nt, const T* xt, T* yt, int ns, const S* xs, const S* ys) {
  if (nt < kMinPoints || ns < kMinPoints || !xt || !yt || !xs || !ys) return false;
  // Written as negations so that abscissae that are not numbers fail them.
  if (!(Real(xt[nt]) >= Real(xs[1])) || !(Real(xs[ns]) >= Real(xt[1])) ||
      !(Real(xt[kMinPoints]) <= Real(xs[ns - (kMinPoints - 1)])))
    return false;

  int i = 1, j;
  if (Real(xt[1]) < Real(xs[1])) {
    Real below = 2 * Real(xs[1]) - Real(xs[2]);  // one source step below the source
    bool nearby = Real(xt[1]) >= below;
    Real constant = ns > kEndMeanPoints ? MeanOf(ys, 1, kEndMeanPoints) : Real(ys[1]);
    for (; i <= nt && Real(xt[i]) < Real(xs[1]); ++i)
      Put<Add>(yt, i, nearby ? Line(xs, ys, 1, 2, xt[i]) : constant);
    if (i > nt) return true;
    j = FirstSourceAbove(xs, 1, ns, xt[i], false);
  } else if (Real(xt[1]) == Real(xs[1])) {
    Put<Add>(yt, 1, Real(ys[1]));
    i = 2;
    j = FirstSourceAbove(xs, 1, ns, xt[2], false);
  } else {
    j = FirstSourceAbove(xs, 1, ns, xt[1], true);
  }
  if (j < 2) j = 2;

  MapInside<Add>(nt, xt, yt, ns, xs, ys, &i, j);
  if (i > nt) return true;

  Real beyond = 2 * Real(xs[ns]) - Real(xs[ns - 1]);  // one source step beyond the source
  if (Real(xt[nt]) <= beyond) {
    for (; i <= nt; ++i) Put<Add>(yt, i, Line(xs, ys, ns - 1, ns, xt[i]));
  } else {
    Real constant =
        ns > kEndMeanPoints ? MeanOf(ys, ns - kEndMeanPoints + 1, ns) : Real(ys[ns]);
    for (; i <= nt; ++i) Put<Add>(yt, i, constant);
  }
  return true;
}
}  // namespace

bool O1LinearMapToNewGrid(int nt, const float* xt, float* yt, int ns, const float* xs,
                          const float* ys) {
  return LinearMap<false>(nt, xt, yt, ns, xs, ys);
}
bool O1LinearMapToNewGrid(int nt, const float* xt, float* yt, int ns, const double* xs,
                          const double* ys) {
  return LinearMap<false>(nt, xt, yt, ns, xs, ys);
}
bool O1LinearMapToNewGrid(int nt, const double* xt, double* yt, int ns, const float* xs,
                          const float* ys) {
  return LinearMap<false>(nt, xt, yt, ns, xs, ys);
}
bool O1LinearMapToNewGrid(int nt, const double* xt, double* yt, int ns, const double* xs,
                          const double* ys) {
  return LinearMap<false>(nt, xt, yt, ns, xs, ys);
}
bool O1LinearMapToNewGridAdd(int nt, const float* xt, float* yt, int ns, const double* xs,
                             const double* ys) {
  return LinearMap<true>(nt, xt, yt, ns, xs, ys);
}
bool O1LinearMapToNewGridAdd(int nt, const float* xt, float* yt, int ns, const float* xs,
                             const float* ys) {
  return LinearMap<true>(nt, xt, yt, ns, xs, ys);
}

bool ShortMapToNewGrid(int nt, const double* xt, double* yt, int ns, const double* xs,
                       const double* ys) {
  if (nt < 1 || ns < 2 || !xt || !yt || !xs || !ys) return false;
  if (!(xt[nt] >= xs[1]) || !(xs[ns] >= xt[1])) return false;
  int j = FirstSourceAbove(xs, 2, ns, xt[1], false);
  int i = 1;
  while (i <= nt && !(xt[i] >= xs[j - 1])) ++i;
  if (i > nt) return false;
  MapInside<false>(nt, xt, yt, ns, xs, ys, &i, j);
  return true;
}

// Abscissa, series shape, ranges and smooth curve of the isotherm file readers.
// Guards of values the rules cannot take: a max/min ratio over a column whose minimum
// is not positive counts as 0 (never the largest); a relative spread over a column whose maximum
// plus minimum is 0 counts as 0; a grid is geometric only between two positive ends and linear
// otherwise; logarithmic interpolation falls back to linear where a value involved is not
// positive; NPRETTY = 1 gives the range's start value. The continuous-variation total is compared
// to within float rounding: the totals are sums of values converted from µM, whose last bit the
// conversion may change.
#include "experiment/isotherm_series.h"

#include <algorithm>
#include <cmath>

#include "shell/state.h"
#include "numeric/nrutil.h"

namespace isotherm_series {

namespace {

// Smallest secondary minimum used in the interpolation-mode test.
constexpr float kSmallestSecondaryMin = 1e-10f;
// Spread (max - min)/min of pB and pC from which the smooth curve interpolates in logarithms.
constexpr float kLogInterpolationSpread = 10.0f;
// Relative tolerance of the continuous-variation total.
constexpr float kJobTolerance = 4e-7f;
constexpr double kMicroToMolar = 0.000001;

float MaxOf(const std::vector<float>& v, int n) { return *std::max_element(v.begin() + 1, v.begin() + n + 1); }
float MinOf(const std::vector<float>& v, int n) { return *std::min_element(v.begin() + 1, v.begin() + n + 1); }

double RelativeSpread(const std::vector<float>& v, int n) {
  const double mx = MaxOf(v, n), mn = MinOf(v, n);
  return mx + mn == 0 ? 0.0 : (mx - mn) / (mx + mn);
}

double RangeRatio(const std::vector<float>& v, int n) {
  const double mx = MaxOf(v, n), mn = MinOf(v, n);
  return mn > 0 ? mx / mn : 0.0;
}

bool NonDecreasing(const std::vector<float>& v, int n) {
  for (int i = 2; i <= n; ++i)
    if (v[i] < v[i - 1]) return false;
  return true;
}

// Index of the largest of three values when it is greater than both others, else -1.
int StrictMax(double a, double b, double c) {
  if (b > a && b > c) return kB;
  if (c > a && c > b) return kC;
  return -1;
}

double Log10(double v) { return std::log10(v); }

// Y interpolated against the abscissa column X at t (points 1..n, n >= 2).
float Interpolate(const std::vector<float>& X, const std::vector<float>& Y, int n, double t,
                  bool logMode) {
  int left, right;
  if (t <= X[1]) {
    left = 1;
    right = 2;
  } else if (t >= X[n]) {
    left = n - 1;
    right = n;
  } else {
    left = 1;
    while (X[left + 1] < t && left < n - 1) ++left;
    right = n;
    while (X[right - 1] > t && right > left + 1) --right;
  }
  const double yl = Y[left], yr = Y[right], xl = X[left], xr = X[right];
  if (yr == yl) return Y[right];
  const bool canLog = logMode && yl > 0 && yr > 0 && xl > 0 && xr > 0 && t > 0;
  if (xr == xl) {
    return static_cast<float>(canLog ? std::pow(10.0, 0.5 * (Log10(yl) + Log10(yr))) : 0.5 * (yl + yr));
  }
  if (canLog) {
    const double ly = Log10(yl) + (Log10(yr) - Log10(yl)) * (Log10(t) - Log10(xl)) / (Log10(xr) - Log10(xl));
    return static_cast<float>(std::pow(10.0, ly));
  }
  return static_cast<float>(yl + (yr - yl) * (t - xl) / (xr - xl));
}

// Grid of one range from its first point s to its last point e.
std::vector<double> Grid(const std::vector<float>& X, int s, int e, int npretty, double dist) {
  double start, end;
  if (X[s] < X[e]) {
    start = X[s] / dist;
    end = X[e] * dist;
  } else {
    start = X[e] / dist;
    end = X[s] * dist;
  }
  std::vector<double> t(static_cast<size_t>(npretty) + 1, start);
  if (npretty < 2) return t;
  for (int i = 1; i <= npretty; ++i) {
    const double f = static_cast<double>(i - 1) / (npretty - 1);
    if (start == 0 && end == 0) {
      t[i] = 0;
    } else if (start > 0 && end > 0) {
      t[i] = start * std::exp(f * std::log(end / start));
    } else {
      t[i] = start + f * (end - start);
    }
  }
  return t;
}

}  // namespace

int Changes(const Series& s, Column col) {
  int changes = 0;
  for (int i = 2; i <= s.n; ++i)
    if (s.c[col][i] != s.c[col][i - 1]) ++changes;
  return changes;
}

Column ChooseAbscissa(const Series& s, int ncols) {
  if (ncols == 3) {
    const int na = Changes(s, kA), nb = Changes(s, kB);
    if (na > nb) return kA;
    if (na < nb) return kB;
    return RelativeSpread(s.c[kA], s.n) > RelativeSpread(s.c[kB], s.n) ? kA : kB;
  }
  if (ncols == 4) {
    const int na = Changes(s, kA), nb = Changes(s, kB), nc = Changes(s, kC);
    int pick;
    if (na == nb && nb == nc) {
      pick = StrictMax(RangeRatio(s.c[kA], s.n), RangeRatio(s.c[kB], s.n), RangeRatio(s.c[kC], s.n));
    } else {
      pick = StrictMax(na, nb, nc);
    }
    return pick < 0 ? kA : static_cast<Column>(pick);
  }
  return kA;
}

Shape Classify(const Series& s, Column abscissa, bool jobTested) {
  Shape sh;
  sh.pA = abscissa;
  sh.pB = abscissa == kA ? kB : kA;
  sh.pC = abscissa == kC ? kB : kC;
  const std::vector<float>& A = s.c[sh.pA];
  const std::vector<float>& B = s.c[sh.pB];
  const std::vector<float>& C = s.c[sh.pC];
  const int n = s.n;
  sh.allEquimolar = sh.cAllEquimolarToA = true;
  for (int i = 1; i <= n; ++i) {
    if (A[i] != B[i]) sh.allEquimolar = false;
    if (A[i] != C[i]) sh.cAllEquimolarToA = false;
  }
  sh.allMonotonousIncreasing =
      bSHOWISOTHERMSINGLEPRETTYCURVE || (NonDecreasing(A, n) && NonDecreasing(B, n) && NonDecreasing(C, n));
  if (B[1] == 0 || C[1] == 0) {
    sh.logInterp = false;
  } else {
    auto spread = [n](const std::vector<float>& v) {
      float mn = MinOf(v, n);
      const float mx = MaxOf(v, n);
      if (!(mn > 0)) mn = kSmallestSecondaryMin;
      return (mx - mn) / mn;
    };
    sh.logInterp = !(spread(B) < kLogInterpolationSpread && spread(C) < kLogInterpolationSpread);
  }
  if (jobTested) {
    sh.jobABtotal = A[1] + B[1];
    sh.jobAB = true;
    for (int i = 1; i <= n; ++i) {
      const float total = A[i] + B[i];
      if (std::fabs(total - sh.jobABtotal) > kJobTolerance * std::fabs(sh.jobABtotal)) {
        sh.jobAB = false;
        break;
      }
    }
  }
  return sh;
}

Ranges OneRange(int n) { return Ranges{{1, n}}; }

Ranges OneRangePerPoint(int n) {
  Ranges r;
  for (int i = 1; i <= n; ++i) r.emplace_back(i, i);
  return r;
}

Ranges RunsOfEqualPB(const Series& s, const Shape& shape) {
  const std::vector<float>& B = s.c[shape.pB];
  Ranges r;
  int first = 1;
  for (int i = 2; i <= s.n; ++i) {
    if (B[i] != B[first]) {
      r.emplace_back(first, i - 1);
      first = i;
    }
  }
  r.emplace_back(first, s.n);
  return r;
}

Series SmoothCurve(const Series& s, const Shape& shape, const Ranges& ranges, Shortcuts rule) {
  const int npretty = std::max(NPRETTY, 1);
  Series out;
  out.Resize(npretty * static_cast<int>(ranges.size()));
  const std::vector<float>& X = s.c[shape.pA];
  const bool shortcut = shape.allEquimolar || shape.jobAB || shape.cAllEquimolarToA;
  for (size_t r = 0; r < ranges.size(); ++r) {
    const int first = ranges[r].first, last = ranges[r].second;
    const std::vector<double> t = Grid(X, first, last, npretty, PRETTYDIST);
    for (int i = 1; i <= npretty; ++i) {
      const int k = static_cast<int>(r) * npretty + i;
      out.c[shape.pA][k] = static_cast<float>(t[i]);
      for (Column col : {shape.pB, shape.pC}) {
        const std::vector<float>& Y = s.c[col];
        float value = Y[first];
        if (s.n == 1) {
          value = Y[1];
        } else if (!shortcut) {
          if (shape.allMonotonousIncreasing) value = Interpolate(X, Y, s.n, t[i], shape.logInterp);
        } else if (rule == Shortcuts::kEvery) {
          if (col == shape.pB && shape.allEquimolar) {
            value = static_cast<float>(t[i]);
          } else if (col == shape.pB && shape.jobAB) {
            value = static_cast<float>(shape.jobABtotal - t[i]);
          } else if (col == shape.pC && shape.cAllEquimolarToA) {
            value = static_cast<float>(t[i]);
          }
        } else if (shape.allEquimolar) {
          if (col == shape.pB) value = static_cast<float>(t[i]);
        } else if (shape.cAllEquimolarToA) {
          if (col == shape.pC) value = static_cast<float>(t[i]);
        } else if (col == shape.pB) {
          value = static_cast<float>(shape.jobABtotal - t[i]);
        }
        out.c[col][k] = value;
      }
    }
  }
  return out;
}

void MicroToMolar(Series* s) {
  for (auto& col : s->c)
    for (int i = 1; i <= s->n; ++i) col[i] = static_cast<float>(col[i] * kMicroToMolar);
}

float* NewVector(const std::vector<float>& src, int n) {
  float* v = vector(1, std::max(n, 1));
  for (int i = 1; i <= n && i < static_cast<int>(src.size()); ++i) v[i] = src[i];
  return v;
}

}  // namespace isotherm_series

// The double factorisation works on a vector of entries of a column of L at once,
// reading the columns already made from the upper triangle, where each is stored by row once its
// part of the matrix has been read: every entry still subtracts its
// terms one after the other for k descending and is divided last, so the bits are those of the
// row-by-row loop, which is many times slower there (one chain of dependent subtractions at a
// time, with strided reads).
#include "numeric/cholesky.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/lane_kernels.h"

namespace {
template <class T>
bool Factor(T** a, int n, T* p) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      T sum = a[i][j];
      for (int k = i - 1; k >= 1; --k) sum -= a[i][k] * a[j][k];
      if (i == j) {
        if (!(sum > 0)) return false;
        p[i] = std::sqrt(sum);
      } else {
        a[j][i] = sum / p[i];
      }
    }
  }
  return true;
}

// As Factor, column i of L for the rows after i in vectors. Row i's entries right of the
// diagonal are read once, at step i: they are then replaced by column i of L (by row), so that
// the later steps read the columns before them along rows. Columns before `from` are kept from
// the factorisation before (a matrix with the same first from - 1 rows and columns): of them only
// the entries of the rows from `from` on are made.
bool FactorByColumns(double** a, int n, double* p, int from) {
  std::vector<double> s(size_t(n) + 1);
  for (int i = 1; i <= n; ++i) {
    double* ai = a[i];
    const int first = std::max(i + 1, from);  // the first row of column i to make
    if (i >= from) {
      double sum = ai[i];
      for (int k = i - 1; k >= 1; --k) sum -= ai[k] * ai[k];
      if (!(sum > 0)) return false;
      p[i] = std::sqrt(sum);
    }
    const int len = n - first + 1;
    if (len <= 0) continue;
    std::memcpy(s.data(), ai + first, sizeof(double) * size_t(len));
    lanes::ColumnTerms(s.data(), a, i, first, len);
    for (int l = 0; l < len; ++l) {
      const double v = s[size_t(l)] / p[i];
      a[first + l][i] = v;
      ai[first + l] = v;
    }
  }
  return true;
}

template <class T>
void Solve(T** a, int n, const T* p, const T* b, T* x) {
  for (int i = 1; i <= n; ++i) {
    T sum = b[i];
    for (int k = i - 1; k >= 1; --k) sum -= a[i][k] * x[k];
    x[i] = sum / p[i];
  }
  for (int i = n; i >= 1; --i) {
    T sum = x[i];
    for (int k = i + 1; k <= n; ++k) sum -= a[k][i] * x[k];
    x[i] = sum / p[i];
  }
}
}  // namespace

bool choldc(float** a, int n, float* p) { return Factor(a, n, p); }
bool choldc(double** a, int n, double* p) { return FactorByColumns(a, n, p, 1); }
bool choldcFrom(double** a, int n, double* p, int from) {
  return FactorByColumns(a, n, p, std::max(from, 1));
}
void cholsl(float** a, int n, const float* p, const float* b, float* x) { Solve(a, n, p, b, x); }
void cholsl(double** a, int n, const double* p, const double* b, double* x) { Solve(a, n, p, b, x); }

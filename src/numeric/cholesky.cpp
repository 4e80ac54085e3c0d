#include "numeric/cholesky.h"

#include <cmath>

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
bool choldc(double** a, int n, double* p) { return Factor(a, n, p); }
void cholsl(float** a, int n, const float* p, const float* b, float* x) { Solve(a, n, p, b, x); }
void cholsl(double** a, int n, const double* p, const double* b, double* x) { Solve(a, n, p, b, x); }

// A singular matrix is reported to the caller (false) and never ends the program, since the
// matrices come from user data.
#include "numeric/lu.h"

#include <cmath>

#include "numeric/messages.h"
#include "numeric/nrutil.h"

namespace {
// Declared without a general body, so using the solver with a type other than float or double
// fails to compile.
template <class T>
struct Tiny;
template <>
struct Tiny<float> {
  static constexpr float value = 1.0e-20f;  // replaces a zero pivot
};
template <>
struct Tiny<double> {
  static constexpr double value = 1.0e-100;
};

// Row scales 1 / (largest magnitude of the row); false for a row without a non-zero number.
template <class T>
bool RowScales(T** a, int n, T* scale) {
  for (int i = 1; i <= n; ++i) {
    T big = 0;
    for (int j = 1; j <= n; ++j) {
      T v = std::fabs(a[i][j]);
      // A NaN fails this comparison, so a row holding only NaN and zeros leaves big at 0 and
      // counts as singular, while one other non-zero entry lets the row pass.
      if (v > big) big = v;
    }
    if (big == 0) return false;
    scale[i] = 1 / big;
  }
  return true;
}

// Works column by column, leaving U on and above the diagonal and the multipliers of L below it;
// L's unit diagonal is not stored. Rows {1, 2} and {3, 4} have scales 1/2 and 1/4, so column 1
// weighs 0.5 against 0.75 and row 2 becomes the pivot: a ends as {3, 4}, {1/3, 2/3} with indx {2,
// 2} and *d = -1. The singular return comes before a or indx is touched.
template <class T>
bool Decompose(T** a, int n, int* indx, T* d, T* scale) {
  *d = 1;
  if (!RowScales(a, n, scale)) {
    ErrorMessage("Singular matrix in routine ludcmp", 0);
    return false;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      T sum = a[i][j];
      for (int k = 1; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    T big = 0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      T sum = a[i][j];
      for (int k = 1; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      T weighed = scale[i] * std::fabs(sum);
      if (weighed >= big) {  // the last of equally good candidates becomes the pivot row
        big = weighed;
        imax = i;
      }
    }
    if (j != imax) {
      // Whole rows move, including the multipliers left of column j, so that L keeps matching the
      // row order recorded in indx.
      for (int k = 1; k <= n; ++k) {
        T t = a[imax][k];
        a[imax][k] = a[j][k];
        a[j][k] = t;
      }
      *d = -*d;
      // Row j is finished, so only the scale of the row moved down to imax is still needed.
      scale[imax] = scale[j];
    }
    indx[j] = imax;
    if (a[j][j] == 0) a[j][j] = Tiny<T>::value;
    if (j != n) {
      T inverse = 1 / a[j][j];
      for (int i = j + 1; i <= n; ++i) a[i][j] *= inverse;
    }
  }
  return true;
}

// Applies the row exchanges to b in the order they were made, during the forward pass. With the
// factors of the example at Decompose and b = {5, 6}, the forward pass leaves {6, 3} and the back
// pass {-4, 4.5}.
template <class T>
void Substitute(T** a, int n, const int* indx, T* b) {
  int first = 0;  // first non-zero element of b: the forward sums start there
  for (int i = 1; i <= n; ++i) {
    int ip = indx[i];
    T sum = b[ip];
    b[ip] = b[i];
    if (first) {
      for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    T sum = b[i];
    for (int j = i + 1; j <= n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

template <class T>
T** NewMatrix(int n);
template <>
float** NewMatrix<float>(int n) { return matrix(1, n, 1, n); }
template <>
double** NewMatrix<double>(int n) { return dmatrix(1, n, 1, n); }
void FreeMatrix(float** m, int n) { free_matrix(m, 1, n, 1, n); }
void FreeMatrix(double** m, int n) { free_dmatrix(m, 1, n, 1, n); }
// The unnamed pointer only selects the overload by element type; its value is not used.
float* NewVector(float*, int n) { return vector(1, n); }
double* NewVector(double*, int n) { return dvector(1, n); }
void FreeVector(float* v, int n) { free_vector(v, 1, n); }
void FreeVector(double* v, int n) { free_dvector(v, 1, n); }

template <class T>
bool LUDecompose(T** a, int n, int* indx, T* d) {
  if (n < 1) return true;
  T* scale = NewVector(static_cast<T*>(nullptr), n);
  bool ok = Decompose(a, n, indx, d, scale);
  FreeVector(scale, n);
  return ok;
}

// Substitution runs only after a successful factorisation, which is what keeps b intact for a
// singular matrix.
template <class T>
bool Solve(T** a, T* b, int n, bool copy) {
  if (n < 1) return true;
  T** m = a;
  if (copy) {
    m = NewMatrix<T>(n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m[i][j] = a[i][j];
  }
  int* indx = ivector(1, n);
  T d;
  bool ok = LUDecompose(m, n, indx, &d);
  if (ok) Substitute(m, n, indx, b);
  free_ivector(indx, 1, n);
  if (copy) FreeMatrix(m, n);
  return ok;
}
}  // namespace

bool ludcmp(float** a, int n, int* indx, float* d) { return LUDecompose(a, n, indx, d); }
bool ludcmp(double** a, int n, int* indx, double* d) { return LUDecompose(a, n, indx, d); }
void lubksb(float** a, int n, int* indx, float* b) { Substitute(a, n, indx, b); }
void lubksb(double** a, int n, int* indx, double* b) { Substitute(a, n, indx, b); }
bool SimpleSolveLinearSystem(float** a, float* b, int n, bool copy) { return Solve(a, b, n, copy); }
bool SimpleSolveLinearSystem(double** a, double* b, int n, bool copy) { return Solve(a, b, n, copy); }

/*
 * Solves a x = b by factoring a copy of a with Cholesky and, when that fails, a second copy with
 * LU, in one template shared by the float and double entry points. These differ in who provides
 * the work arrays and in where the solution goes. The last entry point first shrinks the system to
 * the rows that are not all zero, then scatters the smaller solution back into x.
 */
#include "numeric/normal_system.h"

#include <cstddef>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/lu.h"
#include "numeric/nrutil.h"

namespace {
template <class T>
void CopyInto(T** from, T** to, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) to[i][j] = from[i][j];
}

// Solves a x = b in the work matrix m (a copy of a is made there): Cholesky, else LU on a fresh
// copy. Returns whether Cholesky succeeded; *solved whether any method did (x = 0 if none).
template <class T>
bool SolveOnCopy(T** a, const T* b, int n, T* x, T* p, T** m, bool* solved) {
  CopyInto(a, m, n);
  bool cholesky = choldc(m, n, p);
  bool ok = true;
  if (cholesky) {
    cholsl(m, n, p, b, x);
  } else {
    // choldc has already worked in m, so LU must start from a again. x carries the right-hand side
    // in and the solution out, which leaves b untouched.
    CopyInto(a, m, n);
    for (int i = 1; i <= n; ++i) x[i] = b[i];
    ok = SimpleSolveLinearSystem(m, x, n, false);
    if (!ok)
      for (int i = 1; i <= n; ++i) x[i] = 0;
  }
  if (solved) *solved = ok;
  return cholesky;
}
}  // namespace

bool CholeskySolveNormalSystem(float** a, float* b, int n, bool, bool* solved) {
  if (n < 1) {
    if (solved) *solved = true;
    return true;
  }
  float** m = matrix(1, n, 1, n);
  float* p = vector(1, n);
  float* x = vector(1, n);
  bool cholesky = SolveOnCopy(a, b, n, x, p, m, solved);
  // b is overwritten only now, because the LU attempt still reads it after Cholesky has failed.
  for (int i = 1; i <= n; ++i) b[i] = x[i];
  free_vector(x, 1, n);
  free_vector(p, 1, n);
  free_matrix(m, 1, n, 1, n);
  return cholesky;
}

bool CholeskySolveNormalSystem(double** a, double* b, int n, double* x, double* p, bool,
                               bool* solved) {
  if (n < 1) {
    if (solved) *solved = true;
    return true;
  }
  double** m = dmatrix(1, n, 1, n);
  bool cholesky = SolveOnCopy(a, b, n, x, p, m, solved);
  free_dmatrix(m, 1, n, 1, n);
  return cholesky;
}

bool SafeCholeskySolveNormalSystem(double** a, double* b, int n, double* x, double* p, bool,
                                   bool* solved) {
  std::vector<int> kept;  // the rows (and columns) that are not all zero, in order
  kept.reserve(std::size_t(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) {
    bool zero = true;
    // A NaN compares unequal to 0, so its row is kept; -0 counts as zero.
    for (int j = 1; j <= n && zero; ++j) zero = a[i][j] == 0;
    if (!zero) kept.push_back(i);
  }
  if (int(kept.size()) == n) return CholeskySolveNormalSystem(a, b, n, x, p, true, solved);

  int m = int(kept.size());
  for (int i = 1; i <= n; ++i) x[i] = 0;
  if (solved) *solved = true;
  if (m == 0) return true;
  double** r = dmatrix(1, m, 1, m);
  double** work = dmatrix(1, m, 1, m);
  double* rb = dvector(1, m);
  double* rx = dvector(1, m);
  for (int k = 1; k <= m; ++k) {
    rb[k] = b[kept[std::size_t(k - 1)]];
    // With n = 3 and row 2 all zero, kept is {1, 3}: r[1][2] is a[1][3], and rx[2] ends up in
    // x[3].
    for (int l = 1; l <= m; ++l) r[k][l] = a[kept[std::size_t(k - 1)]][kept[std::size_t(l - 1)]];
  }
  SolveOnCopy(r, rb, m, rx, p, work, solved);
  for (int k = 1; k <= m; ++k) x[kept[std::size_t(k - 1)]] = rx[k];
  free_dvector(rx, 1, m);
  free_dvector(rb, 1, m);
  free_dmatrix(work, 1, m, 1, m);
  free_dmatrix(r, 1, m, 1, m);
  return true;
}

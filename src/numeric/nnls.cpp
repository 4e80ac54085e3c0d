// Active-set non-negative least squares on the normal equations (C. L. Lawson and R. J. Hanson,
// Solving Least Squares Problems, 1974, ch. 23), with the free subsystem factored by Cholesky
// in every inner step: the free variables in the order they became free, so that a variable
// that enters adds one row to the factor of the step before, and a variable that leaves is
// taken out of it by rotations of the rows after it. A pass reads the gradient of the bound
// variables only. So that a solver never loops for ever or hands back negative values as if
// they were the non-negative solution:
// - both solvers have a pass limit and say when they stopped there;
// - a free subsystem that is not positive definite ends CholNNLS with the last non-negative
//   iterate and false (not with the unconstrained solution); the distributions' variant then
//   solves the whole system but sets its negative values to 0;
// - the variable that limits an interpolation step is set to exactly 0 and leaves the free
//   set, so that every inner step shrinks the free set even when rounding leaves it a little
//   above the 1e-8 drop threshold;
// - a failure is shown once per command, not at every solve of a weight search or a fit
//   (a grid with an f/f0 of 0 would raise some 400 boxes in one run).
#include "numeric/nnls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/lane_kernels.h"
#include "numeric/messages.h"
#include "numeric/normal_system.h"
#include "numeric/nrutil.h"

namespace {
constexpr double kDropBelow = 1e-8;            // free variables this close to 0 become bound
constexpr double kCholGradientTolerance = 1e-10;  // CholNNLS: gradients up to this count as 0
constexpr const char* kPassLimitMessage = "max #iteration exceeded in NNLS";
constexpr const char* kNotPositiveMessage = "matrix not positive definite in NNLS";

enum class Outcome { Converged, PassLimit, NotPositiveDefinite };

struct Rules {
  double gradientTolerance;  // a bound variable enters only when its gradient exceeds this
  bool strictFeasibility;    // a trial solution is accepted when z > 0 (else z >= 0) on P
  int maxPasses;
};

struct Work {
  int n;
  double** A;
  const double* b;
  int* P;
  double* x;
  double* w;
  double* rb;
  double** W;
  double* z;
  double* y;
  double* diag;
  bool symmetric = false;  // A[i][j] == A[j][i] for all i, j
  bool rowsExact = false;  // not symmetric, or symmetric to the bit (no +0 against -0)
  row_tasks::Threads threads;  // the caller's, for the row loops of large solves
};

// w = b - A x over the non-zero entries of x, in increasing index order. On an exactly symmetric
// A the terms are taken by rows of A (A[j][i] for A[i][j]), each w[i] in the same order.
void Gradient(const Work& k) {
  std::vector<int> nonzero;
  std::vector<double> xs;
  for (int j = 1; j <= k.n; ++j)
    if (k.x[j] != 0) {
      nonzero.push_back(j);
      xs.push_back(k.x[j]);
    }
  if (k.symmetric) {
    for (int i = 1; i <= k.n; ++i) k.w[i] = k.b[i];
    row_tasks::SubtractColumns(k.w, k.A, nonzero.data(), xs.data(), int(nonzero.size()), k.n,
                               k.threads);
    return;
  }
  for (int i = 1; i <= k.n; ++i) {
    const double* Ai = k.A[i];
    double s = k.b[i];
    for (const int j : nonzero) s -= Ai[j] * k.x[j];
    k.w[i] = s;
  }
}

// w_i for the variables held at zero (the only ones a pass reads), by rows of A where they are
// few: the terms of each in the order of Gradient, which on a matrix symmetric to the bit are its
// very products (a matrix not symmetric is read by rows there too). Else the whole gradient.
// Eight rows side by side, each one chain of subtractions.
void GradientOfBound(const Work& k, std::vector<int>& nonzero, std::vector<double>& xs,
                     std::vector<int>& bound) {
  bound.clear();
  nonzero.clear();
  xs.clear();
  for (int j = 1; j <= k.n; ++j) {
    if (!k.P[j]) bound.push_back(j);
    if (k.x[j] != 0) {
      nonzero.push_back(j);
      xs.push_back(k.x[j]);
    }
  }
  // The rows of the bound variables read less of A than the columns of the non-zero ones once
  // these are the more; a row's chain of subtractions costs more than a vector's lanes, so they
  // are taken only where they are at most half as many.
  if (!k.rowsExact || 2 * bound.size() > nonzero.size()) {
    Gradient(k);
    return;
  }
  const int* nz = nonzero.data();
  const double* xv = xs.data();
  const int count = int(nonzero.size());
  constexpr int kSide = 8;
  auto rows = [&](size_t r0, size_t r1) {
    size_t r = r0;
    for (; r + kSide <= r1; r += kSide) {
      const double* a[kSide];
      double sum[kSide];
      for (int q = 0; q < kSide; ++q) {
        a[q] = k.A[bound[r + size_t(q)]];
        sum[q] = k.b[bound[r + size_t(q)]];
      }
      for (int c = 0; c < count; ++c) {
        const int j = nz[c];
        const double xj = xv[c];
#pragma GCC unroll 8
        for (int q = 0; q < kSide; ++q) sum[q] -= a[q][j] * xj;
      }
      for (int q = 0; q < kSide; ++q) k.w[bound[r + size_t(q)]] = sum[q];
    }
    for (; r < r1; ++r) {
      const int i = bound[r];
      const double* a = k.A[i];
      double sum = k.b[i];
      for (int c = 0; c < count; ++c) sum -= a[nz[c]] * xv[c];
      k.w[i] = sum;
    }
  };
  // Groups of rows on the threads where the solve is large.
  if (k.threads.For(count))
    row_tasks::ForEachChunk(int(bound.size()), 4 * kSide, k.threads,
                            [&](int r0, int r1) { rows(size_t(r0), size_t(r1)); });
  else
    rows(0, bound.size());
}

bool SymmetricToTheBit(double** A, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (std::memcmp(&A[i][j], &A[j][i], sizeof(double)) != 0) return false;
  return true;
}

bool ExactlySymmetric(double** A, int n) {
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (A[i][j] != A[j][i]) return false;
  return true;
}

// The factorisation of the free subsystem kept in W between the inner steps of one solve: the
// free variables in the order of its rows, and the solution of L y = rb for them.
struct FreeFactor {
  std::vector<int> order;
  std::vector<double> forward;
};

// Row m of L for a matrix whose first m - 1 rows and columns were factored in a (L below the
// diagonal, L' above it, as choldcFrom leaves them), from the new column in a[1..m-1][m] and
// a[m][m]: L's columns are taken one after the other, each subtracted from the rest of the new
// row at once. False when the matrix is not positive definite.
bool AppendRow(double** a, int m, double* p, std::vector<double>& s,
               const row_tasks::Threads& threads) {
  s.assign(size_t(m), 0.0);
  for (int k = 1; k < m; ++k) s[size_t(k)] = a[k][m];
  // L[i][k] at a[k][i] (i > k) and at a[i][k]: by the rows of L on one thread, so that the back
  // substitution after it finds them in the cache.
  if (threads.For(m - 1) && m - 1 >= row_tasks::kSharedSubstitutionsFrom)
    row_tasks::ForwardByRows(s.data(), a, p, m - 1, threads);
  else
    row_tasks::ForwardByLowerRows(s.data(), a, p, m - 1);
  double d = a[m][m];
  for (int k = 1; k < m; ++k) d -= s[size_t(k)] * s[size_t(k)];
  if (!(d > 0)) return false;
  p[m] = std::sqrt(d);
  for (int k = 1; k < m; ++k) a[m][k] = a[k][m] = s[size_t(k)];
  return true;
}

// y = solution of L L' y = rb from the factor in a and p, where rows before `from` are those of
// the last solve (their forward solution is kept in `forward`): the forward solution of the
// other rows, then the back substitution, each by columns of L.
void SolveFactored(double** a, int m, const double* p, const double* rb, int from,
                   std::vector<double>& forward, double* y, const row_tasks::Threads& threads) {
  forward.resize(size_t(m) + 1);
  double* f = forward.data();
  for (int i = from; i <= m; ++i) f[i] = rb[i];
  for (int k = 1; k <= m; ++k) {
    if (k >= from) f[k] /= p[k];
    const double v = f[k];
    const double* lk = a[k];  // L[i][k] at a[k][i]
    const int i0 = std::max(k + 1, from);
    if (i0 <= m) lanes::SubtractMultiple(f + i0, lk + i0, v, m - i0 + 1);
  }
  for (int i = 1; i <= m; ++i) y[i] = f[i];
  row_tasks::BackByRows(y, a, p, m, threads);  // L[i][k] at a[i][k], k < i
}

// Position p of the m-row factor in a (L' above the diagonal, its diagonal in d) left out: the
// rows after p take the rank-one update by row p's entries right of p, by Givens rotations of
// each with that row in turn, and move one place up, their columns one place left; so do the
// columns right of p of the rows before it. The factor of the matrix without p's row and column
// in m - 1 rows, made in O(m (m - p)); the parts left of the diagonal of the rows from p on are
// made by MirrorUpperFrom.
void RemoveRow(double** a, int m, double* d, int p, std::vector<double>& v) {
  v.assign(a[p] + p + 1, a[p] + m + 1);  // v[i] at column p + 1 + i
  for (int j = p + 1; j <= m; ++j) {
    const double x = d[j], y = v[size_t(j - p - 1)];
    const double r = std::hypot(x, y);
    d[j] = r;
    lanes::Rotate(a[j] + j + 1, v.data() + (j - p), x / r, y / r, m - j);
  }
  for (int j = p + 1; j <= m; ++j) {
    std::memmove(a[j - 1] + j, a[j] + j + 1, sizeof(double) * size_t(m - j));
    d[j - 1] = d[j];
  }
  for (int r = 1; r < p; ++r) std::memmove(a[r] + p, a[r] + p + 1, sizeof(double) * size_t(m - p));
}

// The parts left of the diagonal (L) of rows from..m made from the parts right of it (L'), in
// tiles; bands of rows on the threads where the factor is large (a band writes only its own
// rows' lower parts and reads only upper parts).
void MirrorUpperFrom(double** a, int m, int from, const row_tasks::Threads& threads) {
  constexpr int kTile = 64;
  auto band = [&](int i0, int i1) {
    for (int r0 = from + i0; r0 < from + i1; r0 += kTile)
      for (int c0 = 1; c0 < std::min(m, r0 + kTile); c0 += kTile)
        for (int r = r0; r < r0 + kTile && r < from + i1; ++r)
          for (int c = c0; c < c0 + kTile && c < r; ++c) a[r][c] = a[c][r];
  };
  const int rows = m - from + 1;
  if (rows <= 0) return;
  if (threads.For(m))
    row_tasks::ForEachChunk(rows, kTile, threads, band);
  else
    band(0, rows);
}

// z = solution of the free subsystem (0 on bound variables); false when it is not positive
// definite. The free variables are factored in the order they became free: a variable that
// left is taken out of the factor by rotations of the rows after it, one that enters adds a
// row, so that only the forward solution from the first changed row on is made again.
bool SolveFree(const Work& k, FreeFactor& f) {
  std::vector<double> row;
  int m = int(f.order.size());
  int from = m + 1;  // the first row whose forward solution is made again
  for (int pos = m; pos >= 1; --pos) {
    if (k.P[f.order[size_t(pos - 1)]]) continue;
    RemoveRow(k.W, m, k.diag, pos, row);
    f.order.erase(f.order.begin() + (pos - 1));
    --m;
    from = pos;
  }
  if (from <= m) MirrorUpperFrom(k.W, m, from, k.threads);
  std::vector<unsigned char> placed(size_t(k.n) + 1, 0);
  for (const int v : f.order) placed[size_t(v)] = 1;
  for (int i = 1; i <= k.n; ++i) {
    if (!k.P[i] || placed[size_t(i)]) continue;
    f.order.push_back(i);
    ++m;
    for (int r = 1; r <= m; ++r) k.W[r][m] = k.A[f.order[size_t(r - 1)]][i];
    if (!AppendRow(k.W, m, k.diag, row, k.threads)) {
      f.order.clear();
      return false;
    }
    from = std::min(from, m);
  }
  for (int r = 1; r <= m; ++r) k.rb[r] = k.b[f.order[size_t(r - 1)]];
  SolveFactored(k.W, m, k.diag, k.rb, from, f.forward, k.y, k.threads);
  for (int i = 1; i <= k.n; ++i) k.z[i] = 0.0;
  for (int r = 1; r <= m; ++r) k.z[f.order[size_t(r - 1)]] = k.y[r];
  return true;
}

// A pass depends only on the state it starts from: x, the free set, and the factor kept in W
// (the order of its rows, their forward solution, its entries and diagonal). Where rounding
// makes the passes go round, a state comes again: from there the solve repeats the same passes
// until the pass limit, and ends as it would there. Two states are kept and each later one
// compared with them: that of every power of two of passes (Brent's method, for cycles of any
// length) and that of every kShortEvery-th pass (for the short cycles seen in practice, found
// within kShortEvery passes of their start).
class StateCopy {
 public:
  void Keep(const Work& k, const FreeFactor& f) {
    const int n = k.n, m = int(f.order.size());
    x_.assign(k.x + 1, k.x + n + 1);
    P_.assign(k.P + 1, k.P + n + 1);
    order_ = f.order;
    forward_ = f.forward;
    diag_.assign(k.diag + 1, k.diag + m + 1);
    W_.resize(std::size_t(m) * std::size_t(m));
    for (int r = 1; r <= m; ++r)
      std::copy(k.W[r] + 1, k.W[r] + m + 1, W_.data() + std::size_t(r - 1) * std::size_t(m));
    kept_ = true;
  }
  bool Same(const Work& k, const FreeFactor& f) const {
    if (!kept_) return false;
    const int n = k.n, m = int(f.order.size());
    if (f.order != order_ || f.forward.size() != forward_.size() ||
        !std::equal(P_.begin(), P_.end(), k.P + 1) || !SameBits(x_.data(), k.x + 1, size_t(n)) ||
        !SameBits(forward_.data(), f.forward.data(), forward_.size()) ||
        !SameBits(diag_.data(), k.diag + 1, size_t(m)))
      return false;
    for (int r = 1; r <= m; ++r)
      if (!SameBits(W_.data() + std::size_t(r - 1) * std::size_t(m), k.W[r] + 1, size_t(m)))
        return false;
    return true;
  }

 private:
  static bool SameBits(const double* a, const double* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(double)) == 0;
  }
  bool kept_ = false;
  std::vector<double> x_, forward_, diag_, W_;
  std::vector<int> P_, order_;
};

class CycleWatch {
 public:
  // True when the state k and f start a pass in a state met before.
  bool Repeats(const Work& k, const FreeFactor& f, int passes) {
    if (passes < kWatchFrom) return false;
    if (longer_.Same(k, f) || shorter_.Same(k, f)) return true;
    if ((passes & (passes - 1)) == 0) longer_.Keep(k, f);
    if (passes % kShortEvery == 0) shorter_.Keep(k, f);
    return false;
  }

 private:
  static constexpr int kWatchFrom = 16, kShortEvery = 64;
  StateCopy longer_, shorter_;
};

Outcome ActiveSet(const Work& k, const Rules& rules, int* passes) {
  FreeFactor factor;  // the free variables factored in W last
  CycleWatch cycle;
  std::vector<int> nonzero, bound;
  std::vector<double> xs;
  for (int i = 1; i <= k.n; ++i) {
    k.P[i] = 0;
    k.x[i] = 0;
  }
  *passes = 0;
  for (;;) {
    if (cycle.Repeats(k, factor, *passes)) {
      // The passes from here on repeat those since the state was met before, up to the limit.
      *passes = rules.maxPasses + 1;
      return Outcome::PassLimit;
    }
    ++*passes;
    GradientOfBound(k, nonzero, xs, bound);
    int t = 0;
    double best = rules.gradientTolerance;
    for (int j = 1; j <= k.n; ++j)
      if (!k.P[j] && k.w[j] > best) {
        best = k.w[j];
        t = j;
      }
    if (t == 0) {
      Gradient(k);  // the whole gradient of the solution
      return Outcome::Converged;
    }
    if (*passes > rules.maxPasses) return Outcome::PassLimit;
    k.P[t] = 1;
    bool newPass = true;
    for (;;) {
      if (!SolveFree(k, factor)) return Outcome::NotPositiveDefinite;
      // The entering variable would not move off its bound: keep x and try the next pass.
      if (newPass && k.z[t] <= 0) break;
      newPass = false;
      bool feasible = true;
      for (int j = 1; j <= k.n && feasible; ++j)
        if (k.P[j]) feasible = rules.strictFeasibility ? k.z[j] > 0 : k.z[j] >= 0;
      if (feasible) {
        for (int j = 1; j <= k.n; ++j) k.x[j] = k.z[j];
        break;
      }
      // Step from x towards z up to the first free variable that reaches its bound.
      double alpha = 1;
      int blocking = 0;
      for (int j = 1; j <= k.n; ++j) {
        if (!k.P[j] || k.z[j] > 0) continue;
        double d = k.x[j] - k.z[j];
        if (d <= 0) continue;  // x = z = 0: never blocks
        double r = k.x[j] / d;
        if (blocking == 0 || r < alpha) {
          alpha = r;
          blocking = j;
        }
      }
      for (int j = 1; j <= k.n; ++j)
        if (k.P[j]) k.x[j] += alpha * (k.z[j] - k.x[j]);
      if (blocking) k.x[blocking] = 0;
      for (int j = 1; j <= k.n; ++j)
        if (k.P[j] && (std::fabs(k.x[j]) < kDropBelow || k.x[j] < 0)) {
          k.x[j] = 0;
          k.P[j] = 0;
        }
    }
  }
}

// After a stop at the pass limit: the unconstrained solution of A x = b with negative values
// set to 0.
void ClampedUnconstrained(const Work& k) {
  for (int i = 1; i <= k.n; ++i) {
    k.rb[i] = k.b[i];
    for (int j = 1; j <= k.n; ++j) k.W[i][j] = k.A[i][j];
  }
  CholeskySolveNormalSystem(k.W, k.rb, k.n, k.x, k.diag, true);
  for (int i = 1; i <= k.n; ++i)
    if (!(k.x[i] > 0)) k.x[i] = 0;
}

// The outputs for a solution that did not come from a regular end: free set = positive values,
// gradient of that solution.
void Settle(const Work& k) {
  for (int i = 1; i <= k.n; ++i) k.P[i] = k.x[i] > 0 ? 1 : 0;
  Gradient(k);
}
}  // namespace

bool CholNNLS(int n, int* P, double* x, double* w, double* b, double** A, double* rb, double** W,
              double* z, double* y, double* diag, double* maxpasses, double* passes) {
  Work k{n, A, b, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n), false, {}};
  k.rowsExact = !k.symmetric || SymmetricToTheBit(A, n);
  Rules rules{kCholGradientTolerance, false, n * n};
  int made = 0;
  Outcome outcome = ActiveSet(k, rules, &made);
  if (maxpasses) *maxpasses = double(n) * n;
  if (passes) *passes = made;
  switch (outcome) {
    case Outcome::Converged:
      return true;
    case Outcome::PassLimit:
      ErrorMessageOnce(kPassLimitMessage);
      ClampedUnconstrained(k);
      break;
    case Outcome::NotPositiveDefinite:
      ErrorMessageOnce(kNotPositiveMessage);
      break;
  }
  Settle(k);
  return false;
}

bool CholNNLSUnconstrainedFallBack(int n, int* P, double* x, double* w, double* b, double** A,
                                   double* rb, double** W, double* z, double* y, double* diag,
                                   double gradientTolerance, double* passes,
                                   const RunThreads* threads, int count) {
  Work k{n, A, b, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n), false, {}};
  k.rowsExact = !k.symmetric || SymmetricToTheBit(A, n);
  k.threads = {threads, count};
  Rules rules{gradientTolerance, false, n * n};
  int made = 0;
  Outcome outcome = ActiveSet(k, rules, &made);
  if (passes) *passes = made;
  if (outcome == Outcome::Converged) return true;
  ErrorMessageOnce(outcome == Outcome::PassLimit ? kPassLimitMessage : kNotPositiveMessage);
  ClampedUnconstrained(k);
  Settle(k);
  return false;
}

bool NNLSSolveNormalSystem(float** a, float* b, int n, bool) {
  if (n < 1) return true;
  double** A = dmatrix(1, n, 1, n);
  double** W = dmatrix(1, n, 1, n);
  double *bd = dvector(1, n), *x = dvector(1, n), *w = dvector(1, n), *rb = dvector(1, n),
         *z = dvector(1, n), *y = dvector(1, n), *diag = dvector(1, n);
  int* P = ivector(1, n);
  for (int i = 1; i <= n; ++i) {
    bd[i] = b[i];
    for (int j = 1; j <= n; ++j) A[i][j] = a[i][j];
  }
  Work k{n, A, bd, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n), false, {}};
  k.rowsExact = !k.symmetric || SymmetricToTheBit(A, n);
  Rules rules{0.0, true, std::max(n * n, 3 * n)};
  int made = 0;
  Outcome outcome = ActiveSet(k, rules, &made);
  if (outcome == Outcome::PassLimit) {
    ErrorMessageOnce(kPassLimitMessage);
    ClampedUnconstrained(k);
  }
  for (int i = 1; i <= n; ++i) b[i] = float(x[i]);
  free_ivector(P, 1, n);
  for (double* v : {bd, x, w, rb, z, y, diag}) free_dvector(v, 1, n);
  free_dmatrix(W, 1, n, 1, n);
  free_dmatrix(A, 1, n, 1, n);
  return outcome == Outcome::Converged;
}

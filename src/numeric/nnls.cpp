// Active-set non-negative least squares on the normal equations (C. L. Lawson and R. J. Hanson,
// Solving Least Squares Problems, 1974, ch. 23), with the free subsystem factored by Cholesky
// in every inner step: the free variables in the order they became free, so that a variable
// that enters adds one row to the factor of the step before, and a variable that leaves makes
// only the rows after it factored again. So that a solver never loops for ever or hands back
// negative values as if they were the non-negative solution:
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
};

// w = b - A x over the non-zero entries of x, in increasing index order. On an exactly symmetric
// A the terms are taken by rows of A (A[j][i] for A[i][j]), each w[i] in the same order.
void Gradient(const Work& k) {
  std::vector<int> nonzero;
  for (int j = 1; j <= k.n; ++j)
    if (k.x[j] != 0) nonzero.push_back(j);
  if (k.symmetric) {
    for (int i = 1; i <= k.n; ++i) k.w[i] = k.b[i];
    for (const int j : nonzero) {
      const double* Aj = k.A[j];
      const double xj = k.x[j];
      for (int i = 1; i <= k.n; ++i) k.w[i] -= Aj[i] * xj;
    }
    return;
  }
  for (int i = 1; i <= k.n; ++i) {
    const double* Ai = k.A[i];
    double s = k.b[i];
    for (const int j : nonzero) s -= Ai[j] * k.x[j];
    k.w[i] = s;
  }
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
bool AppendRow(double** a, int m, double* p, std::vector<double>& s) {
  s.assign(size_t(m), 0.0);
  for (int k = 1; k < m; ++k) s[size_t(k)] = a[k][m];
  for (int k = 1; k < m; ++k) {
    const double v = s[size_t(k)] / p[k];
    s[size_t(k)] = v;
    const double* lk = a[k];  // L[i][k] at a[k][i], i > k
    double* t = s.data();
    for (int i = k + 1; i < m; ++i) t[i] -= lk[i] * v;
  }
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
                   std::vector<double>& forward, double* y) {
  forward.resize(size_t(m) + 1);
  double* f = forward.data();
  for (int i = from; i <= m; ++i) f[i] = rb[i];
  for (int k = 1; k <= m; ++k) {
    if (k >= from) f[k] /= p[k];
    const double v = f[k];
    const double* lk = a[k];  // L[i][k] at a[k][i]
    for (int i = std::max(k + 1, from); i <= m; ++i) f[i] -= lk[i] * v;
  }
  for (int i = 1; i <= m; ++i) y[i] = f[i];
  for (int i = m; i >= 1; --i) {
    const double v = y[i] / p[i];
    y[i] = v;
    const double* li = a[i];  // L[i][k] at a[i][k], k < i
    for (int k = 1; k < i; ++k) y[k] -= li[k] * v;
  }
}

// z = solution of the free subsystem (0 on bound variables); false when it is not positive
// definite. The free variables are factored in the order they became free: those factored
// before (f.order) that are still free keep their places, the new ones follow in index order.
// So a variable that enters adds one row to the factor, and only the rows from the first
// variable that left on are factored again.
bool SolveFree(const Work& k, FreeFactor& f) {
  std::vector<int> order;
  order.reserve(f.order.size() + 1);
  int kept = 0;
  bool intact = true;
  for (const int v : f.order) {
    if (!k.P[v]) {
      intact = false;
      continue;
    }
    order.push_back(v);
    if (intact) ++kept;
  }
  std::vector<unsigned char> placed(size_t(k.n) + 1, 0);
  for (const int v : order) placed[size_t(v)] = 1;
  for (int i = 1; i <= k.n; ++i)
    if (k.P[i] && !placed[size_t(i)]) order.push_back(i);
  const int m = int(order.size());
  const int from = kept + 1;
  for (int r = 1; r <= m; ++r) {
    const double* Ar = k.A[order[size_t(r - 1)]];
    k.rb[r] = k.b[order[size_t(r - 1)]];
    for (int c = r < from ? from : 1; c <= m; ++c) k.W[r][c] = Ar[order[size_t(c - 1)]];
  }
  f.order = order;
  std::vector<double> row;
  const bool factored = from == m && m > 1 ? AppendRow(k.W, m, k.diag, row)
                                           : choldcFrom(k.W, m, k.diag, from);
  if (!factored) {
    f.order.clear();
    return false;
  }
  SolveFactored(k.W, m, k.diag, k.rb, from, f.forward, k.y);
  for (int i = 1; i <= k.n; ++i) k.z[i] = 0.0;
  for (int r = 1; r <= m; ++r) k.z[order[size_t(r - 1)]] = k.y[r];
  return true;
}

// A pass depends only on the state it starts from: x, the free set, and the factor kept in W
// (the order of its rows, their forward solution, its entries and diagonal). Where rounding
// makes the passes go round, a state comes again: from there the solve repeats the same passes
// until the pass limit, and ends as it would there. The state at every power of two from
// kWatchFrom passes on is kept and each later one compared with it (Brent's method), so that a
// cycle is found within about twice its start and length.
class CycleWatch {
 public:
  // True when the state k and f start a pass in a state met before.
  bool Repeats(const Work& k, const FreeFactor& f, int passes) {
    if (passes < kWatchFrom) return false;
    if ((passes & (passes - 1)) == 0) {
      Keep(k, f);
      return false;
    }
    return kept_ && Same(k, f);
  }

 private:
  static constexpr int kWatchFrom = 16;
  static bool SameBits(const double* a, const double* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(double)) == 0;
  }
  int FactorRows(const FreeFactor& f) const { return int(f.order.size()); }
  void Keep(const Work& k, const FreeFactor& f) {
    const int n = k.n, m = FactorRows(f);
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
    const int n = k.n, m = FactorRows(f);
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
  bool kept_ = false;
  std::vector<double> x_, forward_, diag_, W_;
  std::vector<int> P_, order_;
};

Outcome ActiveSet(const Work& k, const Rules& rules, int* passes) {
  FreeFactor factor;  // the free variables factored in W last
  CycleWatch cycle;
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
    Gradient(k);
    int t = 0;
    double best = rules.gradientTolerance;
    for (int j = 1; j <= k.n; ++j)
      if (!k.P[j] && k.w[j] > best) {
        best = k.w[j];
        t = j;
      }
    if (t == 0) return Outcome::Converged;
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
  Work k{n, A, b, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n)};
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
                                   double gradientTolerance, double* passes) {
  Work k{n, A, b, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n)};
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
  Work k{n, A, bd, P, x, w, rb, W, z, y, diag, ExactlySymmetric(A, n)};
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

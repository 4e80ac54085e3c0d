// Active-set non-negative least squares on the normal equations (C. L. Lawson and R. J. Hanson,
// Solving Least Squares Problems, 1974, ch. 23), with the free subsystem factored by Cholesky
// in every inner step, the factor's leading columns kept where the free variables before them
// are those of the step before (the same bits as factoring it anew). So that a solver never loops for ever or hands back negative values as
// if they were the non-negative solution:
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
};

// w = b - A x over the non-zero entries of x, in increasing index order.
void Gradient(const Work& k) {
  std::vector<int> nonzero;
  for (int j = 1; j <= k.n; ++j)
    if (k.x[j] != 0) nonzero.push_back(j);
  for (int i = 1; i <= k.n; ++i) {
    const double* Ai = k.A[i];
    double s = k.b[i];
    for (const int j : nonzero) s -= Ai[j] * k.x[j];
    k.w[i] = s;
  }
}

// z = solution of the free subsystem (0 on bound variables); false when it is not positive
// definite. `packed`: the free variables of the factorisation in W before (empty for none); the
// factor's columns of the variables that lead both lists are kept (the same bits as a new one).
bool SolveFree(const Work& k, std::vector<int>& packed) {
  std::vector<int> freeSet;
  for (int i = 1; i <= k.n; ++i)
    if (k.P[i]) freeSet.push_back(i);
  const int m = int(freeSet.size());
  int kept = 0;
  while (kept < m && kept < int(packed.size()) && freeSet[size_t(kept)] == packed[size_t(kept)])
    ++kept;
  const int from = kept + 1;
  for (int r = 1; r <= m; ++r) {
    const double* Ar = k.A[freeSet[size_t(r - 1)]];
    k.rb[r] = k.b[freeSet[size_t(r - 1)]];
    for (int c = r < from ? from : 1; c <= m; ++c) k.W[r][c] = Ar[freeSet[size_t(c - 1)]];
  }
  packed = freeSet;
  if (!choldcFrom(k.W, m, k.diag, from)) {
    packed.clear();
    return false;
  }
  cholsl(k.W, m, k.diag, k.rb, k.y);
  for (int i = 1, l = 0; i <= k.n; ++i) k.z[i] = k.P[i] ? k.y[++l] : 0.0;
  return true;
}

Outcome ActiveSet(const Work& k, const Rules& rules, int* passes) {
  std::vector<int> packed;  // the free variables factored in W last
  for (int i = 1; i <= k.n; ++i) {
    k.P[i] = 0;
    k.x[i] = 0;
  }
  *passes = 0;
  for (;;) {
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
      if (!SolveFree(k, packed)) return Outcome::NotPositiveDefinite;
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
  Work k{n, A, b, P, x, w, rb, W, z, y, diag};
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
  Work k{n, A, b, P, x, w, rb, W, z, y, diag};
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
  Work k{n, A, bd, P, x, w, rb, W, z, y, diag};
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

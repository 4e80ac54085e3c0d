// Cyclic Jacobi method and straight-selection eigenvalue sort, after Press et al., Numerical
// Recipes (jacobi, eigsrt). The float form compares the negligibility tests |d| + g == |d| in
// double precision, as the published C code does through its double-valued fabs; its other
// intermediate quantities follow the same C arithmetic (double where the published code mixes in
// double constants or functions, float where it stores).
// Non-convergence after 50 sweeps, or a non-finite sum of the off-diagonal elements (user data with
// NaN or infinity, which can never converge), shows the message without ending the program and
// returns false to the caller.
#include "numeric/eigen.h"

#include <cmath>
#include <utility>
#include <vector>

#include "numeric/messages.h"

namespace {
constexpr int kMaxSweeps = 50;
constexpr int kThresholdSweeps = 3;   // sweeps that skip elements below 0.2 sum / n^2
constexpr int kNegligibleAfter = 4;   // sweeps after which tiny elements are set to 0
constexpr int kStackSize = 16;        // work vectors on the stack up to this order

template <class Real>
inline void Rotate(Real** a, int i, int j, int k, int l, Real s, Real tau) {
  const Real g = a[i][j];
  const Real h = a[k][l];
  a[i][j] = g - s * (h + g * tau);
  a[k][l] = h + s * (g - h * tau);
}

// Returns 0 on convergence, 1 when the sweeps ran out, 2 on a non-finite off-diagonal sum.
template <class Real>
int Jacobi(Real** a, int n, Real d[], Real** v, int* nrot, Real b[], Real z[]) {
  for (int ip = 1; ip <= n; ++ip) {
    for (int iq = 1; iq <= n; ++iq) v[ip][iq] = 0;
    v[ip][ip] = 1;
  }
  for (int ip = 1; ip <= n; ++ip) {
    b[ip] = d[ip] = a[ip][ip];
    z[ip] = 0;
  }
  *nrot = 0;
  for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
    Real sm = 0;
    for (int ip = 1; ip <= n - 1; ++ip)
      for (int iq = ip + 1; iq <= n; ++iq) sm += std::fabs(a[ip][iq]);
    if (sm == 0) return 0;
    if (!std::isfinite(sm)) return 2;
    const Real tresh = sweep <= kThresholdSweeps ? Real(0.2 * sm / (n * n)) : Real(0);
    for (int ip = 1; ip <= n - 1; ++ip) {
      for (int iq = ip + 1; iq <= n; ++iq) {
        const Real g = Real(100.0 * std::fabs(a[ip][iq]));
        const double adp = std::fabs(d[ip]), adq = std::fabs(d[iq]);
        if (sweep > kNegligibleAfter && adp + g == adp && adq + g == adq) {
          a[ip][iq] = 0;
        } else if (std::fabs(a[ip][iq]) > tresh) {
          Real h = d[iq] - d[ip];
          Real t;
          const double ah = std::fabs(h);
          if (ah + g == ah) {
            t = a[ip][iq] / h;
          } else {
            const Real theta = Real(0.5 * h / a[ip][iq]);
            t = Real(1.0 / (std::fabs(double(theta)) + std::sqrt(1.0 + double(theta * theta))));
            if (theta < 0) t = -t;
          }
          const Real c = Real(1.0 / std::sqrt(double(1 + t * t)));
          const Real s = t * c;
          const Real tau = Real(s / (1.0 + c));
          h = t * a[ip][iq];
          z[ip] -= h;
          z[iq] += h;
          d[ip] -= h;
          d[iq] += h;
          a[ip][iq] = 0;
          for (int j = 1; j <= ip - 1; ++j) Rotate(a, j, ip, j, iq, s, tau);
          for (int j = ip + 1; j <= iq - 1; ++j) Rotate(a, ip, j, j, iq, s, tau);
          for (int j = iq + 1; j <= n; ++j) Rotate(a, ip, j, iq, j, s, tau);
          for (int j = 1; j <= n; ++j) Rotate(v, j, ip, j, iq, s, tau);
          ++*nrot;
        }
      }
    }
    for (int ip = 1; ip <= n; ++ip) {
      b[ip] += z[ip];
      d[ip] = b[ip];
      z[ip] = 0;
    }
  }
  return 1;
}

template <class Real>
bool JacobiChecked(Real** a, int n, Real d[], Real** v, int* nrot, const char* failure) {
  int status;
  if (n <= kStackSize) {
    Real b[kStackSize + 1], z[kStackSize + 1];
    status = Jacobi(a, n, d, v, nrot, b, z);
  } else {
    std::vector<Real> b(size_t(n) + 1), z(size_t(n) + 1);
    status = Jacobi(a, n, d, v, nrot, b.data(), z.data());
  }
  if (status == 0) return true;
  ErrorMessage(failure, 0);
  return false;
}

template <class Real>
void EigSort(Real d[], Real** v, int n) {
  for (int i = 1; i < n; ++i) {
    int k = i;
    Real p = d[i];
    for (int j = i + 1; j <= n; ++j)
      if (d[j] >= p) p = d[k = j];
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      for (int j = 1; j <= n; ++j) std::swap(v[j][i], v[j][k]);
    }
  }
}
}  // namespace

bool jacobi(float** a, int n, float d[], float** v, int* nrot) {
  return JacobiChecked(a, n, d, v, nrot, "Too many iterations in routine jacobi");
}

bool djacobi(double** a, int n, double d[], double** v, int* nrot) {
  return JacobiChecked(a, n, d, v, nrot, "Too many iterations in routine djacobi");
}

void eigsrt(float d[], float** v, int n) { EigSort(d, v, n); }
void deigsrt(double d[], double** v, int n) { EigSort(d, v, n); }

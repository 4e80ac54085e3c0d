// The joint amplitudes of multi-speed experiments: every component has its own amplitude in
// every scan. The design column of amplitude m = (k, f) is the unit signal of component c_k in
// scan f and 0 in the other scans; eliminating a shared noise term centres every column and the
// data over what the term absorbs (all points for one offset, the scans at each reference point
// for TI). With P_m the column's values in its own scan and Q_m the amount the centring removes
// at each reference point, A[m][m'] = [f = f'] sum P_m P_m' - sum P_m Q_m' - sum Q_m P_m'
// + S sum Q_m Q_m' and b[m] = sum P_m y(f) - sum Q_m (sum over scans of y), all in double; the
// system of size S x n is solved for non-negative amplitudes.
#include <vector>

#include "evaluation/frame.h"
#include "numeric/nnls.h"
#include "numeric/nrutil.h"

namespace noise {

ScanAmplitudes MakeScanAmplitudes(CExperiment& x, float value) {
  ReleaseScanAmplitudes(x);
  const int S = std::max(x.NFILES, 1);
  x.xptmpconcs = matrix(1, S, 1, kNoiseComponents);
  for (int f = 1; f <= S; ++f)
    for (int k = 1; k <= kNoiseComponents; ++k) x.xptmpconcs[f][k] = value;
  return x.xptmpconcs;
}

void ReleaseScanAmplitudes(CExperiment& x) {
  if (x.xptmpconcs) free_matrix(x.xptmpconcs, 1, 1, 1, 1);
  x.xptmpconcs = nullptr;
}

void SolveJointAmplitudes(CExperiment& x, const Frame& fr, int nc, const int* cindx,
                          JointCentring centring, bool scanCentred, ScanAmplitudes a) {
  const int S = x.NFILES;
  const int n = S * nc;
  const Range ref = fr.Reference();
  const int M = ref.size();
  if (n < 1) return;
  // y(f, u) and P_m(u) over the reference points u = 0 .. M - 1 of each scan.
  std::vector<double> y(static_cast<size_t>(S) * M), P(static_cast<size_t>(n) * M),
      Q(static_cast<size_t>(n) * M), T(M, 0.0);
  auto Y = [&](int f, int u) -> double& { return y[static_cast<size_t>(f - 1) * M + u]; };
  auto col = [&](std::vector<double>& v, int m, int u) -> double& {
    return v[static_cast<size_t>(m - 1) * M + u];
  };
  for (int f = 1; f <= S; ++f) {
    const int shift = fr.Shift(f);
    for (int u = 0; u < M; ++u) {
      const int j = ref.lo + u + shift;
      Y(f, u) = static_cast<double>(x.ppACommonGridAbs[f][j]) - (scanCentred ? x.pCommonScanAvgData[f] : 0.0f);
      for (int k = 1; k <= nc; ++k) {
        const int c = cindx[k];
        col(P, (k - 1) * S + f, u) = static_cast<double>(x.pppACommonLammFitData[c][f][j]) -
                                     (scanCentred ? x.ppACommonLammFitScanAvg[c][f] : 0.0f);
      }
    }
  }
  // Centre the data over what the eliminated term absorbs; T(u) = the centred data summed over
  // the scans.
  if (centring == JointCentring::TimeInvariant) {
    for (int u = 0; u < M; ++u) {
      double mean = 0;
      for (int f = 1; f <= S; ++f) mean += Y(f, u);
      mean /= S;
      for (int f = 1; f <= S; ++f) Y(f, u) -= mean;
    }
  } else if (M > 0) {
    double mean = 0;
    for (double v : y) mean += v;
    mean /= static_cast<double>(y.size());
    for (double& v : y) v -= mean;
  }
  for (int u = 0; u < M; ++u)
    for (int f = 1; f <= S; ++f) T[u] += Y(f, u);
  for (int m = 1; m <= n; ++m) {
    double mean = 0;
    if (centring == JointCentring::Baseline) {
      for (int u = 0; u < M; ++u) mean += col(P, m, u);
      if (M > 0) mean /= M;
    }
    for (int u = 0; u < M; ++u)
      col(Q, m, u) = (centring == JointCentring::TimeInvariant ? col(P, m, u) : mean) / S;
  }

  float** A = matrix(1, n, 1, n);
  float* b = vector(1, n);
  auto scanOf = [S](int m) { return (m - 1) % S + 1; };
  for (int m = 1; m <= n; ++m) {
    const int f = scanOf(m);
    double sb = 0;
    for (int u = 0; u < M; ++u) sb += col(P, m, u) * Y(f, u) - col(Q, m, u) * T[u];
    b[m] = static_cast<float>(sb);
    for (int m2 = 1; m2 <= m; ++m2) {
      double pp = 0, pq = 0, qp = 0, qq = 0;
      for (int u = 0; u < M; ++u) {
        pp += col(P, m, u) * col(P, m2, u);
        pq += col(P, m, u) * col(Q, m2, u);
        qp += col(Q, m, u) * col(P, m2, u);
        qq += col(Q, m, u) * col(Q, m2, u);
      }
      const double v = (scanOf(m2) == f ? pp : 0.0) - pq - qp + S * qq;
      A[m][m2] = A[m2][m] = static_cast<float>(v);
    }
  }
  NNLSSolveNormalSystem(A, b, n, true);
  for (int k = 1; k <= nc; ++k)
    for (int f = 1; f <= S; ++f) a[f][k] = b[(k - 1) * S + f];
  free_vector(b, 1, n);
  free_matrix(A, 1, n, 1, n);
}

}  // namespace noise

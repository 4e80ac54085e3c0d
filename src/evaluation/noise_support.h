// Shared pieces of the noise algebra: fitted ranges, the existing components, the normal
// systems of the component amplitudes, and the small fit updates every elimination ends with.
// Internal to src/evaluation/.
#pragma once

#include <algorithm>
#include <cassert>

#include "evaluation/model_links.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/grid_averages.h"
#include "platform/backend.h"

namespace noise {

// The species model is current: component signals carry their own amplitudes.
inline bool SpeciesModel() { return bNonInteract; }

// Component c belongs to the existing components E.
inline bool Exists(int c) { return piComponentExist[c] != 0; }

// The species model's amplitudes of this thread's evaluation (entries 1 .. 4) and its first
// existing component: the program-wide ones, or the own copy of the experiment that a worker is
// finishing.
inline float* SimCompoConcentrations() {
  return pThreadSpeciesAmplitudes ? pThreadSpeciesAmplitudes->fSimCompoConcentrations
                                  : fSimCompoConcentrations;
}
inline int& FirstExistCompo() {
  return pThreadSpeciesAmplitudes ? pThreadSpeciesAmplitudes->firstexistcompo : firstexistcompo;
}

// The amplitude a component's common-grid signal carries as the evaluation computed it: its
// evaluation concentration under the species model; every other model writes its whole signal
// at amplitude 1 into component 1.
inline float CarriedAmplitude(int c) { return SpeciesModel() ? SimCompoConcentrations()[c] : 1.0f; }

// Program-wide values of the species model are written on the window's thread only; a worker
// writes only the own copy of its experiment.
inline void CheckSpeciesWriteThread() {
  assert(pThreadSpeciesAmplitudes || platform::IsWindowThread());
}

// Components with amplitudes: the terms of a model signal sum_t a_t L_c_t.
struct Terms {
  int n = 0;
  int c[kNoiseComponents + 1] = {};
  double a[kNoiseComponents + 1] = {};
};
// The mapped components with the amplitudes newconcs[k] by position.
Terms MappedTerms(int nc, const int* cindx, const float* newconcs);
// Every existing component at amplitude 1 (the signals as they stand).
Terms ExistingTerms();

// Which grid points of each scan a sum runs over.
enum class Region {
  Fitted,  // V: each scan's own range lo_f .. hi_f
  Common,  // every scan over the common range lo .. hi
};
inline Range RegionRange(const CExperiment& x, Region r, int f) {
  return r == Region::Fitted ? ScanRange(x, f) : CommonRange(x);
}

// The sums of the normal equations for NC components, each one a variable of its own, so that
// the compiler keeps them in registers (as an array they would be kept in memory and every
// point would wait for the last point's store).
template <int NC>
struct NormalSums {
  double b1 = 0, b2 = 0, b3 = 0, b4 = 0;
  double a11 = 0, a21 = 0, a22 = 0, a31 = 0, a32 = 0, a33 = 0, a41 = 0, a42 = 0, a43 = 0, a44 = 0;
  // One point: data y, signals l[1 .. NC].
  void Add(double y, const double* l, bool withMatrix) {
    b1 += y * l[1];
    if constexpr (NC >= 2) b2 += y * l[2];
    if constexpr (NC >= 3) b3 += y * l[3];
    if constexpr (NC >= 4) b4 += y * l[4];
    if (!withMatrix) return;
    a11 += l[1] * l[1];
    if constexpr (NC >= 2) {
      a21 += l[2] * l[1];
      a22 += l[2] * l[2];
    }
    if constexpr (NC >= 3) {
      a31 += l[3] * l[1];
      a32 += l[3] * l[2];
      a33 += l[3] * l[3];
    }
    if constexpr (NC >= 4) {
      a41 += l[4] * l[1];
      a42 += l[4] * l[2];
      a43 += l[4] * l[3];
      a44 += l[4] * l[4];
    }
  }
  void Store(float** A, float* b, bool withMatrix) const {
    const double sb[5] = {0, b1, b2, b3, b4};
    const double sa[5][5] = {{},
                             {0, a11},
                             {0, a21, a22},
                             {0, a31, a32, a33},
                             {0, a41, a42, a43, a44}};
    for (int k = 1; k <= NC; ++k) {
      b[k] = static_cast<float>(sb[k]);
      if (!withMatrix) continue;
      for (int m = 1; m <= k; ++m) A[k][m] = A[m][k] = static_cast<float>(sa[k][m]);
    }
  }
};

template <int NC, class RangeOf, class YT, class LT>
void AccumulateNormalSystemOf(int f0, int f1, RangeOf range, YT yt, LT lt, float** A, float* b,
                              bool withMatrix) {
  NormalSums<NC> sums;
  for (int f = f0; f <= f1; ++f) {
    const Range r = range(f);
    if constexpr (requires { yt.Rows(f); lt.Rows(1, f); }) {
      // Row views: the scan's lookups once, not at every point.
      const auto yr = yt.Rows(f);
      decltype(lt.Rows(1, f)) lr[NC + 1];
#pragma GCC unroll 4
      for (int k = 1; k <= NC; ++k) lr[k] = lt.Rows(k, f);
      for (int i = r.lo; i <= r.hi; ++i) {
        double l[NC + 1];
#pragma GCC unroll 4
        for (int k = 1; k <= NC; ++k) l[k] = lr[k](i);
        sums.Add(yr(i), l, withMatrix);
      }
    } else {
      for (int i = r.lo; i <= r.hi; ++i) {
        double l[NC + 1];
#pragma GCC unroll 4
        for (int k = 1; k <= NC; ++k) l[k] = lt(k, f, i);
        sums.Add(yt(f, i), l, withMatrix);
      }
    }
  }
  sums.Store(A, b, withMatrix);
}

// Normal equations of the amplitudes of the mapped components over scans f0 .. f1, grid
// points range(f) of each: A[k][l] = sum of Lt_k Lt_l and b[k] = sum of yt Lt_k, where yt(f, i)
// and Lt(k, f, i) are the centred data and unit signals the caller defines. Sums run in double,
// point after point. The matrix is written only when withMatrix is set.
template <class RangeOf, class YT, class LT>
void AccumulateNormalSystem(int nc, int f0, int f1, RangeOf range, YT yt, LT lt, float** A,
                            float* b, bool withMatrix) {
  // The component count fixed at compile time keeps the sums in registers.
  switch (nc) {
    case 1: return AccumulateNormalSystemOf<1>(f0, f1, range, yt, lt, A, b, withMatrix);
    case 2: return AccumulateNormalSystemOf<2>(f0, f1, range, yt, lt, A, b, withMatrix);
    case 3: return AccumulateNormalSystemOf<3>(f0, f1, range, yt, lt, A, b, withMatrix);
    case 4: return AccumulateNormalSystemOf<4>(f0, f1, range, yt, lt, A, b, withMatrix);
    default: return;
  }
}

// The same over every scan and the region's grid points.
template <class YT, class LT>
void BuildNormalSystem(const CExperiment& x, int nc, Region region, YT yt, LT lt, float** A,
                       float* b, bool withMatrix) {
  AccumulateNormalSystem(
      nc, 1, x.NFILES, [&](int f) { return RegionRange(x, region, f); }, yt, lt, A, b, withMatrix);
}

// What centred data and signals have removed: the stored scan averages (sy, sL), the stored
// grid-point averages (gy, gL; of the scan-centred values when both are removed), the total
// averages of the signals (tL), and a constant from the data.
struct Centring {
  bool scan = false;
  bool grid = false;
  bool total = false;
  double constant = 0;
};
// y(f, i) and the signal of map position k, L_c_k(f, i), centred, as the callables the normal
// systems take; Rows gives the same values of one scan with the scan's lookups done once.
class CentredData {
 public:
  CentredData(const CExperiment& x, Centring c) : x_(x), c_(c) {}
  struct Row {
    const float* y;
    const float* grid;  // the grid averages removed, or null
    double constant;
    float scan;  // the scan average removed, +0 when none (v - +0 is v, bit for bit)
    double operator()(int i) const {
      double v = static_cast<double>(y[i]) - constant;
      v -= scan;
      if (grid) v -= grid[i];
      return v;
    }
  };
  Row Rows(int f) const {
    return {x_.ppACommonGridAbs[f], c_.grid ? x_.pCommonAvgData : nullptr, c_.constant,
            c_.scan ? x_.pCommonScanAvgData[f] : 0.0f};
  }
  double operator()(int f, int i) const { return Rows(f)(i); }

 private:
  const CExperiment& x_;
  Centring c_;
};
class CentredSignal {
 public:
  CentredSignal(const CExperiment& x, const int* cindx, Centring c) : x_(x), cindx_(cindx), c_(c) {}
  struct Row {
    const float* l;
    const float* grid;  // the grid averages removed, or null
    float scan;         // the scan average removed, +0 when none (v - +0 is v, bit for bit)
    float total;        // the total average removed, likewise
    double operator()(int i) const {
      double v = l[i];
      v -= scan;
      if (grid) v -= grid[i];
      v -= total;
      return v;
    }
  };
  Row Rows(int k, int f) const {
    const int comp = cindx_[k];
    return {x_.pppACommonLammFitData[comp][f],
            c_.grid ? x_.ppACommonLammFitAvg[comp] : nullptr,
            c_.scan ? x_.ppACommonLammFitScanAvg[comp][f] : 0.0f,
            c_.total ? x_.xpLammAvgs[comp] : 0.0f};
  }
  double operator()(int k, int f, int i) const { return Rows(k, f)(i); }

 private:
  const CExperiment& x_;
  const int* cindx_;
  Centring c_;
};

// r[i] = op(r[i], i) for i = lo .. hi, in blocks the compiler turns into vector operations
// (each result the same as one by one).
template <class Op>
inline void UpdateRow(float* r, int lo, int hi, Op op) {
  constexpr int kBlock = 8;
  int i = lo;
  for (; i + kBlock - 1 <= hi; i += kBlock)
#pragma GCC unroll 8
    for (int k = 0; k < kBlock; ++k) r[i + k] = op(r[i + k], i + k);
  for (; i <= hi; ++i) r[i] = op(r[i], i);
}
inline void DivideRow(float* r, int lo, int hi, float s) {
  UpdateRow(r, lo, hi, [s](float v, int) { return v / s; });
}
inline void MultiplyRow(float* r, int lo, int hi, float s) {
  UpdateRow(r, lo, hi, [s](float v, int) { return v * s; });
}
inline void AddToRow(float* r, int lo, int hi, float s) {
  UpdateRow(r, lo, hi, [s](float v, int) { return v + s; });
}
inline void AddRow(float* r, const float* a, int lo, int hi) {
  UpdateRow(r, lo, hi, [a](float v, int i) { return v + a[i]; });
}

// Solves the experiment's normal system A a = b (xpamatrix, xpbmatrix) for a >= 0; the
// amplitudes replace b.
void SolveAmplitudes(CExperiment& x, float** A, int nc);

// The C1-fraction form of one row of loading concentrations (entries 1 .. 4): the first
// existing component holds the total T of the existing ones, each later existing one its share
// of T, the absent later ones 0 (all later ones 0 when T is 0).
void ToC1Fractions(float* concs, int first);
// The smallest existing component, 0 when there is none.
int FirstExisting();

// Stores amplitude a_k as the experiment's loading concentration of component c_k.
void StoreLocalConcentrations(CExperiment& x, int nc, const int* cindx, const float* a);

// The fit of every scan: TI (the common one, or tiPerScan[f] when given) plus every existing
// component's signal, carried from the common grid to the scan's radii. A scan onto which the
// grid cannot be carried gets a fit of 0.
void ProjectFit(CExperiment& x, float* const* tiPerScan);

// TI = 0 at every grid point.
void ClearTI(CExperiment& x);
// RI(f) added to every data point of scan f's fit.
void AddRIToFit(CExperiment& x);
// The fit of the eliminations that solve RI: beta = 0, the projection (with TI per scan when
// given), RI added.
void FitWithRI(CExperiment& x, float* const* tiPerScan = nullptr);

// RI(f) = the mean over range(f) of the residual y - TI(i) (when withTI) - the sum of the
// existing components' signals; 0 over an empty range.
template <class RangeOf>
void ScanMeanResidualToRI(CExperiment& x, RangeOf range, bool withTI) {
  const Terms e = ExistingTerms();
  // Four scans side by side: each sum still runs over its own points in order, but the four
  // do not wait for each other.
  constexpr int kSide = 4;
  struct Scan {
    const float* y;
    const float* l[kNoiseComponents + 1];
    int lo, n;
    double sum;
  };
  auto value = [&x, &e, withTI](const Scan& s, int i) {
    double v = static_cast<double>(s.y[i]) - (withTI ? x.pCommonTIBaseline[i] : 0.0f);
    for (int k = 1; k <= e.n; ++k) v -= s.l[k][i];
    return v;
  };
  for (int f0 = 1; f0 <= x.NFILES; f0 += kSide) {
    const int m = std::min(kSide, x.NFILES - f0 + 1);
    Scan s[kSide] = {};
    int common = 0;
    for (int q = 0; q < m; ++q) {
      const int f = f0 + q;
      const Range r = range(f);
      s[q].lo = r.lo;
      s[q].n = r.size();
      common = q == 0 ? s[q].n : std::min(common, s[q].n);
      if (s[q].n == 0) continue;
      s[q].y = x.ppACommonGridAbs[f];
      for (int k = 1; k <= e.n; ++k) s[q].l[k] = x.pppACommonLammFitData[e.c[k]][f];
    }
    int t = 0;
    if (m == kSide)
      for (; t < common; ++t)
#pragma GCC unroll 4
        for (int q = 0; q < kSide; ++q) s[q].sum += value(s[q], s[q].lo + t);
    for (int q = 0; q < m; ++q) {
      for (int u = t; u < s[q].n; ++u) s[q].sum += value(s[q], s[q].lo + u);
      x.pCommonRIBaseline[f0 + q] = s[q].n == 0 ? 0.0f : static_cast<float>(s[q].sum / s[q].n);
    }
  }
}

// TI and the amplitudes by one grid-point centring of data and unit signals, the sums over
// the region's points: the single-speed and the partial-boundary elimination.
void SolveTIAndAmplitudes(CExperiment& x, Region region);

// Grid-point averages over P(i) of the data and of the mapped signals into gy and gL, of the
// scan-centred ones (by the stored scan averages) when scanCentred is set; 0 where P(i) is
// empty.
void MakeGridAverages(CExperiment& x, int nc, const int* cindx, bool scanCentred);

// Adds sign x the stored scan averages to the mapped signals and the data at every grid point
// (sign -1 centres them in place, +1 restores them).
void ShiftByScanAverages(CExperiment& x, int nc, const int* cindx, int sign);

// TI(i) = the average over P(i) of the residual y - sum_t a_t L_c_t(f, i) (both scan-centred
// when scanCentred is set); 0 where P(i) is empty.
void GridMeanResidualToTI(CExperiment& x, const Terms& t, bool scanCentred);

}  // namespace noise

// Normal equations A c = b of the amplitudes of a continuous distribution's unit signals, with
// the systematic noise of the experiment eliminated by centring data and signals: none, one
// baseline offset, the time-invariant noise TI (also over the partial-boundary positions), the
// radially-invariant noise RI, or both; their weighting, and the fit rebuilt from the solution.
//
// Departures: the data and signals are never centred in place; every sum reads them centred
// through the stored averages in double precision, so they stay bit for bit as they were. The
// rows of A may be spread over worker threads (bWITHMULTITHREAD): each entry is summed by one
// thread in the serial order, so any thread count gives the same bits. Without fitted points an
// average is 0 (the weight then takes its W/n term as 0), instead of a division by zero. The fit
// sums c_p·L_p on the common grid and interpolates the sum once (the same by linearity).
#include "evaluation/normal_equations.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/noise_support.h"
#include "evaluation/worker_threads.h"
#include "experiment/experiment.h"
#include "experiment/experiment_weight.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/regrid.h"
#include "numeric/state.h"
#include "platform/dc.h"
#include "shell/state.h"

platform::DC* hdcnormEQ = nullptr;

void NormalEquationsProgressReport(float percentdone) {
  if (!hdcnormEQ) return;
  const int y = (bMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc) ? 490 : 70;
  hdcnormEQ->TextOut(10, y,
                     PrintfText("      (%2.0f percent done - hit any key to interrupt...)",
                                100 * percentdone));
}

int NormalEquationThreads() { return bWITHMULTITHREAD ? workers::WorkerCount(iNUMBEROFLAMMTHREADS) : 1; }

namespace {

using noise::Range;

// Which averages the centred values remove: v(f, i) = y(f, i) − scan(f) − grid(i) + grand, the
// grid term only at the partial-boundary positions of i when pbMask is set.
struct CentringPlan {
  noise::Region region = noise::Region::Fitted;
  bool scan = false, grid = false, grand = false, pbMask = false;
  double grandSign = 0;  // −1: the grand average subtracted (baseline), +1: added (TI and RI)
};

// The centred values of one scan of the data (p = 0) or of species p.
struct ScanView {
  const float* y = nullptr;
  const double* grid = nullptr;  // null without grid term
  double offset = 0;             // −scan(f) + sign·grand
  bool masked = false;           // grid term only where maskLo <= position <= maskHi per point
  double at(int i) const { return static_cast<double>(y[i]) + offset - (grid ? grid[i] : 0.0); }
};

class Builder {
 public:
  Builder(CExperiment& x, CentringPlan plan) : x_(x), plan_(plan) {
    M_ = nDistribSpecies;
    S_ = x.NFILES;
    N_ = x.nCommonGrid;
    if (plan.pbMask) {
      position_.assign(static_cast<size_t>(S_) + 1, 0);
      for (int j = 1; j <= S_; ++j) position_[static_cast<size_t>(x.CTIMEORDER[j])] = j;
    }
  }

  Range RangeOf(int f) const { return noise::RegionRange(x_, plan_.region, f); }

  ScanView Data(int f) const {
    ScanView v{x_.ppACommonGridAbs[f], plan_.grid ? x_.pNERadAvgData : nullptr, 0, plan_.pbMask};
    if (plan_.scan) v.offset -= x_.pNEScanAvgData[f];
    if (plan_.grand) v.offset += plan_.grandSign * x_.NEScanRadAvgData;
    return v;
  }
  ScanView Signal(int p, int f) const {
    ScanView v{x_.pppAContiLammFitData[p][f],
               plan_.grid ? x_.ppAContiLammFitRadAverage[p] : nullptr, 0, plan_.pbMask};
    if (plan_.scan) v.offset -= x_.ppAContiLammFitScanAverage[p][f];
    if (plan_.grand) v.offset += plan_.grandSign * x_.pLammScanRadAverages[p];
    return v;
  }

  // Centred values of scan f over r into out[i] (masked grid term honoured).
  void Fill(const ScanView& v, int f, const Range& r, double* out) const {
    if (!v.masked) {
      for (int i = r.lo; i <= r.hi; ++i) out[i] = v.at(i);
      return;
    }
    const int j = position_[static_cast<size_t>(f)];
    for (int i = r.lo; i <= r.hi; ++i) {
      const Range p = noise::Positions(x_, i);
      const bool inside = p.lo <= j && j <= p.hi;
      out[i] = static_cast<double>(v.y[i]) + v.offset - (inside ? v.grid[i] : 0.0);
    }
  }

  // Row p of A, b[p] and (for p = 1) Y; false when interrupted.
  bool Row(int p, bool pollKeys, std::vector<double>& up, std::vector<double>& uq,
           std::vector<double>& v) {
    double* A = x_.ppNormalEquationsMatrix[p];
    for (int q = 1; q <= M_; ++q) A[q] = 0;
    double b = 0, Y = 0;
    x_.pNormalEquationsInhomo[p] = 0;
    up.resize(static_cast<size_t>(N_) + 1);
    uq.resize(static_cast<size_t>(N_) + 1);
    v.resize(static_cast<size_t>(N_) + 1);
    for (int f = 1; f <= S_; ++f) {
      if (BKBINTERRUPT.load() || (pollKeys && WinKbHit())) {
        BKBINTERRUPT.store(true);
        x_.pNormalEquationsInhomo[p] = b;
        return false;
      }
      const Range r = RangeOf(f);
      if (r.empty()) continue;
      Fill(Signal(p, f), f, r, up.data());
      Fill(Data(f), f, r, v.data());
      for (int i = r.lo; i <= r.hi; ++i) b += up[i] * v[i];
      if (p == 1)
        for (int i = r.lo; i <= r.hi; ++i) Y += v[i] * v[i];
      AddProducts(A, p, f, r, up.data(), uq.data());
    }
    x_.pNormalEquationsInhomo[p] = b;
    if (p == 1) x_.NormalEquationSumSquareData = Y;
    return true;
  }

  void Mirror() {
    for (int p = 1; p <= M_; ++p)
      for (int q = p + 1; q <= M_; ++q)
        x_.ppNormalEquationsMatrix[p][q] = x_.ppNormalEquationsMatrix[q][p];
  }

  int M() const { return M_; }

 private:
  // A[q] += Σ_i up[i]·u_q(f, i) for q = 1..p, each entry in the order of its points; four
  // entries side by side.
  void AddProducts(double* A, int p, int f, const Range& r, const double* up, double* uq) const {
    int q = 1;
    if (!plan_.pbMask) {
      for (; q + 3 <= p; q += 4) {
        const ScanView s0 = Signal(q, f), s1 = Signal(q + 1, f), s2 = Signal(q + 2, f),
                       s3 = Signal(q + 3, f);
        double a0 = A[q], a1 = A[q + 1], a2 = A[q + 2], a3 = A[q + 3];
        if (plan_.grid) {
          for (int i = r.lo; i <= r.hi; ++i) {
            a0 += up[i] * s0.at(i);
            a1 += up[i] * s1.at(i);
            a2 += up[i] * s2.at(i);
            a3 += up[i] * s3.at(i);
          }
        } else {
          for (int i = r.lo; i <= r.hi; ++i) {
            a0 += up[i] * (static_cast<double>(s0.y[i]) + s0.offset);
            a1 += up[i] * (static_cast<double>(s1.y[i]) + s1.offset);
            a2 += up[i] * (static_cast<double>(s2.y[i]) + s2.offset);
            a3 += up[i] * (static_cast<double>(s3.y[i]) + s3.offset);
          }
        }
        A[q] = a0;
        A[q + 1] = a1;
        A[q + 2] = a2;
        A[q + 3] = a3;
      }
    }
    for (; q <= p; ++q) {
      Fill(Signal(q, f), f, r, uq);
      double a = A[q];
      for (int i = r.lo; i <= r.hi; ++i) a += up[i] * uq[i];
      A[q] = a;
    }
  }

  CExperiment& x_;
  CentringPlan plan_;
  int M_ = 0, S_ = 0, N_ = 0;
  std::vector<int> position_;  // time position of each scan
};

// The rows of A over the builder, on the calling thread or spread over workers; progress and
// key polling on the window thread. Mirrors the matrix at the end.
void BuildRows(Builder& builder) {
  const int M = builder.M();
  const int threads = std::min(NormalEquationThreads(), std::max(M, 1));
  if (threads <= 1) {
    std::vector<double> up, uq, v;
    for (int p = 1; p <= M; ++p) {
      NormalEquationsProgressReport(static_cast<float>(p) / static_cast<float>(M));
      builder.Row(p, true, up, uq, v);
    }
    builder.Mirror();
    return;
  }
  // Rows handed out from the longest: a worker takes the next one when it is free.
  std::atomic<int> next{M};
  std::atomic<int> done{0};
  workers::RunWorkers(
      threads,
      [&](int) {
        std::vector<double> up, uq, v;
        for (int p = next.fetch_sub(1); p >= 1; p = next.fetch_sub(1)) {
          builder.Row(p, false, up, uq, v);
          done.fetch_add(1);
        }
      },
      [&] { NormalEquationsProgressReport(static_cast<float>(done.load()) / static_cast<float>(M)); });
  builder.Mirror();
}

bool HasNormalEquations(const CExperiment& x) {
  return x.hNormalEquations && x.pppAContiLammFitData && x.NormalEquationnmws == nDistribSpecies &&
         x.ContiLammFitnmws == nDistribSpecies && x.ppACommonGridAbs;
}

// Mean of the data (p = 0) or of species p over the region's points; also their sum and count.
struct Mean {
  double sum = 0;
  double count = 0;
  double value() const { return count > 0 ? sum / count : 0.0; }
};
template <class Rows>
Mean RegionMean(const CExperiment& x, noise::Region region, Rows rows) {
  Mean m;
  for (int f = 1; f <= x.NFILES; ++f) {
    const Range r = noise::RegionRange(x, region, f);
    const float* row = rows(f);
    for (int i = r.lo; i <= r.hi; ++i) m.sum += row[i];
    m.count += r.size();
  }
  return m;
}

// Grand averages over the region into NEScanRadAvgData and pLammScanRadAverages.
void GrandAverages(CExperiment& x, noise::Region region) {
  const Mean d = RegionMean(x, region, [&x](int f) { return x.ppACommonGridAbs[f]; });
  x.NEScanRadAvgData = d.value();
  x.NormalEquationSumData = d.sum;
  x.NEntot = d.count;
  for (int p = 1; p <= nDistribSpecies; ++p)
    x.pLammScanRadAverages[p] =
        RegionMean(x, region, [&x, p](int f) { return x.pppAContiLammFitData[p][f]; }).value();
}

// Scan averages over lo_f..hi_f (Fitted) or lo..hi (Common).
void ScanAverages(CExperiment& x, noise::Region region) {
  auto mean = [&x, region](const float* row, int f) {
    const Range r = noise::RegionRange(x, region, f);
    double s = 0;
    for (int i = r.lo; i <= r.hi; ++i) s += row[i];
    return r.empty() ? 0.0 : s / r.size();
  };
  for (int f = 1; f <= x.NFILES; ++f) x.pNEScanAvgData[f] = mean(x.ppACommonGridAbs[f], f);
  for (int p = 1; p <= nDistribSpecies; ++p)
    for (int f = 1; f <= x.NFILES; ++f)
      x.ppAContiLammFitScanAverage[p][f] = mean(x.pppAContiLammFitData[p][f], f);
}

// Radial averages: over all scans at every grid point, or over the partial-boundary positions.
void RadialAverages(CExperiment& x, bool partialBoundary) {
  const int N = x.nCommonGrid, S = x.NFILES;
  auto mean = [&x, N, S, partialBoundary](auto rowOf, double* out) {
    for (int i = 1; i <= N; ++i) {
      double s = 0;
      int count = 0;
      if (partialBoundary) {
        const Range p = noise::Positions(x, i);
        for (int j = p.lo; j <= p.hi; ++j) s += rowOf(x.CTIMEORDER[j])[i];
        count = p.size();
      } else {
        for (int f = 1; f <= S; ++f) s += rowOf(f)[i];
        count = S;
      }
      out[i] = count > 0 ? s / count : 0.0;
    }
  };
  mean([&x](int f) { return x.ppACommonGridAbs[f]; }, x.pNERadAvgData);
  for (int p = 1; p <= nDistribSpecies; ++p)
    mean([&x, p](int f) { return x.pppAContiLammFitData[p][f]; }, x.ppAContiLammFitRadAverage[p]);
}

void Build(CExperiment& x, const CentringPlan& plan) {
  Builder builder(x, plan);
  BuildRows(builder);
}

}  // namespace

void CExperiment::MakeNormalEquations() {
  if (!HasNormalEquations(*this)) return;
  Build(*this, {});
}

void CExperiment::MakeNormalEquationsWithBaseline() {
  if (!HasNormalEquations(*this)) return;
  GrandAverages(*this, noise::Region::Fitted);
  CentringPlan plan;
  plan.grand = true;
  plan.grandSign = -1;
  Build(*this, plan);
}

void CExperiment::MakeNormalEquationWithTI() {
  if (bPartialBoundaryFit) return PBMakeNormalEquationWithTI();
  if (!HasNormalEquations(*this)) return;
  RadialAverages(*this, false);
  CentringPlan plan;
  plan.region = noise::Region::Common;
  plan.grid = true;
  Build(*this, plan);
}

void CExperiment::PBMakeNormalEquationWithTI() {
  if (!HasNormalEquations(*this)) return;
  RadialAverages(*this, true);
  CentringPlan plan;
  plan.grid = true;
  plan.pbMask = true;
  Build(*this, plan);
}

void CExperiment::MakeNormalEquationWithRI() {
  if (!HasNormalEquations(*this)) return;
  ScanAverages(*this, noise::Region::Fitted);
  CentringPlan plan;
  plan.scan = true;
  Build(*this, plan);
}

void CExperiment::MakeNormalEquationWithTIRI() {
  if (bPartialBoundaryFit) {
    ErrorMessage("partial boundary with TI and RI noise not allowed for this model", 0);
    return;
  }
  if (!HasNormalEquations(*this)) return;
  RadialAverages(*this, false);
  ScanAverages(*this, noise::Region::Common);
  GrandAverages(*this, noise::Region::Common);
  CentringPlan plan;
  plan.region = noise::Region::Common;
  plan.scan = plan.grid = plan.grand = true;
  plan.grandSign = +1;
  Build(*this, plan);
}

void CExperiment::WeightNormalEquations() {
  if (!hNormalEquations) return;
  long n = 0;
  for (int f = 1; f <= NFILES; ++f) n += noise::ScanRange(*this, f).size();
  const double w = ExperimentWeightForPoints(ExperimentalNoise, WeightExperiment, n);
  const int M = NormalEquationnmws;
  NormalEquationSumSquareData *= w;
  for (int p = 1; p <= M; ++p) {
    pNormalEquationsInhomo[p] *= w;
    for (int q = 1; q <= M; ++q) ppNormalEquationsMatrix[p][q] *= w;
  }
}

void CExperiment::CalculateppAFit() {
  if (!hNormalEquations || !pppAContiLammFitData || !ppAFit || !pCommonDataGrid) return;
  const int M = std::min(NormalEquationnmws, ContiLammFitnmws), N = nCommonGrid, S = NFILES;
  const double* c = pNormalEquationsSolution;
  const bool ti = blocalFitTimeIndepNoise, ri = blocalFitRINoise;
  auto sumOver = [M, c](auto term) {
    double s = 0;
    for (int p = 1; p <= M; ++p) s += c[p] * term(p);
    return s;
  };
  if (ti && ri) {
    xBaseline = 0;
    for (int i = 1; i <= N; ++i)
      pCommonTIBaseline[i] = static_cast<float>(
          pNERadAvgData[i] - NEScanRadAvgData -
          sumOver([this, i](int p) { return ppAContiLammFitRadAverage[p][i] - pLammScanRadAverages[p]; }));
    for (int f = 1; f <= S; ++f)
      pCommonRIBaseline[f] = static_cast<float>(
          pNEScanAvgData[f] - sumOver([this, f](int p) { return ppAContiLammFitScanAverage[p][f]; }));
  } else if (ti) {
    xBaseline = 0;
    for (int f = 1; f <= S; ++f) pCommonRIBaseline[f] = 0;
    for (int i = 1; i <= N; ++i)
      pCommonTIBaseline[i] = static_cast<float>(
          pNERadAvgData[i] - sumOver([this, i](int p) { return ppAContiLammFitRadAverage[p][i]; }));
  } else if (ri) {
    xBaseline = 0;
    for (int i = 1; i <= N; ++i) pCommonTIBaseline[i] = 0;
    for (int f = 1; f <= S; ++f)
      pCommonRIBaseline[f] = static_cast<float>(
          pNEScanAvgData[f] - sumOver([this, f](int p) { return ppAContiLammFitScanAverage[p][f]; }));
  } else if (blocalAutoVaryBaseline) {
    xBaseline = static_cast<float>(
        NEScanRadAvgData - sumOver([this](int p) { return pLammScanRadAverages[p]; }));
  }
  std::vector<double> grid(static_cast<size_t>(N) + 1), model(static_cast<size_t>(N) + 1);
  for (int i = 1; i <= N; ++i) grid[i] = pCommonDataGrid[i];
  std::vector<double> radii, values;
  for (int j = 1; j <= S; ++j) {
    const int f = CTIMEORDER ? CTIMEORDER[j] : j;
    if (!ppAFit[f] || !ppRData || !ppRData[f]) continue;
    const int nd = NDAT[f];
    // Σ c_p·L_p(f, ·) on the common grid, then carried to the scan's radii.
    for (int i = 1; i <= N; ++i) model[i] = 0;
    for (int p = 1; p <= M; ++p) {
      const float* L = pppAContiLammFitData[p][f];
      for (int i = 1; i <= N; ++i) model[i] += c[p] * L[i];
    }
    if (ti)
      for (int i = 1; i <= N; ++i) model[i] += pCommonTIBaseline[i];
    radii.assign(static_cast<size_t>(nd) + 1, 0.0);
    values.assign(static_cast<size_t>(nd) + 1, 0.0);
    for (int k = 1; k <= nd; ++k) radii[k] = ppRData[f][k];
    O1LinearMapToNewGrid(nd, radii.data(), values.data(), N, grid.data(), model.data());
    const double start = ri ? pCommonRIBaseline[f] : (!ti && blocalAutoVaryBaseline) ? xBaseline : 0.0;
    for (int k = 1; k <= nd; ++k) ppAFit[f][k] = static_cast<float>(start + values[k]);
  }
}

// Normal equations A c = b of the amplitudes of a continuous distribution's unit signals, with
// the systematic noise of the experiment eliminated by centring data and signals: none, one
// baseline offset, the time-invariant noise TI (also over the partial-boundary positions), the
// radially-invariant noise RI, or both; their weighting, and the fit rebuilt from the solution.
//
// The data and signals are never centred in place; every sum reads them centred through the stored
// averages in double precision, so they stay bit for bit as they were. The rows of A and the scans
// of the fit may be spread over worker threads (bWITHMULTITHREAD): each entry is summed by one
// thread in the serial order, so any thread count gives the same bits. On the workers a full build
// sums four neighbouring rows side by side, reading each scan's signals once for them; several
// builds (the experiments of a global model) can share one run of the workers. An update sums the
// entries of its flagged species in runs of rows (to the full build's bits) and reports its
// progress per run. Without fitted points an average is 0 (the weight then takes its W/n term as
// 0), as nothing can be divided by the count. The fit sums c_p·L_p on the common grid and
// interpolates the sum once (the same by linearity).
#include "evaluation/normal_equations.h"

#include "evaluation/normal_equation_rows.h"

#include "evaluation/normal_equation_gram.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

namespace ne {

using noise::Range;

namespace {

// Rows built side by side (Builder::Rows).
constexpr int kRowBlock = 4;

// A thread's buffers of row builds.
struct RowBuffers {
  std::vector<double> up, uq, v, block;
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
  Builder(CExperiment& x, const Arrays& a, CentringPlan plan) : x_(x), a_(a), plan_(plan) {
    M_ = a.M;
    S_ = x.NFILES;
    N_ = x.nCommonGrid;
    if (plan.pbMask) {
      position_.assign(static_cast<size_t>(S_) + 1, 0);
      for (int j = 1; j <= S_; ++j) position_[static_cast<size_t>(x.CTIMEORDER[j])] = j;
    }
  }

  Range RangeOf(int f) const { return noise::RegionRange(x_, plan_.region, f); }

  ScanView Data(int f) const {
    ScanView v{x_.ppACommonGridAbs[f], plan_.grid ? a_.dataRadAvg : nullptr, 0, plan_.pbMask};
    if (plan_.scan) v.offset -= a_.dataScanAvg[f];
    if (plan_.grand) v.offset += plan_.grandSign * *a_.dataGrand;
    return v;
  }
  ScanView Signal(int p, int f) const {
    ScanView v{a_.L[p][f], plan_.grid ? a_.radAvg[p] : nullptr, 0, plan_.pbMask};
    if (plan_.scan) v.offset -= a_.scanAvg[p][f];
    if (plan_.grand) v.offset += plan_.grandSign * a_.grandAvg[p];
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

  // body(f, range) for every scan with points, the interruption check before each; false when
  // interrupted.
  template <class Body>
  bool ForScans(bool pollKeys, Body body) const {
    for (int f = 1; f <= S_; ++f) {
      if (Interrupted(pollKeys)) return false;
      const Range r = RangeOf(f);
      if (!r.empty()) body(f, r);
    }
    return true;
  }

  // Row p of A, b[p] and (for p = 1) Y; false when interrupted (full builds).
  bool Row(int p, bool pollKeys, std::vector<double>& up, std::vector<double>& uq,
           std::vector<double>& v) {
    up.resize(static_cast<size_t>(N_) + 1);
    uq.resize(static_cast<size_t>(N_) + 1);
    v.resize(static_cast<size_t>(N_) + 1);
    double* A = a_.A[p];
    for (int q = 1; q <= M_; ++q) A[q] = 0;
    double b = 0, Y = 0;
    const bool withY = a_.Y && p == 1;
    if (a_.b) a_.b[p] = 0;
    const bool complete = ForScans(pollKeys, [&](int f, const Range& r) {
      Fill(Signal(p, f), f, r, up.data());
      if (a_.b || withY) Fill(Data(f), f, r, v.data());
      if (a_.b)
        for (int i = r.lo; i <= r.hi; ++i) b += up[i] * v[i];
      if (withY)
        for (int i = r.lo; i <= r.hi; ++i) Y += v[i] * v[i];
      AddProducts(A, p, f, r, up.data(), uq.data());
    });
    if (a_.weight != 1)
      for (int q = 1; q <= p; ++q) A[q] *= a_.weight;
    if (a_.b) a_.b[p] = b * a_.weight;
    if (withY && complete) *a_.Y = Y * a_.weight;
    return complete;
  }

  // Rows ps[0] > ps[1] > … (k <= kRowBlock of them) side by side: each scan's signals are read
  // once for all of them, and every entry gets the products of Row in Row's order (the same
  // bits). Partial-boundary masks go row by row.
  bool Rows(const int* ps, int k, bool pollKeys, RowBuffers& w) {
    if (plan_.pbMask || k == 1) {
      bool complete = true;
      for (int j = 0; j < k; ++j) complete = Row(ps[j], pollKeys, w.up, w.uq, w.v) && complete;
      return complete;
    }
    using Lanes = double __attribute__((vector_size(16)));
    const size_t N1 = static_cast<size_t>(N_) + 1;
    w.up.resize(N1);
    w.v.resize(N1);
    w.block.assign(kRowBlock * N1, 0.0);  // up of row j at point i in block[kRowBlock·i + j]
    double* block = w.block.data();
    for (int j = 0; j < k; ++j) {
      double* A = a_.A[ps[j]];
      for (int q = 1; q <= M_; ++q) A[q] = 0;
      if (a_.b) a_.b[ps[j]] = 0;
    }
    double b[kRowBlock] = {0, 0, 0, 0}, Y = 0;
    const bool withY = a_.Y && ps[k - 1] == 1;
    const bool complete = ForScans(pollKeys, [&](int f, const Range& r) {
      for (int j = 0; j < k; ++j) {
        Fill(Signal(ps[j], f), f, r, w.up.data());
        for (int i = r.lo; i <= r.hi; ++i) block[kRowBlock * static_cast<size_t>(i) + j] = w.up[i];
      }
      if (a_.b || withY) Fill(Data(f), f, r, w.v.data());
      const double* v = w.v.data();
      if (a_.b)
        for (int j = 0; j < k; ++j) {
          double s = b[j];
          for (int i = r.lo; i <= r.hi; ++i) s += block[kRowBlock * static_cast<size_t>(i) + j] * v[i];
          b[j] = s;
        }
      if (withY)
        for (int i = r.lo; i <= r.hi; ++i) Y += v[i] * v[i];
      // Column q adds to the rows p >= q of the block, its first c rows.
      int c = 0;
      for (int q = ps[0]; q >= 1; --q) {
        while (c < k && ps[c] >= q) ++c;
        const ScanView s = Signal(q, f);
        double unused[kRowBlock] = {0, 0, 0, 0};
        double* to[kRowBlock];
        for (int j = 0; j < kRowBlock; ++j) to[j] = j < c ? &a_.A[ps[j]][q] : &unused[j];
        Lanes a01{*to[0], *to[1]}, a23{*to[2], *to[3]};
        auto add = [&a01, &a23, block](int i, double t) {
          const double* u = block + kRowBlock * static_cast<size_t>(i);
          a01 += Lanes{u[0], u[1]} * Lanes{t, t};
          a23 += Lanes{u[2], u[3]} * Lanes{t, t};
        };
        if (plan_.grid)
          for (int i = r.lo; i <= r.hi; ++i) add(i, s.at(i));
        else
          for (int i = r.lo; i <= r.hi; ++i) add(i, static_cast<double>(s.y[i]) + s.offset);
        *to[0] = a01[0];
        *to[1] = a01[1];
        *to[2] = a23[0];
        *to[3] = a23[1];
      }
    });
    for (int j = 0; j < k; ++j) {
      double* A = a_.A[ps[j]];
      if (a_.weight != 1)
        for (int q = 1; q <= ps[j]; ++q) A[q] *= a_.weight;
      if (a_.b) a_.b[ps[j]] = b[j] * a_.weight;
    }
    if (withY && complete) *a_.Y = Y * a_.weight;
    return complete;
  }

  void Mirror() {
    for (int p = 1; p <= M_; ++p)
      for (int q = p + 1; q <= M_; ++q) a_.A[p][q] = a_.A[q][p];
  }

  int M() const { return M_; }
  double Points() const { return RegionCount(x_, plan_.region); }

  // A full build through packed columns applies where no partial-boundary mask is set.
  bool Packable() const { return !plan_.pbMask && M_ >= 1; }
  bool WithData() const { return a_.b || a_.Y; }
  // Points of the scans' ranges, scan after scan.
  size_t PackedPoints() const {
    size_t n = 0;
    for (int f = 1; f <= S_; ++f) n += static_cast<size_t>(std::max(RangeOf(f).size(), 0));
    return n;
  }
  // The centred values of columns first..last (0: the data, else species s; at most
  // kGramPanel of them) at the points in scan order, into out[kGramPanel·k + s − first] (the
  // values Fill gives); the data as zeros where neither b nor Y is built.
  void Pack(int first, int last, double* out) const {
    const int n = last - first + 1;
    ScanView v[kGramPanel];
    double* to = out;
    for (int f = 1; f <= S_; ++f) {
      const Range r = RangeOf(f);
      if (r.empty()) continue;
      for (int j = 0; j < n; ++j) {
        const int s = first + j;
        v[j] = s != 0 ? Signal(s, f) : WithData() ? Data(f) : ScanView{};
      }
      for (int i = r.lo; i <= r.hi; ++i, to += kGramPanel)
        for (int j = 0; j < kGramPanel; ++j) to[j] = j < n && v[j].y ? v[j].at(i) : 0.0;
    }
  }
  // A, b and Y from the sums of products of columns s >= t at sum(s, t), weighted as Row does.
  template <class Sum>
  void Store(Sum sum) {
    for (int p = 1; p <= M_; ++p) {
      double* A = a_.A[p];
      for (int q = 1; q <= p; ++q) A[q] = sum(p, q);
      if (a_.weight != 1)
        for (int q = 1; q <= p; ++q) A[q] *= a_.weight;
      if (a_.b) a_.b[p] = sum(p, 0) * a_.weight;
    }
    if (a_.Y) *a_.Y = sum(0, 0) * a_.weight;
  }

  // In an update, the entries of the rows of a run (ascending) that pair with a flagged
  // species q: every q for an unflagged row p, the q <= p for a flagged row p (each entry once,
  // as A[max][min]), and b[p] of the flagged rows; false when interrupted. The flagged signals
  // are centred once per scan for the run, four rows are summed side by side, and each entry
  // adds its points in the order of a full build (the same products), so it gets the full
  // build's bits.
  bool Cross(const std::vector<int>& rows, const std::vector<int>& flagged, bool pollKeys,
             std::vector<double>& cols, std::vector<double>& buf) {
    const size_t nq = flagged.size();
    if (rows.empty() || nq == 0) return true;
    const size_t N1 = static_cast<size_t>(N_) + 1;
    cols.resize(nq * N1);
    buf.resize(N1);
    auto entry = [this](int p, int q) -> double* {
      if (a_.Flagged(p) && q > p) return nullptr;
      return p >= q ? &a_.A[p][q] : &a_.A[q][p];
    };
    auto column = [&flagged](int p) {
      return static_cast<size_t>(std::lower_bound(flagged.begin(), flagged.end(), p) -
                                 flagged.begin());
    };
    std::vector<int> own;  // flagged rows of the run
    for (int p : rows) {
      for (int q : flagged)
        if (double* e = entry(p, q)) *e = 0;
      if (a_.Flagged(p)) own.push_back(p);
    }
    if (a_.b)
      for (int p : own) a_.b[p] = 0;
    std::vector<Sum> sums;  // the sums with column q in this scan
    sums.reserve(rows.size() + 1);
    for (int f = 1; f <= S_; ++f) {
      if (Interrupted(pollKeys)) return false;
      const Range r = RangeOf(f);
      if (r.empty()) continue;
      for (size_t k = 0; k < nq; ++k) Fill(Signal(flagged[k], f), f, r, &cols[k * N1]);
      if (plan_.pbMask) {
        CrossMasked(rows, flagged, f, r, cols, buf, own, column);
        continue;
      }
      const ScanView data = Data(f);
      for (size_t k = 0; k < nq; ++k) {
        const int q = flagged[k];
        sums.clear();
        for (int p : rows)
          if (!a_.Flagged(p) || q <= p) sums.push_back({Signal(p, f), entry(p, q)});
        // b[q] is the sum of the centred data with the same column.
        if (a_.b && std::binary_search(own.begin(), own.end(), q)) sums.push_back({data, &a_.b[q]});
        AddSums(sums, r, &cols[k * N1]);
      }
    }
    if (a_.weight != 1) {
      for (int p : rows)
        for (int q : flagged)
          if (double* e = entry(p, q)) *e *= a_.weight;
      if (a_.b)
        for (int p : own) a_.b[p] *= a_.weight;
    }
    return true;
  }

 private:
  // One sum of an update: *target += Σ_i view(i)·u[i] over a scan's points.
  struct Sum {
    ScanView view;
    double* target;
  };

  // The sums of one scan against the column u, four side by side as two pairs of lanes (each
  // lane rounds as the sum on its own), each in the order of its points.
  static void AddSums(const std::vector<Sum>& sums, const Range& r, const double* u) {
    using Lanes = double __attribute__((vector_size(16)));
    const bool grid = !sums.empty() && sums.front().view.grid;
    size_t j = 0;
    for (; j + 3 < sums.size(); j += 4) {
      const ScanView &s0 = sums[j].view, &s1 = sums[j + 1].view, &s2 = sums[j + 2].view,
                     &s3 = sums[j + 3].view;
      const Lanes o01{s0.offset, s1.offset}, o23{s2.offset, s3.offset};
      Lanes a01{*sums[j].target, *sums[j + 1].target};
      Lanes a23{*sums[j + 2].target, *sums[j + 3].target};
      if (grid) {
        for (int i = r.lo; i <= r.hi; ++i) {
          const Lanes ui{u[i], u[i]};
          a01 += ((Lanes{s0.y[i], s1.y[i]} + o01) - Lanes{s0.grid[i], s1.grid[i]}) * ui;
          a23 += ((Lanes{s2.y[i], s3.y[i]} + o23) - Lanes{s2.grid[i], s3.grid[i]}) * ui;
        }
      } else {
        for (int i = r.lo; i <= r.hi; ++i) {
          const Lanes ui{u[i], u[i]};
          a01 += (Lanes{s0.y[i], s1.y[i]} + o01) * ui;
          a23 += (Lanes{s2.y[i], s3.y[i]} + o23) * ui;
        }
      }
      *sums[j].target = a01[0];
      *sums[j + 1].target = a01[1];
      *sums[j + 2].target = a23[0];
      *sums[j + 3].target = a23[1];
    }
    for (; j < sums.size(); ++j) {
      const ScanView& v = sums[j].view;
      double a = *sums[j].target;
      for (int i = r.lo; i <= r.hi; ++i) a += v.at(i) * u[i];
      *sums[j].target = a;
    }
  }

  // The same sums of one scan where the grid term is masked (partial boundary).
  template <class Column>
  void CrossMasked(const std::vector<int>& rows, const std::vector<int>& flagged, int f,
                   const Range& r, const std::vector<double>& cols, std::vector<double>& buf,
                   const std::vector<int>& own, Column column) {
    const size_t N1 = static_cast<size_t>(N_) + 1;
    for (size_t k = 0; k < flagged.size(); ++k) {
      const int q = flagged[k];
      const double* uq = &cols[k * N1];
      for (int p : rows) {
        if (a_.Flagged(p) && q > p) continue;
        double* E = p >= q ? &a_.A[p][q] : &a_.A[q][p];
        Fill(Signal(p, f), f, r, buf.data());
        double a = *E;
        for (int i = r.lo; i <= r.hi; ++i) a += buf[i] * uq[i];
        *E = a;
      }
    }
    if (!a_.b) return;
    Fill(Data(f), f, r, buf.data());
    for (int p : own) {
      const double* up = &cols[column(p) * N1];
      double b = a_.b[p];
      for (int i = r.lo; i <= r.hi; ++i) b += up[i] * buf[i];
      a_.b[p] = b;
    }
  }

  // The interruption check before a scan: a key press (window thread only) sets BKBINTERRUPT.
  static bool Interrupted(bool pollKeys) {
    if (BKBINTERRUPT.load()) return true;
    if (pollKeys && WinKbHit()) {
      BKBINTERRUPT.store(true);
      return true;
    }
    return false;
  }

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
  const Arrays& a_;
  CentringPlan plan_;
  int M_ = 0, S_ = 0, N_ = 0;
  std::vector<int> position_;  // time position of each scan
};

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

}  // namespace

namespace {

// An update's flagged species and its rows in runs, each run holding about an equal share of
// the entries that pair with flagged species.
struct UpdatePlan {
  Builder* builder = nullptr;
  std::vector<int> flagged;
  std::vector<std::vector<int>> runs;
};

UpdatePlan PlanUpdate(Builder& builder, const Arrays& a, int runsWanted) {
  UpdatePlan plan;
  plan.builder = &builder;
  const int M = a.M;
  std::vector<int>& flagged = plan.flagged;
  for (int p = 1; p <= M; ++p)
    if (a.Flagged(p)) flagged.push_back(p);
  auto cost = [&](int p) {  // entries of row p
    if (!a.Flagged(p)) return static_cast<long>(flagged.size());
    return static_cast<long>(std::upper_bound(flagged.begin(), flagged.end(), p) - flagged.begin());
  };
  long entries = 0;
  for (int p = 1; p <= M; ++p) entries += cost(p);
  const long runCount = std::min<long>(runsWanted, entries);
  plan.runs.resize(static_cast<size_t>(runCount));
  long done = 0;
  for (int p = 1; p <= M && runCount > 0; ++p) {
    plan.runs[static_cast<size_t>(std::min(runCount - 1, done * runCount / entries))].push_back(p);
    done += cost(p);
  }
  return plan;
}

// The runs of the updates, on the calling thread (keys polled) when there is one run at most or
// one thread, else handed out to the workers as they come free (a worker that starts late leaves
// its runs to others); then every matrix mirrored.
void RunUpdates(const std::vector<UpdatePlan>& plans, int threads) {
  struct Run {
    const UpdatePlan* plan;
    const std::vector<int>* rows;
  };
  std::vector<Run> runs;
  int M = 0;
  for (const UpdatePlan& plan : plans) {
    for (const auto& rows : plan.runs) runs.push_back({&plan, &rows});
    M += plan.builder->M();
  }
  std::atomic<int> rowsDone{0};
  for (const UpdatePlan& plan : plans)
    if (plan.runs.empty()) rowsDone.fetch_add(plan.builder->M());
  auto progress = [&] {
    if (M > 0) NormalEquationsProgressReport(static_cast<float>(rowsDone.load()) / static_cast<float>(M));
  };
  auto work = [&](const Run& run, bool pollKeys, std::vector<double>& cols, std::vector<double>& buf) {
    const bool complete = run.plan->builder->Cross(*run.rows, run.plan->flagged, pollKeys, cols, buf);
    rowsDone.fetch_add(static_cast<int>(run.rows->size()));
    return complete;
  };
  const int n = static_cast<int>(runs.size());
  if (n <= 1 || threads <= 1) {
    std::vector<double> cols, buf;
    for (const Run& run : runs)
      if (!work(run, true, cols, buf)) break;
    progress();
  } else {
    std::atomic<int> next{0};
    workers::RunWorkers(
        std::min(threads, n),
        [&](int) {
          std::vector<double> cols, buf;
          for (int j = next.fetch_add(1); j < n; j = next.fetch_add(1))
            if (!work(runs[static_cast<size_t>(j)], false, cols, buf)) break;
        },
        progress);
  }
  for (const UpdatePlan& plan : plans) plan.builder->Mirror();
}

}  // namespace

// An update: the rows in one run per thread.
void UpdateRows(Builder& builder, const Arrays& a, int threads) {
  RunUpdates({PlanUpdate(builder, a, threads)}, threads);
}

namespace {

// Storage of packed builds, kept for the next build (a fit builds the same sizes again and
// again; fresh pages would be faulted in and zeroed every time). Window thread only.
class PackStore {
 public:
  // Buffer k of at least n doubles (contents undefined); null where it cannot be had.
  double* Get(size_t k, size_t n) {
    if (buffers_.size() <= k) buffers_.resize(k + 1);
    Buffer& b = buffers_[k];
    if (b.size < n) {
      std::free(b.data);
      b.size = 0;
      b.data = static_cast<double*>(std::malloc(n * sizeof(double)));
      if (b.data) b.size = n;
    }
    return b.data;
  }
  ~PackStore() {
    for (Buffer& b : buffers_) std::free(b.data);
  }

 private:
  struct Buffer {
    double* data = nullptr;
    size_t size = 0;
  };
  std::vector<Buffer> buffers_;
};
PackStore& ThePackStore() {
  static PackStore store;
  return store;
}

// A full build through packed columns: column 0 the centred data, 1..M the centred species,
// packed in panels of kGramPanel point by point; the sums of panel pairs are taken over chunks of
// points, each sum adding its points in scan order as Row does (the same bits on any thread
// count). Without its storage the rows are built row by row (BuildBlocks).
class PackedBuild {
 public:
  explicit PackedBuild(Builder& b) : b_(b) {
    panels_ = (b.M() + 1 + kGramPanel - 1) / kGramPanel;
    points_ = b.PackedPoints();
    width_ = static_cast<size_t>(panels_) * kGramPanel;
  }

  // Storage from buffers 2·index and 2·index + 1 of the store.
  bool Allocate(size_t index) {
    if (points_ == 0 || points_ > SIZE_MAX / sizeof(double) / width_) return false;
    packed_ = ThePackStore().Get(2 * index, width_ * points_);
    const size_t sums = width_ * width_;
    sums_ = packed_ ? ThePackStore().Get(2 * index + 1, sums) : nullptr;
    if (!sums_) return false;
    std::fill(sums_, sums_ + sums, 0.0);
    return true;
  }
  int Panels() const { return panels_; }
  size_t Points() const { return points_; }
  Builder& builder() const { return b_; }

  // Panel k of columns.
  void Pack(int k) {
    const int first = k * kGramPanel, last = std::min(first + kGramPanel - 1, b_.M());
    b_.Pack(first, last, Panel(k));
  }
  // The sums of row panels rows[0..n) with every column panel up to each, over points
  // [from, to): the column slices read once for the rows.
  void Sum(const int* rows, int n, size_t from, size_t to) {
    const size_t count = to - from;
    int top = 0;
    for (int j = 0; j < n; ++j) top = std::max(top, rows[j]);
    for (int cp = 0; cp <= top; ++cp) {
      const double* cols = Panel(cp) + kGramPanel * from;
      for (int j = 0; j < n; ++j) {
        const int rp = rows[j];
        if (rp < cp) continue;
        const double* r = Panel(rp) + kGramPanel * from;
        double* acc = Sums(rp, cp);
        GramTile(r, cols, count, acc);
        GramTile(r, cols + 4, count, acc + 4 * kGramPanel);
      }
    }
  }
  void Store() {
    b_.Store([this](int s, int t) {
      return Sums(s / kGramPanel, t / kGramPanel)[kGramPanel * (t % kGramPanel) + s % kGramPanel];
    });
  }

 private:
  double* Panel(int k) const { return packed_ + static_cast<size_t>(k) * kGramPanel * points_; }
  // The 8 × 8 sums of row panel rp with column panel cp: column c, row j at [8·c + j].
  double* Sums(int rp, int cp) const {
    return sums_ + (static_cast<size_t>(rp) * panels_ + cp) * kGramPanel * kGramPanel;
  }

  Builder& b_;
  int panels_ = 0;
  size_t points_ = 0, width_ = 0;
  double* packed_ = nullptr;
  double* sums_ = nullptr;
};

// Points per chunk: the slices of a chunk stay in the cache while the rows use them.
constexpr size_t kChunk = 256;

// The packed builds on the calling thread (keys polled) or on the workers: the columns packed,
// then the row panels in groups, each group taking its chunks of points one after the other.
// False when interrupted.
bool RunPackedBuilds(const std::vector<PackedBuild*>& builds, int threads) {
  struct Item {
    PackedBuild* build;
    std::vector<int> rows;
    double cost;
  };
  // Packing: one item per build and panel.
  std::vector<std::pair<PackedBuild*, int>> packs;
  for (PackedBuild* b : builds)
    for (int k = 0; k < b->Panels(); ++k) packs.emplace_back(b, k);
  std::vector<Item> items;
  size_t chunks = 0;
  for (PackedBuild* b : builds) {
    const int P = b->Panels();
    // Groups of up to four neighbouring row panels, smaller where the workers need more items.
    int group = 4;
    while (group > 1 && threads > 1 && (P + group - 1) / group < 2 * threads) --group;
    for (int top = P - 1; top >= 0; top -= group) {
      Item item{b, {}, 0};
      for (int rp = top; rp >= 0 && rp > top - group; --rp) {
        item.rows.push_back(rp);
        item.cost += (rp + 1.0) * static_cast<double>(b->Points());
      }
      chunks += (b->Points() + kChunk - 1) / kChunk;
      items.push_back(std::move(item));
    }
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& l, const Item& r) { return l.cost > r.cost; });
  std::atomic<size_t> done{0};
  size_t shown = SIZE_MAX;  // percent last shown
  auto progress = [&] {
    const size_t percent = chunks > 0 ? 100 * done.load() / chunks : 100;
    if (percent == shown) return;
    shown = percent;
    NormalEquationsProgressReport(static_cast<float>(done.load()) / static_cast<float>(std::max<size_t>(chunks, 1)));
  };
  auto interrupted = [](bool pollKeys) {
    if (BKBINTERRUPT.load()) return true;
    if (pollKeys && WinKbHit()) {
      BKBINTERRUPT.store(true);
      return true;
    }
    return false;
  };
  auto packPanel = [&](size_t j) { packs[j].first->Pack(packs[j].second); };
  auto sumItem = [&](const Item& item, bool pollKeys) {
    const size_t P = item.build->Points();
    for (size_t from = 0; from < P; from += kChunk) {
      if (interrupted(pollKeys)) return false;
      item.build->Sum(item.rows.data(), static_cast<int>(item.rows.size()), from,
                      std::min(P, from + kChunk));
      done.fetch_add(1);
      if (pollKeys) progress();
    }
    return true;
  };
  const int nPacks = static_cast<int>(packs.size()), nItems = static_cast<int>(items.size());
  if (threads <= 1) {
    for (int j = 0; j < nPacks; ++j) packPanel(static_cast<size_t>(j));
    for (const Item& item : items)
      if (!sumItem(item, true)) return false;
    return true;
  }
  std::atomic<int> next{0};
  workers::RunWorkers(std::min(threads, nPacks), [&](int) {
    for (int j = next.fetch_add(1); j < nPacks; j = next.fetch_add(1)) packPanel(static_cast<size_t>(j));
  });
  next = 0;
  workers::RunWorkers(
      std::min(threads, nItems),
      [&](int) {
        for (int j = next.fetch_add(1); j < nItems; j = next.fetch_add(1))
          if (!sumItem(items[static_cast<size_t>(j)], false)) break;
      },
      progress);
  return !BKBINTERRUPT.load();
}

// The builders that can be built through packed columns are, where their storage is had; the
// others are left in *rest.
void PackedBuilds(const std::vector<Builder*>& builders, int threads, std::vector<Builder*>* rest) {
  std::vector<std::unique_ptr<PackedBuild>> owned;
  std::vector<PackedBuild*> builds;
  for (Builder* b : builders) {
    if (b->Packable()) {
      auto p = std::make_unique<PackedBuild>(*b);
      if (p->Allocate(owned.size())) {
        builds.push_back(p.get());
        owned.push_back(std::move(p));
        continue;
      }
    }
    rest->push_back(b);
  }
  if (builds.empty()) return;
  if (!RunPackedBuilds(builds, threads)) return;
  for (PackedBuild* b : builds) {
    b->Store();
    b->builder().Mirror();
  }
}

// The rows of full builds: on the calling thread row by row, p = 1..M, keys polled before every
// scan; on the workers in blocks of neighbouring rows, handed out as the workers come free, the
// costliest block first. Then every matrix mirrored.
void BuildBlocks(const std::vector<Builder*>& all, int threads) {
  std::vector<Builder*> builders;
  PackedBuilds(all, threads, &builders);
  if (builders.empty() || BKBINTERRUPT.load()) return;
  if (threads <= 1) {
    std::vector<double> up, uq, v;
    for (Builder* b : builders) {
      const int M = b->M();
      for (int p = 1; p <= M; ++p) {
        NormalEquationsProgressReport(static_cast<float>(p) / static_cast<float>(M));
        b->Row(p, true, up, uq, v);
      }
      b->Mirror();
    }
    return;
  }
  struct Block {
    Builder* builder;
    int ps[kRowBlock];
    int k;
    double cost;  // row p sums p products per point
  };
  std::vector<Block> blocks;
  int rows = 0;
  for (Builder* b : builders) {
    const double points = b->Points();
    for (int top = b->M(); top >= 1; top -= kRowBlock) {
      Block block{b, {}, 0, 0};
      for (int p = top; p >= 1 && block.k < kRowBlock; --p) {
        block.ps[block.k++] = p;
        block.cost += p * points;
      }
      blocks.push_back(block);
    }
    rows += std::max(b->M(), 0);
  }
  std::stable_sort(blocks.begin(), blocks.end(),
                   [](const Block& l, const Block& r) { return l.cost > r.cost; });
  std::atomic<int> next{0}, done{0};
  const int n = static_cast<int>(blocks.size());
  auto progress = [&] {
    if (rows > 0) NormalEquationsProgressReport(static_cast<float>(done.load()) / static_cast<float>(rows));
  };
  if (n > 0)
    workers::RunWorkers(
        std::min(threads, n),
        [&](int) {
          RowBuffers w;
          for (int j = next.fetch_add(1); j < n; j = next.fetch_add(1)) {
            const Block& block = blocks[static_cast<size_t>(j)];
            block.builder->Rows(block.ps, block.k, false, w);
            done.fetch_add(block.k);
          }
        },
        progress);
  for (Builder* b : builders) b->Mirror();
}

}  // namespace

// The rows of A over the builder, on the calling thread or spread over workers; progress and
// key polling on the window thread. Mirrors the matrix at the end.
void BuildRows(CExperiment& x, const Arrays& a, const CentringPlan& plan) {
  Builder builder(x, a, plan);
  const int threads = std::min(NormalEquationThreads(), std::max(builder.M(), 1));
  if (a.update) return UpdateRows(builder, a, threads);
  BuildBlocks({&builder}, threads);
}

void BuildRowsTogether(const std::vector<RowJob>& jobs) {
  std::vector<std::unique_ptr<Builder>> builders;
  std::vector<Builder*> full;
  std::vector<UpdatePlan> updates;
  const int threads = NormalEquationThreads();
  int rows = 0;
  for (const RowJob& j : jobs) {
    builders.push_back(std::make_unique<Builder>(*j.x, j.a, j.plan));
    if (j.a.update) {
      updates.push_back(PlanUpdate(*builders.back(), j.a, std::min(threads, std::max(j.a.M, 1))));
    } else {
      full.push_back(builders.back().get());
      rows += std::max(j.a.M, 0);
    }
  }
  if (!updates.empty()) RunUpdates(updates, threads);
  if (!full.empty()) BuildBlocks(full, std::min(threads, std::max(rows, 1)));
}

double RegionCount(const CExperiment& x, noise::Region region) {
  double n = 0;
  for (int f = 1; f <= x.NFILES; ++f) n += noise::RegionRange(x, region, f).size();
  return n;
}

namespace {

// Signal values (species × scans × grid points) from which the averages are taken on the
// workers.
constexpr double kParallelAveragePoints = 1e6;

// body(p) for the data (p = 0, when asked) and the flagged species, each on its own: on the
// workers where there are many points, else in order.
template <class Body>
void ForAveraged(const CExperiment& x, const Arrays& a, bool data, Body body) {
  std::vector<int> ps;
  if (data) ps.push_back(0);
  for (int p = 1; p <= a.M; ++p)
    if (a.Flagged(p)) ps.push_back(p);
  const int n = static_cast<int>(ps.size());
  const double points = static_cast<double>(n) * x.NFILES * x.nCommonGrid;
  const int threads = std::min(NormalEquationThreads(), n);
  if (threads <= 1 || points < kParallelAveragePoints) {
    for (int p : ps) body(p);
    return;
  }
  std::atomic<int> next{0};
  workers::RunWorkers(threads, [&](int) {
    for (int j = next.fetch_add(1); j < n; j = next.fetch_add(1)) body(ps[static_cast<size_t>(j)]);
  });
}

}  // namespace

void GrandAverages(CExperiment& x, const Arrays& a, noise::Region region, bool data, double* sum,
                   double* count) {
  ForAveraged(x, a, data, [&](int p) {
    if (p > 0) {
      a.grandAvg[p] = RegionMean(x, region, [&a, p](int f) { return a.L[p][f]; }).value();
      return;
    }
    const Mean d = RegionMean(x, region, [&x](int f) { return x.ppACommonGridAbs[f]; });
    *a.dataGrand = d.value();
    if (sum) *sum = d.sum;
    if (count) *count = d.count;
  });
}

void ScanAverages(CExperiment& x, const Arrays& a, noise::Region region, bool data) {
  auto mean = [&x, region](const float* row, int f) {
    const Range r = noise::RegionRange(x, region, f);
    double s = 0;
    for (int i = r.lo; i <= r.hi; ++i) s += row[i];
    return r.empty() ? 0.0 : s / r.size();
  };
  ForAveraged(x, a, data, [&](int p) {
    for (int f = 1; f <= x.NFILES; ++f)
      if (p > 0) a.scanAvg[p][f] = mean(a.L[p][f], f);
      else a.dataScanAvg[f] = mean(x.ppACommonGridAbs[f], f);
  });
}

void RadialAverages(CExperiment& x, const Arrays& a, bool partialBoundary, bool data) {
  const int N = x.nCommonGrid, S = x.NFILES;
  // Every point sums its scans in order (scan by scan over all points, the same sums).
  auto mean = [&x, N, S, partialBoundary](auto rowOf, double* out) {
    if (!partialBoundary) {
      for (int i = 1; i <= N; ++i) out[i] = 0;
      for (int f = 1; f <= S; ++f) {
        const float* row = rowOf(f);
        for (int i = 1; i <= N; ++i) out[i] += row[i];
      }
      for (int i = 1; i <= N; ++i) out[i] = S > 0 ? out[i] / S : 0.0;
      return;
    }
    for (int i = 1; i <= N; ++i) {
      double s = 0;
      const Range p = noise::Positions(x, i);
      for (int j = p.lo; j <= p.hi; ++j) s += rowOf(x.CTIMEORDER[j])[i];
      out[i] = p.size() > 0 ? s / p.size() : 0.0;
    }
  };
  ForAveraged(x, a, data, [&](int p) {
    if (p > 0) mean([&a, p](int f) { return a.L[p][f]; }, a.radAvg[p]);
    else mean([&x](int f) { return x.ppACommonGridAbs[f]; }, a.dataRadAvg);
  });
}

}  // namespace ne

namespace {

using ne::CentringPlan;

bool HasNormalEquations(const CExperiment& x) {
  return x.hNormalEquations && x.pppAContiLammFitData && x.NormalEquationnmws == nDistribSpecies &&
         x.ContiLammFitnmws == nDistribSpecies && x.ppACommonGridAbs;
}

ne::Arrays ContiArrays(CExperiment& x) {
  ne::Arrays a;
  a.M = nDistribSpecies;
  a.L = x.pppAContiLammFitData;
  a.A = x.ppNormalEquationsMatrix;
  a.b = x.pNormalEquationsInhomo;
  a.Y = &x.NormalEquationSumSquareData;
  a.scanAvg = x.ppAContiLammFitScanAverage;
  a.radAvg = x.ppAContiLammFitRadAverage;
  a.grandAvg = x.pLammScanRadAverages;
  a.dataScanAvg = x.pNEScanAvgData;
  a.dataRadAvg = x.pNERadAvgData;
  a.dataGrand = &x.NEScanRadAvgData;
  return a;
}

// Grand averages over the region into NEScanRadAvgData and pLammScanRadAverages.
void GrandAverages(CExperiment& x, noise::Region region) {
  ne::GrandAverages(x, ContiArrays(x), region, true, &x.NormalEquationSumData, &x.NEntot);
}
void ScanAverages(CExperiment& x, noise::Region region) {
  ne::ScanAverages(x, ContiArrays(x), region, true);
}
void RadialAverages(CExperiment& x, bool partialBoundary) {
  ne::RadialAverages(x, ContiArrays(x), partialBoundary, true);
}

void Build(CExperiment& x, const CentringPlan& plan) { ne::BuildRows(x, ContiArrays(x), plan); }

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
  ne::Arrays a = ContiArrays(*this);
  a.M = std::min(NormalEquationnmws, ContiLammFitnmws);
  ne::CalculateFit(*this, a, pNormalEquationsSolution, false, 0);
}

namespace ne {

namespace {

// The noise terms of a fit (into the record) and the grid its scans are carried from.
struct FitPlan {
  CExperiment* x = nullptr;
  Arrays a;
  const double* c = nullptr;
  bool ti = false, ri = false;
  double tiCap = 0;
  std::vector<double> grid;
};

FitPlan PrepareFit(CExperiment& x, const Arrays& a, const double* c, bool keepNoise, double tiCap) {
  const int M = a.M, N = x.nCommonGrid, S = x.NFILES;
  const bool ti = x.blocalFitTimeIndepNoise, ri = x.blocalFitRINoise;
  auto sumOver = [M, c](auto term) {
    double s = 0;
    for (int p = 1; p <= M; ++p) s += c[p] * term(p);
    return s;
  };
  if (keepNoise) {
    x.xBaseline = 0;
  } else if (ti && ri) {
    x.xBaseline = 0;
    for (int i = 1; i <= N; ++i)
      x.pCommonTIBaseline[i] = static_cast<float>(
          a.dataRadAvg[i] - *a.dataGrand -
          sumOver([&a, i](int p) { return a.radAvg[p][i] - a.grandAvg[p]; }));
    for (int f = 1; f <= S; ++f)
      x.pCommonRIBaseline[f] = static_cast<float>(
          a.dataScanAvg[f] - sumOver([&a, f](int p) { return a.scanAvg[p][f]; }));
  } else if (ti) {
    x.xBaseline = 0;
    for (int f = 1; f <= S; ++f) x.pCommonRIBaseline[f] = 0;
    for (int i = 1; i <= N; ++i)
      x.pCommonTIBaseline[i] = static_cast<float>(
          a.dataRadAvg[i] - sumOver([&a, i](int p) { return a.radAvg[p][i]; }));
  } else if (ri) {
    x.xBaseline = 0;
    for (int i = 1; i <= N; ++i) x.pCommonTIBaseline[i] = 0;
    for (int f = 1; f <= S; ++f)
      x.pCommonRIBaseline[f] = static_cast<float>(
          a.dataScanAvg[f] - sumOver([&a, f](int p) { return a.scanAvg[p][f]; }));
  } else if (x.blocalAutoVaryBaseline) {
    x.xBaseline = static_cast<float>(*a.dataGrand -
                                     sumOver([&a](int p) { return a.grandAvg[p]; }));
  }
  FitPlan plan{&x, a, c, ti, ri, tiCap, std::vector<double>(static_cast<size_t>(N) + 1)};
  for (int i = 1; i <= N; ++i) plan.grid[i] = x.pCommonDataGrid[i];
  return plan;
}

// Buffers of one thread's scans.
struct FitBuffers {
  std::vector<double> model, radii, values;
};

// The fit of the scan at time position j (each scan on its own, so any split gives the same
// bits).
void FitScan(const FitPlan& plan, int j, FitBuffers& b) {
  CExperiment& x = *plan.x;
  const Arrays& a = plan.a;
  const int M = a.M, N = x.nCommonGrid;
  const double* c = plan.c;
  const int f = x.CTIMEORDER ? x.CTIMEORDER[j] : j;
  if (!x.ppAFit[f] || !x.ppRData || !x.ppRData[f]) return;
  const int nd = x.NDAT[f];
  // Σ c_p·L_p(f, ·) on the common grid, then carried to the scan's radii.
  b.model.assign(static_cast<size_t>(N) + 1, 0.0);
  double* model = b.model.data();
  for (int p = 1; p <= M; ++p) {
    const float* L = a.L[p][f];
    for (int i = 1; i <= N; ++i) model[i] += c[p] * L[i];
  }
  if (plan.ti)
    for (int i = 1; i <= N; ++i)
      model[i] += (plan.tiCap > 0 && x.pCommonTIBaseline[i] > plan.tiCap) ? plan.tiCap
                                                                          : x.pCommonTIBaseline[i];
  b.radii.assign(static_cast<size_t>(nd) + 1, 0.0);
  b.values.assign(static_cast<size_t>(nd) + 1, 0.0);
  for (int k = 1; k <= nd; ++k) b.radii[k] = x.ppRData[f][k];
  O1LinearMapToNewGrid(nd, b.radii.data(), b.values.data(), N, plan.grid.data(), model);
  const double start = plan.ri ? x.pCommonRIBaseline[f]
                       : (!plan.ti && x.blocalAutoVaryBaseline) ? x.xBaseline
                                                                : 0.0;
  for (int k = 1; k <= nd; ++k) x.ppAFit[f][k] = static_cast<float>(start + b.values[k]);
}

// The scans of all plans, on the calling thread or handed out to the workers as they come free.
void FitScans(const std::vector<FitPlan>& plans) {
  std::vector<std::pair<int, int>> scans;  // (plan, time position)
  for (size_t k = 0; k < plans.size(); ++k)
    for (int j = 1; j <= plans[k].x->NFILES; ++j) scans.emplace_back(static_cast<int>(k), j);
  const int n = static_cast<int>(scans.size());
  const int threads = std::min(NormalEquationThreads(), std::max(n, 1));
  auto run = [&](std::atomic<int>& next) {
    FitBuffers b;
    for (int k = next.fetch_add(1); k < n; k = next.fetch_add(1))
      FitScan(plans[static_cast<size_t>(scans[static_cast<size_t>(k)].first)],
              scans[static_cast<size_t>(k)].second, b);
  };
  std::atomic<int> next{0};
  if (threads <= 1) run(next);
  else workers::RunWorkers(threads, [&](int) { run(next); });
}

}  // namespace

void CalculateFit(CExperiment& x, const Arrays& a, const double* c, bool keepNoise, double tiCap) {
  std::vector<FitPlan> plans;
  plans.push_back(PrepareFit(x, a, c, keepNoise, tiCap));
  FitScans(plans);
}

void CalculateFits(const std::vector<FitJob>& jobs) {
  std::vector<FitPlan> plans;
  plans.reserve(jobs.size());
  for (const FitJob& j : jobs) plans.push_back(PrepareFit(*j.x, j.a, j.c, j.keepNoise, j.tiCap));
  FitScans(plans);
}

}  // namespace ne

// The row loops run in the processor's widest vectors (numeric/lane_kernels.h): each gives the
// bits of the scalar loop it stands for.
#include "distribution/ml_blocked_system.h"

#include "distribution/ml_solver.h"
#include "evaluation/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "numeric/lane_kernels.h"

namespace {
constexpr int kGatherTile = 64;
// The entries left of the diagonal that the update's tiles across the diagonal work on (a tile
// starts at most a pack block before its first row's diagonal and has 8 rows): 0 before each
// factorisation, so that they hold no values of an earlier one.
constexpr int kBelowDiagonal = 32;
// The register tile of the update: kTileRows rows, kPackWidth columns.
constexpr int kTileRows = 8;
// Smaller factors stay on the calling thread.
constexpr int kWorkersFrom = 256;

// A short wait of a worker for another's result: spinning first, then giving the core away.
constexpr int kSpins = 64;
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The factorisation in panels of kPanelRows rows of R; their rows right of the diagonal block
// worked on in chunks of kChunkColumns columns and packed in blocks of kPackWidth columns; the
// rows after a panel updated in groups of kGroupRows rows.
constexpr int kPanelRows = 64, kChunkColumns = 128, kPackWidth = lanes::kPackWidth, kGroupRows = 16;
static_assert(kChunkColumns % kPackWidth == 0 && kGroupRows % kPackWidth == 0 &&
                  kPanelRows % kPackWidth == 0 && kPackWidth % kTileRows == 0,
              "chunks, groups and panels start at a pack block, tiles within one");

using lanes::DivideBy;
using lanes::PanelTile;
using lanes::Rotate;
using lanes::SubtractMultiple;

// A tile of fewer rows (the last rows of the factor), entry by entry.
void EdgeTile(double* C, size_t stride, const double* A, const double* B, int depth, int rows,
              int cols) {
  for (int x = 0; x < rows; ++x)
    for (int l = 0; l < cols; ++l) {
      double sum = C[size_t(x) * stride + size_t(l)];
      for (int k = 0; k < depth; ++k)
        sum -= B[size_t(k) * kPackWidth + size_t(l)] * A[size_t(k) * kPackWidth + size_t(x)];
      C[size_t(x) * stride + size_t(l)] = sum;
    }
}
}  // namespace

bool MLBlockedSystem::Factor(double* const* A, int n, int threads, const char* last,
                             double diagonalScale) {
  TheMLSolverCounts().factorisations.fetch_add(1, std::memory_order_relaxed);
  // Highest index first, those flagged last after the others: the blocking loop leaves out the
  // lowest blocked direction, and a direction near the end of the factor costs little to remove.
  kept_.clear();
  for (const bool flagged : {false, true})
    for (int i = n; i >= 1; --i) {
      if ((last && last[i]) != flagged) continue;
      bool zero = true;
      for (int j = 1; j <= n && zero; ++j) zero = A[i][j] == 0;
      if (!zero) kept_.push_back(i);
    }
  const int m = m_ = int(kept_.size());
  // Rows padded to whole pack blocks, so that every tile of the update is whole; the padding
  // stays 0 (its updates subtract products with the panel's padding, 0).
  const int stride = stride_ = (m + kPackWidth - 1) / kPackWidth * kPackWidth;
  fresh_ = 0;
  col_.resize(size_t(m));
  for (int i = 0; i < m; ++i) col_[size_t(i)] = i;
  checkFrom_.assign(size_t(m / kCheckRows + 1), kNoCheckpoint);
  checks_.resize(checkFrom_.size() * size_t(stride));
  R_.resize(size_t(m) * size_t(stride));
  z_.resize(size_t(m));
  s_.resize(size_t(m));
  b_.resize(size_t(m));
  y_.resize(size_t(m));
  const bool onWorkers = threads > 1 && m >= kWorkersFrom;
  // R[j][i] = A at (kept i, kept j) for i >= j, in tiles, and 0 below the diagonal (the tiles
  // of the updates that cross the diagonal compute there what nobody reads); a band of rows of
  // R on a worker of its own.
  const int bands = (m + kGatherTile - 1) / kGatherTile;
  std::atomic<int> nextBand{0};
  auto gather = [&](int) {
    for (int band = nextBand.fetch_add(1); band < bands; band = nextBand.fetch_add(1)) {
      const int j0 = band * kGatherTile, j1 = std::min(m, j0 + kGatherTile);
      for (int j = j0; j < j1; ++j) {
        std::fill(Row(j) + std::max(0, j - kBelowDiagonal), Row(j) + j, 0.0);
        std::fill(Row(j) + m, Row(j) + stride, 0.0);
      }
      for (int i0 = j0; i0 < m; i0 += kGatherTile)
        for (int i = i0; i < std::min(m, i0 + kGatherTile); ++i) {
          const double* Ai = A[kept_[size_t(i)]];
          for (int j = j0; j < std::min(i + 1, j1); ++j) Row(j)[i] = Ai[kept_[size_t(j)]];
        }
      if (diagonalScale != 1)
        for (int j = j0; j < j1; ++j) Row(j)[j] *= diagonalScale;
    }
  };
  if (onWorkers)
    workers::RunWorkers(std::min(threads, bands), gather);
  else
    gather(1);
  return FactorInPanels(onWorkers ? threads : 1);
}

// Right-looking by panels of kPanelRows rows of R (columns of L). For each panel, in this order:
// its diagonal block, row by row (the terms of the panel's earlier rows, the root, the
// division); its rows right of the block in chunks of columns, likewise, each chunk packed for
// the update; the rows after the panel, in groups of rows, minus the terms of the panel's rows
// (register tiles over the packed panel). Each entry thus takes the terms of the rows before it
// in ascending order and is divided last, as the textbook algorithm does.
//
// The tasks are taken in that order, by any number of threads; a task waits only for earlier
// ones (the groups of the rows it reads or writes updated by the panel before, the panel's
// chunks packed, the pack buffer it writes read by the updates two panels before), so that one
// thread alone also gets through. The next panel's block starts as soon as the first groups of
// the update before are done.
bool MLBlockedSystem::FactorInPanels(int threads) {
  constexpr int B = kPanelRows;
  const int m = m_;
  const int panels = (m + B - 1) / B;
  const int groupsMax = (m + kGroupRows - 1) / kGroupRows;
  const size_t packSize = size_t(B) * size_t(((m + kPackWidth - 1) / kPackWidth) * kPackWidth);
  for (auto& p : pack_) p.resize(packSize);
  // Tasks: kind 0 the diagonal block of panel J; 1 chunk i of its rows; 2 group i of the rows
  // after it.
  struct Task {
    int kind, J, i;
  };
  std::vector<Task> tasks;
  for (int J = 0; J < panels; ++J) {
    const int j1 = std::min(m, (J + 1) * B);
    tasks.push_back({0, J, 0});
    for (int i = 0; i * kChunkColumns < m - j1; ++i) tasks.push_back({1, J, i});
    for (int i = 0; i * kGroupRows < m - j1; ++i) tasks.push_back({2, J, i});
  }
  // Progress: per panel the diagonal block done, the chunks done, the groups done; per panel
  // and group of rows (counted from the panel's end) whether its update is done.
  std::unique_ptr<std::atomic<int>[]> blockDone(new std::atomic<int>[size_t(panels)]);
  std::unique_ptr<std::atomic<int>[]> chunksDone(new std::atomic<int>[size_t(panels)]);
  std::unique_ptr<std::atomic<int>[]> groupsDone(new std::atomic<int>[size_t(panels)]);
  std::unique_ptr<std::atomic<char>[]> groupDone(
      new std::atomic<char>[size_t(panels) * size_t(groupsMax)]);
  for (int J = 0; J < panels; ++J) {
    blockDone[size_t(J)].store(0, std::memory_order_relaxed);
    chunksDone[size_t(J)].store(0, std::memory_order_relaxed);
    groupsDone[size_t(J)].store(0, std::memory_order_relaxed);
    for (int g = 0; g < groupsMax; ++g)
      groupDone[size_t(J) * size_t(groupsMax) + size_t(g)].store(0, std::memory_order_relaxed);
  }
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  auto waitFor = [&failed](auto& a, int value) {
    for (int spins = 0; a.load(std::memory_order_acquire) < value; ++spins) {
      if (failed.load(std::memory_order_relaxed)) return false;
      if (spins < kSpins)
        Pause();
      else
        std::this_thread::yield();
    }
    return true;
  };
  // Rows r0..r1-1 updated by panel J - 1 (nothing to wait for in the first panel).
  auto rowsUpdated = [&](int J, int r0, int r1) {
    if (J == 0) return true;
    const int p1 = J * B;  // the end of panel J - 1
    for (int g = (r0 - p1) / kGroupRows; g * kGroupRows < r1 - p1; ++g)
      if (!waitFor(groupDone[size_t(J - 1) * size_t(groupsMax) + size_t(g)], 1)) return false;
    return true;
  };
  auto work = [&](int) {
    for (int t = next.fetch_add(1); t < int(tasks.size()); t = next.fetch_add(1)) {
      const Task task = tasks[size_t(t)];
      const int J = task.J, j0 = J * B, j1 = std::min(m, j0 + B);
      if (task.kind == 0) {
        if (!rowsUpdated(J, j0, j1)) return;
        if (!FactorRows(j0, j1, j0, j1, true)) {
          failed.store(true);
          return;
        }
        blockDone[size_t(J)].store(1, std::memory_order_release);
      } else if (task.kind == 1) {
        const int c0 = j1 + task.i * kChunkColumns, c1 = std::min(m, c0 + kChunkColumns);
        if (!waitFor(blockDone[size_t(J)], 1)) return;
        if (J >= 2 && !waitFor(groupsDone[size_t(J - 2)], (m - (J - 1) * B + kGroupRows - 1) /
                                                             kGroupRows))
          return;
        FactorRows(j0, j1, c0, c1, false);
        PackPanel(J % 2, j0, j1, c0, c1);
        chunksDone[size_t(J)].fetch_add(1, std::memory_order_acq_rel);
      } else {
        const int r0 = j1 + task.i * kGroupRows, r1 = std::min(m, r0 + kGroupRows);
        if (!waitFor(chunksDone[size_t(J)], (m - j1 + kChunkColumns - 1) / kChunkColumns))
          return;
        if (!rowsUpdated(J, r0, r1)) return;
        UpdateRows(J % 2, j0, j1, r0, r1);
        groupDone[size_t(J) * size_t(groupsMax) + size_t(task.i)].store(
            1, std::memory_order_release);
        groupsDone[size_t(J)].fetch_add(1, std::memory_order_acq_rel);
      }
    }
  };
  if (threads > 1)
    workers::RunWorkers(std::min(threads, int(tasks.size())), work);
  else
    work(1);
  return !failed.load();
}

// Rows j0..j1-1 of a panel at columns c0..c1-1 (from each row's diagonal on): the terms of the
// panel's earlier rows in order, then the root (diagonal: false when not positive) or the
// division by the row's diagonal entry.
bool MLBlockedSystem::FactorRows(int j0, int j1, int c0, int c1, bool diagonal) {
  for (int j = j0; j < j1; ++j) {
    double* Rj = Row(j);
    const int from = diagonal ? j : c0;
    for (int k = j0; k < j; ++k) SubtractMultiple(Rj + from, Row(k) + from, Row(k)[j], c1 - from);
    if (diagonal) {
      if (!(Rj[j] > 0)) return false;
      Rj[j] = std::sqrt(Rj[j]);
    }
    const int first = diagonal ? j + 1 : c0;
    DivideBy(Rj + first, Rj[j], c1 - first);
  }
  return true;
}

// Rows j0..j1-1 of R at columns c0..c1-1 (c0 - j1 a multiple of kPackWidth; the last block
// with the row's padding) into pack buffer `which`: blocks of kPackWidth columns counted from
// j1, each the panel's rows in turn.
void MLBlockedSystem::PackPanel(int which, int j0, int j1, int c0, int c1) {
  double* P = pack_[size_t(which)].data();
  for (int b0 = c0; b0 < c1; b0 += kPackWidth) {
    double* block = P + size_t((b0 - j1) / kPackWidth) * size_t(kPanelRows) * kPackWidth;
    for (int k = 0; k < j1 - j0; ++k)
      std::memcpy(block + size_t(k) * kPackWidth, Row(j0 + k) + b0, sizeof(double) * kPackWidth);
  }
}

// Rows r0..r1-1 after panel j0..j1-1 (r0 - j1 a multiple of kPackWidth), at the columns from
// the pack block of each tile's first row on: minus the terms of the panel's rows in order.
void MLBlockedSystem::UpdateRows(int which, int j0, int j1, int r0, int r1) {
  const double* P = pack_[size_t(which)].data();
  const int depth = j1 - j0, m = m_;
  const size_t blockSize = size_t(kPanelRows) * kPackWidth;
  for (int x0 = r0; x0 < r1; x0 += kTileRows) {
    const int rows = std::min(kTileRows, r1 - x0);
    const int rel = x0 - j1;
    const double* A = P + size_t(rel / kPackWidth) * blockSize + size_t(rel % kPackWidth);
    for (int b0 = j1 + (rel / kPackWidth) * kPackWidth; b0 < m; b0 += kPackWidth) {
      const double* Bp = P + size_t((b0 - j1) / kPackWidth) * blockSize;
      double* C = Row(x0) + b0;
      if (rows == kTileRows)
        PanelTile(C, size_t(stride_), A, Bp, depth);
      else
        EdgeTile(C, size_t(stride_), A, Bp, depth, rows, kPackWidth);
    }
  }
}

void MLBlockedSystem::Save(int q, int c0, int end) {
  if (checkFrom_[size_t(q)] <= c0) return;  // it holds these columns already (and more)
  std::copy(s_.data() + c0, s_.data() + end, Checkpoint(q) + c0);
  checkFrom_[size_t(q)] = c0;
}

// The terms of the rows before f in the sums of the forward substitution (columns from f's on):
// from the latest checkpoint that holds those columns.
void MLBlockedSystem::Prefix(int f, int end) {
  const int c0 = col_[size_t(f)];
  double* s = s_.data();
  int k = 0;
  for (int q = f / kCheckRows; q > 0; --q)
    if (checkFrom_[size_t(q)] <= c0) {
      const double* saved = Checkpoint(q);
      std::copy(saved + c0, saved + end, s + c0);
      k = q * kCheckRows;
      break;
    }
  for (; k < f; ++k) {
    if (k % kCheckRows == 0) Save(k / kCheckRows, c0, end);
    SubtractMultiple(s + c0, Row(k) + c0, z_[size_t(k)], end - c0);
  }
}

// Row k of the forward substitution, the terms of the rows before it in the sums.
void MLBlockedSystem::ForwardRow(int k, int end) {
  const int c = col_[size_t(k)];
  double* s = s_.data();
  if (k % kCheckRows == 0) Save(k / kCheckRows, c, end);
  z_[size_t(k)] = s[c] / Row(k)[c];
  SubtractMultiple(s + c + 1, Row(k) + c + 1, z_[size_t(k)], end - c - 1);
}

int MLBlockedSystem::Solve(const double* rhs, double* da, int n, const char* watched) {
  const int m = m_, end = End();
  const int* col = col_.data();
  // The forward substitution of the directions before fresh_ stands while their rows and
  // right-hand sides are unchanged (a removal changes only the rows from its position on); the
  // checkpoints stand while no right-hand side has changed.
  for (int i = 0; i < m; ++i)
    if (Bits(rhs[kept_[size_t(i)]]) != b_[size_t(i)]) {
      fresh_ = std::min(fresh_, i);
      std::fill(checkFrom_.begin(), checkFrom_.end(), kNoCheckpoint);
      break;
    }
  const int f = fresh_;
  double* z = z_.data();
  double* s = s_.data();  // by column
  if (f < m) {
    for (int i = f; i < m; ++i) {
      s[col[i]] = rhs[kept_[size_t(i)]];
      b_[size_t(i)] = Bits(s[col[i]]);
    }
    Prefix(f, end);
    for (int k = f; k < m; ++k) ForwardRow(k, end);
  }
  fresh_ = m;
  double* y = y_.data();
  for (int i = m - 1; i >= 0; --i) {
    const double* Ri = Row(i);
    double sum = z[i];
    for (int k = i + 1; k < m; ++k) sum -= Ri[col[k]] * y[k];
    y[i] = sum / Ri[col[i]];
    if (watched && watched[kept_[size_t(i)]] && y[i] < 0) return kept_[size_t(i)];
  }
  for (int i = 1; i <= n; ++i) da[i] = 0;
  for (int i = 0; i < m; ++i) da[kept_[size_t(i)]] = y[i];
  return 0;
}

// The columns of removed directions left out of R, the sums and the checkpoints: the kept ones
// moved left in runs, each to the place of its direction.
void MLBlockedSystem::Compact() {
  const int m = m_;
  int k0 = 0;
  while (k0 < m && col_[size_t(k0)] == k0) ++k0;
  if (k0 == m) return;
  // Runs of neighbouring kept columns: (first place, first column, length).
  struct Run {
    int to, from, len;
  };
  std::vector<Run> runs;
  for (int k = k0; k < m;) {
    int e = k + 1;
    while (e < m && col_[size_t(e)] == col_[size_t(e - 1)] + 1) ++e;
    runs.push_back({k, col_[size_t(k)], e - k});
    k = e;
  }
  // Places from `first` on of a vector by column, moved left (each run to a place no further
  // right than where it stood, in ascending order).
  auto move = [&](double* v, int first) {
    for (const Run& r : runs) {
      const int skip = std::max(0, first - r.to);
      if (skip >= r.len) continue;
      std::memmove(v + r.to + skip, v + r.from + skip, sizeof(double) * size_t(r.len - skip));
    }
  };
  for (int i = 0; i < m; ++i) move(Row(i), std::max(i, k0));
  for (size_t q = 0; q < checkFrom_.size(); ++q) {
    if (checkFrom_[q] == kNoCheckpoint) continue;
    const int from = int(std::lower_bound(col_.begin(), col_.end(), checkFrom_[q]) - col_.begin());
    move(Checkpoint(int(q)), std::max(from, k0));
    checkFrom_[q] = from;
  }
  for (int k = k0; k < m; ++k) col_[size_t(k)] = k;
}

bool MLBlockedSystem::Remove(int index) {
  const int m = m_;
  int p = 0;
  while (p < m && kept_[size_t(p)] != index) ++p;
  if (p == m) return false;
  TheMLSolverCounts().downdates.fetch_add(1, std::memory_order_relaxed);
  if (End() - m >= kCompactHoles) Compact();
  // A removal after a solve carries the forward substitution of the rows it rotates along, each
  // row's terms taken while the row is still in the cache (the next solve of the same
  // right-hand side finds it done).
  const bool forward = fresh_ == m;
  fresh_ = std::min(fresh_, p);
  // The checkpoints after row p hold terms of rows that the rotations change.
  for (size_t q = size_t(p / kCheckRows) + 1; q < checkFrom_.size(); ++q)
    checkFrom_[q] = kNoCheckpoint;
  // Column p of R left out: the columns right of it stand one place further left, each with
  // one entry below its diagonal, which a rotation of two neighbouring rows clears.
  col_.erase(col_.begin() + p);
  kept_.erase(kept_.begin() + p);
  b_.erase(b_.begin() + p);
  z_.erase(z_.begin() + p);
  const int rows = --m_;
  if (p == rows) return true;
  const int end = End();
  if (forward) {
    for (int i = p; i < rows; ++i) std::memcpy(&s_[size_t(col_[size_t(i)])], &b_[size_t(i)], sizeof(double));
    Prefix(p, end);
  }
  for (int j = p; j < rows; ++j) {  // rows j and j+1 of R; row j of the new factor after
    const int c = col_[size_t(j)];
    const double a = Row(j)[c], b = Row(j + 1)[c];
    const double r = std::hypot(a, b);
    if (!(r > 0)) return false;  // singular: the caller factors afresh
    Rotate(Row(j) + c, Row(j + 1) + c, a / r, b / r, end - c);
    if (forward) ForwardRow(j, end);
  }
  if (forward) fresh_ = rows;
  return true;
}

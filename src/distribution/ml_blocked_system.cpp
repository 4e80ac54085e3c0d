// The vector helpers are compiled for AVX-512 or AVX2 where the processor has it, else for the
// baseline. All multiply and add separately (no fused multiply-add) and work on independent
// entries only, so each gives the same bits as the scalar loops they replace.
#include "distribution/ml_blocked_system.h"

#include "evaluation/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "numeric/cpu_clones.h"

// The helpers below are inlined into the clones; their vector arguments are no interface.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {
using Lanes = double __attribute__((vector_size(32)));
constexpr int kTileRows = 4, kTileCols = 8;  // the register tile of the factorisation
constexpr int kGatherTile = 64;
// A large factor in panels of rows, the columns right of each panel's diagonal block in strips.
constexpr int kPanelledFactorSize = 256;
constexpr int kPanelRows = 16, kStripColumns = 32;
// On workers, panels and strips of one width, so that a strip of one panel is a strip of the next.
constexpr int kWorkerBlock = 16;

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

// The row loops on eight lanes: one AVX-512 vector, two AVX2 ones, four of the baseline.
using Wide = double __attribute__((vector_size(64)));
constexpr int kWide = 8;
// Vectors pass by reference only: clang refuses a vector returned or passed by value in the
// baseline clone (it would change the ABI without AVX).
inline void LoadWide(Wide& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void StoreWide(double* p, const Wide& v) { std::memcpy(p, &v, sizeof v); }
inline void Broadcast(Wide& v, double x) { v = x - Wide{}; }  // x - 0 is x to the bit (also -0)

// s[i] -= r[i] * f for i < len.
VELCARO_AVX512_CLONES void SubtractMultiple(double* s, const double* r, double f, int len) {
  Wide F;
  Broadcast(F, f);
  int i = 0;
  for (; i + kWide <= len; i += kWide) {
    Wide si, ri;
    LoadWide(si, s + i);
    LoadWide(ri, r + i);
    StoreWide(s + i, si - ri * F);
  }
  for (; i < len; ++i) s[i] -= r[i] * f;
}

// The rotation of two rows: x[k] = cs x[k] + sn y[k], y[k] = -sn x[k] + cs y[k] for k < len.
VELCARO_AVX512_CLONES void Rotate(double* x, double* y, double cs, double sn, int len) {
  const double msn = -sn;
  Wide C, S, M;
  Broadcast(C, cs);
  Broadcast(S, sn);
  Broadcast(M, msn);
  int k = 0;
  for (; k + kWide <= len; k += kWide) {
    Wide u, v;
    LoadWide(u, x + k);
    LoadWide(v, y + k);
    StoreWide(x + k, C * u + S * v);
    StoreWide(y + k, M * u + C * v);
  }
  for (; k < len; ++k) {
    const double u = x[k], v = y[k];
    x[k] = cs * u + sn * v;
    y[k] = msn * u + cs * v;
  }
}

// Rows j0..j0+3 of R, two vectors of columns from c on: minus R[k][c..] R[k][j] for k = 0..kEnd-1
// in turn. Inlined into the kernels below, one for each vector width.
template <class V>
__attribute__((always_inline)) inline void Tile(double* R, size_t stride, int j0, int c, int kEnd) {
  constexpr int w = int(sizeof(V) / sizeof(double));
  double* r0 = R + size_t(j0) * stride + size_t(c);
  double* r1 = r0 + stride;
  double* r2 = r1 + stride;
  double* r3 = r2 + stride;
  V a0, a1, b0, b1, c0, c1, d0, d1;
  std::memcpy(&a0, r0, sizeof(V));
  std::memcpy(&a1, r0 + w, sizeof(V));
  std::memcpy(&b0, r1, sizeof(V));
  std::memcpy(&b1, r1 + w, sizeof(V));
  std::memcpy(&c0, r2, sizeof(V));
  std::memcpy(&c1, r2 + w, sizeof(V));
  std::memcpy(&d0, r3, sizeof(V));
  std::memcpy(&d1, r3 + w, sizeof(V));
  for (int k = 0; k < kEnd; ++k) {
    const double* rk = R + size_t(k) * stride;
    V lo, hi;
    std::memcpy(&lo, rk + c, sizeof(V));
    std::memcpy(&hi, rk + c + w, sizeof(V));
    const V t0 = rk[j0] - V{}, t1 = rk[j0 + 1] - V{}, t2 = rk[j0 + 2] - V{}, t3 = rk[j0 + 3] - V{};
    a0 -= lo * t0;
    a1 -= hi * t0;
    b0 -= lo * t1;
    b1 -= hi * t1;
    c0 -= lo * t2;
    c1 -= hi * t2;
    d0 -= lo * t3;
    d1 -= hi * t3;
  }
  std::memcpy(r0, &a0, sizeof(V));
  std::memcpy(r0 + w, &a1, sizeof(V));
  std::memcpy(r1, &b0, sizeof(V));
  std::memcpy(r1 + w, &b1, sizeof(V));
  std::memcpy(r2, &c0, sizeof(V));
  std::memcpy(r2 + w, &c1, sizeof(V));
  std::memcpy(r3, &d0, sizeof(V));
  std::memcpy(r3 + w, &d1, sizeof(V));
}

// Eight columns in AVX2 vectors where the processor has them.
VELCARO_AVX2_CLONES void PanelTile(double* R, size_t stride, int j0, int c, int kEnd) {
  Tile<Lanes>(R, stride, j0, c, kEnd);
}
// Sixteen columns in AVX-512 vectors, where the processor has them.
#if !defined(__SANITIZE_THREAD__)
__attribute__((target("avx512f"))) void PanelTile16(double* R, size_t stride, int j0, int c,
                                                     int kEnd) {
  Tile<Wide>(R, stride, j0, c, kEnd);
}

bool WideTiles() {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
  }();
  return wide;
}
#else
void PanelTile16(double*, size_t, int, int, int) {}
bool WideTiles() { return false; }
#endif
}  // namespace

bool MLBlockedSystem::Factor(double* const* A, int n, int threads) {
  // Highest index first: the blocking loop leaves out the lowest blocked direction, and a
  // direction near the end of the factor costs little to remove.
  kept_.clear();
  for (int i = n; i >= 1; --i) {
    bool zero = true;
    for (int j = 1; j <= n && zero; ++j) zero = A[i][j] == 0;
    if (!zero) kept_.push_back(i);
  }
  const int m = m_ = stride_ = int(kept_.size());
  fresh_ = 0;
  col_.resize(size_t(m));
  for (int i = 0; i < m; ++i) col_[size_t(i)] = i;
  checkFrom_.assign(size_t(m / kCheckRows + 1), kNoCheckpoint);
  checks_.resize(checkFrom_.size() * size_t(m));
  R_.resize(size_t(m) * size_t(m));
  z_.resize(size_t(m));
  s_.resize(size_t(m));
  b_.resize(size_t(m));
  y_.resize(size_t(m));
  // R[j][i] = A at (kept i, kept j) for i >= j, in tiles; the tiles of a band of rows of R on
  // a worker of their own where the factor is panelled.
  const int bands = (m + kGatherTile - 1) / kGatherTile;
  std::atomic<int> nextBand{0};
  auto gather = [&](int) {
    for (int band = nextBand.fetch_add(1); band < bands; band = nextBand.fetch_add(1)) {
      const int j0 = band * kGatherTile;
      for (int i0 = j0; i0 < m; i0 += kGatherTile)
        for (int i = i0; i < std::min(m, i0 + kGatherTile); ++i) {
          const double* Ai = A[kept_[size_t(i)]];
          for (int j = j0; j < std::min(i + 1, j0 + kGatherTile); ++j)
            Row(j)[i] = Ai[kept_[size_t(j)]];
        }
    }
  };
  if (threads > 1 && m >= kPanelledFactorSize)
    workers::RunWorkers(std::min(threads, bands), gather);
  else
    gather(1);
  if (m < kPanelledFactorSize) return FactorPanel(0, m, m);
  if (threads > 1) return FactorOnWorkers(threads);
  // A large factor in panels also without workers: a strip's rows stay in the cache while
  // its tiles are worked on. The first strip right of a panel holds the next panel's diagonal
  // block, factored right after it.
  static_assert(kPanelRows <= kStripColumns, "the next diagonal block lies in the first strip");
  if (!FactorPanel(0, kPanelRows, kPanelRows)) return false;
  for (int j0 = 0; j0 < m; j0 += kPanelRows) {
    const int j1 = std::min(m, j0 + kPanelRows);
    if (j1 == m) break;
    const int j2 = std::min(m, j1 + kPanelRows);
    for (int c0 = j1; c0 < m; c0 += kStripColumns) {
      PanelStrip(j0, j1, c0, std::min(m, c0 + kStripColumns));
      if (c0 == j1 && !FactorPanel(j1, j2, j2)) return false;
    }
  }
  return true;
}

// The factor on workers without a hand-off between panels. The tasks (panel J, strip s of the
// columns right of it) are taken in order; each waits until every earlier panel's rows are done
// on strip s and panel J's diagonal block is factored. The task that completes the strip of the
// next panel's diagonal block factors that block. A task waits only for earlier ones, so one
// thread alone also gets through.
bool MLBlockedSystem::FactorOnWorkers(int threads) {
  constexpr int B = kWorkerBlock;
  const int m = m_;
  const int blocks = (m + B - 1) / B;
  if (!FactorPanel(0, B, B)) return false;
  std::vector<std::pair<int, int>> tasks;
  for (int J = 0; J + 1 < blocks; ++J)
    for (int s = J + 1; s < blocks; ++s) tasks.push_back({J, s});
  // For each strip, the panels whose rows are done on it; the diagonal blocks factored.
  std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[size_t(blocks)]);
  for (int s = 0; s < blocks; ++s) done[size_t(s)].store(0, std::memory_order_relaxed);
  std::atomic<int> factored{1}, next{0};
  std::atomic<bool> failed{false};
  auto waitFor = [&failed](const std::atomic<int>& a, int value) {
    for (int spins = 0; a.load(std::memory_order_acquire) < value; ++spins) {
      if (failed.load(std::memory_order_relaxed)) return false;
      if (spins < kSpins)
        Pause();
      else
        std::this_thread::yield();
    }
    return true;
  };
  auto work = [&](int) {
    for (int t = next.fetch_add(1); t < int(tasks.size()); t = next.fetch_add(1)) {
      const auto [J, s] = tasks[size_t(t)];
      if (!waitFor(factored, J + 1) || !waitFor(done[size_t(s)], J)) return;
      const int c0 = s * B, c1 = std::min(m, c0 + B);
      PanelStrip(J * B, (J + 1) * B, c0, c1);
      done[size_t(s)].store(J + 1, std::memory_order_release);
      if (s == J + 1) {
        if (!FactorPanel(c0, c1, c1)) failed.store(true);
        factored.store(J + 2, std::memory_order_release);
      }
    }
  };
  workers::RunWorkers(std::min(threads, int(tasks.size())), work);
  return !failed.load();
}

// Rows j0..j1-1 (at most kTileRows) at columns c0..cEnd-1, from each row's diagonal on: minus the
// terms of rows 0..kEnd-1 in order, in register tiles where four rows and eight columns are had.
void MLBlockedSystem::EarlierTerms(int j0, int j1, int c0, int cEnd, int kEnd) {
  int c = c0;
  if (j1 - j0 == kTileRows && WideTiles())
    for (; c + 2 * kTileCols <= cEnd; c += 2 * kTileCols)
      PanelTile16(R_.data(), size_t(stride_), j0, c, kEnd);
  if (j1 - j0 == kTileRows)
    for (; c + kTileCols <= cEnd; c += kTileCols)
      PanelTile(R_.data(), size_t(stride_), j0, c, kEnd);
  for (int j = j0; j < j1; ++j) {
    double* Rj = Row(j);
    for (int i = std::max(c, j); i < cEnd; ++i) {
      double sum = Rj[i];
      for (int k = 0; k < kEnd; ++k) sum -= Row(k)[i] * Row(k)[j];
      Rj[i] = sum;
    }
  }
}

// Left-looking by blocks of rows of R (columns of L): the terms of the rows before the block
// in register tiles, then the block's own terms and its diagonal row by row; columns up to cEnd.
bool MLBlockedSystem::FactorPanel(int r0, int r1, int cEnd) {
  for (int j0 = r0; j0 < r1; j0 += kTileRows) {
    const int j1 = std::min(r1, j0 + kTileRows);
    if (j0 > 0) EarlierTerms(j0, j1, j0, cEnd, j0);
    for (int j = j0; j < j1; ++j) {
      double* Rj = Row(j);
      for (int k = j0; k < j; ++k) SubtractMultiple(Rj + j, Row(k) + j, Row(k)[j], cEnd - j);
      if (!(Rj[j] > 0)) return false;
      Rj[j] = std::sqrt(Rj[j]);
      const double d = Rj[j];
      for (int i = j + 1; i < cEnd; ++i) Rj[i] = Rj[i] / d;
    }
  }
  return true;
}

// Rows r0..r1-1 (their diagonal block done) at columns c0..c1-1 right of it: the terms of the
// rows before r0 in register tiles, then those of the panel's rows in order, then the division.
// Each entry gets its terms in the order of FactorPanel over the whole row.
void MLBlockedSystem::PanelStrip(int r0, int r1, int c0, int c1) {
  if (r0 > 0)
    for (int j0 = r0; j0 < r1; j0 += kTileRows)
      EarlierTerms(j0, std::min(r1, j0 + kTileRows), c0, c1, r0);
  for (int j = r0; j < r1; ++j) {
    double* Rj = Row(j);
    for (int k = r0; k < j; ++k) SubtractMultiple(Rj + c0, Row(k) + c0, Row(k)[j], c1 - c0);
    const double d = Rj[j];
    for (int i = c0; i < c1; ++i) Rj[i] = Rj[i] / d;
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

#include "numeric/row_tasks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "numeric/lane_kernels.h"

namespace {

// Loops over fewer entries stay on the calling thread: the hand-off would cost more.
constexpr int kSharedFrom = 512;
// A substitution goes in blocks of kBlock entries; the entries after a block are updated by it
// in chunks of kChunk entries (whole blocks).
constexpr int kBlock = 64, kChunk = 4 * kBlock;
using row_tasks::kSharedSubstitutionsFrom;
constexpr int kSweepChunk = 256;

// A short wait for another thread's task: spinning first, then giving the core away.
void WaitFor(const std::atomic<char>& done) {
  for (int spins = 0; !done.load(std::memory_order_acquire); ++spins) {
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
}

// Tasks 0..count-1 run in turn by every thread of the run, each thread taking the next one
// left; a task waits only for tasks before it, so any number of threads (one included) gets
// through.
template <class Task>
void RunInOrder(int count, const row_tasks::Threads& threads, Task task) {
  if (!threads.run || threads.count <= 1) {
    for (int t = 0; t < count; ++t) task(t);
    return;
  }
  std::atomic<int> next{0};
  (*threads.run)(std::min(threads.count, count), [&](int) {
    for (int t = next.fetch_add(1); t < count; t = next.fetch_add(1)) task(t);
  });
}

// A substitution over positions 0..size-1 in blocks: block K made by diag(K) once the blocks
// before it have updated its entries, then applied by update(K, q0, q1) to the positions
// q0..q1-1 after it, chunk by chunk, each chunk after the block before had updated it. So every
// entry takes the terms of the blocks in order.
template <class Diag, class Update>
void BlockedSweep(int size, const row_tasks::Threads& threads, Diag diag, Update update) {
  const int blocks = (size + kBlock - 1) / kBlock, chunks = (size + kChunk - 1) / kChunk;
  constexpr int kPerChunk = kChunk / kBlock;
  struct Task {
    int block, chunk;  // chunk -1: the block's own triangle
  };
  std::vector<Task> tasks;
  for (int K = 0; K < blocks; ++K) {
    tasks.push_back({K, -1});
    for (int c = (K + 1) / kPerChunk; c < chunks && (K + 1) * kBlock < size; ++c)
      tasks.push_back({K, c});
  }
  // done[K * (chunks + 1) + c + 1]: block K's triangle (c = -1) or its update of chunk c.
  const size_t stride = size_t(chunks) + 1;
  std::unique_ptr<std::atomic<char>[]> done(new std::atomic<char>[size_t(blocks) * stride]);
  for (size_t i = 0; i < size_t(blocks) * stride; ++i) done[i].store(0, std::memory_order_relaxed);
  auto flag = [&](int K, int c) -> std::atomic<char>& { return done[size_t(K) * stride + size_t(c + 1)]; };
  RunInOrder(int(tasks.size()), threads, [&](int t) {
    const Task task = tasks[size_t(t)];
    const int K = task.block;
    if (task.chunk < 0) {
      if (K > 0) WaitFor(flag(K - 1, (K * kBlock) / kChunk));
      diag(K, K * kBlock, std::min(size, (K + 1) * kBlock));
    } else {
      WaitFor(flag(K, -1));
      if (K > 0) WaitFor(flag(K - 1, task.chunk));
      const int q0 = std::max((K + 1) * kBlock, task.chunk * kChunk);
      const int q1 = std::min(size, (task.chunk + 1) * kChunk);
      update(K * kBlock, std::min(size, (K + 1) * kBlock), q0, q1);
    }
    flag(K, task.chunk).store(1, std::memory_order_release);
  });
}

}  // namespace

namespace row_tasks {

bool Threads::For(int rows) const { return run && count > 1 && rows >= kSharedFrom; }

void ForEachChunk(int items, int chunk, const Threads& threads,
                  const std::function<void(int, int)>& fn) {
  const int chunks = (items + chunk - 1) / chunk;
  if (chunks <= 1 || !threads.run || threads.count <= 1) {
    if (items > 0) fn(0, items);
    return;
  }
  RunInOrder(chunks, threads,
             [&](int c) { fn(c * chunk, std::min(items, (c + 1) * chunk)); });
}

void SubtractColumns(double* w, double* const* A, const int* cols, const double* xs, int count,
                     int n, const Threads& threads) {
  auto chunk = [&](int i0, int i1) {
    for (int q = 0; q < count; ++q) lanes::SubtractMultiple(w + i0, A[cols[q]] + i0, xs[q], i1 - i0);
  };
  if (!threads.For(n)) {
    chunk(1, n + 1);
    return;
  }
  const int chunks = (n + kSweepChunk - 1) / kSweepChunk;
  RunInOrder(chunks, threads, [&](int c) {
    chunk(1 + c * kSweepChunk, std::min(n + 1, 1 + (c + 1) * kSweepChunk));
  });
}

// Position q is entry q + 1.
void ForwardByRows(double* s, double* const* U, const double* p, int m, const Threads& threads) {
  auto diag = [&](int b0, int b1) {
    for (int k = b0 + 1; k <= b1; ++k) {
      const double v = s[k] / p[k];
      s[k] = v;
      if (k < b1) lanes::SubtractMultiple(s + k + 1, U[k] + k + 1, v, b1 - k);
    }
  };
  if (!threads.For(m) || m < kSharedSubstitutionsFrom) {
    diag(0, m);
    return;
  }
  BlockedSweep(
      m, threads, [&](int, int b0, int b1) { diag(b0, b1); },
      [&](int b0, int b1, int q0, int q1) {
        for (int k = b0 + 1; k <= b1; ++k)
          lanes::SubtractMultiple(s + q0 + 1, U[k] + q0 + 1, s[k], q1 - q0);
      });
}

void ForwardByLowerRows(double* s, double* const* L, const double* p, int m) {
  constexpr int kSide = 8;
  int i0 = 1;
  for (; i0 + kSide - 1 <= m; i0 += kSide) {
    const double* row[kSide];
    double sum[kSide];
    for (int r = 0; r < kSide; ++r) {
      row[r] = L[i0 + r];
      sum[r] = s[i0 + r];
    }
    // The terms of the entries before the group, k ascending, each row its own chain.
    for (int k = 1; k < i0; ++k) {
      const double sk = s[k];
#pragma GCC unroll 8
      for (int r = 0; r < kSide; ++r) sum[r] -= row[r][k] * sk;
    }
    // The group's own triangle, entry by entry.
    for (int r = 0; r < kSide; ++r) {
      for (int q = 0; q < r; ++q) sum[r] -= row[r][i0 + q] * s[i0 + q];
      s[i0 + r] = sum[r] / p[i0 + r];
    }
  }
  for (int i = i0; i <= m; ++i) {
    const double* row = L[i];
    double sum = s[i];
    for (int k = 1; k < i; ++k) sum -= row[k] * s[k];
    s[i] = sum / p[i];
  }
}

// Position q is entry m - q.
void BackByRows(double* y, double* const* L, const double* p, int m, const Threads& threads) {
  // Entries hi down to lo, the terms of each among them.
  auto diag = [&](int hi, int lo) {
    for (int i = hi; i >= lo; --i) {
      const double v = y[i] / p[i];
      y[i] = v;
      lanes::SubtractMultiple(y + lo, L[i] + lo, v, i - lo);
    }
  };
  if (!threads.For(m) || m < kSharedSubstitutionsFrom) {
    diag(m, 1);
    return;
  }
  BlockedSweep(
      m, threads, [&](int, int b0, int b1) { diag(m - b0, m - b1 + 1); },
      [&](int b0, int b1, int q0, int q1) {
        const int lo = m - q1 + 1, len = q1 - q0;
        for (int i = m - b0; i >= m - b1 + 1; --i)
          lanes::SubtractMultiple(y + lo, L[i] + lo, y[i], len);
      });
}

}  // namespace row_tasks

// The row loops of a large non-negative least-squares pass (a sweep of columns over a vector and
// the two substitutions of a Cholesky factor kept by rows), in blocks of rows that the caller's
// threads take in order. Every entry takes its terms in the order of the plain loop, whatever
// thread makes it, so the bits are the same on any number of threads.
#pragma once

#include <functional>

// Threads of the caller: run(n, body) runs body(t) for t = 1..n, as far as it can each on a
// thread of its own at the same time, and returns when all have ended.
using RunThreads = std::function<void(int n, const std::function<void(int)>& body)>;

namespace row_tasks {

// Substitutions of fewer entries stay on one thread (their chain of blocks gains from threads only
// where the factor no longer fits the processor's cache and the memory's speed bounds it).
constexpr int kSharedSubstitutionsFrom = 1536;

struct Threads {
  const RunThreads* run = nullptr;
  int count = 1;
  // Whether a loop over `rows` entries is shared out (smaller ones stay on the calling thread).
  bool For(int rows) const;
};

// fn(i0, i1) for the chunks i0..i1-1 of 0..items-1, chunk entries each, on the threads when
// there are enough items (the chunks must not depend on each other).
void ForEachChunk(int items, int chunk, const Threads& threads,
                  const std::function<void(int, int)>& fn);

// w[i] -= A[cols[q]][i] * xs[q] for q = 0..count-1 in turn, i = 1..n.
void SubtractColumns(double* w, double* const* A, const int* cols, const double* xs, int count,
                     int n, const Threads& threads);

// For k = 1..m in turn: s[k] = s[k] / p[k], then s[i] -= U[k][i] * s[k] for i = k+1..m (a
// forward substitution by the rows of U, the transposed factor).
void ForwardByRows(double* s, double* const* U, const double* p, int m, const Threads& threads);

// The same forward substitution by the rows of L, the factor (L[i][k] = U[k][i], bit for bit):
// each entry's terms in the same order, eight rows side by side; on one thread, where the
// factor's other triangle need not be read.
void ForwardByLowerRows(double* s, double* const* L, const double* p, int m);

// For i = m down to 1: y[i] = y[i] / p[i], then y[k] -= L[i][k] * y[i] for k = 1..i-1 (a back
// substitution by the rows of L, the factor).
void BackByRows(double* y, double* const* L, const double* p, int m, const Threads& threads);

}  // namespace row_tasks

/*
 * Compares the matrix, flags and diagonal scale with those of the last factorisation. On a match
 * the kept factor is copied out; otherwise the inputs are stored and factored first.
 */
#include "distribution/ml_factor_cache.h"

#include <cstddef>
#include <cstring>

namespace {
// Larger systems are factored every time: the kept copies would cost two more n x n matrices.
constexpr int kMaxKeptPoints = 1000;
}  // namespace

bool MLFactorCache::Holds(double* const* A, int n, const char* last, double diagonalScale) const {
  // Compared as bits: 0.0 and -0.0 differ, while a NaN matches the same NaN.
  if (n != n_ || std::memcmp(&diagonalScale, &scale_, sizeof scale_) != 0) return false;
  for (int i = 1; i <= n; ++i)
    if (bool(last && last[i]) != bool(last_[std::size_t(i)])) return false;
  const std::size_t row = std::size_t(n) * sizeof(double);
  for (int i = 1; i <= n; ++i)
    if (std::memcmp(A[i] + 1, matrix_.data() + std::size_t(i - 1) * std::size_t(n), row) != 0)
      return false;
  return true;
}

bool MLFactorCache::Factor(MLBlockedSystem& into, double* const* A, int n, int threads,
                           const char* last, double diagonalScale) {
  if (n > kMaxKeptPoints) {
    Clear();
    return into.Factor(A, n, threads, last, diagonalScale);
  }
  if (!Holds(A, n, last, diagonalScale)) {
    scale_ = diagonalScale;
    last_.assign(std::size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) last_[std::size_t(i)] = char(last && last[i]);
    matrix_.resize(std::size_t(n) * std::size_t(n));
    for (int i = 1; i <= n; ++i)
      std::memcpy(matrix_.data() + std::size_t(i - 1) * std::size_t(n), A[i] + 1,
                  std::size_t(n) * sizeof(double));
    n_ = n;
    positive_ = factor_.Factor(A, n, threads, last, diagonalScale);
  }
  // A copy, since Remove changes the caller's factor and the kept one must stay whole for the next
  // match.
  into = factor_;
  // A failure is kept too: the same matrix gives false again without a new attempt.
  return positive_;
}

void MLFactorCache::Clear() {
  matrix_.clear();
  matrix_.shrink_to_fit();
  last_.clear();
  factor_ = MLBlockedSystem();
  positive_ = false;
  // Makes Holds fail for n above 0, whatever scale_ still contains.
  n_ = 0;
}

// The last factorisation of the Marquardt-Levenberg solver's damped matrix, kept with a copy of
// the matrix it was made from and the directions put last: a matrix with the same bits (the curvature unchanged and a
// Marquardt parameter so small that 1 + lambda == 1) is not factored again. The factorisation
// is a function of the matrix's bits alone, so a reused one is the one a new factorisation
// would give.
#pragma once

#include <vector>

#include "distribution/ml_blocked_system.h"

class MLFactorCache {
 public:
  // `into` becomes the factorisation of A (1-based n x n), as MLBlockedSystem::Factor makes it;
  // returns what Factor returns. threads: the workers a new factorisation may use.
  bool Factor(MLBlockedSystem& into, double* const* A, int n, int threads = 1,
              const char* last = nullptr, double diagonalScale = 1);
  // Forgets the kept matrix and factorisation.
  void Clear();

 private:
  bool Holds(double* const* A, int n, const char* last, double diagonalScale) const;
  std::vector<double> matrix_;  // rows 1..n of the matrix factored last, n x n
  std::vector<char> last_;      // the directions it put last, 1..n
  MLBlockedSystem factor_;
  bool positive_ = false;
  int n_ = 0;
  double scale_ = 1;
};

// The damped Marquardt-Levenberg system of the distribution solver on its directions with
// non-zero rows, as a Cholesky factor that gives up one direction at a time by a downdate
// (Givens rotations of the rows after it) instead of a new factorisation. The directions the
// blocking loop may leave out (those at their bound) are factored last, lowest index last: the
// loop leaves out the lowest blocked one first, which then costs the rotation of the few such
// directions below it, and the back substitution reaches their steps first.
//
// The factor is kept as R = L' (upper triangle, row-major, the rows of the factorisation padded
// to whole blocks of 16 columns), so that both substitutions and the rotations run along rows. A removal leaves
// the columns where they are: a list maps the directions kept to their columns, and the vector
// loops run over the columns of removed directions too (entries read by nobody), so that the
// rows above the removed one are not touched; once kCompactHoles of them lie among the kept
// ones, the kept columns are moved together. Every entry is the sum of the same terms in the
// same order as the textbook row-by-row algorithms (the factorisation subtracts L_ik L_jk for k
// ascending, the forward substitution L_ik y_k for k ascending, the back substitution L_ki x_k
// for k ascending): only the order in which independent entries are worked on differs, so the
// results are the same to the last bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/huge_pages.h"

class MLBlockedSystem {
 public:
  // A: the damped matrix, 1-based n x n. Directions are kept where their row has a non-zero
  // entry: first those not flagged in `last` (1-based flags; none when null), then the flagged
  // ones, each group highest index first. False when A is not positive definite on them. With
  // threads > 1 a large factor is shared out to that many workers (the same bits). The diagonal
  // of A is taken times diagonalScale (the damping of a Marquardt-Levenberg step, as if A's
  // damped copy were factored).
  bool Factor(double* const* A, int n, int threads = 1, const char* last = nullptr,
              double diagonalScale = 1);
  // The step for the right-hand side rhs (1-based): da (1-based, n entries) over the directions
  // kept, 0 elsewhere; returns 0. With `watched` (1-based flags, those Factor put last): the back
  // substitution, which finds their steps lowest index first and before any other, stops at the
  // first watched direction with a negative step and returns its index (da is then incomplete).
  int Solve(const double* rhs, double* da, int n, const char* watched = nullptr);
  // Direction `index` (1-based) left out; false when it was not among the kept ones or the
  // factor became singular (then it is spoilt).
  bool Remove(int index);

 private:
  double* Row(int k) { return R_.data() + std::size_t(k) * std::size_t(stride_); }
  // One past the column of the last direction kept.
  int End() const { return m_ > 0 ? col_[std::size_t(m_ - 1)] + 1 : 0; }
  bool FactorInPanels(int threads);
  bool FactorRows(int j0, int j1, int c0, int c1, bool diagonal);
  void PackPanel(int which, int j0, int j1, int c0, int c1);
  void UpdateRows(int which, int j0, int j1, int r0, int r1);
  // The sums of the forward substitution by column before row kCheckRows * q (columns from c0
  // to end): a removal at position p recomputes the terms of rows p and after only, and of the
  // rows since the last checkpoint before p.
  static constexpr int kCheckRows = 64;
  static constexpr int kNoCheckpoint = 1 << 30;
  double* Checkpoint(int q) { return checks_.data() + std::size_t(q) * std::size_t(stride_); }
  void Save(int q, int c0, int end);
  void Prefix(int f, int end);
  // Once this many columns of removed directions lie among the kept ones, the vector loops that
  // run over them too cost more than moving the kept ones together.
  static constexpr int kCompactHoles = 16;
  void Compact();
  void ForwardRow(int k, int end);
  std::vector<int> kept_;
  std::vector<int> col_;  // the column of each direction kept
  std::vector<double, HugePageAllocator<double>> R_;  // on 2 MB pages where large
  std::vector<double> pack_[2];  // the rows of the last two panels, packed for the update
  std::vector<double> z_;        // forward substitution, valid below fresh_
  std::vector<double> s_;        // its sums by column
  std::vector<double> checks_;   // checkpoints of s_, stride_ each
  std::vector<int> checkFrom_;   // the first column each holds, kNoCheckpoint for none
  std::vector<std::uint64_t> b_;  // the right-hand side it was made from (bits)
  std::vector<double> y_;
  int m_ = 0, stride_ = 0, fresh_ = 0;
};

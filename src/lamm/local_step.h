// One Crank-Nicolson step (B - h Phi) u = (B + h Phi) x, h = dt/2, with Phi from node
// coefficients s and D that vary linearly between the nodes (LocalTransportRows' values): a pass
// without a dependent chain forms every row of both matrices (two rows at a time), then one pass
// factorises and eliminates from both ends towards the middle row, then the back substitution
// outwards from it. Shared by the evolutions with concentration-dependent coefficients.
#pragma once
#include <cstring>

#include "lamm/local_transport.h"
#include "lamm/step_solve.h"

namespace lamm_solve {

// Two doubles as one value (two-wide vector arithmetic where the processor has it; the compiler
// splits it elsewhere); an element-wise expression rounds as on each double alone.
using Pair = double __attribute__((vector_size(16)));
template <class T> inline T LoadAs(const double* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T> inline void StoreAs(double* p, const T& v) { std::memcpy(p, &v, sizeof v); }

// Work vectors over rows 1..n: the left matrix's bands (a, b, c), the right side (y) and the
// factorisation's multipliers of the upper (gam) and the lower half (gp). None may overlap
// another or u.
struct LocalStepWork {
  double *a, *b, *c, *y, *gam, *gp;
};

// Terms added to row n of Phi (sub-diagonal, diagonal): the outflow at the bottom, or 0.
struct BottomTerms {
  double sub = 0, diag = 0;
};

// n >= 2. Returns 0, or 1 (2) when the first (another) pivot is zero; u then unfinished.
int LocalCrankNicolsonStep(int n, double h, const Bands& B, const double* s, const double* D,
                           const LocalElementBands& a1, const LocalElementBands& a2,
                           BottomTerms bottom, const double* x, double* u,
                           const LocalStepWork& w);

// The factorisation, elimination and back substitution of rows already formed in w (a, b, c:
// the left matrix, row 1's a and row n's c unused; y: the right side) into u; n >= 2. Rows
// 1..m-1 are eliminated downwards and rows n..m+1 upwards (m = n/2 + 1), the two chains side by
// side with one division for both, and row m takes both; the pivots are ratios of leading
// (trailing) minors. Returns 0, or 1 (2) when the first (another) pivot is zero (row 1's, or
// one of rows 2..n's of this elimination order); u then unfinished.
int SolveFormedRows(int n, const LocalStepWork& w, double* u);

}  // namespace lamm_solve

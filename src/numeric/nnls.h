// Non-negative least squares on the normal equations: x >= 0 minimising x'Ax/2 - b'x for a
// symmetric positive (semi)definite A, by the active-set method of Lawson and Hanson. At the
// solution the gradient w = b - A x is ~0 where x > 0 and <= 0 where x = 0.
// Neither solver ever returns negative values. Both return false when they did not converge:
// after more passes than the limit ("max #iteration exceeded in NNLS", the unconstrained
// solution with negative values set to 0) or when a free subsystem is not positive definite
// (the last non-negative iterate). Each message is shown once per command.
#pragma once

#include "numeric/row_tasks.h"

// b[1..n] is replaced by the solution; a is not changed. Work arrays are allocated once per
// call; the pass limit is max(n * n, 3 n). copy is kept for the callers and has no effect.
bool NNLSSolveNormalSystem(float** a, float* b, int n, bool copy);

// The double solver with caller-provided work arrays (nothing is allocated on the regular
// path): P[1..n] out, 1 for the free variables; x out; w out, the gradient of the last pass;
// b and A in, not changed; rb, W (n x n), z, y, diag work. A variable enters when its gradient
// exceeds 1e-10. The pass limit is n * n; maxpasses and passes receive the limit and the passes
// made where not null. "matrix not positive definite in NNLS" is shown when a free subsystem
// cannot be factored.
bool CholNNLS(int n, int* P, double* x, double* w, double* b, double** A, double* rb, double** W,
              double* z, double* y, double* diag, double* maxpasses, double* passes);
// As CholNNLS on the same arrays, with the entry threshold gradientTolerance, for the global
// solver of the continuous distributions: after either failure (the same messages) the whole
// system is solved without the constraint (Cholesky, else LU) and its negative values are set
// to 0. True only when the non-negative solution was found.
// With threads (when given and count > 1) a large solve shares the work of each pass (the
// gradient, the factor's mirror after rotations, the new row of the factor, the back
// substitution) out to count threads; the result has the same bits on any number of threads.
bool CholNNLSUnconstrainedFallBack(int n, int* P, double* x, double* w, double* b, double** A,
                                   double* rb, double** W, double* z, double* y, double* diag,
                                   double gradientTolerance, double* passes,
                                   const RunThreads* threads = nullptr, int count = 1);

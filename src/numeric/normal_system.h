// Solvers of symmetric normal equations A x = b: Cholesky first, LU when A is not positive
// definite. A is never changed (the solvers factor a copy). The trailing bool has no effect.
// Where LU finds the matrix singular as well, the solution is set to 0 and *solved (when
// given) to false; otherwise *solved is set to true.
#pragma once

// b is replaced by the solution. True when Cholesky succeeded, false when LU was used.
bool CholeskySolveNormalSystem(float** a, float* b, int n, bool unused, bool* solved = nullptr);
// x = solution, b unchanged; p[1..n] is the caller's work vector for the factor's diagonal.
// True when Cholesky succeeded, false when LU was used.
bool CholeskySolveNormalSystem(double** a, double* b, int n, double* x, double* p, bool unused,
                               bool* solved = nullptr);
// As the double CholeskySolveNormalSystem, but rows of a that are all exactly 0 are left out
// together with their columns and get x = 0. Then the result is true whichever method solved
// the rest.
bool SafeCholeskySolveNormalSystem(double** a, double* b, int n, double* x, double* p,
                                   bool unused, bool* solved = nullptr);

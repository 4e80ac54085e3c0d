// Non-negative least squares on the global normal equations of the continuous distributions:
// min c'Ac - 2b'c over c >= 0 for the (possibly regularised) normal matrix A.
#pragma once

struct DistributionWorkSpace;

// A = ppAlphaNormalMatrix, b = pGlobalNormalEquationsInhomo (both read only), the solution into
// pGlobalNormalEquationsSolution, on the NNLS work arrays of the work space. True when the
// non-negative solution was found; after "max #iteration exceeded in NNLS" or "matrix not
// positive definite in NNLS" the unconstrained solution with negative values set to 0, and
// false.
bool GlobalCholNNLS(DistributionWorkSpace& w);

// The same on explicit 1-based arrays of size n (matrices n x n): pset, gradient, testb,
// choldiag, cholsol, testsol and testmatrix are work arrays. passes (when not null) receives the
// outer iterations made.
bool GlobalCholNNLS(int n, double** A, double* b, double* x, int* pset, double* gradient,
                    double** testmatrix, double* testb, double* choldiag, double* cholsol,
                    double* testsol, double* passes = nullptr);

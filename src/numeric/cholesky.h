// Cholesky decomposition of a symmetric positive-definite matrix and its solve (after the
// routines of Numerical Recipes in C, 2nd ed., section 2.9). Only the upper triangle of a is
// read; the factor L goes below the diagonal of a, its diagonal into p[1..n]. The entries above
// the diagonal may be overwritten (the double version keeps L' there).
#pragma once

// False as soon as a diagonal sum is not greater than 0 (or not a number): a is then not
// positive definite and partly overwritten. Never reports.
bool choldc(float** a, int n, float* p);
bool choldc(double** a, int n, double* p);
// As choldc (the same bits), where a and p hold the double factorisation of a matrix whose first
// from - 1 rows and columns are those of this one: those are kept, and of this matrix only rows
// and columns from `from` on are read (the upper triangle's entries of the rows before `from` at
// those columns too).
bool choldcFrom(double** a, int n, double* p, int from);

// x[1..n] = solution of a x = b from the factor in a and p; b is not changed (x may be b).
void cholsl(float** a, int n, const float* p, const float* b, float* x);
void cholsl(double** a, int n, const double* p, const double* b, double* x);

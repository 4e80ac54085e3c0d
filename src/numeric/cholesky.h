// Cholesky decomposition of a symmetric positive-definite matrix and its solve (after the
// routines of Numerical Recipes in C, 2nd ed., section 2.9). Only the upper triangle of a is
// read; the factor L goes below the diagonal of a, its diagonal into p[1..n]. The entries above
// the diagonal may be overwritten (the double version of larger matrices keeps L' there).
#pragma once

// False as soon as a diagonal sum is not greater than 0 (or not a number): a is then not
// positive definite and partly overwritten. Never reports.
bool choldc(float** a, int n, float* p);
bool choldc(double** a, int n, double* p);

// x[1..n] = solution of a x = b from the factor in a and p; b is not changed (x may be b).
void cholsl(float** a, int n, const float* p, const float* b, float* x);
void cholsl(double** a, int n, const double* p, const double* b, double* x);

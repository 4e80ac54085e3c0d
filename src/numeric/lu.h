// Dense linear systems by LU decomposition: Crout's method with partial pivoting and implicit
// row scaling, and the matching forward and back substitution (after the routines of
// Numerical Recipes in C, 2nd ed., section 2.3). Arrays are 1-based: a[1..n][1..n], b[1..n].
#pragma once

// Replaces a by the LU factors of a row-wise permutation of itself: indx[1..n] records the row
// exchanges, *d their parity (+1 or -1). A zero pivot is replaced by a tiny number (1e-20 in
// float, 1e-100 in double). A row of zeros (or of values that are not numbers) makes the matrix
// singular: "Singular matrix in routine ludcmp" is shown (not fatal) and the result is false.
bool ludcmp(float** a, int n, int* indx, float* d);
bool ludcmp(double** a, int n, int* indx, double* d);

// Replaces b[1..n] by the solution of the system whose factors ludcmp left in a and indx.
void lubksb(float** a, int n, int* indx, float* b);
void lubksb(double** a, int n, int* indx, double* b);

// Replaces b by the solution of a x = b. With copy a copy of a is factored and a is kept,
// otherwise a is overwritten by its factors. False, b unchanged, when a is singular.
bool SimpleSolveLinearSystem(float** a, float* b, int n, bool copy);
bool SimpleSolveLinearSystem(double** a, double* b, int n, bool copy);

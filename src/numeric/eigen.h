// Eigenvalues and eigenvectors of a real symmetric matrix by cyclic Jacobi rotations, and the
// sort of eigenvalues with their eigenvectors; 1-based vectors and row-pointer matrices.
#pragma once

// a[1..n][1..n] symmetric: d[1..n] = eigenvalues, column j of v[1..n][1..n] = the normalised
// eigenvector of d[j], *nrot = number of rotations. The elements of a above the diagonal are
// destroyed; the diagonal and the lower triangle are kept. Returns false, after the message
// "Too many iterations in routine jacobi" (not fatal), when 50 sweeps do not converge or a
// holds a value that is not finite; d and v then hold the last iterate.
bool jacobi(float** a, int n, float d[], float** v, int* nrot);
// The same in double precision ("Too many iterations in routine djacobi").
bool djacobi(double** a, int n, double d[], double** v, int* nrot);

// Sorts d[1..n] into descending order and moves the columns of v[1..n][1..n] with them
// (straight selection; of equal largest values the last one found is taken).
void eigsrt(float d[], float** v, int n);
void deigsrt(double d[], double** v, int n);

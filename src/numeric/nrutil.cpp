/*
 * Allocates and releases vectors, matrices and three-dimensional arrays whose indices start at a
 * bound the caller chooses, by shifting the pointer handed out. A release computes the same shift
 * from the lower bounds to find the start of each block again, so it needs the bounds of the
 * allocation. Matrices and tensors hold their elements in one contiguous block reached through
 * tables of pointers, while the two view makers allocate only a table over elements that belong to
 * the caller.
 */
#include "numeric/nrutil.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numeric/debug_check.h"
#include "numeric/huge_pages.h"
#include "numeric/messages.h"

// The allocators call this in place of returning an error, and the code after each call relies on
// it not coming back.
void nrerror(const char* error_text) {
  ErrorMessage(error_text, 1);
  std::abort();  // not reached: a fatal ErrorMessage ends the program
}

namespace {

// Spare slots in front of a block whose first index is lo: enough that handle = block + spare - lo
// lies inside the block, and at least one.
long Spare(long lo) { return std::max(1L, lo); }

// An empty range (nh = nl - 1) is valid: the spare slot keeps the request above zero bytes, so a
// null from malloc means failure. For nl = 0 the spare is 1 and v = block + 1, so v[0] is
// block[1]; for nl = 1, v = block and v[1] is again block[1].
template <class T>
T* AllocVector(long nl, long nh, bool zero, const char* msg) {
  long n = nh - nl + 1;
  if (n < 0) nrerror(msg);
  long spare = Spare(nl);
  T* block = static_cast<T*>(std::malloc(sizeof(T) * size_t(n + spare)));
  if (!block) nrerror(msg);
  T* v = block + (spare - nl);
  if (zero && n > 0) std::memset(static_cast<void*>(v + nl), 0, sizeof(T) * size_t(n));
  return v;
}

template <class T>
void FreeVector(T* v, long nl) {
  if (!v) return;
  std::free(v - (Spare(nl) - nl));
}

// The elements are not zeroed. For bounds 1..2 by 1..3 the data block has 2 * 3 + 1 = 7 slots,
// m[1] = data and m[2] = data + 3, so m[2][1] is data[4].
template <class T>
T** AllocMatrix(long nrl, long nrh, long ncl, long nch) {
  long nrow = nrh - nrl + 1, ncol = nch - ncl + 1;
  if (nrow < 0 || ncol < 0) nrerror("allocation failure 1 in matrix()");
  long rspare = Spare(nrl);
  T** rows = static_cast<T**>(std::malloc(sizeof(T*) * size_t(std::max(nrow, 1L) + rspare)));
  if (!rows) nrerror("allocation failure 1 in matrix()");
  T** m = rows + (rspare - nrl);
  long cspare = Spare(ncl);
  const size_t bytes = sizeof(T) * size_t(nrow * ncol + cspare);
  T* data = static_cast<T*>(std::malloc(bytes));
  if (!data) nrerror("allocation failure 2 in matrix()");
  if (bytes >= kHugeBlockFrom) AdviseHugePages(data, bytes);
  T* row = data + (cspare - ncl);
  for (long i = nrl; i <= nrh; ++i, row += ncol) m[i] = row;
  if (nrow == 0) m[nrl] = row;  // keep the data block reachable for the release
  return m;
}

// The data block is found through m[nrl], so that entry must still hold the pointer set at
// allocation; a caller that swaps row pointers has to put it back first. The table goes last
// because it is read to find the data.
template <class T>
void FreeMatrix(T** m, long nrl, long ncl) {
  if (!m) return;
  std::free(m[nrl] - (Spare(ncl) - ncl));
  std::free(m - (Spare(nrl) - nrl));
}

// Pointer offset done on addresses, for views whose handles may lie outside the viewed block.
template <class T>
T* Offset(T* p, long k) {
  // sizeof is cast to long so that a negative k gives a negative byte offset instead of a huge
  // unsigned one.
  return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(p) + k * long(sizeof(T)));
}

}  // namespace

float* vector(long nl, long nh) { return AllocVector<float>(nl, nh, true, "allocation failure in vector()"); }
int* ivector(long nl, long nh) { return AllocVector<int>(nl, nh, true, "allocation failure in ivector()"); }
unsigned long* lvector(long nl, long nh) {
  return AllocVector<unsigned long>(nl, nh, true, "allocation failure in lvector()");
}
double* dvector(long nl, long nh) { return AllocVector<double>(nl, nh, true, "allocation failure in dvector()"); }
unsigned char* cvector(long nl, long nh) {
  return AllocVector<unsigned char>(nl, nh, false, "allocation failure in cvector()");
}

float** matrix(long nrl, long nrh, long ncl, long nch) { return AllocMatrix<float>(nrl, nrh, ncl, nch); }
double** dmatrix(long nrl, long nrh, long ncl, long nch) { return AllocMatrix<double>(nrl, nrh, ncl, nch); }
int** imatrix(long nrl, long nrh, long ncl, long nch) { return AllocMatrix<int>(nrl, nrh, ncl, nch); }

float** submatrix(float** a, long oldrl, long oldrh, long oldcl, long oldch, long newrl, long newcl) {
  long nrow = oldrh - oldrl + 1;
  if (nrow < 0) nrerror("allocation failure in submatrix()");
  VELCARO_CHECK(a != nullptr && oldch >= oldcl - 1);
  long spare = Spare(newrl);
  float** rows = static_cast<float**>(std::malloc(sizeof(float*) * size_t(nrow + spare)));
  if (!rows) nrerror("allocation failure in submatrix()");
  float** m = rows + (spare - newrl);
  // Each row pointer is shifted so that m[newrl + k][newcl] is a[oldrl + k][oldcl]. With oldcl = 4
  // and newcl = 1 it moves 3 elements on. Writes through the view change a, which must outlive it.
  for (long k = 0; k < nrow; ++k) m[newrl + k] = Offset(a[oldrl + k], oldcl - newcl);
  return m;
}

float** convert_matrix(float* a, long nrl, long nrh, long ncl, long nch) {
  long nrow = nrh - nrl + 1, ncol = nch - ncl + 1;
  if (nrow < 0 || ncol < 0) nrerror("allocation failure in convert_matrix()");
  VELCARO_CHECK(a != nullptr || nrow * ncol == 0);
  long spare = Spare(nrl);
  float** rows = static_cast<float**>(std::malloc(sizeof(float*) * size_t(nrow + spare)));
  if (!rows) nrerror("allocation failure in convert_matrix()");
  float** m = rows + (spare - nrl);
  // a[0] becomes m[nrl][ncl]. With lower bounds of 1 and ncol = 3, m[2] is a + 2, so m[2][1] is
  // a[3], the first element of the second row.
  for (long k = 0; k < nrow; ++k) m[nrl + k] = Offset(a, k * ncol - ncl);
  return m;
}

float*** f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh) {
  long nrow = nrh - nrl + 1, ncol = nch - ncl + 1, ndep = ndh - ndl + 1;
  if (nrow < 0 || ncol < 0 || ndep < 0) nrerror("allocation failure 1 in f3tensor()");
  long rs = Spare(nrl), cs = Spare(ncl), ds = Spare(ndl);
  float*** first = static_cast<float***>(std::malloc(sizeof(float**) * size_t(std::max(nrow, 1L) + rs)));
  if (!first) nrerror("allocation failure 1 in f3tensor()");
  float*** t = first + (rs - nrl);
  float** second = static_cast<float**>(std::malloc(sizeof(float*) * size_t(std::max(nrow * ncol, 1L) + cs)));
  if (!second) nrerror("allocation failure 2 in f3tensor()");
  float* data = static_cast<float*>(std::malloc(sizeof(float) * size_t(nrow * ncol * ndep + ds)));
  if (!data) nrerror("allocation failure 3 in f3tensor()");
  float** s = second + (cs - ncl);
  float* d = data + (ds - ndl);
  for (long i = 0; i < nrow; ++i) {
    t[nrl + i] = s + i * ncol;
    // For bounds 1..2, 1..3 and 1..4, t[2][3] is d + (1 * 3 + 2) * 4 = d + 20, so its last element
    // is d[24], the end of the 25 slots allocated.
    for (long j = 0; j < ncol; ++j) t[nrl + i][ncl + j] = d + (i * ncol + j) * ndep;
  }
  // Empty ranges still leave the blocks reachable for the release.
  if (nrow == 0) t[nrl] = s;
  // The table sizes above are raised to at least one entry so that this slot exists even when
  // there are no rows or columns.
  if (nrow == 0 || ncol == 0) t[nrl][ncl] = d;
  return t;
}

void free_vector(float* v, long nl, long) { FreeVector(v, nl); }
void free_ivector(int* v, long nl, long) { FreeVector(v, nl); }
void free_lvector(unsigned long* v, long nl, long) { FreeVector(v, nl); }
void free_dvector(double* v, long nl, long) { FreeVector(v, nl); }
void free_cvector(unsigned char* v, long nl, long) { FreeVector(v, nl); }
void free_matrix(float** m, long nrl, long, long ncl, long) { FreeMatrix(m, nrl, ncl); }
void free_dmatrix(double** m, long nrl, long, long ncl, long) { FreeMatrix(m, nrl, ncl); }
void free_imatrix(int** m, long nrl, long, long ncl, long) { FreeMatrix(m, nrl, ncl); }

// Only the table of row pointers is freed, as the elements belong to the viewed matrix. nrl is the
// first row index of the view, not of the matrix it was taken from.
void free_submatrix(float** b, long nrl, long, long, long) { std::free(b - (Spare(nrl) - nrl)); }
void free_convert_matrix(float** b, long nrl, long, long, long) { std::free(b - (Spare(nrl) - nrl)); }

void free_f3tensor(float*** t, long nrl, long, long ncl, long, long ndl, long) {
  // The blocks go from the innermost outwards, since each address is read from a table that is
  // freed after it.
  std::free(t[nrl][ncl] - (Spare(ndl) - ndl));
  std::free(t[nrl] - (Spare(ncl) - ncl));
  std::free(t - (Spare(nrl) - nrl));
}

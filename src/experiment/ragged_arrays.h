// Tables of row pointers used by the experiment record: a table has n + 1 slots (slot 0 stays
// empty) and each present row is a 1-based array made by the one-based array functions. Release
// tests every pointer and leaves it null, so it is safe on partly made tables and when repeated.
#pragma once

#include "numeric/nrutil.h"

namespace experiment_storage {

// A table of n + 1 null slots.
template <class T>
T** NewTable(int n) {
  return new T*[n + 1]();
}

// Releases a table made by NewTable (not its rows) and sets it null.
template <class T>
void DeleteTable(T**& table) {
  delete[] table;
  table = nullptr;
}

// Releases rows 1 .. n of a float table, then the table.
inline void FreeFloatRows(float**& table, int n) {
  if (!table) return;
  for (int i = 1; i <= n; ++i) {
    if (table[i]) free_vector(table[i], 1, 1);
    table[i] = nullptr;
  }
  DeleteTable(table);
}

// A new ragged float table whose rows i = 1 .. n copy points 1 .. ndat[i] of src (absent rows
// stay absent).
inline float** NewRaggedCopy(float* const* src, int n, const int* ndat) {
  float** t = NewTable<float>(n);
  for (int i = 1; i <= n; ++i) {
    if (!src || !src[i] || ndat[i] < 1) continue;
    t[i] = vector(1, ndat[i]);
    for (int j = 1; j <= ndat[i]; ++j) t[i][j] = src[i][j];
  }
  return t;
}

// Copies points 1 .. ndat[i] of every present row of src into the matching row of dst.
inline void CopyRagged(float* const* src, float** dst, int n, const int* ndat) {
  if (!src || !dst) return;
  for (int i = 1; i <= n; ++i) {
    if (!src[i] || !dst[i]) continue;
    for (int j = 1; j <= ndat[i]; ++j) dst[i][j] = src[i][j];
  }
}

// Release of single 1-based arrays that tolerates null and leaves the pointer null.
inline void FreeVec(float*& v) {
  if (v) free_vector(v, 1, 1);
  v = nullptr;
}
inline void FreeIVec(int*& v) {
  if (v) free_ivector(v, 1, 1);
  v = nullptr;
}
inline void FreeDVec(double*& v) {
  if (v) free_dvector(v, 1, 1);
  v = nullptr;
}
inline void FreeMat(float**& m) {
  if (m) free_matrix(m, 1, 1, 1, 1);
  m = nullptr;
}
inline void FreeDMat(double**& m) {
  if (m) free_dmatrix(m, 1, 1, 1, 1);
  m = nullptr;
}

}  // namespace experiment_storage

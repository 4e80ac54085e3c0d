// Loops over rows of doubles in the widest vectors the processor has: AVX-512, AVX2 or the
// baseline's SSE2, picked once by the processor. Every kernel multiplies and adds separately
// (no fused multiply-add) and works on independent entries only, so that each variant gives the
// bits of the scalar loop it stands for, on any processor.
#pragma once

#include <cstddef>

namespace lanes {

// s[i] -= r[i] * f for i < len.
void SubtractMultiple(double* s, const double* r, double f, int len);
// r[i] = r[i] / d for i < len.
void DivideBy(double* r, double d, int len);
// x[k] = cs x[k] + sn y[k], y[k] = -sn x[k] + cs y[k] for k < len (the rotation of two rows).
void Rotate(double* x, double* y, double cs, double sn, int len);

// The packed panel of a blocked factorisation: blocks of kPackWidth columns, each holding the
// panel's rows in turn.
constexpr int kPackWidth = 16;
// The update of a tile of 8 rows and kPackWidth columns of C (row stride `stride`) by packed
// panel rows: C[x][l] -= A[k kPackWidth + x] * B[k kPackWidth + l] for k = 0..depth-1 in turn.
void PanelTile(double* C, std::size_t stride, const double* A, const double* B, int depth);

// s[l] -= a[i][k] * a[k][first + l] for k = i-1 down to 1, l < len (the terms of column i of a
// Cholesky factor kept by rows in the upper triangle).
void ColumnTerms(double* s, double* const* a, int i, int first, int len);

// The terms of one experiment in a row i of the distribution solver's curvature, for j < len:
// K[j] += (((-gi) b[j] - g[j] bi) + (gi g[j]) s + agi t[j]) + ag[j] ti, summed in that order.
void CurvatureTerms(double* K, const double* b, const double* g, const double* t,
                    const double* ag, double gi, double bi, double ti, double agi, double s,
                    int len);

// The widest vectors in use: 8 (AVX-512), 4 (AVX2) or 2 doubles.
int Width();

// The kernels of one width, so that tests can hold each variant the processor runs to the
// scalar loops.
struct Variant {
  int width;
  void (*subtractMultiple)(double*, const double*, double, int);
  void (*divideBy)(double*, double, int);
  void (*rotate)(double*, double*, double, double, int);
  void (*panelTile)(double*, std::size_t, const double*, const double*, int);
  void (*columnTerms)(double*, double* const*, int, int, int);
  void (*curvatureTerms)(double*, const double*, const double*, const double*, const double*,
                         double, double, double, double, double, int);
};
// Null where the processor lacks that width.
const Variant* VariantOfWidth(int width);

}  // namespace lanes

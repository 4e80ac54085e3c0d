/*
 * Checks the array helpers that let callers index from any lower bound. The allocators are tried
 * over positive, zero, negative and empty ranges, and each array is released with the same bounds
 * it was made with. Matrices and the tensor must also lie in one unbroken block, which is tested
 * by comparing addresses across row ends. Views made over existing storage have to share it and
 * are released separately from it. Small determinants, minimum and maximum, and the exit on a
 * failed allocation complete the set.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/nrutil.h"
#include "numeric/sort.h"
#include "support/testing.h"

namespace {

using ArraysTest = testing_support::VelcaroTest;

TEST_F(ArraysTest, VectorsZeroTheirRangeOverAnyBounds) {
  struct Case {
    long nl, nh;
  };
  // The last two ranges are empty (nh = nl - 1): the element loop does not run, but allocation and
  // release still have to work.
  for (Case c : {Case{1, 10}, Case{0, 7}, Case{5, 9}, Case{-3, 4}, Case{1, 0}, Case{7, 6}}) {
    SCOPED_TRACE(std::to_string(c.nl) + ".." + std::to_string(c.nh));
    float* v = vector(c.nl, c.nh);
    double* d = dvector(c.nl, c.nh);
    int* iv = ivector(c.nl, c.nh);
    unsigned long* lv = lvector(c.nl, c.nh);
    unsigned char* cv = cvector(c.nl, c.nh);
    for (long i = c.nl; i <= c.nh; ++i) {
      EXPECT_EQ(v[i], 0.0f);
      EXPECT_EQ(d[i], 0.0);
      EXPECT_EQ(iv[i], 0);
      EXPECT_EQ(lv[i], 0u);
      v[i] = float(i);  // every element writable (the sanitizer build checks the bounds)
      cv[i] = 1;
    }
    free_vector(v, c.nl, c.nh);
    free_dvector(d, c.nl, c.nh);
    free_ivector(iv, c.nl, c.nh);
    free_lvector(lv, c.nl, c.nh);
    free_cvector(cv, c.nl, c.nh);
  }
}

TEST_F(ArraysTest, MatricesAreContiguousRowByRow) {
  struct Case {
    long nrl, nrh, ncl, nch;
  };
  for (Case c : {Case{1, 3, 1, 4}, Case{0, 2, 0, 5}, Case{2, 5, 3, 7}, Case{-1, 1, -2, 0}}) {
    float** m = matrix(c.nrl, c.nrh, c.ncl, c.nch);
    double** dm = dmatrix(c.nrl, c.nrh, c.ncl, c.nch);
    int** im = imatrix(c.nrl, c.nrh, c.ncl, c.nch);
    for (long i = c.nrl; i < c.nrh; ++i) {
      // The address just past the last column of a row must be the first column of the next; the
      // loop stops one row early because the last row has no successor.
      EXPECT_EQ(&m[i][c.nch] + 1, &m[i + 1][c.ncl]);
      EXPECT_EQ(&dm[i][c.nch] + 1, &dm[i + 1][c.ncl]);
      EXPECT_EQ(&im[i][c.nch] + 1, &im[i + 1][c.ncl]);
    }
    for (long i = c.nrl; i <= c.nrh; ++i)
      for (long j = c.ncl; j <= c.nch; ++j) m[i][j] = dm[i][j] = im[i][j] = int(10 * i + j);
    EXPECT_EQ(m[c.nrh][c.nch], float(10 * c.nrh + c.nch));
    free_matrix(m, c.nrl, c.nrh, c.ncl, c.nch);
    free_dmatrix(dm, c.nrl, c.nrh, c.ncl, c.nch);
    free_imatrix(im, c.nrl, c.nrh, c.ncl, c.nch);
  }
}

TEST_F(ArraysTest, NullHandlesAreIgnoredByRelease) {
  free_vector(nullptr, 1, 5);
  free_dvector(nullptr, 1, 5);
  free_ivector(nullptr, 1, 5);
  free_matrix(nullptr, 1, 2, 1, 2);
  free_dmatrix(nullptr, 1, 2, 1, 2);
}

TEST_F(ArraysTest, ViewsShareTheirData) {
  float** a = matrix(1, 4, 1, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) a[i][j] = float(10 * i + j);
  // Rows 2..3 and columns 2..4 of `a` are renumbered from 1, so b[i][j] is a[i + 1][j + 1] and
  // b[2][3] reads a[3][4] = 34.
  float** b = submatrix(a, 2, 3, 2, 4, 1, 1);
  EXPECT_EQ(b[1][1], 22.0f);
  EXPECT_EQ(b[2][3], 34.0f);
  b[1][2] = -1.0f;
  EXPECT_EQ(a[2][3], -1.0f);
  // The view goes first, while the matrix its rows point into still exists.
  free_submatrix(b, 1, 2, 1, 3);
  free_matrix(a, 1, 4, 1, 4);

  float flat[6] = {1, 2, 3, 4, 5, 6};
  // Row 2 starts after the three columns of row 1, so c[2][1] is flat[3] = 4. The release must
  // leave `flat` alone, since it is on the stack.
  float** c = convert_matrix(flat, 1, 2, 1, 3);
  EXPECT_EQ(c[1][1], 1.0f);
  EXPECT_EQ(c[2][1], 4.0f);
  EXPECT_EQ(c[2][3], 6.0f);
  free_convert_matrix(c, 1, 2, 1, 3);
}

TEST_F(ArraysTest, TensorCoversItsRangeContiguously) {
  float*** t = f3tensor(1, 2, 0, 2, 3, 4);
  EXPECT_EQ(&t[1][2][4] + 1, &t[2][0][3]);
  for (int i = 1; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 3; k <= 4; ++k) t[i][j][k] = float(100 * i + 10 * j + k);
  EXPECT_EQ(t[2][1][3], 213.0f);
  free_f3tensor(t, 1, 2, 0, 2, 3, 4);
}

TEST_F(ArraysTest, Determinants) {
  float** a = matrix(1, 3, 1, 3);
  float id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i + 1][j + 1] = id[i][j];
  EXPECT_EQ(det3(a), 1.0f);
  // Expanded along the first row: 2·(0 + 4) + 3·(10 + 1) + 1·(8 - 0) = 8 + 33 + 8.
  float m[3][3] = {{2, -3, 1}, {2, 0, -1}, {1, 4, 5}};  // det = 49
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i + 1][j + 1] = m[i][j];
  EXPECT_EQ(det3(a), 49.0f);
  // Two equal rows make the determinant 0. The upper left 2×2 block stays (2, -3; 2, 0), which
  // det2 reads next.
  a[3][1] = a[2][1], a[3][2] = a[2][2], a[3][3] = a[2][3];
  EXPECT_EQ(det3(a), 0.0f);
  EXPECT_EQ(det2(a), 2.0f * 0.0f - (-3.0f) * 2.0f);
  free_matrix(a, 1, 3, 1, 3);
  EXPECT_EQ(FMAX(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(FMIN(1.0f, 2.0f), 1.0f);
}

TEST_F(ArraysTest, FatalAllocationFailureEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Unlike the empty range 1..0, this one has a negative length. The call runs in a child process,
  // so its exit does not end the test run; the empty pattern accepts whatever it prints.
  EXPECT_EXIT(vector(1, -5), ::testing::ExitedWithCode(EXIT_FAILURE), "");
}

}  // namespace

/*
 * Writes matrices as tab-separated text, reads them back in both index orders, and checks how
 * failures are reported. The matrices use 1-based bounds, and the caller frees what a read
 * returns. A failed read gives a null pointer and a count of 0, a failed save gives false, and
 * both log a message box.
 */
#include <gtest/gtest.h>

#include "numeric/matrix_file.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

namespace {

using MatrixFileTest = testing_support::VelcaroTest;

TEST_F(MatrixFileTest, WriteAndReadBack) {
  testing_support::TempDir dir;
  std::string path = dir.File("m.txt");
  double** m = dmatrix(1, 2, 1, 3);
  // Quarters are exact in binary, so 23.25 survives both the text and the conversion to float, and
  // EXPECT_EQ needs no tolerance.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) m[i][j] = 10 * i + j + 0.25;
  ASSERT_TRUE(SaveMatrix(m, 1, 2, 1, 3, path.c_str()));
  EXPECT_EQ(testing_support::ReadFile(path),
            "\t11.250000\t12.250000\t13.250000\n\t21.250000\t22.250000\t23.250000\n");

  int n = 0;
  float** cols = ReadNRCMatrix(path.c_str(), 3, &n);
  ASSERT_NE(cols, nullptr);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(cols[3][2], 23.25f);  // [column][line]
  // Columns come first in these bounds; n must still hold this read's line count.
  free_matrix(cols, 1, 3, 1, n);
  float** rows = ReadNRCMatrixRC(path.c_str(), 3, &n);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows[2][3], 23.25f);  // [line][column]
  free_matrix(rows, 1, n, 1, 3);

  // The inverted writers put one column per line.
  ASSERT_TRUE(SaveMatrixInverted(m, 1, 2, 1, 3, path.c_str()));
  float** inv = ReadNRCMatrix(path.c_str(), 2, &n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(inv[1][3], 13.25f);
  EXPECT_EQ(inv[2][1], 21.25f);
  free_matrix(inv, 1, 2, 1, n);
  free_dmatrix(m, 1, 2, 1, 3);
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
}

TEST_F(MatrixFileTest, ShortLineReadsOnAndFailsAtTheEnd) {
  testing_support::TempDir dir;
  // Eight numbers cannot fill three rows: the second takes 4 5 6, leaving 7 8 for the third.
  std::string path = dir.Write("short.txt", "1 2 3\n4 5\n6 7 8\n");
  // Starts nonzero so the later check shows that failure resets it.
  int n = 7;
  EXPECT_EQ(ReadNRCMatrix(path.c_str(), 3, &n), nullptr);
  EXPECT_EQ(n, 0);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not read from " + path);
}

TEST_F(MatrixFileTest, MissingFileAndUnwritablePath) {
  int n = 3;
  EXPECT_EQ(ReadNRCMatrix("/nonexistent/m.txt", 2, &n), nullptr);
  EXPECT_EQ(n, 0);
  float** m = matrix(1, 1, 1, 1);
  m[1][1] = 1;
  EXPECT_FALSE(SaveMatrix(m, 1, 1, 1, 1, "/nonexistent/dir/m.txt"));
  free_matrix(m, 1, 1, 1, 1);
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "\n\aAttention: could not open /nonexistent/m.txt");
  EXPECT_EQ(boxes[1].text, "\n\aAttention: could not open /nonexistent/dir/m.txt");
}

}  // namespace

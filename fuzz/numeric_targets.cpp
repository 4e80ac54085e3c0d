// Targets of the number files: the number list, the matrix and the two-column curve.
#include <string>

#include "harness.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "numeric/matrix_file.h"
#include "numeric/nrutil.h"
#include "targets.h"

namespace fuzz {

void NumberListFile(std::string_view input) {
  const std::string path = InputFile("list.txt", input);
  int last = 0;
  if (float* v = FileToNRCVector(path.c_str(), &last, 1)) free_vector(v, 1, last);
}

// The first line gives the column count (1 to 4; otherwise the first byte chooses it).
void MatrixFile(std::string_view input) {
  std::string_view first, rest;
  SplitFirstLine(input, &first, &rest);
  int ncols = input.empty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 4;
  if (first.size() == 1 && first[0] >= '1' && first[0] <= '4') ncols = first[0] - '0';
  const std::string path = InputFile("matrix.txt", rest);
  int lines = 0;
  if (float** m = ReadNRCMatrix(path.c_str(), ncols, &lines)) free_matrix(m, 1, ncols, 1, lines);
  if (float** m = ReadNRCMatrixRC(path.c_str(), ncols, &lines)) free_matrix(m, 1, lines, 1, ncols);
}

void CurveFile(std::string_view input) {
  const std::string path = InputFile("curve.txt", input);
  CCurve plain;
  plain.ReadDataFromFile(path.c_str(), 1, 2);
  CCurve averaged;
  averaged.ReadAndAverageDataFromFile(path.c_str(), 2, 1, 3);
}

}  // namespace fuzz

#include "numeric/matrix_file.h"

#include <cstdio>
#include <string>

#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "platform/files.h"

namespace {
constexpr int kLineRead = 998;  // characters per line read; longer lines count as several

void CannotOpen(const char* name) {
  ErrorMessage("\n\aAttention: could not open " + std::string(name ? name : ""), 0);
}

// Writes lines of values; value(i, j) for line i and position j.
template <class Value>
bool WriteLines(const char* name, int l0, int l1, int p0, int p1, Value value) {
  platform::SafeFile f;
  if (!name || !f.Open(name)) {
    CannotOpen(name);
    return false;
  }
  for (int i = l0; i <= l1; ++i) {
    for (int j = p0; j <= p1; ++j) std::fprintf(f.get(), "\t%f", double(value(i, j)));
    std::fprintf(f.get(), "\n");
  }
  if (!f.Commit()) {
    ErrorMessage("\n\aAttention: could not write " + std::string(name), 0);
    return false;
  }
  return true;
}

// Reads the file into a matrix; byColumn chooses the [column][line] layout.
float** ReadMatrix(const char* name, int ncols, int* nlines, bool byColumn) {
  *nlines = 0;
  DecimalTextReader in;
  if (!in.Open(name)) {
    CannotOpen(name);
    return nullptr;
  }
  int n = in.CountLines(kLineRead);
  if (n == 0) n = 1;  // the first line counts even in an empty file
  float** m = byColumn ? matrix(1, ncols, 1, n) : matrix(1, n, 1, ncols);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= ncols; ++j) {
      float v;
      if (in.Next(&v) != DecimalTextReader::Scan::Number) {
        byColumn ? free_matrix(m, 1, ncols, 1, n) : free_matrix(m, 1, n, 1, ncols);
        ErrorMessage("\n\aAttention: could not read from " + std::string(name), 0);
        return nullptr;
      }
      (byColumn ? m[j][i] : m[i][j]) = v;
    }
    in.SkipLine(kLineRead);  // the rest of the line is ignored
  }
  *nlines = n;
  return m;
}
}  // namespace

bool SaveMatrix(double** m, int rl, int rh, int cl, int ch, const char* name) {
  return WriteLines(name, rl, rh, cl, ch, [&](int i, int j) { return m[i][j]; });
}
bool SaveMatrix(float** m, int rl, int rh, int cl, int ch, const char* name) {
  return WriteLines(name, rl, rh, cl, ch, [&](int i, int j) { return m[i][j]; });
}
bool SaveMatrixInverted(double** m, int rl, int rh, int cl, int ch, const char* name) {
  return WriteLines(name, cl, ch, rl, rh, [&](int j, int i) { return m[i][j]; });
}
// No caller in the program: the float form of SaveMatrixInverted.
bool SavefMatrixInverted(float** m, int rl, int rh, int cl, int ch, const char* name) {
  return WriteLines(name, cl, ch, rl, rh, [&](int j, int i) { return m[i][j]; });
}

float** ReadNRCMatrix(const char* name, int ncols, int* nlines) {
  return ReadMatrix(name, ncols, nlines, true);
}
float** ReadNRCMatrixRC(const char* name, int ncols, int* nlines) {
  return ReadMatrix(name, ncols, nlines, false);
}

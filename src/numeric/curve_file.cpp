// Two-column curve files: written as "%e %e" lines; read from any two columns of a text table
// whose numbers are separated by white space or by one ';' or ',' after a number.
// A failed read leaves the curve as it was (never half-filled new vectors), and white space at
// the end of the file ends the table without failing it, so that a table followed by empty
// lines reads.
#include <cstdio>
#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/decimal_text.h"
#include "numeric/messages.h"
#include "platform/files.h"

namespace {

void Attention(const char* what, const char* name) {
  ErrorMessage(std::string("\n\aAttention: could not ") + what + " " + (name ? name : ""), 0);
}

using Scan = DecimalTextReader::Scan;

// Reads one number; with skipSeparator also one ';' or ',' right after it.
Scan ReadNumber(DecimalTextReader& in, float* v, bool skipSeparator) {
  const Scan r = in.Next(v);
  if (r == Scan::Number && skipSeparator && !in.Take(';')) in.Take(',');
  return r;
}

enum class LineRead { Ok, EndOfData, Failed };

// Reads columns xcol and ycol of the present line and drops the rest of it.
LineRead ReadLine(DecimalTextReader& in, int xcol, int ycol, float* x, float* y) {
  float dropped;
  bool first = true;
  // The first read of a line meeting the end of the file means that the table has ended.
  auto read = [&](float* v, bool skip) {
    const Scan r = ReadNumber(in, v, skip);
    LineRead result =
        r == Scan::Number ? LineRead::Ok : (first && r == Scan::End ? LineRead::EndOfData : LineRead::Failed);
    first = false;
    return result;
  };
  for (int c = 1; c < xcol; ++c)
    if (LineRead r = read(&dropped, true); r != LineRead::Ok) return r;
  if (LineRead r = read(x, true); r != LineRead::Ok) return r;
  for (int c = xcol + 1; c < ycol; ++c)
    if (read(&dropped, true) != LineRead::Ok) return LineRead::Failed;
  if (read(y, false) != LineRead::Ok) return LineRead::Failed;
  in.SkipLine(kNumberLineChars);
  return LineRead::Ok;
}
}  // namespace

bool CCurve::ReadColumns(const char* name, int xcol, int ycol, int navg) {
  DecimalTextReader in;
  if (!in.Open(name)) {
    Attention("open", name);
    return false;
  }
  if (navg < 1) navg = 1;
  int lines = in.CountLines(kNumberLineChars);
  if (lines == 0) lines = 1;  // an empty file counts as one line (and fails below)

  std::vector<float> xs, ys;
  xs.reserve(size_t((lines + navg - 1) / navg));
  ys.reserve(xs.capacity());
  double sx = 0.0, sy = 0.0;
  int inRun = 0, read = 0;
  bool ok = true;
  for (int l = 0; l < lines; ++l) {
    float x, y;
    LineRead r = ReadLine(in, xcol, ycol, &x, &y);
    if (r == LineRead::EndOfData && read > 0) break;
    if (r != LineRead::Ok) {
      ok = false;
      break;
    }
    ++read;
    sx += x;
    sy += y;
    if (++inRun == navg) {
      xs.push_back(float(sx / inRun));
      ys.push_back(float(sy / inRun));
      sx = sy = 0.0;
      inRun = 0;
    }
  }
  if (!ok) return false;
  if (inRun > 0) {  // a last incomplete run is averaged over the lines it has
    xs.push_back(float(sx / inRun));
    ys.push_back(float(sy / inRun));
  }
  Release();
  X = new CVector(unsigned(xs.size()), xs.data(), 1);
  Y = new CVector(unsigned(ys.size()), ys.data(), 1);
  IsVectorOwner = 1;
  return true;
}

bool CCurve::ReadDataFromFile(const char* name, int xcol, int ycol) {
  return ReadColumns(name, xcol, ycol, 1);
}

bool CCurve::ReadAndAverageDataFromFile(const char* name, int xcol, int ycol, int navg) {
  return ReadColumns(name, xcol, ycol, navg);
}

namespace {
template <class Point>
bool WritePairs(const char* name, const char* format, long first, long last, Point point) {
  platform::SafeFile file;
  if (!name || !file.Open(name)) {
    Attention("open", name);
    return false;
  }
  for (long k = first; k <= last; ++k) {
    double x, y;
    point(k, &x, &y);
    std::fprintf(file.get(), format, x, y);
  }
  if (!file.Commit()) {
    Attention("write", name);
    return false;
  }
  return true;
}
}  // namespace

bool CCurve::WriteToFile(const char* name) const {
  return WritePairs(name, "%e %e\n", 0, long(Points()) - 1, [&](long k, double* x, double* y) {
    *x = Xat(int(k));
    *y = Yat(int(k));
  });
}

bool O1VecSaveXY(const char* name, int n, float* x, float* y) {
  return WritePairs(name, "%f %f\n", 1, (x && y) ? n : 0, [&](long k, double* xo, double* yo) {
    *xo = x[k];
    *yo = y[k];
  });
}

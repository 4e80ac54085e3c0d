// Two-dimensional grids: axes from the focus and coarse settings, the grid file and the results
// file.
//
// Departures: axis counts are made in double precision (a float sum of the steps can fall short
// of or overshoot the last value). A single coarse end value is added only beyond the focus axis
// (a coarse max at or below the focus max would repeat or reverse a point, and the
// second-derivative operator divides by the spacing). A grid file is refused when its header's
// nx × ny is not its number of rows (the operator addresses points through these counts), when
// a line exceeds 499 characters or holds anything but the six numbers; an s-Rh grid file gives
// Rh from column 4 (m), so that a results file of an s-Rh run reproduces its grid.
#include "distribution/grid_2d.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "distribution/grid.h"
#include "distribution/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/decimal_text.h"
#include "numeric/printf_text.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// Tolerance of the axis ends (in the axis' own units).
constexpr double kAxisTolerance = 1e-6;
// Exponent of the M scale on which the coarse M values are equidistant, and back.
constexpr double kMCoarsePower = 0.66666666;
constexpr double kMCoarseBack = 1.5;
// Columns of the file rows.
constexpr int kColM = 1, kColS = 2, kColRh = 4, kColFF0 = 5;
constexpr int kRowNumbers = 6;
// Room of a line read: a longer line is refused.
constexpr size_t kMaxLineChars = 499;
// Largest count along one axis a grid file may state.
constexpr double kMaxAxisCount = 1e6;

using Axis = std::vector<float>;

// min, min + inc, ... while <= limit (limit includes its tolerance).
void AppendSteps(Axis& axis, double min, double inc, double limit) {
  if (!(inc > 0)) {
    if (min <= limit) axis.push_back(static_cast<float>(min));
    return;
  }
  for (int k = 0; min + k * inc <= limit; ++k) axis.push_back(static_cast<float>(min + k * inc));
}

Axis FocusAxis(float min, float max, float inc, bool strict = false) {
  Axis a;
  AppendSteps(a, min, inc, strict ? double(max) : max + kAxisTolerance);
  return a;
}

// Focus axis embedded in the coarse one.
Axis MergedLinearAxis(float fmin, float fmax, float finc, float cmin, float cmax, float cinc) {
  Axis a;
  const double lowLimit = double(fmin) - cinc + kAxisTolerance;
  if (cmin <= lowLimit || cmin >= double(fmin) - finc + kAxisTolerance)
    AppendSteps(a, cmin, cinc, lowLimit);
  else if (cmin < double(fmin) - kAxisTolerance)
    a.push_back(cmin);
  const Axis focus = FocusAxis(fmin, fmax, finc);
  a.insert(a.end(), focus.begin(), focus.end());
  const double start = double(fmax) + cinc;
  if (start <= cmax + kAxisTolerance || start <= double(fmax) + finc + kAxisTolerance)
    AppendSteps(a, start, cinc, cmax + kAxisTolerance);
  else if (cmax > double(fmax) + kAxisTolerance)
    a.push_back(cmax);
  return a;
}

// N values equidistant in M^0.66666666 from MminCoarse2d to MmaxCoarse2d (the ends exact).
Axis CoarseMValues() {
  const int N = static_cast<int>(std::floor(double(MngridCoarse2d)));
  Axis a;
  if (N < 1) return a;
  const double lo = std::pow(double(MminCoarse2d), kMCoarsePower);
  const double hi = std::pow(double(MmaxCoarse2d), kMCoarsePower);
  for (int k = 1; k <= N; ++k) {
    if (k == 1) a.push_back(MminCoarse2d);
    else if (k == N) a.push_back(MmaxCoarse2d);
    else a.push_back(static_cast<float>(std::pow(lo + (hi - lo) * (k - 1) / (N - 1), kMCoarseBack)));
  }
  return a;
}

Axis MergedMAxis() {
  const Axis coarse = CoarseMValues();
  Axis a;
  for (float m : coarse)
    if (m < double(Mmin2dfocus) - kAxisTolerance) a.push_back(m);
  const Axis focus = FocusAxis(Mmin2dfocus, Mmax2dfocus, Minc2dfocus);
  a.insert(a.end(), focus.begin(), focus.end());
  size_t k = 0;
  while (k < coarse.size() && coarse[k] < double(Mmax2dfocus) + kAxisTolerance) ++k;
  a.insert(a.end(), coarse.begin() + static_cast<long>(k), coarse.end());
  return a;
}

struct Grid2dAxes {
  Axis x, y;
  int xcol = 0, ycol = 0;
};

// The axes of the analysis in force; false without a two-dimensional analysis.
bool ComputedAxes(Grid2dAxes* g) {
  const bool coarse = bUse2grids2d;
  auto ff0 = [coarse](bool strict) {
    return coarse ? MergedLinearAxis(ff0min2dfocus, ff0max2dfocus, ff0inc2dfocus, ff0minCoarse2d,
                                     ff0maxCoarse2d, ff0incCoarse2d)
                  : FocusAxis(ff0min2dfocus, ff0max2dfocus, ff0inc2dfocus, strict);
  };
  auto s = [coarse] {
    return coarse ? MergedLinearAxis(Smin2dfocus, Smax2dfocus, Sinc2dfocus, SminCoarse2d,
                                     SmaxCoarse2d, SincCoarse2d)
                  : FocusAxis(Smin2dfocus, Smax2dfocus, Sinc2dfocus);
  };
  if (b2dDistSFFAnalysis) {
    *g = {s(), ff0(false), kColS, kColFF0};
  } else if (b2dDistSRAnalysis) {
    *g = {s(),
          coarse ? MergedLinearAxis(Rmin2dfocus, Rmax2dfocus, Rinc2dfocus, RminCoarse2d,
                                    RmaxCoarse2d, RincCoarse2d)
                 : FocusAxis(Rmin2dfocus, Rmax2dfocus, Rinc2dfocus),
          kColS, kColRh};
  } else if (b2dDistMFFAnalysis) {
    // Without the coarse grid this f/f0 axis ends at its max itself (no tolerance).
    *g = {coarse ? MergedMAxis() : FocusAxis(Mmin2dfocus, Mmax2dfocus, Minc2dfocus), ff0(true),
          kColM, kColFF0};
  } else {
    return false;
  }
  return true;
}

// Where the first axis goes: M for the M-f/f0 analysis, else s.
float* FirstAxisTarget(float* s, float* M) { return b2dDistMFFAnalysis ? M : s; }

bool OverlongLine(const std::string& line) {
  std::string_view v(line);
  if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
  return v.size() > kMaxLineChars;
}

// A number the single-precision grid can hold (beyond it would become an infinity).
bool ScanFloatWord(const char*& p, const char* end, double* out) {
  return ScanDecimalWord(p, end, out) && std::fabs(*out) <= std::numeric_limits<float>::max();
}

// Exactly `count` numbers on the line (white space around them).
bool LineNumbers(const std::string& line, int count, double* out) {
  const char* p = line.data();
  const char* end = p + line.size();
  for (int i = 0; i < count; ++i)
    if (!ScanFloatWord(p, end, &out[i])) return false;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  return p == end;
}

// A whole positive count along one axis.
bool AxisCount(double v) { return v >= 1 && v <= kMaxAxisCount && v == std::floor(v); }

}  // namespace

std::string Grid2dHeaderLine() {
  return PrintfText("%e\t%e\t%e\t%e\t%e\t0\n", double(grid2dnx), double(grid2dny),
                    double(grid2dxcol), double(grid2dycol), double(grid2dnongridspecs));
}

void ShowCouldNotOpen(const std::string& path) {
  platform::MessageBox(PrintfText("\n\aAttention: could not open %s", path.c_str()), "ERROR");
}

int Calculate2dGrid(float* s, float* M, float* y, int nmax) {
  if (bUseGridFromFile) return Read2dGridFromFile(s, M, y, nmax);
  Grid2dAxes g;
  if (!ComputedAxes(&g)) return 0;
  const int nx = static_cast<int>(g.x.size()), ny = static_cast<int>(g.y.size());
  grid2dnx = static_cast<float>(nx);
  grid2dny = static_cast<float>(ny);
  grid2dxcol = static_cast<float>(g.xcol);
  grid2dycol = static_cast<float>(g.ycol);
  grid2dnongridspecs = 0;
  float* first = FirstAxisTarget(s, M);
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      const int k = ny * (i - 1) + j;
      if (k > nmax) continue;
      if (first) first[k] = g.x[size_t(i - 1)];
      if (y) y[k] = g.y[size_t(j - 1)];
    }
  return nx * ny;
}

int Read2dGridFromFile(float* s, float* M, float* y, int nmax) {
  std::ifstream in(GRIDFILE2D, std::ios::binary);
  if (!in) {
    ShowCouldNotOpen(GRIDFILE2D);
    return 0;
  }
  std::string line;
  double header[5];
  if (!std::getline(in, line) || OverlongLine(line)) return 0;
  {
    const char* p = line.data();
    const char* end = p + line.size();
    for (double& h : header)
      if (!ScanFloatWord(p, end, &h)) return 0;
  }
  std::vector<std::array<double, kRowNumbers>> rows;
  while (std::getline(in, line)) {
    if (OverlongLine(line)) return 0;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    std::array<double, kRowNumbers> r{};
    if (!LineNumbers(line, kRowNumbers, r.data())) return 0;
    rows.push_back(r);
  }
  const double nx = header[0], ny = header[1];
  const int n = static_cast<int>(rows.size());
  if (n == 0 || !AxisCount(nx) || !AxisCount(ny) || nx * ny != n) return 0;
  grid2dnx = static_cast<float>(nx);
  grid2dny = static_cast<float>(ny);
  grid2dxcol = static_cast<float>(header[2]);
  grid2dycol = static_cast<float>(header[3]);
  grid2dnongridspecs = static_cast<float>(header[4]);
  float* first = FirstAxisTarget(s, M);
  const int xcol = b2dDistMFFAnalysis ? kColM : kColS;
  for (int k = 1; k <= n && k <= nmax; ++k) {
    const auto& r = rows[size_t(k - 1)];
    if (first) first[k] = static_cast<float>(r[size_t(xcol - 1)]);
    if (y)
      // Rh: m in the file, nm on the axis.
      y[k] = static_cast<float>(b2dDistSRAnalysis ? r[kColRh - 1] / kMetresPerNanometre
                                                  : r[kColFF0 - 1]);
  }
  return n;
}

int Write2dResultsToFile() {
  const int n = bDistributionDataAllocated ? nDistribSpecies : 0;
  std::string text = Grid2dHeaderLine();
  for (int k = 1; k <= n; ++k)
    text += PrintfText("%e\t%e\t%e\t%e\t%e\t%e\n", double(pMArray[k]), double(pSArray[k]),
                       double(pDArray[k]), double(pRhArray[k]), double(pFF0Array[k]),
                       double(pDistributionArray[k]));
  if (!platform::WriteFileAtomically(RESULTSFILE2D, text)) {
    ShowCouldNotOpen(RESULTSFILE2D);
    return 0;
  }
  return n;
}

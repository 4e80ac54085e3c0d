// Two-dimensional grids: axes from the focus and coarse settings, the grid file and the results
// file.
//
// Departures: axis counts are made in double precision (a float sum of the steps can fall short
// of or overshoot the last value), and counted before any axis is made, so that a grid of more
// points than an int holds is counted, not wrapped, and a tiny step makes no endless axis. A
// single coarse end value is added only beyond the focus axis (a coarse max at or below the
// focus max would repeat or reverse a point, and the second-derivative operator divides by the
// spacing). A grid file is refused when its header's
// nx × ny is not its number of rows (the operator addresses points through these counts), when
// a line exceeds 499 characters or holds anything but the six numbers; an s-Rh grid file gives
// Rh from column 4 (m), so that a results file of an s-Rh run reproduces its grid.
#include "distribution/grid_2d.h"

#include <algorithm>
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
// Largest count along one axis a grid file may state, and the most values an axis is made
// with (4 MB); a longer computed axis is counted but not made.
constexpr double kMaxAxisCount = 1e6;
// Corrections of the last index after the division.
constexpr int kIndexCorrections = 4;
// Counts are capped here (far beyond any grid a run takes, within single precision).
constexpr double kCountCeiling = 1e30;

using Axis = std::vector<float>;

// How many of min, min + k·inc (k = 0, 1, ...) lie at or below limit, counted without making
// them. A step of 0 or less (or not a number) gives the single value min.
double StepCount(double min, double inc, double limit) {
  if (!(min <= limit)) return 0;
  if (!(inc > 0)) return 1;
  const double q = std::floor((limit - min) / inc);
  if (!(q < kMaxAxisCount)) return std::min(q + 1, kCountCeiling);
  // The quotient's rounding moves the last index by a step or two at most; a step lost in
  // the magnitude of min (min + inc == min) moves nothing and ends here too.
  long long k = static_cast<long long>(q);
  for (int i = 0; i < kIndexCorrections && min + double(k + 1) * inc <= limit; ++i) ++k;
  for (int i = 0; i < kIndexCorrections && k > 0 && min + double(k) * inc > limit; ++i) --k;
  return double(k + 1);
}

// Steps from min by inc while <= limit (limit includes its tolerance).
struct AxisSteps {
  double min = 0, inc = 0, limit = 0;
  double Count() const { return StepCount(min, inc, limit); }
  void AppendTo(Axis& a) const {
    const long long n = static_cast<long long>(Count());
    for (long long k = 0; k < n; ++k) a.push_back(static_cast<float>(min + double(k) * inc));
  }
};
AxisSteps SingleValue(double v) { return {v, 0, v}; }

// An axis as the pieces it is made of: given values, runs of steps, given values; `uncounted`
// values are counted but cannot be made (a coarse M list too long to make).
struct AxisPlan {
  Axis before;
  std::vector<AxisSteps> steps;
  Axis after;
  double uncounted = 0;

  double Count() const {
    double n = double(before.size()) + double(after.size()) + uncounted;
    for (const AxisSteps& s : steps) n += s.Count();
    return std::min(n, kCountCeiling);
  }
  bool CanMake() const { return uncounted == 0 && Count() <= kMaxAxisCount; }
  Axis Make() const {
    Axis a = before;
    for (const AxisSteps& s : steps) s.AppendTo(a);
    a.insert(a.end(), after.begin(), after.end());
    return a;
  }
};

AxisPlan FocusAxis(float min, float max, float inc, bool strict = false) {
  AxisPlan a;
  a.steps.push_back({min, inc, strict ? double(max) : max + kAxisTolerance});
  return a;
}

// Focus axis embedded in the coarse one.
AxisPlan MergedLinearAxis(float fmin, float fmax, float finc, float cmin, float cmax, float cinc) {
  AxisPlan a;
  const double lowLimit = double(fmin) - cinc + kAxisTolerance;
  if (cmin <= lowLimit || cmin >= double(fmin) - finc + kAxisTolerance)
    a.steps.push_back({cmin, cinc, lowLimit});
  else if (cmin < double(fmin) - kAxisTolerance)
    a.steps.push_back(SingleValue(cmin));
  a.steps.push_back({fmin, finc, fmax + kAxisTolerance});
  const double start = double(fmax) + cinc;
  if (start <= cmax + kAxisTolerance || start <= double(fmax) + finc + kAxisTolerance)
    a.steps.push_back({start, cinc, cmax + kAxisTolerance});
  else if (cmax > double(fmax) + kAxisTolerance)
    a.steps.push_back(SingleValue(cmax));
  return a;
}

// N values equidistant in M^0.66666666 from MminCoarse2d to MmaxCoarse2d (the ends exact).
Axis CoarseMValues(int N) {
  Axis a;
  const double lo = std::pow(double(MminCoarse2d), kMCoarsePower);
  const double hi = std::pow(double(MmaxCoarse2d), kMCoarsePower);
  for (int k = 1; k <= N; ++k) {
    if (k == 1) a.push_back(MminCoarse2d);
    else if (k == N) a.push_back(MmaxCoarse2d);
    else a.push_back(static_cast<float>(std::pow(lo + (hi - lo) * (k - 1) / (N - 1), kMCoarseBack)));
  }
  return a;
}

AxisPlan MergedMAxis() {
  AxisPlan a = FocusAxis(Mmin2dfocus, Mmax2dfocus, Minc2dfocus);
  const double N = std::floor(double(MngridCoarse2d));
  if (!(N >= 1)) return a;
  if (N > kMaxAxisCount) {  // counted whole
    a.uncounted = std::min(N, kCountCeiling);
    return a;
  }
  const Axis coarse = CoarseMValues(static_cast<int>(N));
  for (float m : coarse)
    if (m < double(Mmin2dfocus) - kAxisTolerance) a.before.push_back(m);
  size_t k = 0;
  while (k < coarse.size() && coarse[k] < double(Mmax2dfocus) + kAxisTolerance) ++k;
  a.after.assign(coarse.begin() + static_cast<long>(k), coarse.end());
  return a;
}

struct Grid2dAxes {
  AxisPlan x, y;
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

// The first nmax points of the computed grid into the arrays that are not null (nothing when
// an axis is too long to make: such a grid is never run).
void WriteComputedGrid(const Grid2dAxes& g, float* first, float* y, int nmax) {
  if (nmax < 1 || (!first && !y) || !g.x.CanMake() || !g.y.CanMake()) return;
  const Axis xs = g.x.Make(), ys = g.y.Make();
  const long long ny = static_cast<long long>(ys.size());
  for (size_t i = 0; i < xs.size() && ny * static_cast<long long>(i) < nmax; ++i)
    for (size_t j = 0; j < ys.size(); ++j) {
      const long long k = ny * static_cast<long long>(i) + static_cast<long long>(j) + 1;
      if (k > nmax) break;
      if (first) first[k] = xs[i];
      if (y) y[k] = ys[j];
    }
}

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

// The grid file read and checked: its header and the first `keep` rows; the number of rows, or
// 0 for a file that is refused.
using GridRow = std::array<double, kRowNumbers>;
int ReadGridFile(double header[5], std::vector<GridRow>* rows, int keep) {
  std::ifstream in(GRIDFILE2D, std::ios::binary);
  if (!in) {
    ShowCouldNotOpen(GRIDFILE2D);
    return 0;
  }
  std::string line;
  if (!std::getline(in, line) || OverlongLine(line)) return 0;
  {
    const char* p = line.data();
    const char* end = p + line.size();
    for (int i = 0; i < 5; ++i)
      if (!ScanFloatWord(p, end, &header[i])) return 0;
  }
  long long n = 0;
  while (std::getline(in, line)) {
    if (OverlongLine(line)) return 0;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    GridRow r{};
    if (!LineNumbers(line, kRowNumbers, r.data())) return 0;
    // An s-Rh grid takes Rh in nm: it must stay within single precision too.
    if (b2dDistSRAnalysis &&
        !(std::fabs(r[kColRh - 1] / kMetresPerNanometre) <= std::numeric_limits<float>::max()))
      return 0;
    if (++n <= keep) rows->push_back(r);
  }
  const double nx = header[0], ny = header[1];
  if (n == 0 || n > std::numeric_limits<int>::max() || !AxisCount(nx) || !AxisCount(ny) ||
      nx * ny != double(n))
    return 0;
  return static_cast<int>(n);
}

}  // namespace

std::string Grid2dHeaderLine() {
  return PrintfText("%e\t%e\t%e\t%e\t%e\t0\n", double(grid2dnx), double(grid2dny),
                    double(grid2dxcol), double(grid2dycol), double(grid2dnongridspecs));
}

void ShowCouldNotOpen(const std::string& path) {
  platform::MessageBox(PrintfText("\n\aAttention: could not open %s", path.c_str()), "ERROR");
}

double Count2dGridPoints() {
  if (bUseGridFromFile) {
    double header[5];
    std::vector<GridRow> none;
    return ReadGridFile(header, &none, 0);
  }
  Grid2dAxes g;
  if (!ComputedAxes(&g)) return 0;
  return std::min(g.x.Count() * g.y.Count(), kCountCeiling);
}

int Calculate2dGrid(float* s, float* M, float* y, int nmax) {
  if (bUseGridFromFile) return Read2dGridFromFile(s, M, y, nmax);
  Grid2dAxes g;
  if (!ComputedAxes(&g)) return 0;
  const double nx = g.x.Count(), ny = g.y.Count();
  grid2dnx = static_cast<float>(nx);
  grid2dny = static_cast<float>(ny);
  grid2dxcol = static_cast<float>(g.xcol);
  grid2dycol = static_cast<float>(g.ycol);
  grid2dnongridspecs = 0;
  WriteComputedGrid(g, FirstAxisTarget(s, M), y, nmax);
  const double n = nx * ny;
  return n <= std::numeric_limits<int>::max() ? static_cast<int>(n)
                                              : std::numeric_limits<int>::max();
}

int Read2dGridFromFile(float* s, float* M, float* y, int nmax) {
  double header[5];
  std::vector<GridRow> rows;
  const int n = ReadGridFile(header, &rows, nmax);
  if (n == 0) return 0;
  grid2dnx = static_cast<float>(header[0]);
  grid2dny = static_cast<float>(header[1]);
  grid2dxcol = static_cast<float>(header[2]);
  grid2dycol = static_cast<float>(header[3]);
  grid2dnongridspecs = static_cast<float>(header[4]);
  float* first = FirstAxisTarget(s, M);
  const int xcol = b2dDistMFFAnalysis ? kColM : kColS;
  for (size_t k = 1; k <= rows.size(); ++k) {
    const GridRow& r = rows[k - 1];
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

// Two-dimensional grids: axes from the focus and coarse settings, the grid file and the results
// file.
//
// Axis counts are made in double precision (a float sum of the steps can fall short
// of or overshoot the last value), and counted before any axis is made, so that a grid of more
// points than an int holds is counted, not wrapped, and a tiny step makes no endless axis. A
// single coarse end value is added only beyond the focus axis (a coarse max at or below the
// focus max would repeat or reverse a point, and the second-derivative operator divides by the
// spacing). A grid file is refused when its header's
// nx × ny is not its number of rows (the operator addresses points through these counts), when
// a line exceeds 499 characters or holds anything but the six numbers; an s-Rh grid file gives
// Rh from column 4 (m), so that a results file of an s-Rh run reproduces its grid. A grid file
// and the settings of a computed grid are held to the same ranges (f/f0 from 1 to 100, M and Rh
// above 0, s above 0 on an s-Rh grid, whose M and f/f0 follow from s), their points must give a
// finite M, D and Rh, and each axis must increase by a spacing whose single-precision reciprocal
// is finite (the second-derivative operator divides by it): a grid that fails gives its reason,
// which the run shows, so that no file gives 0 points without a word and no frictional ratio
// of 0 gives a distribution of NaN.
#include "distribution/grid_2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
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

// Steps from min by inc while <= limit (limit includes its tolerance); `single` for a piece of
// one given value (no step).
struct AxisSteps {
  double min = 0, inc = 0, limit = 0;
  bool single = false;
  double Count() const { return StepCount(min, inc, limit); }
  // A run of steps that reaches beyond min but has no step above 0 to get there.
  bool StepMissing() const { return !single && min < limit && !(inc > 0); }
  void AppendTo(Axis& a) const {
    const long long n = static_cast<long long>(Count());
    for (long long k = 0; k < n; ++k) a.push_back(static_cast<float>(min + double(k) * inc));
  }
};
AxisSteps SingleValue(double v) { return {v, 0, v, true}; }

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
  bool StepMissing() const {
    return std::any_of(steps.begin(), steps.end(), [](const AxisSteps& s) { return s.StepMissing(); });
  }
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

// N values equidistant in M^0.66666666 from mmin to mmax (the ends exact).
Axis CoarseMValues(int N, float mmin, float mmax) {
  Axis a;
  const double lo = std::pow(double(mmin), kMCoarsePower);
  const double hi = std::pow(double(mmax), kMCoarsePower);
  for (int k = 1; k <= N; ++k) {
    if (k == 1) a.push_back(mmin);
    else if (k == N) a.push_back(mmax);
    else a.push_back(static_cast<float>(std::pow(lo + (hi - lo) * (k - 1) / (N - 1), kMCoarseBack)));
  }
  return a;
}

AxisPlan MergedMAxis(const DistributionState& g) {
  AxisPlan a = FocusAxis(g.Mmin2dfocus, g.Mmax2dfocus, g.Minc2dfocus);
  const double N = std::floor(double(g.MngridCoarse2d));
  if (!(N >= 1)) return a;
  if (N > kMaxAxisCount) {  // counted whole
    a.uncounted = std::min(N, kCountCeiling);
    return a;
  }
  const Axis coarse = CoarseMValues(static_cast<int>(N), g.MminCoarse2d, g.MmaxCoarse2d);
  for (float m : coarse)
    if (m < double(g.Mmin2dfocus) - kAxisTolerance) a.before.push_back(m);
  size_t k = 0;
  while (k < coarse.size() && coarse[k] < double(g.Mmax2dfocus) + kAxisTolerance) ++k;
  a.after.assign(coarse.begin() + static_cast<long>(k), coarse.end());
  return a;
}

struct Grid2dAxes {
  AxisPlan x, y;
  int xcol = 0, ycol = 0;
};

// The axes of the analysis in force from the settings g; false without a two-dimensional
// analysis.
bool ComputedAxes(const DistributionState& g, Grid2dAxes* axes) {
  const bool coarse = g.bUse2grids2d;
  auto ff0 = [&](bool strict) {
    return coarse ? MergedLinearAxis(g.ff0min2dfocus, g.ff0max2dfocus, g.ff0inc2dfocus,
                                     g.ff0minCoarse2d, g.ff0maxCoarse2d, g.ff0incCoarse2d)
                  : FocusAxis(g.ff0min2dfocus, g.ff0max2dfocus, g.ff0inc2dfocus, strict);
  };
  auto s = [&] {
    return coarse ? MergedLinearAxis(g.Smin2dfocus, g.Smax2dfocus, g.Sinc2dfocus, g.SminCoarse2d,
                                     g.SmaxCoarse2d, g.SincCoarse2d)
                  : FocusAxis(g.Smin2dfocus, g.Smax2dfocus, g.Sinc2dfocus);
  };
  if (b2dDistSFFAnalysis) {
    *axes = {s(), ff0(false), kColS, kColFF0};
  } else if (b2dDistSRAnalysis) {
    *axes = {s(),
             coarse ? MergedLinearAxis(g.Rmin2dfocus, g.Rmax2dfocus, g.Rinc2dfocus,
                                       g.RminCoarse2d, g.RmaxCoarse2d, g.RincCoarse2d)
                    : FocusAxis(g.Rmin2dfocus, g.Rmax2dfocus, g.Rinc2dfocus),
             kColS, kColRh};
  } else if (b2dDistMFFAnalysis) {
    // Without the coarse grid this f/f0 axis ends at its max itself (no tolerance).
    *axes = {coarse ? MergedMAxis(g) : FocusAxis(g.Mmin2dfocus, g.Mmax2dfocus, g.Minc2dfocus),
             ff0(true), kColM, kColFF0};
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A number the single-precision grid can hold (beyond it would become an infinity).
bool ScanFloatWord(const char*& p, const char* end, double* out) {
  return ScanDecimalWord(p, end, out) && std::fabs(*out) <= std::numeric_limits<float>::max();
}

// Exactly `count` numbers on the line (white space around them): "" or what is wrong.
std::string LineNumbersError(const std::string& line, int count, double* out) {
  const char* p = line.data();
  const char* end = p + line.size();
  for (int i = 0; i < count; ++i) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return PrintfText("%d numbers expected, %d found", count, i);
    const char* word = p;
    if (ScanFloatWord(p, end, &out[i])) continue;
    size_t length = 0;
    while (word + length < end && !IsBlank(word[length])) ++length;
    constexpr size_t kShownChars = 24;
    const std::string shown(word, std::min(length, kShownChars));
    double v = 0;
    const char* q = word;
    return ScanDecimalWord(q, end, &v) ? PrintfText("%s is beyond single precision", shown.c_str())
                                       : PrintfText("\"%s\" is not a number", shown.c_str());
  }
  while (p < end && IsBlank(*p)) ++p;
  return p == end ? "" : PrintfText("more than %d numbers", count);
}

// A whole positive count along one axis.
bool AxisCount(double v) { return v >= 1 && v <= kMaxAxisCount && v == std::floor(v); }

// The quantities on the axes of the analysis in force: s or M along the first, f/f0 or Rh (nm)
// along the second.
enum class Quantity { S, M, FF0, Rh };
Quantity FirstQuantity() { return b2dDistMFFAnalysis ? Quantity::M : Quantity::S; }
Quantity SecondQuantity() { return b2dDistSRAnalysis ? Quantity::Rh : Quantity::FF0; }
const char* Name(Quantity q) {
  switch (q) {
    case Quantity::S: return "s";
    case Quantity::M: return "M";
    case Quantity::FF0: return "f/f0";
    case Quantity::Rh: return "Rh (nm)";
  }
  return "";
}

// Why v cannot stand on an axis of quantity q, or "": frictional ratios from 1 to 100 (as the
// dialogs take them), molar masses and radii above 0, s above 0 where M follows from it (s-Rh,
// s-f/f0).
std::string RangeError(Quantity q, float v) {
  constexpr float kMinFrictionalRatio = 1, kMaxFrictionalRatio = 100;
  switch (q) {
    case Quantity::FF0:
      if (!(v >= kMinFrictionalRatio && v <= kMaxFrictionalRatio))
        return PrintfText("f/f0 %g must lie between 1 and 100", double(v));
      break;
    case Quantity::M:
    case Quantity::Rh:
      if (!(v > 0)) return PrintfText("%s %g must lie above 0", Name(q), double(v));
      break;
    case Quantity::S:
      if (b2dDistSRAnalysis && !(v > 0))
        return PrintfText("s %g must lie above 0 on an s-Rh grid", double(v));
      // M follows from s and f/f0: s of 0 or below gives M = D = 0.
      if (b2dDistSFFAnalysis && !(v > 0))
        return PrintfText("s %g must lie above 0 on an s-f/f0 grid", double(v));
      break;
  }
  if (!std::isfinite(v)) return PrintfText("%s %g is no finite number", Name(q), double(v));
  return "";
}

bool Finite(const GridPointValues& p) {
  return std::isfinite(p.s) && std::isfinite(p.D) && std::isfinite(p.M) && std::isfinite(p.ff0) &&
         std::isfinite(p.Rh);
}

// Why the grid of points (first[k], y[k]), k = 1..nx·ny with y running fastest, cannot be run,
// or "" (the reason begins with place(k) of the point at fault): every value in its range, every
// point with a finite M, D and Rh, and along each axis the values the second-derivative operator
// divides by (s or M along the first, f/f0 along the second) increasing.
std::string GridPointsError(const float* first, const float* y, int nx, int ny,
                            const std::function<std::string(int)>& place) {
  const int n = nx * ny;
  std::vector<GridPointValues> p(size_t(n) + 1);
  for (int k = 1; k <= n; ++k) {
    std::string why = RangeError(FirstQuantity(), first[k]);
    if (why.empty()) why = RangeError(SecondQuantity(), y[k]);
    if (!why.empty()) return place(k) + why;
    p[size_t(k)] = TwoDimensionalGridPoint(first[k], y[k]);
    if (!Finite(p[size_t(k)]))
      return place(k) + PrintfText("%s %g and %s %g give no finite M, D and Rh",
                                   Name(FirstQuantity()), double(first[k]),
                                   Name(SecondQuantity()), double(y[k]));
  }
  // "" when v follows vBefore on its axis: above it, and far enough that the operator's
  // single-precision reciprocal of the spacing stays finite (s 1e-45 after 0 made it infinite).
  auto along = [&](int k, float v, float vBefore, const char* what) -> std::string {
    const float gap = v - vBefore;
    if (!(gap > 0))
      return place(k) + PrintfText("%s %g does not lie above the %g before it on its axis", what,
                                   double(v), double(vBefore));
    if (!std::isfinite(1.0f / gap))
      return place(k) + PrintfText("%s %g lies too close to the %g before it on its axis", what,
                                   double(v), double(vBefore));
    return "";
  };
  const char* firstName = Name(FirstQuantity());
  const char* secondName = b2dDistSRAnalysis ? "f/f0 (from s and Rh)" : "f/f0";
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      const int k = ny * (i - 1) + j;
      const GridPointValues& q = p[size_t(k)];
      std::string why;
      if (i > 1) {
        const GridPointValues& b = p[size_t(k - ny)];
        why = b2dDistMFFAnalysis ? along(k, q.M, b.M, firstName) : along(k, q.s, b.s, firstName);
      }
      if (why.empty() && j > 1) why = along(k, q.ff0, p[size_t(k - 1)].ff0, secondName);
      if (!why.empty()) return why;
    }
  return "";
}

// The grid file read and checked: its header and its rows (all of them while the file holds at
// most kMaxDistributionPoints, else none); the number of rows, or 0 for a file that is refused,
// with the reason in *why (empty where the file could not be opened: that is shown here).
using GridRow = std::array<double, kRowNumbers>;
int ReadGridFile(double header[5], std::vector<GridRow>* rows, std::string* why) {
  std::ifstream in(GRIDFILE2D, std::ios::binary);
  if (!in) {
    ShowCouldNotOpen(GRIDFILE2D);
    return 0;
  }
  auto refuse = [&](long long line, const std::string& what) {
    *why = PrintfText("the grid file %s, line %lld: %s", GRIDFILE2D.c_str(), line, what.c_str());
    rows->clear();
    return 0;
  };
  constexpr const char* kOverlong = "longer than 499 characters";
  std::string line;
  if (!std::getline(in, line)) {
    *why = PrintfText("the grid file %s is empty", GRIDFILE2D.c_str());
    return 0;
  }
  if (OverlongLine(line)) return refuse(1, kOverlong);
  {
    double numbers[kRowNumbers];
    std::string bad = LineNumbersError(line, 5, numbers);
    // The header's sixth word, the digit 0, is not read.
    if (bad.rfind("more than", 0) == 0) bad.clear();
    if (!bad.empty()) return refuse(1, bad);
    std::copy(numbers, numbers + 5, header);
  }
  const Quantity firstQ = FirstQuantity(), secondQ = SecondQuantity();
  const int xcol = b2dDistMFFAnalysis ? kColM : kColS;
  long long n = 0, lineNumber = 1;
  std::vector<long long> rowLines;  // the line of each row kept
  while (std::getline(in, line)) {
    ++lineNumber;
    if (OverlongLine(line)) return refuse(lineNumber, kOverlong);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
    GridRow r{};
    const std::string bad = LineNumbersError(line, kRowNumbers, r.data());
    if (!bad.empty()) return refuse(lineNumber, bad);
    // An s-Rh grid takes Rh in nm: it must stay within single precision too.
    const double y = b2dDistSRAnalysis ? r[kColRh - 1] / kMetresPerNanometre : r[kColFF0 - 1];
    if (!(std::fabs(y) <= std::numeric_limits<float>::max()))
      return refuse(lineNumber, PrintfText("Rh %g m is beyond single precision in nm",
                                           r[kColRh - 1]));
    std::string range = RangeError(firstQ, static_cast<float>(r[size_t(xcol - 1)]));
    if (range.empty()) range = RangeError(secondQ, static_cast<float>(y));
    if (!range.empty()) return refuse(lineNumber, range);
    if (++n <= kMaxDistributionPoints) {
      rows->push_back(r);
      rowLines.push_back(lineNumber);
    }
  }
  const double nx = header[0], ny = header[1];
  if (n == 0) {
    *why = PrintfText("the grid file %s holds no grid points", GRIDFILE2D.c_str());
    return 0;
  }
  if (!AxisCount(nx) || !AxisCount(ny))
    return refuse(1, PrintfText("the numbers of values along the axes, %g and %g, must be whole "
                                "numbers from 1 to 1000000", nx, ny));
  if (n > std::numeric_limits<int>::max() || nx * ny != double(n))
    return refuse(1, PrintfText("%g x %g values along the axes, but %lld grid points", nx, ny, n));
  if (n > kMaxDistributionPoints) {
    rows->clear();
    return static_cast<int>(n);
  }
  // The points in the order of the file, with the line each comes from.
  std::vector<float> first(size_t(n) + 1), second(size_t(n) + 1);
  for (size_t k = 1; k <= rows->size(); ++k) {
    const GridRow& r = (*rows)[k - 1];
    first[k] = static_cast<float>(r[size_t(xcol - 1)]);
    second[k] = static_cast<float>(b2dDistSRAnalysis ? r[kColRh - 1] / kMetresPerNanometre
                                                     : r[kColFF0 - 1]);
  }
  const std::string points = GridPointsError(
      first.data(), second.data(), static_cast<int>(nx), static_cast<int>(ny), [&](int k) {
        return PrintfText("the grid file %s, line %lld: ", GRIDFILE2D.c_str(),
                          rowLines[size_t(k - 1)]);
      });
  if (!points.empty()) {
    *why = points;
    rows->clear();
    return 0;
  }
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

double Count2dGridPoints(std::string* refusal) {
  return Count2dGridPoints(TheDistributionState(), refusal);
}

double Count2dGridPoints(const DistributionState& settings, std::string* refusal) {
  std::string why;
  double n = 0;
  if (settings.bUseGridFromFile) {
    double header[5];
    std::vector<GridRow> rows;
    n = ReadGridFile(header, &rows, &why);
  } else {
    Grid2dAxes g;
    if (!ComputedAxes(settings, &g)) return 0;
    n = std::min(g.x.Count() * g.y.Count(), kCountCeiling);
    // A step of 0 (or one below single precision, kept as 0) would give its axis one value.
    if (g.x.StepMissing() || g.y.StepMissing()) {
      why = PrintfText("the two-dimensional grid: every increment of the %s and %s axes must be "
                       "above 0",
                       Name(FirstQuantity()), Name(SecondQuantity()));
      n = 0;
    }
    // A grid a run can take is made and checked point by point.
    if (why.empty() && n >= 1 && n <= kMaxDistributionPoints) {
      const Axis xs = g.x.Make(), ys = g.y.Make();
      const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
      std::vector<float> first(size_t(n) + 1), y(size_t(n) + 1);
      for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
          first[size_t(ny * (i - 1) + j)] = xs[size_t(i - 1)];
          y[size_t(ny * (i - 1) + j)] = ys[size_t(j - 1)];
        }
      why = GridPointsError(first.data(), y.data(), nx, ny,
                            [](int) { return std::string("the two-dimensional grid: "); });
      if (!why.empty()) n = 0;
    }
  }
  if (refusal) *refusal = why;
  return n;
}

std::string GridPointCountText(double n) {
  constexpr double kShownCountLimit = 1e12;
  if (n >= kShownCountLimit) return "more than 10^12 points";
  return PrintfText("%.0f points", n);
}

int Calculate2dGrid(float* s, float* M, float* y, int nmax) {
  if (bUseGridFromFile) return Read2dGridFromFile(s, M, y, nmax);
  Grid2dAxes g;
  if (!ComputedAxes(TheDistributionState(), &g)) return 0;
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
  std::string why;
  const int n = ReadGridFile(header, &rows, &why);
  if (n == 0) return 0;
  grid2dnx = static_cast<float>(header[0]);
  grid2dny = static_cast<float>(header[1]);
  grid2dxcol = static_cast<float>(header[2]);
  grid2dycol = static_cast<float>(header[3]);
  grid2dnongridspecs = static_cast<float>(header[4]);
  float* first = FirstAxisTarget(s, M);
  const int xcol = b2dDistMFFAnalysis ? kColM : kColS;
  for (size_t k = 1; k <= rows.size() && k <= size_t(std::max(nmax, 0)); ++k) {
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
  const int n = bDistributionDataAllocated ? DistributionGridPoints() : 0;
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

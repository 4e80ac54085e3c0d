// Targets of the distribution files: the two-dimensional grid file, the settings of a computed
// two-dimensional grid, and the concentrations and amplitudes taken back from an outside
// optimiser.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "distribution/grid_2d.h"
#include "distribution/normal_equation_files.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "harness.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "platform/headless.h"
#include "shell/state.h"
#include "targets.h"

namespace fuzz {

namespace {

// The small whole number of a line of digits, or fallback.
int SmallCount(std::string_view text, int fallback, int most) {
  if (text.empty() || text.size() > 2) return fallback;
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return fallback;
    n = 10 * n + (ch - '0');
  }
  return n >= 1 && n <= most ? n : fallback;
}

// Stops the process with a line on standard error (the fuzzer keeps the input).
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The analysis of the first byte: s-f/f0, s-Rh, M-f/f0.
void SelectAnalysis(std::string_view input) {
  const int kind = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 3;
  b2dDistSFFAnalysis = kind == 0;
  b2dDistSRAnalysis = kind == 1;
  b2dDistMFFAnalysis = kind == 2;
}

// A grid description as the run reads it back.
struct Description {
  float nx, ny, xcol, ycol, nongrid;
  bool operator==(const Description&) const = default;
};
Description Current() { return {grid2dnx, grid2dny, grid2dxcol, grid2dycol, grid2dnongridspecs}; }

}  // namespace

// The first byte chooses the analysis (s-f/f0, s-Rh, M-f/f0); room for 64 grid points. A file
// read gives as many points as its header's nx × ny, the count a run checks first; a refused
// file writes nothing and leaves the grid description.
void GridFile2d(std::string_view input) {
  SelectAnalysis(input);
  bUseGridFromFile = true;
  GRIDFILE2D = InputFile("grid.2ddat", input);
  constexpr int kMax = 64;
  constexpr float kUnset = -7;
  std::vector<float> s(kMax + 1, kUnset), M(kMax + 1, kUnset), y(kMax + 1, kUnset);
  const Description before = Current();
  const int n = Read2dGridFromFile(s.data(), M.data(), y.data(), kMax);
  if (n == 0 && (!(Current() == before) || s[1] != kUnset || M[1] != kUnset || y[1] != kUnset))
    Fail("grid file: a refused file changed the grid");
  if (n > 0 && double(grid2dnx) * double(grid2dny) != n) Fail("grid file: nx * ny is not the rows");
  if (Count2dGridPoints() != n) Fail("grid file: the run's count differs from the read");
  Read2dGridFromFile(nullptr, M.data(), nullptr, kMax);
}

// The settings of a computed grid: after a first line (its first byte the analysis), numbers
// one a line into the focus and coarse settings in their order (s, f/f0, Rh, M: min, max, step,
// then the coarse min, max, step), a last line "1" for the coarse grid. The count never wraps,
// agrees with the grid made, and a grid of up to 64 points is written whole.
void GridSettings2d(std::string_view input) {
  SelectAnalysis(input);
  bUseGridFromFile = false;
  float* const settings[] = {&Smin2dfocus,    &Smax2dfocus,    &Sinc2dfocus,    &SminCoarse2d,
                             &SmaxCoarse2d,   &SincCoarse2d,   &ff0min2dfocus,  &ff0max2dfocus,
                             &ff0inc2dfocus,  &ff0minCoarse2d, &ff0maxCoarse2d, &ff0incCoarse2d,
                             &Rmin2dfocus,    &Rmax2dfocus,    &Rinc2dfocus,    &RminCoarse2d,
                             &RmaxCoarse2d,   &RincCoarse2d,   &Mmin2dfocus,    &Mmax2dfocus,
                             &Minc2dfocus,    &MminCoarse2d,   &MmaxCoarse2d,   &MngridCoarse2d};
  std::string_view line, rest;
  SplitFirstLine(input, &line, &rest);
  for (float* setting : settings) {
    if (rest.empty()) break;
    SplitFirstLine(rest, &line, &rest);
    double v = 0;
    if (WholeDecimal(line, &v) && std::fabs(v) <= std::numeric_limits<float>::max())
      *setting = static_cast<float>(v);
  }
  SplitFirstLine(rest, &line, &rest);
  bUse2grids2d = line == "1";
  const double count = Count2dGridPoints();
  if (!(count >= 0 && count <= 1e30)) Fail("grid settings: a count out of range");
  constexpr int kMax = 64;
  constexpr float kUnset = -7e30f;
  std::vector<float> s(kMax + 1, kUnset), M(kMax + 1, kUnset), y(kMax + 1, kUnset);
  const int n = Calculate2dGrid(s.data(), M.data(), y.data(), kMax);
  if (double(n) != std::min(count, double(std::numeric_limits<int>::max())))
    Fail("grid settings: Calculate2dGrid and the run's count differ");
  if (count <= 1e6 && double(grid2dnx) * double(grid2dny) != count)
    Fail("grid settings: nx * ny is not the count");
  const float* first = b2dDistMFFAnalysis ? M.data() : s.data();
  if (count <= 1e6)
    for (int k = 1; k <= n && k <= kMax; ++k)
      if (first[k] == kUnset || y[k] == kUnset) Fail("grid settings: a point was not written");
}

// First line: the number of species (1-99, else 3); second: experiments (1-99, else 2); the
// concentrations file up to a line "%%", the amplitudes file after it. What is taken lies in
// the solver's domain; what is refused leaves c and a as they were, with one message.
void DistributionImport(std::string_view input) {
  std::string_view first, second, rest;
  SplitFirstLine(input, &first, &rest);
  SplitFirstLine(rest, &second, &rest);
  nDistribSpecies = SmallCount(first, 3, 99);
  iMappedMaxExp = SmallCount(second, 2, 99);
  const size_t split = rest.find("\n%%\n");
  const std::string_view concs = rest.substr(0, split);
  const std::string_view amps = split == std::string_view::npos ? std::string_view{} : rest.substr(split + 4);
  EXTERNALCONCSFILE = InputFile("distconcs.mat", concs);
  EXTERNALAMPSFILE = InputFile("expamps.mat", amps);
  constexpr double kUnset = -7;
  std::vector<double> a(size_t(iMappedMaxExp) + 1, kUnset), c(size_t(nDistribSpecies) + 1, kUnset);
  const bool taken = ImportResults(a.data(), c.data());
  const double most = std::numeric_limits<float>::max();
  for (size_t k = 1; k < c.size(); ++k)
    if (taken ? !(c[k] >= 0 && c[k] <= most) : c[k] != kUnset) Fail("import: a concentration");
  for (size_t e = 1; e < a.size(); ++e)
    if (taken ? !(a[e] > 0 && a[e] <= most) : a[e] != kUnset) Fail("import: an amplitude");
  if (platform::Headless()->LogOf("messagebox").size() != (taken ? 0u : 1u))
    Fail("import: not one message for a refusal");
}

// The peak-prior file, read with and without switching the lists on, then written back.
void PriorFile(std::string_view input) {
  const std::string path = InputFile("peaks.velcaro_PRIOR", input);
  const bool setUse = !input.empty() && (static_cast<unsigned char>(input[0]) & 1);
  if (ReadPriorFromFile(path.c_str(), setUse)) WritePriorToFile(InputFile("back.velcaro_PRIOR", "").c_str());
}

}  // namespace fuzz

// Targets of the distribution files: the two-dimensional grid file (as bytes, and as a grid of
// values drawn from the troublesome ones), the settings of a computed two-dimensional grid, its
// dialogs answered at random, and the concentrations and amplitudes taken back from an outside
// optimiser (alone, and by the import of an exported problem).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/run.h"
#include "distribution/tikhonov.h"
#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "distribution/normal_equation_files.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "harness.h"
#include "model/state.h"
#include "numeric/decimal_text.h"
#include "numeric/printf_text.h"
#include "numeric/nnls.h"
#include "numeric/nrutil.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/main_window.h"
#include "shell/script_driver.h"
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

// No message box shown twice: one box per cause.
void ExpectNoStorm(const char* who) {
  std::map<std::string, int> seen;
  for (const platform::LogEntry& e : platform::Headless()->LogOf("messagebox"))
    if (++seen[e.text] > 1) {
      std::fprintf(stderr, "%s: shown twice: %s\n", who, e.text.c_str());
      std::abort();
    }
}

// Most points whose smoothness operator is made, and whose regularised system is solved.
constexpr int kMostOperator = 64, kMostSolved = 16;

// The grid in force as a run takes it. Refused: 0 points, a reason, and that reason the one
// message of a Global Run. Taken: a table of finite values, a finite second-derivative operator
// and a finite non-negative solve of a system regularised by it (the distribution a run would
// find stands on these).
void ExpectRunnableGrid(const char* who) {
  std::string why;
  const double n = Count2dGridPoints(&why);
  if (!why.empty() && n != 0) Fail("grid: a refusal with points");
  platform::Headless()->ClearLog();
  RunGlobalContinuousSDistribution(nullptr);  // no experiment: only the grid is checked
  const auto boxes = platform::Headless()->LogOf("messagebox");
  if (!why.empty() && (boxes.size() != 1 || boxes[0].text != why))
    Fail("grid: a refused grid not shown once by the run");
  if (why.empty() && n >= 1 && n <= kMaxDistributionPoints && !boxes.empty())
    Fail("grid: a grid taken with a message");
  if (!why.empty() || n < 1 || n > kMostOperator) return;
  nDistribSpecies = static_cast<int>(n);
  AllocateDistributionData();
  MakeParameterDistributionTable();
  for (int k = 1; k <= nDistribSpecies; ++k)
    if (!std::isfinite(pSArray[k]) || !std::isfinite(pDArray[k]) || !std::isfinite(pMArray[k]) ||
        !std::isfinite(pFF0Array[k]) || !std::isfinite(pRhArray[k])) {
      std::fprintf(stderr, "%s: point %d s %g D %g M %g f/f0 %g Rh %g\n", who, k, pSArray[k],
                   pDArray[k], pMArray[k], pFF0Array[k], pRhArray[k]);
      Fail("grid: a grid point not finite");
    }
  const int m = nDistribSpecies;
  const int nx = static_cast<int>(grid2dnx), ny = static_cast<int>(grid2dny);
  if (nx * ny != m) Fail("grid: nx * ny is not the points");
  double** L = dmatrix(1, m, 1, m);
  SecondDerivativeOperator(nx, ny, b2dDistMFFAnalysis ? pMArray : pSArray,
                           b2dDistMFFAnalysis ? 10000 : 1, pFF0Array, 0.1, L);
  // A = I + Q / max |Q|, Q = L'L; b = 1.
  double** A = dmatrix(1, m, 1, m);
  double top = 0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) {
      double q = 0;
      for (int k = 1; k <= m; ++k) q += L[k][i] * L[k][j];
      if (!std::isfinite(q)) Fail("grid: the smoothness operator is not finite");
      A[i][j] = q;
      top = std::max(top, std::fabs(q));
    }
  std::vector<double> b(size_t(m) + 1, 1.0), x(size_t(m) + 1), w(size_t(m) + 1),
      rb(size_t(m) + 1), z(size_t(m) + 1), yv(size_t(m) + 1), diag(size_t(m) + 1);
  std::vector<int> P(size_t(m) + 1);
  double** W = dmatrix(1, m, 1, m);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) A[i][j] = (top > 0 ? A[i][j] / top : 0) + (i == j ? 1 : 0);
  double passes = 0;
  if (m <= kMostSolved)
    CholNNLSUnconstrainedFallBack(m, P.data(), x.data(), w.data(), b.data(), A, rb.data(), W,
                                z.data(), yv.data(), diag.data(), 1e-10, &passes);
  for (int k = 1; k <= m; ++k)
    if (!(x[size_t(k)] >= 0 && std::isfinite(x[size_t(k)]))) Fail("grid: a distribution value");
  free_dmatrix(W, 1, m, 1, m);
  free_dmatrix(A, 1, m, 1, m);
  free_dmatrix(L, 1, m, 1, m);
  ExpectNoStorm(who);
}

// Values a grid may meet: not numbers, infinities, zeros, negatives, the ends of single
// precision, and a few good ones.
constexpr const char* kTroubleValues[] = {
    "nan", "inf",  "-inf", "0",     "-0",    "-1",     "-3.5",  "1e38", "-1e38", "1e-38",
    "-1e-38", "3.4e38", "1e39", "1e-45", "1",  "1.2",  "1.5",  "1.8",  "2",     "3",
    "6",   "10",   "100",  "100.5", "0.5",   "1e5",    "1e-7",  "5e-9", "1e-30", "1e30",
    "0x10", "",    "abc",  "1.0000001", "-1e-7", "99.99", "1e-9", "1e-46", "1e-300"};
constexpr int kTroubleCount = int(sizeof kTroubleValues / sizeof kTroubleValues[0]);

// The settings of the computed grids (the coarse grid in use last).
std::vector<float> GridSettings() {
  const DistributionState& g = TheDistributionState();
  return {g.Smin2dfocus,    g.Smax2dfocus,    g.Sinc2dfocus,    g.ff0min2dfocus,
          g.ff0max2dfocus,  g.ff0inc2dfocus,  g.Rmin2dfocus,    g.Rmax2dfocus,
          g.Rinc2dfocus,    g.Mmin2dfocus,    g.Mmax2dfocus,    g.Minc2dfocus,
          g.SminCoarse2d,   g.SmaxCoarse2d,   g.SincCoarse2d,   g.ff0minCoarse2d,
          g.ff0maxCoarse2d, g.ff0incCoarse2d, g.RminCoarse2d,   g.RmaxCoarse2d,
          g.RincCoarse2d,   g.MminCoarse2d,   g.MmaxCoarse2d,   g.MngridCoarse2d,
          g.bUse2grids2d ? 1.0f : 0.0f};
}

// Reads bytes one at a time; past the end every byte is 255.
struct ByteSource {
  std::string_view bytes;
  size_t at = 0;
  unsigned Next() { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 255u; }
};

// The ranges of an imported concentration and amplitude.
bool InConcentrationRange(double c) { return c >= 0 && c <= 1e15; }
bool InAmplitudeRange(double a) { return a >= 1e-15 && a <= 1e15; }

// The concentrations file (up to a line "%%") and the amplitudes file (after it) of an input,
// written where the import reads them.
void WriteImportFiles(std::string_view input) {
  const size_t split = input.find("\n%%\n");
  const std::string_view concs = input.substr(0, split);
  const std::string_view amps =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 4);
  platform::WriteFileAtomically(EXTERNALCONCSFILE, std::string(concs));
  platform::WriteFileAtomically(EXTERNALAMPSFILE, std::string(amps));
}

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
  ExpectRunnableGrid("grid file");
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
  std::string refusal;
  const double count = Count2dGridPoints(&refusal);
  if (!(count >= 0 && count <= 1e30)) Fail("grid settings: a count out of range");
  constexpr int kMax = 64;
  constexpr float kUnset = -7e30f;
  std::vector<float> s(kMax + 1, kUnset), M(kMax + 1, kUnset), y(kMax + 1, kUnset);
  const int n = Calculate2dGrid(s.data(), M.data(), y.data(), kMax);
  // A refused grid (out of its ranges) counts 0; the grid itself is made all the same.
  if (refusal.empty() && double(n) != std::min(count, double(std::numeric_limits<int>::max())))
    Fail("grid settings: Calculate2dGrid and the run's count differ");
  if (refusal.empty() && count <= 1e6 && double(grid2dnx) * double(grid2dny) != count)
    Fail("grid settings: nx * ny is not the count");
  const float* first = b2dDistMFFAnalysis ? M.data() : s.data();
  if (refusal.empty() && count <= 1e6)
    for (int k = 1; k <= n && k <= kMax; ++k)
      if (first[k] == kUnset || y[k] == kUnset) Fail("grid settings: a point was not written");
  ExpectRunnableGrid("grid settings");
}

// A grid file of values drawn from kTroubleValues. Bytes: the analysis; nx and ny (1 to 4);
// a byte whose low bits make the header's nx or ny one off; then, row by row, one byte for each
// of the six numbers: below kTroubleCount that value, else a good one for its place (an
// increasing axis, D and c as a results file has them). Taken or refused as a run takes it.
void GridFileValues2d(std::string_view input) {
  ByteSource in{input};
  const unsigned kind = in.Next() % 3;
  b2dDistSFFAnalysis = kind == 0;
  b2dDistSRAnalysis = kind == 1;
  b2dDistMFFAnalysis = kind == 2;
  bUseGridFromFile = true;
  const int nx = 1 + int(in.Next() % 4), ny = 1 + int(in.Next() % 4);
  const unsigned skew = in.Next();
  const int hx = nx + (skew % 5 == 1 ? 1 : 0), hy = ny + (skew % 5 == 2 ? -1 : 0);
  std::string text = std::to_string(hx) + "\t" + std::to_string(hy) + "\t2\t5\t0\t0\n";
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j) {
      const double good[6] = {1e4 * (i + 1), double(i) + 1, 5e-7, (2.0 + j) * 1e-9,
                              1 + 0.2 * j, 0.01};
      for (int c = 0; c < 6; ++c) {
        const unsigned pick = in.Next();
        if (c > 0) text += '\t';
        text += pick < unsigned(kTroubleCount) ? std::string(kTroubleValues[pick])
                                               : PrintfText("%g", good[c]);
      }
      text += '\n';
    }
  GRIDFILE2D = InputFile("values.2ddat", text);
  ExpectRunnableGrid("grid file values");
}

// The two-dimensional dialogs answered at random: the model (s-f/f0, s-Rh, M-f/f0), then one
// byte for each of the twelve axis edits and the coarse-grid box: below kTroubleCount that
// value, else the edit is left as shown. An answer taken gives a grid a run takes; one refused
// leaves every setting, with one message.
void GridDialogs2d(std::string_view input) {
  ByteSource in{input};
  constexpr const char* kModels[] = {"527", "544", "529"};
  const char* model = kModels[in.Next() % 3];
  constexpr int kAxisEdits[] = {406, 407, 405, 420, 421, 426, 419, 433, 437, 427, 443, 435};
  std::string answer = "answer dialog 445=0";
  for (int id : kAxisEdits) {
    const unsigned pick = in.Next();
    if (pick < unsigned(kTroubleCount))
      answer += PrintfText(" \"%d=%s\"", id, kTroubleValues[pick]);
  }
  const unsigned coarse = in.Next();
  if (coarse < 128) answer += coarse % 2 ? " 434=1" : " 434=0";
  const std::vector<float> before = GridSettings();
  RunScriptInWindow(std::string("command ") + model + "\n" + answer + " ok\ncommand 212\n");
  EndInput();
  const auto dialogs = platform::Headless()->LogOf("dialog");
  // A refused answer is logged "rejected", then the dialog "cancel" (the script's answers are
  // used up).
  const bool refused = std::any_of(dialogs.begin(), dialogs.end(), [](const platform::LogEntry& d) {
    return d.answer == "rejected";
  });
  const size_t boxes = platform::Headless()->LogOf("messagebox").size();
  if (refused) {
    if (GridSettings() != before) Fail("grid dialogs: a refused answer changed a setting");
    if (boxes != 1) Fail("grid dialogs: a refusal without its one message");
    return;
  }
  ExpectNoStorm("grid dialogs");
  if (bUseGridFromFile) return;
  std::string why;
  const double n = Count2dGridPoints(&why);
  if (!why.empty() || n > kMaxDistributionPoints) {
    std::fprintf(stderr, "%s: %g points, %s\n", answer.c_str(), n, why.c_str());
    Fail("grid dialogs: an answer taken that the run refuses");
  }
  ExpectRunnableGrid("grid dialogs");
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
  EXTERNALCONCSFILE = ScratchDir() + "/distconcs.mat";
  EXTERNALAMPSFILE = ScratchDir() + "/expamps.mat";
  WriteImportFiles(rest);
  constexpr double kUnset = -7;
  std::vector<double> a(size_t(iMappedMaxExp) + 1, kUnset), c(size_t(nDistribSpecies) + 1, kUnset);
  const bool taken = ImportResults(a.data(), c.data());
  for (size_t k = 1; k < c.size(); ++k)
    if (taken ? !InConcentrationRange(c[k]) : c[k] != kUnset) Fail("import: a concentration");
  for (size_t e = 1; e < a.size(); ++e)
    if (taken ? !InAmplitudeRange(a[e]) : a[e] != kUnset) Fail("import: an amplitude");
  if (platform::Headless()->LogOf("messagebox").size() != (taken ? 0u : 1u))
    Fail("import: not one message for a refusal");
}

namespace {

// What the import of an exported problem (687) may change: the distribution, the kept
// problem's amplitudes and concentrations, each mapped experiment's solution, fit, residuals
// and concentration factor, and the two-dimensional results file.
struct ImportedProblem {
  std::vector<float> distribution, fits, factors;
  std::vector<double> amplitudes, concentrations, solutions;
  std::string results;
  bool operator==(const ImportedProblem&) const = default;
};

ImportedProblem TheImportedProblem() {
  const DistributionWorkSpace& w = *TheDistributionWorkSpace();
  ImportedProblem p;
  p.distribution.assign(pDistributionArray + 1, pDistributionArray + w.n + 1);
  p.amplitudes.assign(w.ExperimentAmplitudes + 1, w.ExperimentAmplitudes + w.iMappedMaxExp + 1);
  p.concentrations.assign(w.GlobDistSolution + 1, w.GlobDistSolution + w.n + 1);
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    const CExperiment& x = *w.ppMappedExperiments[e];
    p.factors.push_back(x.xConcentrationFactor);
    p.solutions.insert(p.solutions.end(), x.pNormalEquationsSolution + 1,
                       x.pNormalEquationsSolution + w.n + 1);
    for (int f = 1; f <= x.NFILES; ++f) {
      p.fits.insert(p.fits.end(), x.ppAFit[f] + 1, x.ppAFit[f] + x.NDAT[f] + 1);
      p.fits.insert(p.fits.end(), x.ppARes[f] + 1, x.ppARes[f] + x.NDAT[f] + 1);
    }
  }
  platform::ReadFileBytes(RESULTSFILE2D, &p.results);
  return p;
}

// The problem as an import that was taken leaves it: the values read within their ranges, and
// nothing that is not a finite number anywhere.
void ExpectTakenProblem(const ImportedProblem& p) {
  for (double c : p.concentrations)
    if (!InConcentrationRange(c)) Fail("normal equations: a concentration out of range taken");
  for (double a : p.amplitudes)
    if (!InAmplitudeRange(a)) Fail("normal equations: an amplitude out of range taken");
  auto finite = [](const auto& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  };
  if (!finite(p.distribution) || !finite(p.solutions) || !finite(p.factors))
    Fail("normal equations: a distribution, solution or factor not finite");
  if (!finite(p.fits)) Fail("normal equations: a fit or residual not finite");
  for (const char* word : {"nan", "inf", "NAN", "INF"})
    if (p.results.find(word) != std::string::npos)
      Fail("normal equations: the results file holds a value that is not a number");
}

// The analyses of an exported problem: their model command and a small grid (c(s) of 6 points,
// the two-dimensional ones 3 x 3 without the coarse grid).
struct ExportedAnalysis {
  const char* name;
  const char* model;
  const char* grid;
};
constexpr ExportedAnalysis kExportedAnalyses[] = {
    {"c(s)", "520", "405=6 406=1 407=9"},
    {"s-f/f0", "527", "406=3 407=5 405=1 420=1.2 421=1.6 426=0.2 434=0 445=1"},
    {"s-Rh", "544", "406=3 407=5 405=1 420=2 421=4 426=1 434=0 445=1"},
    {"M-f/f0", "529", "406=20000 407=60000 405=20000 420=1.2 421=1.7 426=0.2 434=0 445=1"},
};

}  // namespace

// The import (687) of an exported problem. Two velocity experiments of three scans are loaded,
// the analysis named on the first line (else chosen by the first byte) run with the export on
// and both questions answered No; then the concentrations file (up to a line "%%") and the
// amplitudes file (after it) are the input. Taken: no message, the values in their ranges and
// nothing that is not a finite number in the distribution, the fits, the factors and the
// results file; the same files imported again change nothing (the factors do not compound).
// Refused: one message, and the problem as it was before. After the c(s) run its resolution is
// set to 9 points: the import takes the 6 of the problem kept.
void NormalEquationFiles(std::string_view input) {
  std::string_view first, rest;
  SplitFirstLine(input, &first, &rest);
  const ExportedAnalysis* analysis =
      &kExportedAnalyses[input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 4];
  for (const ExportedAnalysis& a : kExportedAnalyses)
    if (first == a.name) analysis = &a;
  std::string script = std::string("command ") + analysis->model + "\n";
  for (int e = 0; e < 2; ++e) {
    script += "answer files";
    for (int k = 1; k <= 3; ++k)
      script += " " + InputFile(PrintfText("%05d.RA1", 3 * e + k), VelocityScanText(600 * k, 0.5 + 0.3 * e));
    script += "\nanswer text 1\nanswer dialog 471=0.005 469=6.0 470=7.2 ok\ncommand 200\n";
  }
  script += std::string("answer dialog ") + analysis->grid + " ok\ncommand 212\n";
  script += "answer no\nanswer no\ncommand 213\n";
  if (analysis == &kExportedAnalyses[0]) script += "answer dialog 405=9 ok\ncommand 212\n";
  if (platform::HeadlessBackend* ui = platform::Headless()) ui->KeepRecords(false);
  {
    TXLAWindow window(nullptr, "VELCARO Analysis");
    pMainWindow = &window;
    window.SetupWindow();
    const ScriptResult setup = RunScriptText(window, script);
    if (!setup.ok || !TheDistributionWorkSpace() || !DistributionWorkSpaceStillBound()) {
      std::fprintf(stderr, "%s: %s\n", analysis->name, setup.error.c_str());
      Fail("normal equations: no exported problem to import into");
    }
    const ImportedProblem before = TheImportedProblem();
    WriteImportFiles(rest);
    platform::Headless()->KeepRecords(true);
    platform::Headless()->ClearLog();
    RunScriptText(window, "command 687\n");
    const size_t boxes = platform::Headless()->LogOf("messagebox").size();
    const ImportedProblem after = TheImportedProblem();
    if (boxes > 1) Fail("normal equations: more than one message for an import");
    if (boxes == 1 && !(after == before)) Fail("normal equations: a refused import changed the problem");
    if (boxes == 0) {
      ExpectTakenProblem(after);
      RunScriptText(window, "command 687\n");
      if (!platform::Headless()->LogOf("messagebox").empty() || !(TheImportedProblem() == after))
        Fail("normal equations: the same files imported again changed the problem");
    }
    pMainWindow = nullptr;
  }
  EndInput();
}

// The peak-prior file, read with and without switching the lists on, then written back.
void PriorFile(std::string_view input) {
  const std::string path = InputFile("peaks.velcaro_PRIOR", input);
  const bool setUse = !input.empty() && (static_cast<unsigned char>(input[0]) & 1);
  if (ReadPriorFromFile(path.c_str(), setUse)) WritePriorToFile(InputFile("back.velcaro_PRIOR", "").c_str());
}

}  // namespace fuzz

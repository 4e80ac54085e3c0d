// Export and import of the normal equations of a continuous distribution.
//
// Without a results path (it is set at start-up) nothing is written, so that no files named
// "_export.txt" ... land in the working folder. Each file is written whole to a temporary name and
// renamed, and the index file after the species and normal-equation files, so that a failed export
// leaves no partial file and no index naming files that were not written. The import reads both
// result files before it replaces anything, and refuses with "could not read %s" (caption "ERROR")
// a file that holds fewer or more numbers than the problem has, anything but numbers, or a value
// outside the solver's domain (a concentration outside 0 to 1e15, an amplitude outside 1e-15 to
// 1e15, beyond which the single-precision fit overflows or the concentration factor vanishes; the
// message then names the value and its range): c and a stay as they were.
#include "distribution/normal_equation_files.h"

#include <string>
#include <vector>

#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "numeric/decimal_text.h"
#include "numeric/physical_ranges.h"
#include "numeric/printf_text.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

bool WriteOrTell(const std::string& path, const std::string& text) {
  if (platform::WriteFileAtomically(path, text)) return true;
  ShowCouldNotOpen(path);
  return false;
}

std::string SpeciesFileText(int n) {
  std::string text = Grid2dHeaderLine();
  for (int k = 1; k <= n; ++k)
    text += PrintfText("%e\t%e\t%e\t%e\t%e\t%e\n", double(pMArray[k]), double(pSArray[k]),
                       double(pDArray[k]), double(pRhArray[k]), double(pFF0Array[k]), 0.0);
  return text;
}

std::string NormalEquationText(const CExperiment& x, int n) {
  std::string text = PrintfText("%e \n", x.NormalEquationSumSquareData);
  for (int i = 1; i <= n; ++i) text += PrintfText("%e ", x.pNormalEquationsInhomo[i]);
  text += "\n";
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) text += PrintfText("%e ", x.ppNormalEquationsMatrix[i][j]);
    text += "\n";
  }
  return text;
}

// What an imported value may be: at least `least` (above it when `strict`), at most `most`.
struct ImportRange {
  const char* what;  // "a concentration", "an amplitude"
  double least, most;
  bool strict;
  bool Holds(double v) const { return (strict ? v > least : v >= least) && v <= most; }
};
// Concentrations from 0 and amplitudes from 1e-15, both to 1e15: the fit sums amplitude times
// concentration over the grid in single precision, which beyond that overflows (every residual
// NaN), and an amplitude below it vanishes in the single-precision concentration factor.
constexpr ImportRange kConcentrationRange{"a concentration", 0, 1e15, false};
constexpr ImportRange kAmplitudeRange{"an amplitude", 1e-15, 1e15, false};

// The file is exactly `count` numbers (white space between them, any layout), each finite and in
// `range`. False after "could not open", or "could not read" (caption "ERROR"), which for a value
// out of range names the value and the range.
bool ReadNumbers(const std::string& path, int count, const ImportRange& range,
                 std::vector<double>* out) {
  DecimalTextReader reader;
  if (!reader.Open(path.c_str())) {
    ShowCouldNotOpen(path);
    return false;
  }
  out->assign(static_cast<size_t>(count) + 1, 0.0);
  std::string why;
  bool good = true;
  for (int i = 1; i <= count && good; ++i) {
    double& v = (*out)[size_t(i)];
    good = reader.Next(&v) == DecimalTextReader::Scan::Number;
    if (good && !range.Holds(v)) {
      good = false;
      why = PrintfText(": value %d (%s) lies outside the range of %s, %s %g to %g", i,
                       OutOfRangeText(v, range.least, range.most, range.strict).c_str(),
                       range.what, range.strict ? "above" : "from", range.least, range.most);
    }
  }
  double extra = 0;
  if (!good || reader.Next(&extra) != DecimalTextReader::Scan::End) {
    platform::MessageBox(PrintfText("could not read %s", path.c_str()) + why, "ERROR");
    return false;
  }
  return true;
}

}  // namespace

void WriteDistributionToDisk() {
  const DistributionWorkSpace* w = TheDistributionWorkSpace();
  if (!w) return;
  std::string concs, amps;
  for (int k = 1; k <= w->n; ++k) concs += PrintfText("%e\n", w->GlobDistSolution[k]);
  for (int e = 1; e <= w->iMappedMaxExp; ++e)
    amps += PrintfText("%e\n", w->ExperimentAmplitudes[e]);
  if (!WriteOrTell(EXTERNALCONCSFILE, concs)) return;
  WriteOrTell(EXTERNALAMPSFILE, amps);
}

void ExportNormalEquations() {
  EXTERNALCOMMFILE = RESULTSFILE2D + "_export.txt";
  EXTERNALAMPSFILE = RESULTSFILE2D + "_expamps.mat";
  EXTERNALCONCSFILE = RESULTSFILE2D + "_distconcs.mat";
  const DistributionWorkSpace* w = TheDistributionWorkSpace();
  if (!w || !bDistributionDataAllocated) return;
  if (RESULTSFILE2D.empty()) {  // no results path: nothing to name the files after
    ShowCouldNotOpen(EXTERNALCOMMFILE);
    return;
  }
  const int n = w->n, E = w->iMappedMaxExp;
  int points = 0;
  for (int e = 1; e <= E; ++e) points += w->ppMappedExperiments[e]->nlocres;

  std::string index = PrintfText("%d %d %d\n", E, n, points);
  const std::string species = RESULTSFILE2D + "_normaleq_specs.mat";
  index += species + "\n";
  if (!WriteOrTell(species, SpeciesFileText(n))) return;
  for (int e = 1; e <= E; ++e) {
    const std::string path = PrintfText("%s_normaleq%d.mat", RESULTSFILE2D.c_str(), e);
    index += path + "\n";
    if (!WriteOrTell(path, NormalEquationText(*w->ppMappedExperiments[e], n))) return;
  }
  index += EXTERNALCONCSFILE + "\n" + EXTERNALAMPSFILE + "\n";
  if (!WriteOrTell(EXTERNALCOMMFILE, index)) return;
  WriteDistributionToDisk();
}

bool ImportResults(double* a, double* c) {
  // As many as the kept problem has: the resolution set since may differ.
  const DistributionWorkSpace* w = TheDistributionWorkSpace();
  const int n = w ? w->n : nDistribSpecies, E = w ? w->iMappedMaxExp : iMappedMaxExp;
  std::vector<double> concs, amps;
  if (!ReadNumbers(EXTERNALCONCSFILE, n, kConcentrationRange, &concs)) return false;
  if (!ReadNumbers(EXTERNALAMPSFILE, E, kAmplitudeRange, &amps)) return false;
  for (int k = 1; k <= n; ++k) c[k] = concs[size_t(k)];
  for (int e = 1; e <= E; ++e) a[e] = amps[size_t(e)];
  return true;
}

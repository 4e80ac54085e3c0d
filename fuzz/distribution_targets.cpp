// Targets of the distribution files: the two-dimensional grid file and the concentrations and
// amplitudes taken back from an outside optimiser.
#include <string>
#include <vector>

#include "distribution/grid_2d.h"
#include "distribution/normal_equation_files.h"
#include "distribution/prior.h"
#include "distribution/state.h"
#include "harness.h"
#include "model/state.h"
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

}  // namespace

// The first byte chooses the analysis (s-f/f0, s-Rh, M-f/f0); room for 64 grid points.
void GridFile2d(std::string_view input) {
  const int kind = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 3;
  b2dDistSFFAnalysis = kind == 0;
  b2dDistSRAnalysis = kind == 1;
  b2dDistMFFAnalysis = kind == 2;
  GRIDFILE2D = InputFile("grid.2ddat", input);
  constexpr int kMax = 64;
  std::vector<float> s(kMax + 1), M(kMax + 1), y(kMax + 1);
  Read2dGridFromFile(s.data(), M.data(), y.data(), kMax);
  Read2dGridFromFile(nullptr, M.data(), nullptr, kMax);
}

// First line: the number of species (1-99, else 3); second: experiments (1-99, else 2); the
// concentrations file up to a line "%%", the amplitudes file after it.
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
  std::vector<double> a(size_t(iMappedMaxExp) + 1), c(size_t(nDistribSpecies) + 1);
  ImportResults(a.data(), c.data());
}

// The peak-prior file, read with and without switching the lists on, then written back.
void PriorFile(std::string_view input) {
  const std::string path = InputFile("peaks.velcaro_PRIOR", input);
  const bool setUse = !input.empty() && (static_cast<unsigned char>(input[0]) & 1);
  if (ReadPriorFromFile(path.c_str(), setUse)) WritePriorToFile(InputFile("back.velcaro_PRIOR", "").c_str());
}

}  // namespace fuzz

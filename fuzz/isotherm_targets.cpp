// Targets of the isotherm files: plain, partial concentration (every species the header
// declares, up to a bound) and surface competition.
#include <algorithm>
#include <string>

#include "harness.h"
#include "experiment/isotherm_file.h"
#include "experiment/pconc_isotherm_file.h"
#include "experiment/surfcomp_isotherm_file.h"
#include "numeric/nrutil.h"
#include "targets.h"

namespace fuzz {

namespace {

// The outputs of one isotherm read, released at the end.
struct IsothermRead {
  int n = 0, pretty = 0, calibration = 0;
  float *cA = nullptr, *cB = nullptr, *cC = nullptr, *y = nullptr;
  float *pA = nullptr, *pB = nullptr, *pC = nullptr, *up = nullptr, *down = nullptr;
  float *calibConc = nullptr, *calibSignal = nullptr;
  bool a = false, b = false, c = false;
  IsothermRead() = default;
  IsothermRead(const IsothermRead&) = delete;
  IsothermRead& operator=(const IsothermRead&) = delete;
  ~IsothermRead() {
    for (float* p : {cA, cB, cC, y, pA, pB, pC, up, down, calibConc, calibSignal})
      free_vector(p, 1, 1);
  }
};

// Species read of a partial-concentration file at most (the reads repeat the whole file).
constexpr int kSpeciesRead = 4;

}  // namespace

void IsothermFile(std::string_view input) {
  const std::string path = InputFile("iso.txt", input);
  IsothermRead r;
  std::string note, why;  // the texts of a damaged line and of a refusal
  LoadIsothermFile(path.c_str(), &r.n, &r.cA, &r.cB, &r.cC, &r.y, &r.a, &r.b, &r.c, &r.pretty,
                   &r.pA, &r.pB, &r.pC, &r.up, &r.down, &note, &why);
}

void PConcIsothermFile(std::string_view input) {
  const std::string path = InputFile("pconc.txt", input);
  int components = 0, species = 0;
  if (!IsPConcIsotherm(path.c_str(), &components, &species) &&
      !IsPConcIsothermGilbert(path.c_str(), &components, &species))
    return;
  for (int s = 1; s <= std::min(species, kSpeciesRead); ++s) {
    IsothermRead r;
    std::string note, why;
    LoadPConcIsothermFile(path.c_str(), components, species, s, &r.n, &r.cA, &r.cB, &r.cC, &r.y,
                          &r.a, &r.b, &r.c, &r.pretty, &r.pA, &r.pB, &r.pC, &r.up, &r.down, &note,
                          &why);
  }
}

void SurfaceCompetitionFile(std::string_view input) {
  const std::string path = InputFile("comp.sprsolc", input);
  if (!IsSPRSurfCompIsothermFile(path.c_str())) return;
  IsothermRead r;
  std::string note, why;
  LoadSPRSurfCompIsothermFile(path.c_str(), &r.n, &r.cA, &r.cB, &r.cC, &r.y, &r.a, &r.b, &r.c,
                              &r.pretty, &r.pA, &r.pB, &r.pC, &r.calibConc, &r.calibSignal,
                              &r.calibration, &note, &why);
}

}  // namespace fuzz

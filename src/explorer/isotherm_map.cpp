// Isotherm map export for a three-dimensional view. With no experiment chosen the command ends with
// a message before any file; a range minimum of 0 or below ends it with a message before the grid
// files (the two files written stay, as on a Cancel); an entered maximum replaces its default when
// it is positive; the files are written through temporary names.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "experiment/experiment.h"
#include "experiment/ragged_arrays.h"
#include "experiment/set_tables.h"
#include "explorer/isotherm_exports.h"
#include "explorer/state.h"
#include "explorer/text_files.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/constants.h"
#include "numeric/messages.h"
#include "numeric/nrutil.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "platform/services.h"
#include "shell/state.h"

namespace {

// Turns measured points of two-component isotherms and the current model's surface into text files
// under one numbered stem in the temp folder. PlotIsotherm3DCommand works in a fixed order:
// writing the points also collects the concentration extremes, these supply the default display
// range, range and density shape the two axes through DecadeGrid, and EvaluateGrid runs the model
// once on their product. The first chosen experiment lends the model run its data type and optical
// settings, so later choices have to agree with it. The grid matrices share one row and column
// layout, so cells at the same place belong together.
constexpr const char* kMapCaption = "EXPORT TO 3D ISOTHERM";
constexpr const char* kMapProgramCaption = "VELCARO Analysis";
constexpr int kGridCapacity = 100;   // grid vector capacity; a grid stops adding decades at 90
constexpr float kDefaultMinFactor = 0.2f, kDefaultMaxFactor = 5.0f;
constexpr float kMinAcceptFactor = 0.01f;  // an entered minimum must exceed this × its default

// The null test comes first because the command passes a null pointer when there is no experiment
// table. The accepted data types are the three of IsSwType plus MWISOTHERMDATA; a type added here
// but not there would get the buoyant-mass conversion in the point file.
bool MapUsable(const CExperiment* x) {
  if (!x || !x->bIsActive || x->ExperimentType != ISOTHERM) return false;
  const int t = x->DataType;
  return t == SWISOTHERMDATA || t == GILBERTSWFASTISO || t == SWCOMPLEXISOTHERM ||
         t == MWISOTHERMDATA;
}

bool IsSwType(int t) {
  return t == SWISOTHERMDATA || t == SWCOMPLEXISOTHERM || t == GILBERTSWFASTISO;
}

// A matrix file: nA lines of nB values "%e ", line i column j = value(i, j).
template <class Value>
bool WriteGridMatrix(const std::string& path, int nA, int nB, Value value) {
  // value receives one-based i and j, so a callback that reads a std::vector subtracts 1 itself.
  return WriteTextFileOrWarn(path, [&](FILE* out) {
    for (int i = 1; i <= nA; ++i) {
      for (int j = 1; j <= nB; ++j) std::fprintf(out, "%e ", value(i, j));
      std::fputc('\n', out);
    }
  });
}

// The model values of the grid: a template experiment like the reference one at standard
// conditions, evaluated once; fit (and residual) per grid point p = (i − 1)·nB + j.
void EvaluateGrid(platform::AppWindow* w, const CExperiment& ref, const std::vector<float>& ca,
                  const std::vector<float>& cb, std::vector<float>& fit,
                  std::vector<float>& res) {
  using namespace experiment_storage;
  const int nA = static_cast<int>(ca.size()), nB = static_cast<int>(cb.size()), np = nA * nB;
  CExperiment t;
  const int ownNumber = t.iExperimentNumber;
  // The template runs under number 0 and gets its own number back before it is destroyed at the
  // end of the function; an early return added in between would skip that.
  t.iExperimentNumber = 0;
  t.DataType = ref.DataType;
  t.ExperimentType = ref.ExperimentType;
  AllocateSetTables(t, 1);
  // One set holds the whole grid: 3 values of A and 4 of B make 12 points. Set and point indices
  // start at 1.
  t.NDAT[1] = np;
  t.ppRData[1] = vector(1, np);
  t.ppAData[1] = vector(1, np);
  t.ppCAData = NewTable<float>(1);
  t.ppCBData = NewTable<float>(1);
  t.ppCCData = NewTable<float>(1);
  t.ppCAData[1] = vector(1, np);
  t.ppCBData[1] = vector(1, np);
  t.ppCCData[1] = vector(1, np);
  for (int i = 1; i <= nA; ++i)
    for (int j = 1; j <= nB; ++j) {
      // B runs fastest: with nB = 4, i = 2 and j = 3 give p = 7, which the matrix callbacks in the
      // command read back as fit[6]. A change of this order has to be made there too.
      const int p = (i - 1) * nB + j;
      t.ppCAData[1][p] = t.ppRData[1][p] = ca[i - 1];
      t.ppCBData[1][p] = cb[j - 1];
      t.ppCCData[1][p] = 0;
      t.ppAData[1][p] = 0;
    }
  FinishSetRows(t, 1, false);
  // Standard buffer values and VBAR20 match the conversion applied to the measured points, so that
  // surface and points can share one plot; the buffer values of ref would put them on different
  // scales.
  t.fBufferViscosity = STANDARDVISCOSITY;
  t.fBufferDensity = STANDARDDENSITY;
  t.VBAR = VBAR20;
  t.bBufferCorrectionsMade = true;
  t.xExtinctionCoeffA = ref.xExtinctionCoeffA;
  t.xExtinctionCoeffB = ref.xExtinctionCoeffB;
  t.xConcentrationFactor = ref.xConcentrationFactor;
  t.Pathlength = ref.Pathlength;
  t.bNoIsothermAveragingForSpectroscopy = ref.bNoIsothermAveragingForSpectroscopy;
  t.bAnisotropyIsothermAveraging = ref.bAnisotropyIsothermAveraging;
  t.PCIsoNComp = ref.PCIsoNComp;
  t.PCIsoNSpec = ref.PCIsoNSpec;
  t.bSwIsothermAInvisible = ref.bSwIsothermAInvisible;
  t.SurfCompBindFreeA = t.SurfCompBindFreeB = t.SurfCompBindFreeC = false;
  // The template gets its own copy of the array instead of the pointer, so the two experiments do
  // not share storage.
  if (ref.pSpectralChanges) {
    t.pSpectralChanges = vector(1, NMAXSpectralChanges);
    for (int k = 1; k <= NMAXSpectralChanges; ++k) t.pSpectralChanges[k] = ref.pSpectralChanges[k];
  }
  // This flag is global and is meant to cover just this run; it is false on return whatever it was
  // before.
  bInOptimization = true;
  t.RunISOTHERM(w);
  bInOptimization = false;
  // Skips the unused index 0 and copies the np values out while the template still exists; point p
  // lands at index p − 1.
  fit.assign(t.ppAFit[1] + 1, t.ppAFit[1] + 1 + np);
  res.assign(t.ppARes[1] + 1, t.ppARes[1] + 1 + np);
  t.iExperimentNumber = ownNumber;
}

bool AskMap(platform::AppWindow* w, float& value, float def, const char* prompt) {
  return GetFloat(AsPlatformWindow(w), &value, def, true, prompt, kMapCaption);
}

}  // namespace

// Worked entries: 7.6 gives 10, 7.5 and 4 give 5, 3.9 gives 3. There is no rejection: 1000 gives
// 10, and 0 or a negative entry gives 3.
int GridPointsPerDecade(float x) {
  if (std::fabs(x - 5.0f) > std::fabs(x - 10.0f)) return 10;
  if (std::fabs(x - 5.0f) <= std::fabs(x - 3.0f)) return 5;
  return 3;
}

// Example: cmin = 0.3, cmax = 25 and 5 points a decade start at 0.1 and go on with 0.2, 0.4, 0.6,
// 0.8, 1, 2, 4, 6, 8, 10, 20 and 40, where the first value at or above 25 ends the grid.
std::vector<float> DecadeGrid(float cmin, float cmax, int perDecade) {
  // The multiples start at 2 and end at 10 because the 10 of one decade is the 1 of the next; a
  // leading 1 would write that value twice.
  static const float kSteps10[] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
  static const float kSteps5[] = {2, 4, 6, 8, 10};
  static const float kSteps3[] = {2, 5, 10};
  const float* steps = perDecade == 10 ? kSteps10 : perDecade == 5 ? kSteps5 : kSteps3;
  const int nsteps = perDecade == 10 ? 9 : perDecade == 5 ? 5 : 3;
  float d = std::pow(10.0f, std::floor(std::log10(cmin)));
  std::vector<float> grid{d};
  // The size is tested once a decade, and a decade adds at most 9 values. At 10 points a decade
  // the sizes run 1, 10, 19 up to 82, then 91 ends the loop, so a very wide range can stop short
  // of cmax.
  while (static_cast<int>(grid.size()) < kGridCapacity - 10) {
    for (int k = 0; k < nsteps; ++k) {
      grid.push_back(steps[k] * d);
      // Tested after the push, so a grid has at least two values even when cmax lies below the
      // start: cmin = 1 and cmax = 0.5 give 1 and 2.
      if (grid.back() >= cmax) return grid;
    }
    d *= 10.0f;
  }
  return grid;
}

void PlotIsotherm3DCommand(platform::AppWindow* w) {
  if (!IsTwoComponentInteractingSystem()) return;
  platform::MessageBox("enter numbers of experiments to export, enter 0 to finish",
                       kMapProgramCaption, platform::Buttons::Ok, platform::Icon::None,
                       AsPlatformWindow(w));
  std::vector<int> chosen;
  for (;;) {
    float entry = 0;
    if (!AskMap(w, entry, 0, "include dat from xp")) break;
    if (entry == 0.0f) break;
    // The range is checked as a double before the conversion to int, which a huge entry would
    // overflow. 2.7 means experiment 2; 0.5 or a negative entry just brings the question again.
    const double n = std::floor(static_cast<double>(entry));
    if (n < 1 || n > iMaxExp) continue;
    const int xp = static_cast<int>(n);
    bool listed = false;
    for (int m : chosen) listed = listed || m == xp;
    CExperiment* x = ppAllExperiments ? ppAllExperiments[xp] : nullptr;
    if (listed || !MapUsable(x)) continue;
    if (!chosen.empty()) {
      const CExperiment& r = *ppAllExperiments[chosen.front()];
      if (x->DataType != r.DataType || x->xExtinctionCoeffA != r.xExtinctionCoeffA ||
          x->xExtinctionCoeffB != r.xExtinctionCoeffB || x->Pathlength != r.Pathlength) {
        platform::MessageBox("data type incompatible for combining into same plot",
                             kMapProgramCaption, platform::Buttons::Ok, platform::Icon::None,
                             AsPlatformWindow(w));
        continue;
      }
    }
    chosen.push_back(xp);
  }
  if (chosen.empty()) {
    platform::MessageBox("no experiment chosen: nothing exported", kMapCaption,
                         platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
    return;
  }
  const CExperiment& ref = *ppAllExperiments[chosen.front()];
  // The counter advances before the first write, so an export cancelled at a later question still
  // uses up its number.
  const std::string stem = TempFolder() + "isotherm_" + std::to_string(++TheExplorerState().countisothermdata3d);

  // Measured points at standard conditions, and their extremes.
  double minA = 0, maxA = 0, minB = 0, maxB = 0;
  bool first = true;
  // The callback also gathers the extremes, so this file has to be written before the range
  // questions. They are taken after the concentration corrections and thus fit the values in the
  // file.
  if (!WriteTextFileOrWarn(stem + ".dat", [&](FILE* out) {
        for (int xp : chosen) {
          CExperiment& x = *ppAllExperiments[xp];
          const bool corr = x.bConcCorrectionLocalAllowed;
          const double fA = corr ? CtotHetACorrection : 1.0, fB = corr ? CtotHetBCorrection : 1.0;
          for (int j = 1; j <= x.NFILES; ++j)
            for (int k = 1; k <= x.NDAT[j]; ++k) {
              const double a = fA * x.ppCAData[j][k], b = fB * x.ppCBData[j][k];
              const float y = x.ppAData[j][k];
              const double v =
                  IsSwType(x.DataType)
                      ? x.SappToS20(y, x.fBufferViscosity, x.fBufferDensity, x.GetCurrentVBAR(y))
                      : x.MbuoyappToMbuoy20(y, x.VBAR, x.fBufferDensity, VBAR20);
              std::fprintf(out, "%e %e %e\n", a, b, v);
              // The first point seeds the extremes; starting from 0 would pin both minima at 0 for
              // positive concentrations.
              if (first) {
                minA = maxA = a;
                minB = maxB = b;
                first = false;
              }
              minA = std::min(minA, a), maxA = std::max(maxA, a);
              minB = std::min(minB, b), maxB = std::max(maxB, b);
            }
        }
      }))
    return;
  // The counts follow the order of the point file, experiments as chosen and then their sets: "5
  // 7" means that the first 5 lines there belong to one set and the next 7 to another.
  if (!WriteTextFileOrWarn(stem + "_xppattern.dat", [&](FILE* out) {
        for (int xp : chosen) {
          const CExperiment& x = *ppAllExperiments[xp];
          for (int j = 1; j <= x.NFILES; ++j) std::fprintf(out, "%d ", x.NDAT[j]);
        }
      }))
    return;

  // Display range and density.
  float range[4] = {static_cast<float>(kDefaultMinFactor * minA),
                    static_cast<float>(kDefaultMinFactor * minB),
                    static_cast<float>(kDefaultMaxFactor * maxA),
                    static_cast<float>(kDefaultMaxFactor * maxB)};
  static const char* const kRangePrompts[4] = {"display [Atot] min", "display [Btot] min",
                                               "display [Atot] max", "display [Btot] max"};
  // Measured [A] from 0.5 to 20 gives the defaults 0.1 and 100. A minimum must then exceed 0.001
  // to be taken; otherwise 0.1 stays without a message.
  for (int r = 0; r < 4; ++r) {
    float entry = range[r];
    if (!AskMap(w, entry, range[r], kRangePrompts[r])) return;
    const bool accept = r < 2 ? entry > kMinAcceptFactor * range[r] : entry > 0;
    if (accept) range[r] = entry;
  }
  // DecadeGrid takes the logarithm of the minima. A default of 0, from a zero concentration or
  // from sets without points, can still be replaced by a positive entry above. The negated
  // comparison also catches NaN.
  if (!(range[0] > 0) || !(range[1] > 0)) {
    platform::MessageBox("the display range needs minima above 0", kMapCaption,
                         platform::Buttons::Ok, platform::Icon::None, AsPlatformWindow(w));
    return;
  }
  float density = 10;
  if (!AskMap(w, density, 10, "# concentrations per decade (10/5/3)")) return;
  const int perDecade = GridPointsPerDecade(density);
  const std::vector<float> ca = DecadeGrid(range[0], range[2], perDecade);
  const std::vector<float> cb = DecadeGrid(range[1], range[3], perDecade);
  const int nA = static_cast<int>(ca.size()), nB = static_cast<int>(cb.size());
  // One file repeats an A value along each line, the other repeats the B values on each line;
  // together they give the coordinates of the cells in the fit and residual matrices.
  if (!WriteGridMatrix(stem + "_catotmat.dat", nA, nB, [&](int i, int) { return ca[i - 1]; }) ||
      !WriteGridMatrix(stem + "_cbtotmat.dat", nA, nB, [&](int, int j) { return cb[j - 1]; }))
    return;
  std::vector<float> fit, res;
  EvaluateGrid(w, ref, ca, cb, fit, res);
  if (!WriteGridMatrix(stem + "_fitmat.dat", nA, nB,
                       [&](int i, int j) { return fit[(i - 1) * nB + j - 1]; }))
    return;
  WriteGridMatrix(stem + "_resmat.dat", nA, nB,
                  [&](int i, int j) { return res[(i - 1) * nB + j - 1]; });
}

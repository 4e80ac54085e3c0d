// The concentration plane's map: the logarithmic grid, the values of every grid point (the model
// evaluated once over dummy data whose points are the grid, or the species table, or the
// relative signals and their titration derivative) and the picture (colour map, colour bar,
// trajectories, diagonal, titration grid lines). With threads switched on the points of an
// isotherm template and the relative signals are evaluated in contiguous blocks on worker
// threads (plane_blocks.h); the titration derivative follows once every block is done.
//
// - The marker of a loaded sedimentation experiment's loading point is drawn at the log10 of its
//   molar concentrations (the plane's axes), not at the molar values, which lie off the map.
// - A failed value computation (a template that takes no dummy data) leaves every value 0, not
//   the running number of the point, so that no ramp is shown as data.
#include <algorithm>
#include <cmath>
#include <memory>

#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "experiment/template_experiments.h"
#include "explorer/calculators.h"
#include "explorer/plane_blocks.h"
#include "explorer/plane_isotherm.h"
#include "isotherm/isotherm_core.h"
#include "massaction/context.h"
#include "explorer/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/app_window.h"
#include "platform/services.h"
#include "plot/screen_button.h"
#include "plot/state.h"
#include "plot/winplot.h"

namespace {

// Packs red into the low byte, green into the second and blue into the third, so (204, 255, 51)
// becomes 0x33FFCC. Each part must lie in 0 to 255, or it spills into its neighbour.
constexpr platform::Color PlaneRGB(int r, int g, int b) {
  return platform::Color(r) | (platform::Color(g) << 8) | (platform::Color(b) << 16);
}
constexpr platform::Color kRed = PlaneRGB(255, 0, 0), kBlue = PlaneRGB(0, 0, 255),
                          kLightGreen = PlaneRGB(204, 255, 51), kMagenta = PlaneRGB(255, 0, 255),
                          kBlack = PlaneRGB(0, 0, 0), kDiagonalGrey = PlaneRGB(100, 100, 100),
                          kGridGrey = PlaneRGB(150, 150, 150);
// MakeISOPPlot divides the left and right edges of an associated experiment's frame by this before
// passing them to the plot, so 1000 becomes 714; top and bottom go in unchanged.
constexpr float kXYExtentRatio = 1.4f;  // the window's horizontal scale factor
constexpr int kPlotMarkSize = 5;
constexpr const char* kTitAintoB = "norm. tot. reaction heat change tit A into B";
constexpr const char* kTitBintoA = "norm. tot. reaction heat change tit B into A";

// Slot 0 is a filler that lets loops run from 1 to n. The same layout is used for the grid, the
// values and the curves.
std::vector<float> OneBased(int n, float v) { return std::vector<float>(size_t(n) + 1, v); }

// Templates whose evaluation leaves its points to the isotherm core (the observables of the
// two- and three-component isotherms), and whose tail leaves the fit alone.
bool CoreIsothermTemplate(const CExperiment& t) {
  // The two GILBERT isotherm types are not in the list, so RunTemplateModel evaluates them in one
  // piece on the calling thread even when several blocks are available.
  const DATATYPE d = t.DataType;
  return t.ExperimentType == ISOTHERM &&
         (d == SWISOTHERMDATA || d == SWCOMPLEXISOTHERM || d == SIGFRACTCOMPLEXISOTHERM ||
          d == MWISOTHERMDATA || d == PPOPISOTHERM);
}

// Evaluates a working experiment of the template over n points of the 1-based totals cA, cB.
bool EvaluateWorking(platform::AppWindow* w, CExperiment* tmpl, CExperiment& work, int nsets,
                     const float* cA, const float* cB, const float* cC, int n) {
  // The run happens on the working copy, so the template's own data sets are not replaced by the
  // dummy points. cC may be null, which means that no totals of C are given.
  CopyXpParametersButNoDataNoPlots(tmpl, &work);
  if (!work.CreateDummyDataStructures(nsets, n, const_cast<float*>(cA), const_cast<float*>(cB),
                                      const_cast<float*>(cC)))
    return false;
  // The early return above comes before this global is changed, so only the path through the run
  // has to put it back.
  const bool output = bSimulationOutput;  // restored, whatever it was
  bSimulationOutput = false;
  work.bIsActive = true;
  work.RunSedimentation(w);
  bSimulationOutput = output;
  return true;
}

// Runs the model for a working experiment of nsets data sets over the points 1..n of the 1-based
// totals cA, cB (M); values[set][k] of every point; false when the template takes no dummy
// data. With more than one block, an isotherm template of the core is evaluated once on the
// window thread for one point (the preamble, the messages and the core's frame), and the points
// in blocks on workers from the grid's totals; the values are those of the one-block run.
}  // namespace

bool RunTemplateModel(platform::AppWindow* w, CExperiment* tmpl, int nsets, const float* cA,
                      const float* cB, const float* cC, int n,
                      std::vector<std::vector<float>>& values) {
  const int blocks = plane_blocks::BlockCount(n);
  // values carries an unused entry 0, so its size less one is the highest data set that may be
  // written.
  const int sets = int(values.size()) - 1;
  if (blocks > 1 && CoreIsothermTemplate(*tmpl)) {
    DeferredIsothermCore deferred;
    CExperiment probe;
    // The probe run finds this global and leaves its frame in deferred. It is cleared straight
    // after the run, because deferred is a local and a pointer left behind would dangle and would
    // also affect later evaluations.
    pDeferredIsothermCore = &deferred;
    const bool made = EvaluateWorking(w, tmpl, probe, nsets, cA, cB, cC, 1);
    pDeferredIsothermCore = nullptr;
    if (!made) return false;
    // This counts as success: the caller goes on with the values it passed in, which modelRun has
    // filled with zeros.
    if (!deferred.frame) return true;  // refused: no values
    // Every data set of the working experiment holds the grid's totals of A and B and, without
    // totals of C, the running number of the point as C (read by the three-component models
    // only).
    std::vector<float> ramp;
    if (!cC && IsThreeComponentInteractingSystem()) {
      ramp = OneBased(n, 0);
      for (int j = 1; j <= n; ++j) ramp[size_t(j)] = float(j);
    }
    // The smaller count keeps the workers inside values when the probe holds more data sets than
    // the caller asked for. The max on the next line stops a negative count from turning into a
    // huge size.
    const int evaluated = std::min(probe.NFILES, sets);
    const size_t rows = size_t(std::max(evaluated, 0)) + 1;
    // Each entry points at the same array, since all data sets share one grid. rowsC only borrows
    // ramp's storage, so ramp must stay alive and unresized until the blocks are done.
    const std::vector<float*> rowsA(rows, const_cast<float*>(cA)),
        rowsB(rows, const_cast<float*>(cB)), rowsC(rows, cC ? const_cast<float*>(cC) : ramp.empty() ? nullptr : ramp.data());
    // The lambda captures the locals by reference, and the blocks write into the same value
    // vectors. This works because each call keeps to its own points first to last, and takes its
    // mass action context as a parameter instead of using the default one.
    plane_blocks::RunInBlocks(n, blocks, [&](int, int first, int last, MassActionContext& ctx) {
      for (int s = 1; s <= evaluated; ++s)
        EvaluateIsothermCoreRange(deferred, ctx, s, first, last, rowsA.data(), rowsB.data(),
                                  rowsC.data(), values[size_t(s)].data());
    });
    return true;
  }
  CExperiment work;
  if (!EvaluateWorking(w, tmpl, work, nsets, cA, cB, cC, n)) return false;
  // When the run leaves no fit array, or none for a set, that set keeps the values it came with
  // and the function still returns true.
  for (int s = 1; s <= std::min(work.NFILES, sets); ++s)
    for (int j = 1; j <= n && work.ppAFit && work.ppAFit[s]; ++j) values[s][j] = work.ppAFit[s][j];
  return true;
}

// ---- Pure parts ----

float plane_math::GridValue(float lo, float hi, int n, int i) {
  // i counts from 1, so i = 1 gives lo and i = n gives hi. With lo = -8, hi = -4 and n = 5, i = 2
  // gives -7. A single point sits at lo, which avoids dividing by zero.
  return n > 1 ? lo + (i - 1) * (hi - lo) / (n - 1) : lo;
}

plane_math::ExperimentFrame plane_math::AssociatedFrame(int top, int left, int bottom, int right,
                                                        int npp1d) {
  ExperimentFrame f;
  // With left < right the difference is negative, so both edges move inwards by a tenth of the
  // width: 100 and 1100 become 200 and 1000.
  f.left = int(std::floor(left - (left - right) * 0.1));
  f.right = int(std::floor(right + (left - right) * 0.1));
  const int n = npp1d > 0 ? npp1d : 1;
  // The larger of height and original width decides the mark size, but the width case divides the
  // narrowed frame. A height of 600, a width of 1000 and 40 points give 800 / 40 = 20.
  if (std::abs(top - bottom) >= std::abs(right - left))
    f.markSize = int(std::floor(double(std::abs(bottom - top)) / n));
  else
    f.markSize = int(std::floor(double(std::abs(f.left - f.right)) / n));
  // Four percent of the height, capped at 25: a height of 600 gives 24, while 1000 would give 40
  // and is cut to 25.
  f.buttonHeight = std::min(25, int(std::floor(0.04 * std::abs(top - bottom))));
  return f;
}

const char* plane_math::ObservableCaption(int et, int dt) {
  // Titration experiments get an empty string here; MakeISOPPlot chooses their caption from the
  // titration type before it would call this.
  if (et == SEDVELOCITY) return "sw";
  if (et == DLS || et == SEDEQUILIBRIUM || et == MULTISEDEQ) return "Mw";
  if (et == ISOTHERM)
    return dt == SWISOTHERMDATA || dt == PPOPISOTHERM      ? "sw"
           : dt == MWISOTHERMDATA                          ? "Mw"
           : dt == GILBERTSWFASTISO || dt == GILBERTPOPISO ? "sfast"
           : dt == SWCOMPLEXISOTHERM                       ? "sw fast"
           : dt == SIGFRACTCOMPLEXISOTHERM                 ? "signal fraction fast"
                                                           : "";
  if (et == SURFBIND || et == SPRSOLCOMP) return "RU";
  if (et == FLUORESCENCEBIND) return "signal";
  if (et == ANISOTROPY) return "anisotropy";
  return "";
}

std::vector<int> plane_math::GridLineValues(float min, float max) {
  std::vector<int> v;
  // Adding one after the floor skips min itself even when it is a whole number, and the loop stops
  // short of max. For -8 to -4 the result is -7, -6, -5.
  int g = int(std::floor(min)) + 1;
  v.push_back(g);
  while (g + 1 < max) v.push_back(++g);
  return v;
}

void plane_math::TitrationDerivative(int N, const float* pAi, const float* pBi, const float* R,
                                     int type, float* out) {
  // For other types out is left as it was, so the caller's previous values stay in place.
  if (type != 1 && type != 2) return;
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      const int k = (i - 1) * N + j;
      // The point number runs fastest along B, so k + N is the next A at the same B and k + 1 is
      // the next B at the same A. At the far edge the point is its own neighbour, which makes the
      // step zero.
      const int kn = type == 1 ? (i < N ? k + N : k) : (j < N ? k + 1 : k);
      const float* c = type == 1 ? pAi : pBi;
      // The axes hold log10 values, so the step is taken between molar concentrations: from -6 to
      // -5 it is 1e-5 - 1e-6 = 9e-6, and a signal change of 0.9 gives a slope of about 1e5.
      const float d = std::pow(10.0f, c[kn]) - std::pow(10.0f, c[k]);
      // A zero step repeats the preceding point's result instead of dividing by zero; the first
      // point has no predecessor and gets 0.
      out[k] = d == 0 ? (k > 1 ? out[k - 1] : 0.0f) : (R[kn] - R[k]) / d;
    }
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      const int k = (i - 1) * N + j;
      // The far edges are filled from their inner neighbours. With N = 3, points 7, 8 and 9 take
      // the values of 4, 5 and 6, then 3, 6 and 9 take those of 2, 5 and 8. The last column is
      // replaced for both types, and a one-point grid keeps its value.
      if (i == N && N > 1) out[k] = out[(i - 2) * N + j];
      if (j == N && k > 1) out[k] = out[k - 1];
    }
}

// ---- Values ----

void CXConcPlaneIsotherm::CalculateIsoPVec(platform::AppWindow* w, int nmax, float* pAi,
                                           float* pBi, float* pPPXi) {
  CExperiment* t = pIsoTemplateXP;
  // Returning here leaves the output untouched, so the caller must have initialised it;
  // MakeISOPPlot passes a zeroed array.
  if (!t || nmax < 1) return;
  std::vector<float> cA = OneBased(nmax, 0), cB = OneBased(nmax, 0);
  for (int k = 1; k <= nmax; ++k) {
    // The grid is in log10 units while the model takes molar totals, so -6 becomes 1e-6.
    cA[k] = std::pow(10.0f, pAi[k]);
    cB[k] = std::pow(10.0f, pBi[k]);
  }
  // The two complex isotherms show their own observable even when the species display is switched
  // on.
  const bool species = bISOPShowSpecies && t->DataType != SWCOMPLEXISOTHERM &&
                       t->DataType != SIGFRACTCOMPLEXISOTHERM;
  const int N = npp1dIso;
  auto modelRun = [&](CExperiment* tmpl, int nsets, std::vector<std::vector<float>>& values) {
    // The table is reset to zeros before each run, so values left over from an earlier run cannot
    // show through where the model writes nothing.
    values.assign(size_t(nsets) + 1, OneBased(nmax, 0));
    platform::SetCursor(platform::CursorShape::Wait);
    const bool ok = RunTemplateModel(w, tmpl, nsets, cA.data(), cB.data(), nullptr, nmax, values);
    platform::SetCursor(platform::CursorShape::Arrow);
    return ok;
  };
  auto derivative = [&]() {
    // The derivative steps through the points as an N by N square, so it runs only if the stored
    // signals cover exactly this grid. Otherwise the output keeps what it held.
    if (nNumberRelativeSignals > 0 && nidatRelativeSignals == nmax && N * N == nmax)
      plane_math::TitrationDerivative(N, pAi, pBi, ppRelativeSignalMat[1], SimITCtype, pPPXi);
  };

  if (!species) {
    if (IsTitrationTemplate()) {
      // The signals must be computed first, because derivative() reads row 1 of the table they
      // fill.
      if (SpeciesRelativeSignals(t, nmax, pAi, pBi, true) > 0)
        derivative();
      else
        std::fill(pPPXi + 1, pPPXi + nmax + 1, 0.0f);
      return;
    }
    std::vector<std::vector<float>> values;
    if (!modelRun(t, t->NFILES > 0 ? t->NFILES : 1, values)) return;
    // Only the first data set is mapped, however many the template has.
    std::copy(values[1].begin() + 1, values[1].end(), pPPXi + 1);
    return;
  }

  // Species mode: the species table of the grid.
  if (IsEffectiveParticleTemplate()) {
    // The fractions come from a second model run on a copy whose type is changed, so the template
    // keeps its own observable. The run's two data sets become the two species rows.
    CExperiment second;
    CopyXpParametersButNoDataNoPlots(t, &second);
    second.DataType = GILBERTPOPISO;
    second.ExperimentType = ISOTHERM;
    std::vector<std::vector<float>> f;
    if (modelRun(&second, 2, f)) {
      ExplorerState& s = TheExplorerState();
      const size_t stride = size_t(nmax) + 1;
      // Both rows share one buffer and the row pointers point into it, so they must be set again
      // after this assign, which may move the storage. Row 0 is unused, which keeps species
      // numbers counting from 1.
      s.hMemExtRelPopSpecs.assign(3 * stride, 0.0f);
      s.ExternRelPopRowIndex.assign(3, nullptr);
      s.ExternRelPopRowIndex[1] = s.hMemExtRelPopSpecs.data();
      s.ExternRelPopRowIndex[2] = s.hMemExtRelPopSpecs.data() + stride;
      for (int k = 1; k <= nmax; ++k) {
        // The two values are scaled to add up to one: 0.3 and 0.1 become 0.75 and 0.25. Where both
        // are zero the fractions are set to 0 rather than divided.
        const float sum = f[1][k] + f[2][k];
        s.ExternRelPopRowIndex[1][k] = sum != 0 ? f[1][k] / sum : 0;
        s.ExternRelPopRowIndex[2][k] = sum != 0 ? f[2][k] / sum : 0;
      }
      s.ppExternRelPopspeciespercentconcmat = s.ExternRelPopRowIndex.data();
      s.ExternRelPopspeciesnamemat = {"", "undisturbed boundary", "reaction boundary"};
      s.iExternRelPopnamemaxlength = 100;
      s.iExternRelPopnspec = 2;
      s.iExternRelPopnvals = nmax;
    }
  } else {
    // The grid reaches the species command through globals instead of arguments. The flag and both
    // pointers are reset after the call, since cA and cB are locals that end with this function.
    bPiggyBackForNamesAndPercentOnly = true;
    iExternalRelPopInputnmax = nmax;
    pExternalRelPopInputpAiconc = cA.data();
    pExternalRelPopInputpBiconc = cB.data();
    pExternalRelPopInputpCiconc = nullptr;
    SpeciesRelPopCommand(w, DefaultMassActionContext());
    bPiggyBackForNamesAndPercentOnly = false;
    pExternalRelPopInputpAiconc = pExternalRelPopInputpBiconc = nullptr;
  }
  // The buttons are rebuilt only when the number of species has changed.
  if (iExternRelPopnspec != nISOPSpeciesButtons) {
    ISOPSpeciesKillButtons();
    nISOPSpeciesButtons = iExternRelPopnspec;
    if (bWithGivenExpData && nISOPButtons == 0) ISOPSetupButtons(w);
    ISOPSetupSpeciesButtons(w);
  }
  if (IsSurfaceCompetitionTemplate() || IsEffectiveParticleTemplate()) {
    ISOPSpeciesSignalKillButtons();
    // Clearing the selection makes the signal test further down fail, so these templates keep the
    // species row.
    nISOPSpeciesSignalNumber = 0;
  } else {
    FollowSignalRows(w, SpeciesRelativeSignals(t, nmax, pAi, pBi, true));
  }
  // This must come before the signal test: it writes the species row, which a selected signal then
  // overwrites, and for a titration with nothing selected it picks signal 1.
  CopySpeciesRow(nmax, pPPXi);
  if (nISOPSpeciesSignalNumber > 0 && nidatRelativeSignals == nmax &&
      nNumberRelativeSignals >= nISOPSpeciesSignalButtons &&
      nISOPSpeciesSignalNumber <= nNumberRelativeSignals) {
    // The first signal of a titration is shown as its derivative along the titrated component;
    // other rows are copied as they are.
    if (IsTitrationTemplate() && nISOPSpeciesSignalNumber == 1)
      derivative();
    else
      std::copy(ppRelativeSignalMat[nISOPSpeciesSignalNumber] + 1,
                ppRelativeSignalMat[nISOPSpeciesSignalNumber] + nmax + 1, pPPXi + 1);
  }
}

void CXConcPlaneIsotherm::FollowSignalRows(platform::AppWindow* w, int rows) {
  // A failed computation, with no rows, leaves the present buttons alone, as does an unchanged
  // count.
  if (rows <= 0 || rows == nISOPSpeciesSignalButtons) return;
  const bool selected = nISOPSpeciesSignalNumber != 0;
  ISOPSpeciesSignalKillButtons();
  nISOPSpeciesSignalButtons = rows;
  // The old number could lie beyond the new row count, so an active selection falls back to the
  // first signal.
  if (selected) nISOPSpeciesSignalNumber = 1;
  ISOPSetupSpeciesSignalButtons(w);
}

void CXConcPlaneIsotherm::CopySpeciesRow(long n, float* out) {
  // Zeros go in first, so no selection, a species number out of range or a table made for another
  // number of points gives an empty map.
  std::fill(out + 1, out + n + 1, 0.0f);
  if (nISOPSpeciesNumber != 0 && iExternRelPopnvals == n &&
      iExternRelPopnspec >= nISOPSpeciesNumber && ppExternRelPopspeciespercentconcmat)
    std::copy(ppExternRelPopspeciespercentconcmat[nISOPSpeciesNumber] + 1,
              ppExternRelPopspeciespercentconcmat[nISOPSpeciesNumber] + n + 1, out + 1);
  if (IsTitrationTemplate() && nISOPSpeciesNumber == 0 && nISOPSpeciesSignalNumber == 0)
    nISOPSpeciesSignalNumber = 1;
}

// ---- Picture ----

struct CXConcPlaneIsotherm::Picture {
  // A curve over two 1-based arrays it owns.
  struct MapCurve {
    std::vector<float> x, y;
    CVector vx, vy;
    // Declared last and therefore destroyed first, while the vectors it was built from still
    // exist.
    std::unique_ptr<CCurve> curve;
    MapCurve(std::vector<float> xs, std::vector<float> ys) : x(std::move(xs)), y(std::move(ys)) {
      // The filler slot is not counted. Both arrays need at least that slot, because an empty one
      // would make the subtraction wrap around.
      const unsigned n = static_cast<unsigned>(x.size() - 1);
      vx.UseNRCArray(x.data(), n, 1);
      vy.UseNRCArray(y.data(), n, 1);
      curve = std::make_unique<CCurve>(&vx, &vy);
    }
  };
  std::unique_ptr<MapCurve> grid;  // the map's points (views of pAiIso, pBiIso)
  std::vector<std::unique_ptr<MapCurve>> curves;  // trajectories, diagonal, grid lines
  // Members are destroyed in reverse order, so the plot goes before the curves whose pointers it
  // was given.
  std::unique_ptr<CWINPlot> plot;
};

bool CXConcPlaneIsotherm::MakeISOPPlot(platform::AppWindow* w) {
  // The old picture goes, but the buttons, the template and the experiment's trajectories stay for
  // the new one.
  if (bShowISOPPlot || picture_) DeleteIsoPPlot(false);
  readOutLines.clear();
  // Both axes span the same range: a centre of -6 with a range of 2 gives -8 to -4.
  const float Amin = IsoLogConcScale - IsoPlogrange, Amax = IsoLogConcScale + IsoPlogrange;
  IsoPAmin = IsoPBmin = Amin;
  IsoPAmax = IsoPBmax = Amax;
  auto* pic = new Picture;
  picture_ = pic;

  // The user trajectory's samples.
  if (bISOPUserMouseTraj && !InPickMode()) {
    ntrIsoPoints = std::max(ISOPUserMouseNSamples, 1);
    pAIsoTraj = new float[size_t(ntrIsoPoints) + 1]();
    pBIsoTraj = new float[size_t(ntrIsoPoints) + 1]();
    for (int i = 1; i <= ntrIsoPoints; ++i)
      if (!GetISOPSampleTrajConc(i, true, &pAIsoTraj[i], &pBIsoTraj[i])) {
        bISOPUserMouseTraj = false;
        break;
      }
  }

  // Grid and values.
  const int N = npp1dIso;
  npptheoIso = N * N;
  delete[] pAiIso;
  delete[] pBiIso;
  delete[] pIsoSignal;
  // The arrays start at zero because CalculateIsoPVec can return without writing values.
  pAiIso = new float[size_t(npptheoIso) + 1]();
  pBiIso = new float[size_t(npptheoIso) + 1]();
  pIsoSignal = new float[size_t(npptheoIso) + 1]();
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) {
      // A changes with the slow index and B with the fast one: with N = 40, i = 2 and j = 3 give
      // point 43. TitrationDerivative relies on this order.
      const int k = (i - 1) * N + j;
      pAiIso[k] = plane_math::GridValue(Amin, Amax, N, i);
      pBiIso[k] = plane_math::GridValue(IsoPBmin, IsoPBmax, N, j);
    }
  CalculateIsoPVec(w, npptheoIso, pAiIso, pBiIso, pIsoSignal);
  if (bIsoPCropConc) CropIsoPVec(npptheoIso, pAiIso, pBiIso, pIsoSignal);
  // A reference is used only if it has the same number of points as the present grid.
  const bool difference = bISOPReferenceAvailable && bISOPShowDifference &&
                          int(pIsoSignalReference.size()) == npptheoIso + 1;
  if (difference)
    for (int k = 1; k <= npptheoIso; ++k) {
      float d = std::fabs(pIsoSignal[k] - pIsoSignalReference[k]);
      if (bWeightDifference) {
        const int t = SimITCtype;
        if (t == 2 || t == 3 || t == 7 || t == 9 || t == 10 || t == 12)
          d *= std::pow(10.0f, pAiIso[k]) / std::pow(10.0f, Amin);
        else if (t == 1 || t == 6 || t == 8 || t == 11)
          d *= std::pow(10.0f, pBiIso[k]) / std::pow(10.0f, IsoPBmin);
      }
      pIsoSignal[k] = d;
    }
  // The limits start inverted so that the first counted value replaces both. Points holding -1 are
  // marks, not data, and are kept out of the colour range.
  ABiIsoMin = 1e10f;
  ABiIsoMax = -1e10f;
  for (int k = 1; k <= npptheoIso; ++k)
    if (pIsoSignal[k] != -1) {
      ABiIsoMin = std::min(ABiIsoMin, pIsoSignal[k]);
      ABiIsoMax = std::max(ABiIsoMax, pIsoSignal[k]);
    }

  // Plot and curve 0.
  pic->plot = std::make_unique<CWINPlot>();
  CWINPlot& plot = *pic->plot;
  pISOPPlot = &plot;
  const bool onExperiment = AssociatedXPNumber > 0;
  // This has to precede SetFrame, which reads the associated frame's fields.
  if (onExperiment) FollowExperimentFrame();
  if (onExperiment)
    plot.SetFrame(AssociatedXPFrameTop, int(std::floor(AssociatedXPFrameLeft / kXYExtentRatio)),
                  AssociatedXPFrameBottom,
                  int(std::floor(AssociatedXPFrameRight / kXYExtentRatio)));
  else
    plot.SetFrame(IsoFRAMEtop, IsoFRAMEleft, IsoFRAMEbottom, IsoFRAMEright);
  // The curve receives copies of the grid, so a later change to pAiIso or pBiIso does not move the
  // drawn points.
  pic->grid = std::make_unique<Picture::MapCurve>(std::vector<float>(pAiIso, pAiIso + npptheoIso + 1),
                                           std::vector<float>(pBiIso, pBiIso + npptheoIso + 1));
  // The map must be the first curve added, because the colour density and the symbol calls below
  // address it as curve 0.
  plot.AddCurve(pic->grid->curve.get());
  plot.AddColorDensity(0, pIsoSignal, 1, npptheoIso, false);
  plot.AddColorDensityBar(onExperiment ? 10 : 50);
  const bool titration = IsTitrationTemplate();
  if (bIsoPCropConc) {
    if (titration)
      plot.SetColorDensityMinus1WhiteON();
    else
      plot.SetColorDensityMinus1BlackON();
  } else {
    plot.SetColorDensityMinus1BlackOFF();
  }
  plot.AddColorDensityTicks();
  plot.AddColorDensityFixMinMax(ABiIsoMin, ABiIsoMax);
  if (titration) plot.MakeColorDensityStartPurple(true);
  plot.SetSymbol(0, onExperiment ? SOLIDRECT2 : SOLIDSQUARE);
  if (onExperiment) {
    plot.SetSymbolSize2(XPdynamicDataMarkSize);
    plot.AsymDataMarkSize2 = XPdynamicDataMarkSize;
  }
  plot.SetSymbolSize(kPlotMarkSize);

  // Colour-bar caption.
  std::string caption;
  if (pIsoTemplateXP) {
    const CExperiment& t = *pIsoTemplateXP;
    const int et = t.ExperimentType, dt = t.DataType;
    if (bISOPShowSpecies)
      caption = ISOPSpeciesName;
    else if (et == ITC)
      caption = SimITCtype == 1 ? kTitAintoB : SimITCtype == 2 ? kTitBintoA : "";
    else
      caption = plane_math::ObservableCaption(et, dt);
  }
  plot.AddColorDensityBarCaption(0, -10, caption.c_str());

  // Curve 0 is the map, so numbering goes on from 1. Later curves must all go through add, or the
  // symbols and colours would be set on the wrong curve.
  int index = 1;
  auto add = [&](std::vector<float> x, std::vector<float> y, SYMBOL s, platform::Color c) {
    pic->curves.push_back(std::make_unique<Picture::MapCurve>(std::move(x), std::move(y)));
    plot.AddCurve(pic->curves.back()->curve.get());
    plot.SetSymbol(index, s);
    plot.SetCurveColor(index, c);
    ++index;
  };
  // Each path is added as two curves over the same points, the line first and its open circles
  // after it.
  auto twice = [&](const std::vector<float>& x, const std::vector<float>& y, SYMBOL s1,
                   platform::Color c1, SYMBOL s2, platform::Color c2) {
    add(x, y, s1, c1);
    add(x, y, s2, c2);
  };
  auto point = [](float v) { return std::vector<float>{0, v}; };
  // The members of an equilibrium family that have points.
  auto family = [&](int size, const std::vector<int>& points,
                    const std::vector<std::vector<float>>& A,
                    const std::vector<std::vector<float>>& B, platform::Color c1,
                    platform::Color c2) {
    // Families count from 1, and nothing is added while bSEPickTrajectories is off. The size of
    // the points list is checked as well, so a larger stated size cannot run past it.
    for (int f = 1; bSEPickTrajectories && f <= size && f < int(points.size()); ++f)
      if (points[size_t(f)] > 0) twice(A[size_t(f)], B[size_t(f)], BOLDLINECIRCLES, c1, OPENCIRCLE, c2);
  };
  if (bISOPShowTrajXP) {
    if (InPickMode()) {
      family(ntrIsoPointFamilyXPSize, ntrIsoPointsFamilyXP, ppAIsoTrajFamilyXP, ppBIsoTrajFamilyXP,
             kLightGreen, kBlue);
      // The experiment's loading concentrations are molar, the plane's axes log10 molar.
      if (AIsoTrajXPMarker > 0 && BIsoTrajXPMarker > 0)
        twice(point(std::log10(AIsoTrajXPMarker)), point(std::log10(BIsoTrajXPMarker)),
              EXTRABOLDLINECIRCLES, bSVPickTrajectories ? kLightGreen : kRed, OPENCIRCLE, kBlue);
    } else if (ntrIsoPointsXP > 0) {
      twice(pAIsoTrajXP, pBIsoTrajXP, BOLDLINECIRCLES, kLightGreen, OPENCIRCLE, kBlue);
    }
  }
  if (bISOPUserMouseTraj) {
    if (InPickMode()) {
      family(ntrIsoPointFamilySize, ntrIsoPointsFamily, ppAIsoTrajFamily, ppBIsoTrajFamily, kBlack,
             kLightGreen);
      // Unlike the experiment's marker, this one is plotted without taking log10.
      twice(point(AIsoTrajMarker), point(BIsoTrajMarker), EXTRABOLDLINECIRCLES,
            bSVPickTrajectories ? kLightGreen : kMagenta, OPENCIRCLE, kBlack);
    } else
      twice(std::vector<float>(pAIsoTraj, pAIsoTraj + ntrIsoPoints + 1),
            std::vector<float>(pBIsoTraj, pBIsoTraj + ntrIsoPoints + 1), BOLDLINECIRCLES, kBlack,
            OPENCIRCLE, kLightGreen);
  }
  std::vector<float> diag = OneBased(nIsoEQMpoints, 0);
  for (int i = 1; i <= nIsoEQMpoints; ++i) diag[i] = plane_math::GridValue(Amin, Amax, nIsoEQMpoints, i);
  add(diag, diag, DASH, kDiagonalGrey);
  nGridLines = 0;
  if (titration && (SimITCtype == 1 || SimITCtype == 2)) {
    // Type 2 draws lines at whole decades of A that run along B; type 1 draws lines at whole
    // decades of B that run along A.
    const float lo = SimITCtype == 2 ? Amin : IsoPBmin, hi = SimITCtype == 2 ? Amax : IsoPBmax;
    for (int g : plane_math::GridLineValues(lo, hi)) {
      std::vector<float> fixed = OneBased(iGridlinelength, float(g)), other = OneBased(iGridlinelength, 0);
      for (int i = 1; i <= iGridlinelength; ++i)
        other[i] = plane_math::GridValue(SimITCtype == 2 ? IsoPBmin : Amin,
                                         SimITCtype == 2 ? IsoPBmax : Amax, iGridlinelength, i);
      if (SimITCtype == 2)
        add(fixed, other, DASH, kGridGrey);
      else
        add(other, fixed, DASH, kGridGrey);
      ++nGridLines;
    }
  }
  plot.SetRange(Amin, Amax, IsoPBmin, IsoPBmax);
  plot.SetXLabel("log10([A])");
  plot.SetYLabel("log10([B])");
  plot.MakeMetaFile();

  if (nISOPButtons == 0) ISOPSetupButtons(w);
  if (bISOPShowSpecies) {
    if (nISOPSpeciesButtons > 0 && !ppISOPSpeciesButtons) ISOPSetupSpeciesButtons(w);
    if (!ppISOPSpeciesSignalButtons && nNumberRelativeSignals > 0) {
      nISOPSpeciesSignalButtons = nNumberRelativeSignals;
      ISOPSetupSpeciesSignalButtons(w);
    }
  }
  platform::SetCursor(platform::CursorShape::Arrow);
  bShowISOPPlot = true;
  RepaintMainWindow(w);
  // The buttons count from 1, so at least eight must exist before number 8 is touched.
  if (bISOPUserMouseTraj && nISOPButtons >= 8) {
    bISOPUserMouseTrajDoneOnce = true;
    ppISOPButtons[5]->bonstate = true;
    ppISOPButtons[5]->DrawScreenButtonMetaFile();
    ppISOPButtons[8]->ButtonBackgroundColor = PlaneRGB(200, 250, 200);
    ppISOPButtons[8]->DrawScreenButtonMetaFile();
    PlayButton(5, w);
    PlayButton(8, w);
  }
  if (nISOPButtons >= 10) {
    ppISOPButtons[10]->bonstate = bISOPShowDifference;
    ppISOPButtons[10]->DrawScreenButtonMetaFile();
    PlayButton(10, w);
  }
  return bShowISOPPlot;
}

void CXConcPlaneIsotherm::DeleteIsoPPlot(bool bKillButtons) {
  delete[] pAIsoTraj;
  delete[] pBIsoTraj;
  pAIsoTraj = pBIsoTraj = nullptr;
  nGridLines = 0;
  // The plot belongs to picture_, so this borrowed pointer is cleared before its owner is deleted.
  pISOPPlot = nullptr;
  delete picture_;
  picture_ = nullptr;
  // Only a full teardown drops the trajectories, signals and template; a redraw passes false and
  // still needs them.
  if (bKillButtons) {
    pAIsoTrajXP.clear();
    pBIsoTrajXP.clear();
    ntrIsoPointsXP = 0;
    FreeIsoTrajFamilyData();
    FreeIsoTrajFamilyXPData();
    ISOPKillButtons();
    ISOPSpeciesKillButtons();
    ISOPSpeciesSignalKillButtons();
    FreeRelativeSignals();
    delete pIsoTemplateXP;
    // With the template null, CalculateIsoPVec returns at once until another one is set.
    pIsoTemplateXP = nullptr;
  }
  bShowISOPPlot = false;
}

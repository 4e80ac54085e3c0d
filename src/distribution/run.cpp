// The run of a global continuous distribution: unit signals of every grid point in every
// active experiment, their normal equations, one amplitude per experiment and a non-negative
// distribution shared by all, solved with or without regularisation.
//
// A grid of more points than a run can hold (kMaxDistributionPoints) is refused
// with a message before anything is allocated, the last grid and its distribution kept. The
// work space and the window's device context are released on every return
// (not only on the paths that free them explicitly). A kept work space whose experiments have
// been removed or rebuilt since its run is not used by the re-solve and re-import commands.
// Those commands set each experiment's concentration factor to the one its kept unit signals
// were computed with times the new amplitude (multiplying the present factor would count the
// run's amplitude twice), and a refused import changes nothing and writes no results file.
#include "distribution/run.h"

#include <memory>

#include "distribution/global_system.h"
#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/normal_equation_files.h"
#include "distribution/max_entropy.h"
#include "distribution/ml_solver.h"
#include "distribution/state.h"
#include "distribution/tikhonov.h"
#include "distribution/work_space.h"
#include "evaluation/distribution_signals.h"
#include "evaluation/normal_equations.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "shell/state.h"

void (*pAfterUnitSignalsHook)() = nullptr;

namespace {

bool TwoDimensional() { return b2dDistSFFAnalysis || b2dDistSRAnalysis || b2dDistMFFAnalysis; }

// The main window's device context for the progress texts while the object lives; the work
// space's hdcnormEQ and the program-wide one point to it.
class ProgressContext {
 public:
  ProgressContext(DistributionWorkSpace& w, platform::AppWindow* window) : w_(w) {
    if (window) dc_ = platform::GetBackend().WindowDC(*window);
    w_.hdcnormEQ = hdcnormEQ = dc_.get();
  }
  ~ProgressContext() { Release(); }
  void Release() {
    w_.hdcnormEQ = hdcnormEQ = nullptr;
    dc_.reset();
  }

 private:
  DistributionWorkSpace& w_;
  std::unique_ptr<platform::DC> dc_;
};

// Frees the work space when the run returns, unless a fit or the export keeps it.
struct WorkSpaceRelease {
  ~WorkSpaceRelease() {
    if (!keep) FreeDistributionWorkSpace();
  }
  bool keep = false;
};

void DrawText(platform::AppWindow* window, int x, int y, const std::string& text) {
  if (!window) return;
  if (std::unique_ptr<platform::DC> dc = platform::GetBackend().WindowDC(*window))
    dc->TextOut(x, y, text);
}

}  // namespace

bool DistributionUnitSignals(DistributionWorkSpace& w, platform::AppWindow* window,
                             bool discrete) {
  auto announce = [window, discrete](int k, int e) {
    const double M = pMArray[k], D = pDArray[k], s = pSArray[k];
    DrawText(window, 10, 30,
             discrete ? PrintfText("simulating for M = %.0f (D=%1.3e cm^2/sec, s=%.3fS), "
                                   "experiment #%d    ",
                                   M, D, s, e)
                      : PrintfText("simulation %d for M = %.0f, D=%1.3e cm^2/sec, s=%.3fS, "
                                   "experiment #%d    ",
                                   k, M, D, s, e));
  };
  bSimForDistributionError = false;
  bSimForDistribution = true;
  if (CanRunDistributionUnitSignalsOnWorkers(w.ppMappedExperiments, w.iMappedMaxExp)) {
    DistributionUnitSignalsOnWorkers(w.ppMappedExperiments, w.iMappedMaxExp, w.n, pSArray,
                                     pDArray, pMArray, window, announce);
  } else {
    for (int k = 1; k <= w.n && !bSimForDistributionError; ++k) {
      CurrentMNumber = k;
      Diffcoeff = pDArray[k];
      Sedcoeff = pSArray[k];
      CurrentM = pMArray[k];
      for (int e = 1; e <= w.iMappedMaxExp && !bSimForDistributionError; ++e) {
        announce(k, e);
        w.ppMappedExperiments[e]->RunSedimentation(window);
      }
    }
  }
  bSimForDistribution = false;
  return !bSimForDistributionError;
}

namespace {

// The builder that eliminates the experiment's noise terms.
void BuildNormalEquations(CExperiment& x) {
  if (x.blocalFitTimeIndepNoise && x.blocalFitRINoise) return x.MakeNormalEquationWithTIRI();
  if (x.blocalFitTimeIndepNoise) return x.MakeNormalEquationWithTI();
  if (x.blocalFitRINoise) return x.MakeNormalEquationWithRI();
  if (x.blocalAutoVaryBaseline) return x.MakeNormalEquationsWithBaseline();
  x.MakeNormalEquations();
}

}  // namespace

NormalEquationsBuilt DistributionNormalEquations(DistributionWorkSpace& w,
                                                 platform::AppWindow* window) {
  using Built = NormalEquationsBuilt;
  ProgressContext progress(w, window);
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment& x = *ppMappedExperiments[e];
    if (x.ExperimentType == MULTISEDEQ &&
        (x.blocalFitTimeIndepNoise || x.bCorrectRotorStretchTI || x.bCorrectRotorStretchMC)) {
      progress.Release();
      platform::MessageBox("sorry - TI correction for MULTISEDEQ data not supported in this model",
                           "ATTENTION", platform::Buttons::Ok, platform::Icon::None, window);
      return Built::Refused;
    }
    DrawDistributionText(w, 10, 50, PrintfText("calculating normal equations experiment #%d ", e).c_str());
    BuildNormalEquations(x);
    if (BKBINTERRUPT) {
      progress.Release();
      platform::MessageBox("user interrupt", "ERROR", platform::Buttons::Ok, platform::Icon::None,
                           window);
      return Built::Interrupted;
    }
    x.WeightNormalEquations();
  }
  return Built::Ok;
}

void NonNegativeStartAtAmplitudesOne(DistributionWorkSpace& w) {
  for (int e = 1; e <= w.iMappedMaxExp; ++e) w.ExperimentAmplitudes[e] = 1.0;
  CalculateDistConstantC(w, w.ExperimentAmplitudes, w.GlobDistSolution, 0);
}

void CopyDistributionOut(DistributionWorkSpace& w, bool replaceFactor) {
  const double* a = w.ExperimentAmplitudes;
  const double* c = w.GlobDistSolution;
  for (int k = 1; k <= w.n; ++k) pDistributionArray[k] = static_cast<float>(c[k]);
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment& x = *ppMappedExperiments[e];
    for (int k = 1; k <= w.n; ++k) x.pNormalEquationsSolution[k] = a[e] * c[k];
  }
  for (int e = 1; e <= w.iMappedMaxExp; ++e) {
    CExperiment& x = *ppMappedExperiments[e];
    x.CalculateppAFit();
    x.xConcentrationFactor =
        static_cast<float>(replaceFactor ? a[e] : x.xConcentrationFactor * a[e]);
    x.bPaintFit = true;
  }
}

namespace {

// The solve, unregularised inside fits or when asked, else by the chosen regularisation. The
// solver state starts from the last run's entropy weight; the results are copied out.
void Solve(DistributionWorkSpace& w, platform::AppWindow* window, bool regularise) {
  double* a = w.ExperimentAmplitudes;
  double* c = w.GlobDistSolution;
  ProgressContext progress(w, window);
  w.s.MaxEntLambda = MaxEntLambda;
  if (!regularise || bInContiOpt || bInContiSimplexSim) SolveWithoutRegularization(w, a, c);
  else if (bMaxEntRegularization) MaxEntRegularization(w, a, c);
  else if (bTikhonovRegularization) TikhonovRegularization(w, a, c);
  else SolveWithoutRegularization(w, a, c);
  MaxEntLambda = w.s.MaxEntLambda;
  adiabrootiter = w.s.adiabrootiter;
  LastRunSosq0 = w.s.sosq0;
  LastRunSosq = CalculateGlobalNormalEqSOSQ(w, a, c);
}

// A stop inside a discrete-model fit ends the optimiser's loops.
void StopFit() {
  BKBINTERRUPT = true;
  JUMPOUT = true;
}

}  // namespace

void RunGlobalContinuousSDistribution(platform::AppWindow* window) {
  if (!bInContiOpt) {
    // Counted in double precision, the grid description untouched until the grid is made.
    double n = nDistribSpecies;
    std::string refusal;
    if (TwoDimensional()) n = Count2dGridPoints(&refusal);
    else if (bGenerateContiSed) n = Read_nSpeciesfor_GenerateDContiSed();
    // A two-dimensional grid out of its ranges, once per run (an optimiser stops).
    if (!refusal.empty()) {
      platform::MessageBox(refusal, "ATTENTION", platform::Buttons::Ok, platform::Icon::None,
                           window);
      if (bInContiSimplexSim) StopFit();
      return;
    }
    if (n > kMaxDistributionPoints) {
      platform::MessageBox(PrintfText("the distribution grid has %s, more than the %d a run "
                                      "can hold - the run is not started",
                                      GridPointCountText(n).c_str(), kMaxDistributionPoints),
                           "ATTENTION", platform::Buttons::Ok, platform::Icon::None, window);
      if (bInContiSimplexSim) StopFit();
      return;
    }
    if (n < 1) return;
    // The work space first: a run that its memory estimate refuses (or whose allocation fails)
    // leaves the result before it (grid, distribution, fits) and the resolution as they were.
    const int resolution = nDistribSpecies;
    nDistribSpecies = static_cast<int>(n);
    if (!MapActiveExperiments()) {
      nDistribSpecies = resolution;
      return;
    }
    if (!AllocateDistributionWorkSpace()) {
      nDistribSpecies = resolution;
      if (bInContiSimplexSim) StopFit();  // a fit does not go on with the last run's fits
      return;
    }
    AllocateDistributionData();
    MakeParameterDistributionTable();
  }
  DistributionWorkSpace* ws = TheDistributionWorkSpace();
  if (!ws) return;
  DistributionWorkSpace& w = *ws;
  WorkSpaceRelease release;
  release.keep = bInContiOpt;

  w.unitSignalFactor.assign(size_t(w.iMappedMaxExp) + 1, 1.0f);
  for (int e = 1; e <= w.iMappedMaxExp; ++e)
    w.unitSignalFactor[size_t(e)] = w.ppMappedExperiments[e]->xConcentrationFactor;
  if (!DistributionUnitSignals(w, window)) {
    if (bInContiOpt) StopFit();
    return;
  }
  if (!bInContiOpt) BKBINTERRUPT = false;
  if (pAfterUnitSignalsHook) pAfterUnitSignalsHook();
  if (DistributionNormalEquations(w, window) != NormalEquationsBuilt::Ok) {
    if (bInContiOpt) StopFit();
    return;
  }

  double* a = w.ExperimentAmplitudes;
  double* c = w.GlobDistSolution;
  NonNegativeStartAtAmplitudesOne(w);
  if (!bExportNormalEquations) {
    Solve(w, window, true);
  } else {
    if (platform::MessageBox("pre-calculate internally?", "", platform::Buttons::YesNo,
                             platform::Icon::Question, window) == platform::Answer::Yes) {
      Solve(w, window, false);
    }
    ExportNormalEquations();
    if (platform::MessageBox("external optimization complete?", "WAIT", platform::Buttons::YesNo,
                             platform::Icon::Question, window) == platform::Answer::Yes)
      ImportResults(a, c);
  }
  CopyDistributionOut(w, false);
  if (TwoDimensional()) Write2dResultsToFile();
  release.keep = bInContiOpt || bExportNormalEquations;
}

namespace {

// Copy out of a re-solved or re-imported distribution: each factor is the one the kept normal
// equations were computed with times the new amplitude, however often the command is repeated.
void CopyKeptDistributionOut(DistributionWorkSpace& w) {
  if (w.unitSignalFactor.size() == size_t(w.iMappedMaxExp) + 1)
    for (int e = 1; e <= w.iMappedMaxExp; ++e)
      w.ppMappedExperiments[e]->xConcentrationFactor = w.unitSignalFactor[size_t(e)];
  CopyDistributionOut(w, false);
  if (TwoDimensional()) Write2dResultsToFile();
}

}  // namespace

void RecalculateInternallyContinuousDistribution(platform::AppWindow* window) {
  if (nDistribSpecies < 1 || !bExportNormalEquations || !DistributionWorkSpaceStillBound() ||
      !bDistributionDataAllocated)
    return;
  DistributionWorkSpace& w = *TheDistributionWorkSpace();
  NonNegativeStartAtAmplitudesOne(w);
  Solve(w, window, true);
  CopyKeptDistributionOut(w);
  WriteDistributionToDisk();
}

void ReImportGlobalContinuousDistribution(platform::AppWindow*) {
  if (nDistribSpecies < 1 || !DistributionWorkSpaceStillBound() || !bDistributionDataAllocated)
    return;
  DistributionWorkSpace& w = *TheDistributionWorkSpace();
  if (!ImportResults(w.ExperimentAmplitudes, w.GlobDistSolution)) return;
  CopyKeptDistributionOut(w);
}

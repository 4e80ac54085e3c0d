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
// The grid of the result shown is set aside while a run makes its own and comes back when the
// run does not complete (a key, a solve without a distribution): the tables, the plot and the
// files keep the result before it. A c(s) grid whose points coincide in single precision is
// refused before anything is allocated. A key inside a fit's evaluation leaves its "user
// interrupt" (caption "FITTING") for the end of the fit command, which shows it over the picture
// painted anew where the fit stopped, instead of an "ERROR" over the picture the fit began with.
#include "distribution/run.h"

#include <cmath>
#include <memory>
#include <optional>

#include "distribution/global_system.h"
#include "distribution/grid.h"
#include "distribution/grid_2d.h"
#include "distribution/normal_equation_files.h"
#include "distribution/search_stop.h"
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
#include "numeric/messages.h"
#include "numeric/printf_text.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "platform/backend.h"
#include "platform/dc.h"
#include "platform/services.h"
#include "platform/work_messages.h"
#include "shell/state.h"

void (*pAfterUnitSignalsHook)() = nullptr;

const char* const kNoSpeciesSeenMessage =
    "no distribution fits these data: none of the grid's species shows in them with a positive "
    "concentration (the data hold no signal, or the fitted noise takes it all), so no amplitude "
    "follows - the run is not taken, and the result before it stays";
const char* const kNotSolvedMessage =
    "the distribution could not be solved: its concentrations or amplitudes came out negative "
    "or not finite - the run is not taken, and the result before it stays";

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

void SayUserInterrupt(platform::AppWindow* window) {
  if (bInContiOpt || bInContiSimplexSim)
    platform::MessageBoxAfterWork("user interrupt", "FITTING", platform::Icon::Information);
  else
    platform::MessageBox("user interrupt", "ERROR", platform::Buttons::Ok, platform::Icon::None,
                         window);
}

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
      SayUserInterrupt(window);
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

// The solve, unregularised inside fits or when asked, else by the chosen regularisation, from
// the non-negative start at amplitudes 1. The solver state starts from the last run's entropy
// weight and is taken over when a distribution came of it; false, after the message, when none
// did (SolvedDistributionRefusal).
bool Solve(DistributionWorkSpace& w, platform::AppWindow* window, bool regularise) {
  double* a = w.ExperimentAmplitudes;
  double* c = w.GlobDistSolution;
  if (const char* why = StartDistributionRefusal(w)) {
    ErrorMessageOnce(why);
    return false;
  }
  ProgressContext progress(w, window);
  w.s.MaxEntLambda = MaxEntLambda;
  if (!regularise || bInContiOpt || bInContiSimplexSim) SolveWithoutRegularization(w, a, c);
  else if (bMaxEntRegularization) MaxEntRegularization(w, a, c);
  else if (bTikhonovRegularization) TikhonovRegularization(w, a, c);
  else SolveWithoutRegularization(w, a, c);
  if (const char* why = SolvedDistributionRefusal(w)) {
    ForgetStoppedWeightSearches();  // nothing of the search stands
    ErrorMessageOnce(why);
    return false;
  }
  MaxEntLambda = w.s.MaxEntLambda;
  adiabrootiter = w.s.adiabrootiter;
  LastRunSosq0 = w.s.sosq0;
  LastRunSosq = CalculateGlobalNormalEqSOSQ(w, a, c);
  return true;
}

// A stop inside a fit ends the optimiser's loops (it never takes an earlier evaluation's fits).
void StopFit() {
  BKBINTERRUPT = true;
  JUMPOUT = true;
}
bool InFit() { return bInContiOpt || bInContiSimplexSim; }

// What a run changes before its result is known, put back unless it completes: the grid of the
// result shown (plot and tables keep it) and the resolution, which a two-dimensional run sets to
// the size of its grid.
class RunTrial {
 public:
  explicit RunTrial(int resolution) : resolution_(resolution) {}
  ~RunTrial() {
    if (!completed_) nDistribSpecies = resolution_;
  }
  RunTrial(const RunTrial&) = delete;
  RunTrial& operator=(const RunTrial&) = delete;
  void Completed() {
    completed_ = true;
    earlier_.Replaced();
  }

 private:
  int resolution_;
  EarlierDistributionGrid earlier_;
  bool completed_ = false;
};

}  // namespace

const char* StartDistributionRefusal(const DistributionWorkSpace& w) {
  for (int k = 1; k <= w.n; ++k)
    if (w.GlobDistSolution[k] != 0) return nullptr;
  return kNoSpeciesSeenMessage;
}

const char* SolvedDistributionRefusal(const DistributionWorkSpace& w) {
  for (int k = 1; k <= w.n; ++k)
    if (!std::isfinite(w.GlobDistSolution[k]) || w.GlobDistSolution[k] < 0)
      return kNotSolvedMessage;
  for (int e = 1; e <= w.iMappedMaxExp; ++e)
    if (!std::isfinite(w.ExperimentAmplitudes[e])) return kNotSolvedMessage;
  return nullptr;
}

void RunGlobalContinuousSDistribution(platform::AppWindow* window) {
  // What an earlier search left is said before this run replaces it.
  SayStoppedWeightSearchesNow();
  std::optional<RunTrial> trial;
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
    if (bContinuousSDistribution && !bDiscreteDistribution && !bGenerateContiSed) {
      if (const std::string why = ContinuousGridCoincidence(static_cast<int>(n), Smin, Smax);
          !why.empty()) {
        platform::MessageBox(why, "ATTENTION", platform::Buttons::Ok, platform::Icon::None,
                             window);
        if (bInContiSimplexSim) StopFit();
        return;
      }
    }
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
    // So does a run that a key stops or whose solve fails.
    trial.emplace(resolution);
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
    if (!Solve(w, window, true)) {
      if (InFit()) StopFit();
      return;
    }
  } else {
    if (platform::MessageBox("pre-calculate internally?", "", platform::Buttons::YesNo,
                             platform::Icon::Question, window) == platform::Answer::Yes &&
        !Solve(w, window, false)) {
      if (InFit()) StopFit();
      return;
    }
    ExportNormalEquations();
    if (platform::MessageBox("external optimization complete?", "WAIT", platform::Buttons::YesNo,
                             platform::Icon::Question, window) == platform::Answer::Yes)
      ImportResults(a, c);
  }
  CopyDistributionOut(w, false);
  if (trial) trial->Completed();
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
  if (!Solve(w, window, true)) return;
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

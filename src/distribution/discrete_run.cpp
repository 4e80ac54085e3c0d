// The global discrete distribution: the machinery of the continuous run (unit signals, normal
// equations with the noise eliminated, amplitude/non-negative alternation, then the
// Marquardt-Levenberg refinement) on a grid whose points are the model's existing components.
//
// The unit signals are computed at concentration factor 1 (the evaluation scales them by the
// experiment's factor), so that the amplitude that replaces the factor is the experiment's
// whole scale: replacing a factor that had already scaled the signals would make it alternate
// between runs (1.5, 1, 1.5, ...) and the concentrations with it. A run that stops leaves the
// factors as they were. Inside a fit an evaluation without a work space (none could be
// prepared) stops the optimiser like any other failed evaluation; it never hands back the fits
// of an earlier evaluation. A solve that gives no distribution (run.h) is not taken: the species
// keep their concentrations.
#include "distribution/discrete_run.h"

#include <utility>
#include <vector>

#include "distribution/global_system.h"
#include "distribution/grid.h"
#include "distribution/ml_solver.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/messages.h"
#include "numeric/state.h"
#include "platform/app_window.h"
#include "shell/state.h"

int nDiscreteWorkSpaceAllocations = 0;
int nDiscreteRuns = 0;

namespace {

// The Svedberg relations take and give D in 1e-7 cm²/s, the grid holds cm²/s.
constexpr double kDiscreteDUnit = 1e7;

int ExistingComponents() {
  int n = 0;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) n += piComponentExist[i] != 0 ? 1 : 0;
  return n;
}

// Grid (one point per existing component) and work space; false when nothing can be set up.
bool SetUpDiscreteRun() {
  const int n = ExistingComponents();
  if (n == 0) return false;
  nDistribSpecies = n;
  // The work space first: a refused one leaves the grid of the last run.
  if (!MapActiveExperiments() || !AllocateDistributionWorkSpace()) return false;
  if (!AllocateDistributionData()) return false;
  ++nDiscreteWorkSpaceAllocations;
  return true;
}

// The solved species into the component arrays: the k-th existing component gets point k.
void WriteSpeciesBack() {
  if (!bDistributionDataAllocated) return;
  int k = 0;
  for (int i = 1; i <= NMAXCOMPONENTS && k < nDistribSpecies; ++i) {
    if (piComponentExist[i] == 0) continue;
    ++k;
    pfSed[i] = pSArray[k];
    pfDiffCoeff[i] = bFitMandS ? pMArray[k] : static_cast<float>(kDiscreteDUnit * pDArray[k]);
    pfConcentration[i] = pDistributionArray[k];
  }
}

// The mapped experiments' concentration factors set to 1 for the unit signals, and put back
// unless the run completes.
class UnitFactors {
 public:
  explicit UnitFactors(const DistributionWorkSpace& w) {
    for (int e = 1; e <= w.iMappedMaxExp; ++e) {
      CExperiment* x = w.ppMappedExperiments[e];
      saved_.emplace_back(x, x->xConcentrationFactor);
      x->xConcentrationFactor = 1;
    }
  }
  ~UnitFactors() {
    if (keep_) return;
    for (auto& [x, factor] : saved_) x->xConcentrationFactor = factor;
  }
  void Keep() { keep_ = true; }

 private:
  std::vector<std::pair<CExperiment*, float>> saved_;
  bool keep_ = false;
};

void StopDiscreteFit() {
  BKBINTERRUPT = true;
  JUMPOUT = true;
}

}  // namespace

void PrepareGlobalDiscreteDistributionFit() {
  bInContiOpt = true;
  SetUpDiscreteRun();
}

void CleanUpGlobalDiscreteDistributionFit() {
  const bool prepared = bInContiOpt;
  bInContiOpt = false;
  FreeDistributionWorkSpace();
  if (prepared) WriteSpeciesBack();
}

void RunGlobalDiscreteDistribution(platform::AppWindow* window) {
  const bool inFit = bInContiOpt;
  ++nDiscreteRuns;
  if (!inFit && !SetUpDiscreteRun()) return;
  DistributionWorkSpace* ws = TheDistributionWorkSpace();
  if (!ws || !bDistributionDataAllocated) {
    if (inFit) StopDiscreteFit();
    return;
  }
  DistributionWorkSpace& w = *ws;
  // The optimiser writes its trial s and D into the component arrays.
  MakeParameterDistributionTable();
  // Outside a fit the work space lives for this run only.
  struct Release {
    bool free;
    ~Release() {
      if (free) FreeDistributionWorkSpace();
    }
  } release{!inFit};

  UnitFactors factors(w);
  if (!DistributionUnitSignals(w, window, true)) {
    if (inFit) StopDiscreteFit();
    return;
  }
  if (!inFit) BKBINTERRUPT = false;
  if (pAfterUnitSignalsHook) pAfterUnitSignalsHook();
  if (DistributionNormalEquations(w, window) != NormalEquationsBuilt::Ok) {
    if (inFit) StopDiscreteFit();
    return;
  }
  NonNegativeStartAtAmplitudesOne(w);
  bMaxEntRegularization = false;
  // A generator's run (bGenerateContiSed) makes its scans of whatever the solve gives.
  const char* why = bGenerateContiSed ? nullptr : StartDistributionRefusal(w);
  if (!why) {
    SolveExpAmpandGlobDist(w, w.ExperimentAmplitudes, w.GlobDistSolution);
    if (!bGenerateContiSed) why = SolvedDistributionRefusal(w);
  }
  if (why) {
    ErrorMessageOnce(why);
    if (inFit) StopDiscreteFit();
    return;
  }
  CopyDistributionOut(w, true);
  factors.Keep();
  if (!inFit) {
    FreeDistributionWorkSpace();
    release.free = false;
    WriteSpeciesBack();
  }
}

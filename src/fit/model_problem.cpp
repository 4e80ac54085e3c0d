// The model's own fit problem: the parameter catalogue's slots; each evaluation runs the
// experiments (the reacting systems' velocity experiments on worker threads when the gate admits
// them, else each active experiment in slot order) and returns the reduced chi-square of their fits;
// c(s) and the two-dimensional distributions are solved by their run (without a regularisation
// search, and once more with it after the fit), the discrete distribution by its own run (grid
// and work space prepared at the start of the fit, the species written back at its end), the
// hybrid models by theirs on the list rebuilt from the trial, the multi-wavelength model by its run
// on the working extinctions and list of the trial, the fluorescence model by its run on the list
// of the trial; after a fit (and after the covariance matrix, a Monte-Carlo analysis, a
// confidence search or an error-surface projection) the distributions are run once more as a
// Global Run at the result runs them. Its fitted points are those of the local sums, experiment
// by experiment in slot order, each in the order of its own sum, weighted as the reduced
// chi-square weighs them. At the end of a fit the molar ratios of titrations follow the fitted
// correction factors.
#include "fit/model_problem.h"

#include <memory>
#include <vector>

#include "distribution/discrete_run.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_run.h"
#include "distribution/run.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/parameter_info.h"
#include "experiment/fitted_points.h"
#include "experiment/titration_heats.h"
#include "fit/chi_square.h"
#include "fit/concentration_scale.h"
#include "fit/parameter_catalogue.h"
#include "fit/objective.h"
#include "fit/parameter_names.h"
#include "fit/prefit_checks.h"
#include "fit/simplex_randomisation.h"
#include "fit/state.h"
#include "kinetics/multithread_kinetix.h"
#include "lamm/step_hold.h"
#include "model/state.h"
#include "multiwavelength/flo_run.h"
#include "multiwavelength/mwl_run.h"
#include "plot/progress_line.h"
#include "platform/app_window.h"

namespace {

bool ContinuousOrTwoDimensional() {
  return bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
         b2dDistMFFAnalysis;
}

// The hybrid models and their multi-wavelength and fluorescence kin: runs on the species list
// of the hybrid model, solutions and normal equations kept between runs.
bool HybridFamily() {
  return bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc || bFloMultiContiDisc;
}

// Sets every active experiment's hybrid normal equations (and Lamm solutions) to be made anew.
void RebuildHybridNormalEquations() {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive)
      x->MCDNormalEquationsNeedRecalc = true;
}

// One run of a model of the hybrid family at the current values: the list rebuilt from them
// (with the multi-wavelength model's working extinctions), regularised outside the optimiser.
void RunHybridFamily(platform::AppWindow* pWind) {
  if (bMultiWLContiDisc) MakeRealWLExt();
  MakeGlobalMCDLists();
  bInMCDOpt = bInOptimization;
  if (bGlobMixContiDisc) {
    RunGlobMixContiDisc(pWind);
  } else if (bMixContiDisc) {
    for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
      if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) RunMixContiDiscLocal(*x, pWind);
  } else if (bMultiWLContiDisc) {
    RunMultiWLContiDisc(pWind);
  } else {
    RunFloMultiContiDisc(pWind);
  }
  bInMCDOpt = false;
}

bool DistributionModel() {
  return bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
         b2dDistMFFAnalysis || bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc ||
         bFloMultiContiDisc;
}

// Place of the progress line in the window (pixels).
constexpr int kProgressX = 10;
constexpr int kProgressY = 10;

// The molar ratios of every titration whose concentrations are recomputed, after a fit that
// may have moved its correction factors: the abscissa then belongs to the fitted factors, as
// the baseline slope fitted with them does, and the fitting window's limits move with it (the
// same injections stay in the window, also for the reader of the saved experiment).
void FollowFittedCorrections() {
  for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
    if (CExperiment* x = ppAllExperiments[e]; x && x->ExperimentType == ITC && x->bITCRecalcConcs)
      FollowTitrationCorrections(*x);
}

class ModelFitProblem final : public FitProblem {
 public:
  int Count() override { return SimValuesToOptiPars(0, nullptr); }
  void Gather(float* p) override { SimValuesToOptiPars(Count(), p); }
  // The scatter may repair slots of the vector it writes; the optimiser's vertex stays as it is.
  void Scatter(const float* p) override {
    const int n = Count();
    scattered_.assign(p, p + n + 1);
    OptiParsToSimValues(scattered_.data());
  }
  double Evaluate(platform::AppWindow* pWind) override {
    if (bDiscreteDistribution) {
      RunGlobalDiscreteDistribution(pWind);
    } else if (ContinuousOrTwoDimensional()) {
      // Solved without a regularisation search inside the fit.
      bInContiSimplexSim = true;
      RunGlobalContinuousSDistribution(pWind);
      bInContiSimplexSim = false;
    } else if (HybridFamily()) {
      // Failures stop the optimiser.
      RunHybridFamily(pWind);
      if (BKBINTERRUPT) JUMPOUT = true;
    } else if (!DistributionModel()) {
      if (CanRunMultiThreadSVKinetix())
        RunMultiThreadSVKinetix(pWind);
      else
        RunAllActiveExperiments(pWind, false);
    }
    return CalculateReducedChiSquare();
  }
  void Randomize(int m, float** simplex) override { RandomizePoints(m, simplex); }
  void StepMultipliers(int n, double* mult) override { CatalogueStepMultipliers(n, mult); }
  void Domains(int n, ParameterDomain* d) override { CatalogueDomains(n, d); }
  std::string Name(int k) override { return SlotName(k); }

  int PointCount() override {
    experiments_.clear();
    points_.clear();
    for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e) {
      CExperiment* x = ppAllExperiments[e];
      if (!x || !x->bIsActive) continue;
      double weight = ExperimentWeight(*x);
      if (x->bMultiplyWeightSqrtNxN1 && x->flocextraweightfact != 0)
        weight /= x->flocextraweightfact;
      const int owner = static_cast<int>(experiments_.size());
      experiments_.push_back({x, weight});
      ForEachFittedPoint(*x, [&](int f, int j) { points_.push_back({owner, f, j}); });
    }
    return static_cast<int>(points_.size());
  }
  void FitValues(float* fit) override {
    for (size_t k = 0; k < points_.size(); ++k) {
      const FittedPoint& p = points_[k];
      fit[k + 1] = experiments_[static_cast<size_t>(p.owner)].x->ppAFit[p.f][p.j];
    }
  }
  void Residual(int k, float reference, double* dy, double* w) override {
    const FittedPoint& p = points_[static_cast<size_t>(k - 1)];
    const PointOwner& o = experiments_[static_cast<size_t>(p.owner)];
    const CExperiment& x = *o.x;
    const float data = x.ppAData[p.f][p.j];
    *dy = static_cast<double>(data) - reference;
    if (x.ExperimentType == ITC) *dy *= x.ITCSyringConcCorrFactor;
    double factor = 1;
    if (x.bWeightWithDataConfidenceLimit && x.DataConfidenceLimitAverage != 0 &&
        x.ppADataConfidenceLimitUp && x.ppADataConfidenceLimitDown &&
        x.ppADataConfidenceLimitUp[p.f] && x.ppADataConfidenceLimitDown[p.f])
      factor = ConfidenceLimitFactor(x.DataConfidenceLimitAverage, data,
                                     x.ppADataConfidenceLimitDown[p.f][p.j],
                                     x.ppADataConfidenceLimitUp[p.f][p.j], *dy);
    *w = factor * factor * o.weight;
  }

  void Notify(FitStep step, platform::AppWindow* pWind) override {
    switch (step) {
      case FitStep::kBegin:
        // Evaluator output is off for the fit; nested fits keep the outermost setting.
        // A discrete-distribution fit keeps its grid and work space for all evaluations.
        if (depth_++ == 0) {
          simulationOutput_ = bSimulationOutput;
          if (bDiscreteDistribution) PrepareGlobalDiscreteDistributionFit();
        }
        bSimulationOutput = false;
        FitCheckLimits(pWind);
        CheckGlobalLocalIncomp();
        break;
      case FitStep::kCheckLimits:
        FitCheckLimits(pWind);
        CheckGlobalLocalIncomp();
        break;
      case FitStep::kEnd:
        if (depth_ > 0 && --depth_ == 0) {
          bSimulationOutput = simulationOutput_;
          if (bDiscreteDistribution) CleanUpGlobalDiscreteDistributionFit();
          FollowFittedCorrections();
        }
        break;
      case FitStep::kBeforeFinalEvaluation:
        if (HybridFamily()) RebuildHybridNormalEquations();
        break;
      case FitStep::kAfterRelease: {
        // One more run applies the chosen regularisation to the fitted distribution, on the
        // Lamm runs of a plain run (the fit's held discretisation released) and, for the hybrid
        // family, on solutions and normal equations made anew, so that the distribution, the
        // fits and the residuals are those a Global Run at the fitted parameters gives. The
        // refits of a Monte-Carlo analysis, a confidence search or an error-surface projection
        // leave the hybrid family at their final evaluation (the analysis runs it once at its
        // end).
        ScopedLammHold released(static_cast<LammStepHold*>(nullptr));
        if (ContinuousOrTwoDimensional()) {
          RunGlobalContinuousSDistribution(pWind);
        } else if (HybridFamily() && !InQuietAnalysis()) {
          RebuildHybridNormalEquations();
          RunHybridFamily(pWind);
        }
        break;
      }
      case FitStep::kScaleOn:
        SimplexScaleConcs(true);
        break;
      case FitStep::kScaleOff:
        SimplexScaleConcs(false);
        break;
      case FitStep::kBackup:
        TmpSaveBestParams(pWind, true);
        break;
      case FitStep::kRepaint:
        if (pWind) pWind->ExPaint();
        break;
      case FitStep::kShowParameters:
        if (pWind) DisplayInfo(pWind);
        break;
      case FitStep::kProgressOpen:
        progress_.reset();
        if (pWind) {
          progress_ = std::make_unique<CProgressLine>();
          progress_->Setup(pWind, kProgressX, kProgressY);
        }
        CPMLProgress = progress_.get();
        break;
      case FitStep::kProgressClose:
        if (progress_ && pWind) progress_->Close(pWind);
        progress_.reset();
        CPMLProgress = nullptr;
        break;
      default:
        break;
    }
  }
  void Progress(float fraction, platform::AppWindow* pWind) override {
    if (progress_ && pWind) progress_->Progress(fraction, pWind);
  }
  void StoreForMonteCarlo(const float* p) override { OptiParsToMCStore(p); }
  bool AllocateMonteCarloData() override {
    bool ok = true;
    for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
      if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) ok = x->AllocateMonteCarloData() && ok;
    return ok;
  }
  void MakeMonteCarloData() override {
    for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
      if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) x->MakeMonteCarloData();
  }
  void FreeMonteCarloData() override {
    for (int e = 1; ppAllExperiments && e <= iMaxExp; ++e)
      if (CExperiment* x = ppAllExperiments[e]; x && x->bIsActive) x->FreeMonteCarloData();
  }
  std::string ConfigurationPath() override { return CurrentConfigPath; }

 private:
  struct PointOwner {
    CExperiment* x;
    double weight;  // the experiment's weight in the sum of squares
  };
  struct FittedPoint {
    int owner;  // index into experiments_
    int f, j;   // data set and point
  };
  std::vector<PointOwner> experiments_;
  std::vector<FittedPoint> points_;
  int depth_ = 0;
  bool simulationOutput_ = false;
  std::unique_ptr<CProgressLine> progress_;
  std::vector<float> scattered_;
};

}  // namespace

FitProblem& TheModelFitProblem() {
  static ModelFitProblem problem;
  return problem;
}

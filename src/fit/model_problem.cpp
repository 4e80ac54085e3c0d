// The model's own fit problem: the parameter catalogue's slots; each evaluation runs the
// experiments (the reacting systems' velocity experiments on worker threads when the gate admits
// them, else each active experiment in slot order) and returns the reduced chi-square of their fits;
// the distribution models keep the fits they hold until their own runs are in place.
#include "fit/model_problem.h"

#include <memory>
#include <vector>

#include "evaluation/evaluation.h"
#include "fit/chi_square.h"
#include "dialogs/parameter_display.h"
#include "fit/concentration_scale.h"
#include "fit/parameter_catalogue.h"
#include "fit/parameter_names.h"
#include "fit/prefit_checks.h"
#include "fit/simplex_randomisation.h"
#include "fit/stand_ins.h"
#include "fit/state.h"
#include "kinetics/multithread_kinetix.h"
#include "model/state.h"
#include "plot/progress_line.h"
#include "shell/main_window.h"

namespace {

bool DistributionModel() {
  return bContinuousSDistribution || b2dDistSFFAnalysis || b2dDistSRAnalysis ||
         b2dDistMFFAnalysis || bMixContiDisc || bGlobMixContiDisc || bMultiWLContiDisc ||
         bFloMultiContiDisc;
}

// Place of the progress line in the window (pixels).
constexpr int kProgressX = 10;
constexpr int kProgressY = 10;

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
  double Evaluate(TXLAWindow* pWind) override {
    if (bDiscreteDistribution) {
      RunGlobalDiscreteDistribution(pWind);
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
  std::string Name(int k) override { return SlotName(k); }

  void Notify(FitStep step, TXLAWindow* pWind) override {
    switch (step) {
      case FitStep::kBegin:
        FitCheckLimits(pWind);
        CheckGlobalLocalIncomp();
        break;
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
  void Progress(float fraction, TXLAWindow* pWind) override {
    if (progress_ && pWind) progress_->Progress(fraction, pWind);
  }

 private:
  std::unique_ptr<CProgressLine> progress_;
  std::vector<float> scattered_;
};

}  // namespace

FitProblem& TheModelFitProblem() {
  static ModelFitProblem problem;
  return problem;
}

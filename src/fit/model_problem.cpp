// The model's own fit problem. Until the parameter catalogue and the evaluators are in place it
// gathers what the catalogue's stand-in reports (no floating parameter) and evaluates nothing
// beyond the reduced chi-square of the fits the experiments hold.
#include "fit/model_problem.h"

#include <memory>

#include "fit/chi_square.h"
#include "dialogs/parameter_display.h"
#include "fit/stand_ins.h"
#include "fit/state.h"
#include "plot/progress_line.h"
#include "shell/main_window.h"

namespace {

// Place of the progress line in the window (pixels).
constexpr int kProgressX = 10;
constexpr int kProgressY = 10;

class ModelFitProblem final : public FitProblem {
 public:
  int Count() override { return SimValuesToOptiPars(nullptr, 0); }
  void Gather(float* p) override { SimValuesToOptiPars(p, Count()); }
  void Scatter(const float*) override {}
  double Evaluate(TXLAWindow*) override { return CalculateReducedChiSquare(); }
  void Randomize(int m, float** simplex) override {
    const int n = Count();
    for (int i = 2; i <= m; ++i)
      for (int j = 1; j <= n; ++j) simplex[i][j] = simplex[1][j];
  }

  void Notify(FitStep step, TXLAWindow* pWind) override {
    switch (step) {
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
};

}  // namespace

FitProblem& TheModelFitProblem() {
  static ModelFitProblem problem;
  return problem;
}

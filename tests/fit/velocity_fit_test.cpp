// End to end: the fit entry on synthetic velocity data of two species (4 S, 7e-7 cm²/s with
// signal 0.3 and 8 S, 5e-7 cm²/s with signal 0.5; 50000 rpm, meniscus 6.0 cm, bottom 7.2 cm,
// 30 scans 300 s apart) made by the model's own evaluation, with Gaussian noise from a seeded
// generator of the test's own. The species analysis floats s, D, the total concentration and
// the fraction of species 2, starting 20 % off the truth. Also the weights of the fitted points
// against the reduced chi-square.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/covariance_report.h"
#include "fit/model_problem.h"
#include "fit/optimize.h"
#include "fit/parameter_names.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/nrutil.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/normal_deviates.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

constexpr int kScans = 30, kRadii = 121;
constexpr float kS1 = 4, kS2 = 8, kD1 = 7, kD2 = 5;  // S, 1e-7 cm²/s
constexpr float kSignal1 = 0.3f, kSignal2 = 0.5f;

class VelocityFitTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    TheGlobalModelState().bSpeciesMassBalance = true;
    piComponentExist[1] = piComponentExist[2] = 1;
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, kScans, 50000, 300, kRadii);
    l.type = ABSORBANCE;
    l.fitLeft = 6.05f;
    l.fitRight = 7.15f;
    x_ = AddScanExperiment(1, l, [](int, int) { return 0.0f; });
    x_->MAXMENISCUS = 6.01f;
    x_->MINBOTTOM = 7.19f;
    CheckXpTypes();
    piVarySed[1] = piVarySed[2] = piVaryDiffCoeff[1] = piVaryDiffCoeff[2] = 1;
    piVaryConc[1] = piVaryConc[2] = 1;
    bFitMandS = false;      // s and D, not s and M
    // The solver's grid chosen for each s makes the fit jump by far more than a derivative
    // step moves it; a grid that does not depend on s keeps the fit smooth in the parameters.
    bOptimizeClaverieGrid = false;
    bAutoVaryConc = false;  // the concentrations are fitted, not solved by the evaluation
    x_->blocalAutoVaryBaseline = x_->blocalFitTimeIndepNoise = x_->blocalFitRINoise = false;
    bMarquardLevenbergMin = bSimAnnealMin = false;
    bOptiTmpSave = false;
  }

  // The parameters: the total loading signal in the experiment, the fraction of species 2.
  void Set(float s1, float s2, float d1, float d2, float total, float fraction2) {
    pfSed[1] = s1;
    pfSed[2] = s2;
    pfDiffCoeff[1] = d1;
    pfDiffCoeff[2] = d2;
    x_->pLocalConcentrations[1] = total;
    pfConcentration[2] = fraction2;
  }
  void SetTruth() {
    Set(kS1, kS2, kD1, kD2, kSignal1 + kSignal2, kSignal2 / (kSignal1 + kSignal2));
  }
  void SetStart() {
    Set(1.2f * kS1, 0.8f * kS2, 0.8f * kD1, 1.2f * kD2, 1.2f * (kSignal1 + kSignal2),
        0.8f * kSignal2 / (kSignal1 + kSignal2));
  }
  float Signal1() const { return x_->pLocalConcentrations[1] * (1 - pfConcentration[2]); }
  float Signal2() const { return x_->pLocalConcentrations[1] * pfConcentration[2]; }

  // Data = the model at the truth plus noise of standard deviation sd.
  void MakeData(double sd) {
    SetTruth();
    RunAllActiveExperiments(nullptr, false);
    testing_support::NormalDeviates noise(20261214);
    for (int f = 1; f <= x_->NFILES; ++f)
      for (int j = 1; j <= x_->NDAT[f]; ++j)
        x_->ppAData[f][j] = x_->ppAFit[f][j] + static_cast<float>(sd * noise.Next());
    ASSERT_TRUE(Messages().empty());
  }

  int Slot(const std::string& name) {
    int slot = 0;
    ForEachSlotName([&](int k, const char* n) {
      if (name == n) slot = k;
    });
    EXPECT_GT(slot, 0) << name;
    return slot;
  }

  // Fits from the start with noisy data and checks the result against the truth and, with
  // withinErrors, against the standard errors of the covariance report.
  void FitNoisyData(bool withinErrors) {
    x_->ExperimentalNoise = 0.005;
    MakeData(0.005);
    SetStart();
    EXPECT_TRUE(Optimize(nullptr));
    const double chi2 = CalculateReducedChiSquare();
    EXPECT_GE(chi2, 0.95);
    EXPECT_LE(chi2, 1.05);
    EXPECT_NEAR(pfSed[1], kS1, 0.005 * kS1);
    EXPECT_NEAR(pfSed[2], kS2, 0.005 * kS2);
    EXPECT_NEAR(Signal1(), kSignal1, 0.01 * kSignal1);
    EXPECT_NEAR(Signal2(), kSignal2, 0.01 * kSignal2);
    if (!withinErrors) return;

    const struct {
      const char* name;
      float value, truth;
    } fitted[] = {
        {"s1", pfSed[1], kS1},
        {"s2", pfSed[2], kS2},
        {"D/M1", pfDiffCoeff[1], kD1},
        {"D/M2", pfDiffCoeff[2], kD2},
        {"c1 fraction (exp 1)", x_->pLocalConcentrations[1], kSignal1 + kSignal2},
        {"c 2 fraction (not normalized)", pfConcentration[2], kSignal2 / (kSignal1 + kSignal2)},
    };
    constexpr int kMax = 10;
    double** covariance = dmatrix(1, kMax, 1, kMax);
    int dim = kMax;
    ASSERT_TRUE(MLCovarianceMatrix(nullptr, covariance, &dim));
    ASSERT_EQ(dim, 6);
    for (const auto& p : fitted) {
      SCOPED_TRACE(p.name);
      const int k = Slot(p.name);
      ASSERT_GT(covariance[k][k], 0);
      // The covariance is relative to the values at which it was taken.
      const double se = std::fabs(p.value) * std::sqrt(covariance[k][k]);
      EXPECT_LE(std::fabs(p.value - p.truth), 3 * se);
    }
    free_dmatrix(covariance, 1, kMax, 1, kMax);
  }

  CExperiment* x_ = nullptr;
};

TEST_F(VelocityFitTest, MarquardtLevenbergRecoversNoiselessParameters) {
  MakeData(0);
  SetStart();
  bMarquardLevenbergMin = true;
  EXPECT_TRUE(Optimize(nullptr));
  EXPECT_NEAR(pfSed[1], kS1, 1e-3 * kS1);
  EXPECT_NEAR(pfSed[2], kS2, 1e-3 * kS2);
  EXPECT_NEAR(Signal1(), kSignal1, 1e-3 * kSignal1);
  EXPECT_NEAR(Signal2(), kSignal2, 1e-3 * kSignal2);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(VelocityFitTest, MarquardtLevenbergOnNoisyDataAgreesWithItsErrors) {
  bMarquardLevenbergMin = true;
  FitNoisyData(true);
}

// The restarted simplex ends where restarts 1 % around the best point no longer move it: in the
// valley of correlated s and D that can lie several standard errors from the truth, so only the
// fit quality, s and the concentrations are checked.
TEST_F(VelocityFitTest, RestartedSimplexOnNoisyDataReachesTheNoiseLevel) {
  // The start simplexes are random: a fixed seed makes the run repeatable.
  gausdevGenerator = Ranlim32(20261214);
  gausdevSeeded = true;
  gausdevPending = false;
  FitNoisyData(false);
}

}  // namespace

namespace {

// The fitted points of the model's problem weigh each squared residual as the reduced
// chi-square does: their weighted sum equals its numerator, over as many points as it counts.
class FittedPointsTest : public EvaluationTest {};

TEST_F(FittedPointsTest, WeightedSumOfTheFittedPointsIsTheChiSquareNumerator) {
  auto add = [](int slot, int scans, float fitRight) {
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, scans, 50000, 300, 11);
    l.fitRight = fitRight;
    CExperiment* x = AddScanExperiment(slot, l, [](int f, int j) { return 0.1f * f + 0.01f * j; });
    for (int f = 1; f <= scans; ++f)
      for (int j = 1; j <= 11; ++j) x->ppAFit[f][j] = 0.1f * f + 0.011f * j - 0.03f;
    return x;
  };
  struct Case {
    const char* what;
    std::function<void(CExperiment&, CExperiment&)> setup;
  };
  const Case cases[] = {
      {"plain", [](CExperiment&, CExperiment&) {}},
      {"noise and weight", [](CExperiment& a, CExperiment& b) {
         a.ExperimentalNoise = 0.5;
         b.WeightExperiment = 10;
       }},
      {"second counts as many points as the first", [](CExperiment&, CExperiment& b) {
         b.bMultiplyWeightSqrtNxN1 = true;
       }},
      {"titration factor", [](CExperiment& a, CExperiment&) {
         a.ExperimentType = ITC;
         a.ITCSyringConcCorrFactor = 1.5f;
       }},
      {"confidence limits", [](CExperiment& a, CExperiment&) {
         a.ppADataConfidenceLimitUp = matrix(1, a.NFILES, 1, 11);
         a.ppADataConfidenceLimitDown = matrix(1, a.NFILES, 1, 11);
         for (int f = 1; f <= a.NFILES; ++f)
           for (int j = 1; j <= 11; ++j) {
             a.ppADataConfidenceLimitUp[f][j] = a.ppAData[f][j] + 0.02f * j;
             // A point on its lower limit keeps weight 1.
             a.ppADataConfidenceLimitDown[f][j] = a.ppAData[f][j] - (j == 5 ? 0 : 0.01f);
           }
         a.DataConfidenceLimitAverage = 0.05f;
         a.bWeightWithDataConfidenceLimit = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeExperimentArray();
    AllocateExperimentArray();
    CExperiment* a = add(1, 3, 7.0f);
    CExperiment* b = add(2, 5, 7.2f);
    c.setup(*a, *b);
    const double chi2 = CalculateReducedChiSquare();
    FitProblem& problem = TheModelFitProblem();
    const int n = problem.PointCount();
    EXPECT_EQ(n, CExperiment::nglobres);
    std::vector<float> fit(static_cast<size_t>(n) + 1);
    problem.FitValues(fit.data());
    double sum = 0;
    for (int k = 1; k <= n; ++k) {
      double dy = 0, w = 0;
      problem.Residual(k, fit[static_cast<size_t>(k)], &dy, &w);
      sum += w * dy * dy;
    }
    EXPECT_NEAR(sum, chi2 * CExperiment::nglobresapp, 1e-9 * sum);
    if (a->ppADataConfidenceLimitUp) {
      free_matrix(a->ppADataConfidenceLimitUp, 1, a->NFILES, 1, 11);
      free_matrix(a->ppADataConfidenceLimitDown, 1, a->NFILES, 1, 11);
      a->ppADataConfidenceLimitUp = a->ppADataConfidenceLimitDown = nullptr;
    }
  }
}

}  // namespace

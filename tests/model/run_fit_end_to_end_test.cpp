// End to end through the menu commands with the real evaluation and optimiser: noiseless
// synthetic velocity data of two species (4 S, 7e-7 cm²/s, signal 0.3 and 8 S, 5e-7 cm²/s,
// signal 0.5; 50000 rpm, 30 scans 300 s apart) made by the model's own evaluation; the species
// analysis floats s, D, the total concentration and the fraction of species 2, starting 20 % off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "experiment/experiment.h"
#include "fit/chi_square.h"
#include "fit/state.h"
#include "model/state.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "shell/script_driver.h"
#include "shell/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

constexpr float kS1 = 4, kS2 = 8, kD1 = 7, kD2 = 5;  // S, 1e-7 cm²/s
constexpr float kSignal1 = 0.3f, kSignal2 = 0.5f;

class RunFitEndToEndTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    // The program's folders as at start-up: the fit commands back the configuration up there.
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    window = std::make_unique<TXLAWindow>();
    TheGlobalModelState().bSpeciesMassBalance = true;
    piComponentExist[1] = piComponentExist[2] = 1;
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 30, 50000, 300, 121);
    l.type = ABSORBANCE;
    l.fitLeft = 6.05f;
    l.fitRight = 7.15f;
    x = AddScanExperiment(1, l, [](int, int) { return 0.0f; });
    x->MAXMENISCUS = 6.01f;
    x->MINBOTTOM = 7.19f;
    x->ExperimentalNoise = 0.005;
    CheckXpTypes();
    piVarySed[1] = piVarySed[2] = piVaryDiffCoeff[1] = piVaryDiffCoeff[2] = 1;
    piVaryConc[1] = piVaryConc[2] = 1;
    bFitMandS = false;
    bOptimizeClaverieGrid = false;  // a grid that does not follow s keeps the fit smooth
    bAutoVaryConc = false;
    bParamsInitialized = true;
    x->blocalAutoVaryBaseline = x->blocalFitTimeIndepNoise = x->blocalFitRINoise = false;
    bOptiTmpSave = false;
  }
  void TearDown() override {
    window.reset();
    EvaluationTest::TearDown();
  }
  void Set(float s1, float s2, float d1, float d2, float total, float fraction2) {
    pfSed[1] = s1;
    pfSed[2] = s2;
    pfDiffCoeff[1] = d1;
    pfDiffCoeff[2] = d2;
    x->pLocalConcentrations[1] = total;
    pfConcentration[2] = fraction2;
  }

  std::unique_ptr<TXLAWindow> window;
  CExperiment* x = nullptr;
};

// Noiseless data, starts 20 % off: Marquardt-Levenberg by script (818, then 215), then a run (213)
// gives back the chi-square the fit ended with.
TEST_F(RunFitEndToEndTest, MarquardtLevenbergFitThenRunGivesTheFittedChiSquare) {
  Set(kS1, kS2, kD1, kD2, kSignal1 + kSignal2, kSignal2 / (kSignal1 + kSignal2));
  RunAllActiveExperiments(nullptr, false);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) x->ppAData[f][j] = x->ppAFit[f][j];
  Set(1.2f * kS1, 0.8f * kS2, 0.8f * kD1, 1.2f * kD2, 1.2f * (kSignal1 + kSignal2),
      0.8f * kSignal2 / (kSignal1 + kSignal2));

  ScriptResult r = RunScriptText(*window, "command 818\ncommand 215\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(bMarquardLevenbergMin);
  const float total = x->pLocalConcentrations[1];
  EXPECT_NEAR(pfSed[1], kS1, 1e-3 * kS1);
  EXPECT_NEAR(pfSed[2], kS2, 1e-3 * kS2);
  EXPECT_NEAR(total * (1 - pfConcentration[2]), kSignal1, 1e-3 * kSignal1);
  EXPECT_NEAR(total * pfConcentration[2], kSignal2, 1e-3 * kSignal2);
  const double fitted = CalculateReducedChiSquare();

  r = RunScriptText(*window, "command 213\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_DOUBLE_EQ(CalculateReducedChiSquare(), fitted);
  EXPECT_LT(fitted, 1e-3);  // noiseless data: the fit reaches them
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The run of a fresh start's kind of model evaluates every active experiment: the fits of both
// experiments leave 0 and reach the data made at the same parameters.
TEST_F(RunFitEndToEndTest, GlobalRunEvaluatesEveryActiveExperiment) {
  Set(kS1, kS2, kD1, kD2, kSignal1 + kSignal2, kSignal2 / (kSignal1 + kSignal2));
  ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 10, 40000, 600, 61);
  l.type = ABSORBANCE;
  CExperiment* y = AddScanExperiment(2, l, [](int, int) { return 0.0f; });
  y->pLocalConcentrations[1] = kSignal1 + kSignal2;
  CheckXpTypes();
  RunAllActiveExperiments(nullptr, false);
  for (CExperiment* e : {x, y})
    for (int f = 1; f <= e->NFILES; ++f)
      for (int j = 1; j <= e->NDAT[f]; ++j) {
        e->ppAData[f][j] = e->ppAFit[f][j];
        e->ppAFit[f][j] = 0;
      }
  ASSERT_TRUE(RunScriptText(*window, "command 213\n").ok);
  for (CExperiment* e : {x, y}) {
    double largest = 0, worst = 0;
    for (int f = 1; f <= e->NFILES; ++f)
      for (int j = 1; j <= e->NDAT[f]; ++j) {
        largest = std::max(largest, static_cast<double>(e->ppAFit[f][j]));
        worst = std::max(worst, static_cast<double>(std::fabs(e->ppAFit[f][j] - e->ppAData[f][j])));
      }
    EXPECT_GT(largest, 0.1);
    EXPECT_EQ(worst, 0.0);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

}  // namespace

// Loading a Lamm solver from an experiment and the program-wide options, the error flags and
// their report, the automatic method choice of the global-state solvers and the mean rotor speed
// over a step of the acceleration ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "fit/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/lamm_ideal.h"
#include "model/state.h"
#include "multiwavelength/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

class LammRunsTest : public EvaluationTest {
 protected:
  // The data are zero everywhere, because these tests look at what reaches the solver and not at
  // fitted values.
  CExperiment* Make() {
    return AddScanExperiment(1, CellLayout(SEDVELOCITY, 6.0f, 7.2f, 2, 50000, 600, 25),
                             [](int, int) { return 0.0f; });
  }
};

// Each row of the table sets the program-wide flags, loads a new solver for component 3 and checks
// which rows it will write to. The rows run from the most specific destination to the plain fit
// array, so that an earlier match has to win over the later ones.
TEST_F(LammRunsTest, TheOutputIsChosenByTheFirstMatchingRow) {
  CExperiment* x = Make();
  // The tables have an entry only at index 2 for the species and, in flo, at index 1 for the
  // fluorescence set. These match CurrentMNumber and CurrentFloNumber below, so a lookup with
  // another index would give null and fail the comparison.
  float** mcd[3] = {nullptr, nullptr, reinterpret_cast<float**>(x->ppAFittmp)};
  float** conti[3] = {nullptr, nullptr, reinterpret_cast<float**>(x->ppARes)};
  float*** flo[2] = {nullptr, mcd};
  x->pppAMCDLammFitData = mcd;
  x->pppAContiLammFitData = conti;
  x->ppppAMCDLammFitDataFlo = flo;
  CurrentMNumber = 2;
  CurrentFloNumber = 1;
  // Output is switched on for the whole test, so the false expected in the three distribution rows
  // shows that those runs suppress it.
  bSimulationOutput = true;
  struct Row {
    bool distribution, hybrid, fluorescence, autoConc;
    float** rows;
    bool common, live;
  };
  // With distribution set, hybrid and fluorescence both lead to ppAFittmp, through mcd[2] and
  // flo[1][2], while neither leads to ppARes through conti[2]. Without distribution, bAutoVaryConc
  // decides between component 3's rows on the common grid and ppAFit on the data's own radii.
  const Row rows[] = {
      {true, true, false, true, x->ppAFittmp, true, false},
      {true, false, true, true, x->ppAFittmp, true, false},
      {true, false, false, true, x->ppARes, true, false},
      {false, false, false, true, x->pppACommonLammFitData[3], true, true},
      {false, false, false, false, x->ppAFit, false, true},
  };
  for (const Row& r : rows) {
    bSimForDistribution = r.distribution;
    bMixContiDisc = r.hybrid;
    bFloMultiContiDisc = r.fluorescence;
    bAutoVaryConc = r.autoConc;
    // A new solver for each row keeps a value loaded for the previous row from satisfying the
    // checks.
    auto L = std::make_unique<CLammIdeal>();
    x->SetCLammSimStandardParameters(3, 5e-7, 1, 3, L.get(), nullptr, true);
    EXPECT_EQ(L->CLppOutputArray, r.rows);
    EXPECT_EQ(L->CLpOutputGrid, r.common ? x->pCommonDataGrid : nullptr);
    EXPECT_EQ(L->bCLWithVariableOutputGrid, !r.common);
    EXPECT_EQ(L->CLbSimulationOutput, r.live);
    // Adding on the common grid only for the noise algebra's components.
    EXPECT_EQ(L->bCLAddToSameOutputGrid, r.common && !r.distribution);
  }
  // The three tables are locals of this test, so the experiment must let go of them before they
  // leave scope.
  x->pppAMCDLammFitData = nullptr;
  x->pppAContiLammFitData = nullptr;
  x->ppppAMCDLammFitDataFlo = nullptr;
}

// The numeric settings all have different values, so two of them exchanged on the way to the
// solver would be noticed.
TEST_F(LammRunsTest, TheNumericalSettingsReachTheSolverInOrder) {
  CExperiment* x = Make();
  // This one is a property of the experiment and arrives as CLbForceShutOffBackDiffusion; the
  // settings after it are program-wide.
  x->bContainsNoBackdiffusion = true;
  nGridSizeLowerLimit = 101;
  nGridSizeUpperLimit = 1999;
  fGridSizePPS = 7.5f;
  SettingsBackDiffusionLimit = 0.002;
  bSettingsMayShutOffBackDiffusion = false;
  bOptimizeClaverieGrid = false;
  bAutoDynamicGridSize = false;
  bFixedDt = true;
  TESTRUN = 3;
  EquilibriumCond = 2e-6;
  GridSedCoeff = 4.5;
  bAutoGridSed = false;
  bAutoSimMethod = false;
  MaxRelativeIncrease = 0.9;
  MinRelativeIncrease = 0.09;
  DesiredRelativeIncrease = 0.45;
  UserRelativeIncrease = 0.8;
  nDefaultGridSize = 1234;
  oldgridsize = 567;
  bMovingGrid = false;
  bClaverieCN = true;
  depletionratio = 2e-4f;
  RELCUTOFFLIM = 3e-6;
  bWithLowLimCutOffIfPossible = false;
  AdjustMixLinFactor = 0.7;
  TimestepAdjustFactor = 2.5;
  SCHANGEMETHOD = 6.0f;
  SCHANGEMETHODOPT = 61.0f;
  auto L = std::make_unique<CLammIdeal>();
  x->SetCLammSimStandardParameters(3, 5e-7, 1, 1, L.get(), nullptr, false);
  EXPECT_EQ(L->CLnGridSizeLowerLimit, 101);
  EXPECT_EQ(L->CLnGridSizeUpperLimit, 1999);
  EXPECT_EQ(L->CLfGridSizePPS, 7.5f);
  EXPECT_TRUE(L->CLbForceShutOffBackDiffusion);
  EXPECT_EQ(L->CLSettingsBackDiffusionLimit, 0.002);
  EXPECT_FALSE(L->CLbSettingsMayShutOffBackDiffusion);
  EXPECT_FALSE(L->CLbOptimizeClaverieGrid);
  EXPECT_FALSE(L->CLbAutoDynamicGridSize);
  EXPECT_FALSE(L->CLbRampOmega);
  EXPECT_TRUE(L->CLbFixedDt);
  EXPECT_EQ(L->CLTESTRUN, 3);
  EXPECT_EQ(L->CLEquilibriumCond, 2e-6);
  EXPECT_EQ(L->CLGridSedCoeff, 4.5);
  EXPECT_FALSE(L->CLbAutoGridSed);
  EXPECT_FALSE(L->CLbRunToEquilibrium);
  EXPECT_FALSE(L->CLbAutoSimMethod);
  EXPECT_EQ(L->CLMaxRelativeIncrease, 0.9);
  EXPECT_EQ(L->CLMinRelativeIncrease, 0.09);
  EXPECT_EQ(L->CLDesiredRelativeIncrease, 0.45);
  EXPECT_EQ(L->CLUserRelativeIncrease, 0.8);
  EXPECT_EQ(L->CLnDefaultGridSize, 1234);
  EXPECT_EQ(L->CLoldgridsize, 567);
  EXPECT_FALSE(L->CLbMovingGrid);
  EXPECT_TRUE(L->CLbClaverieCN);
  // The f suffix is needed here: 2e-4 has no exact binary form, so its float and double values
  // differ and would not compare equal.
  EXPECT_EQ(L->CLdepletionratio, 2e-4f);
  EXPECT_EQ(L->CLRELCUTOFFLIM, 3e-6);
  EXPECT_FALSE(L->CLbWithLowLimCutOffIfPossible);
  EXPECT_EQ(L->CLAdjustMixLinFactor, 0.7);
  EXPECT_EQ(L->CLTimestepAdjustFactor, 2.5);
  EXPECT_EQ(L->CLSCHANGEMETHOD, 6.0);
  EXPECT_EQ(L->CLSCHANGEMETHODOPT, 61.0);
  EXPECT_GT(L->CLff0, 1.0f);  // from the loaded s and D at standard conditions
}

// Codes 0 and -1 count as success, 2 and 3 raise one flag each, and 5 is a failure that raises
// neither flag.
TEST_F(LammRunsTest, ErrorFlagsComeFromTheCodesAndAreReported) {
  struct Row {
    int code;
    bool failed;
    int discretization, tridiagonal;
  };
  for (const Row& r : {Row{0, false, 0, 0}, Row{-1, false, 0, 0}, Row{2, true, 1, 0},
                       Row{3, true, 0, 1}, Row{5, true, 0, 0}}) {
    // The flags are cleared for each code, otherwise the one raised by code 2 would still be set
    // when code 3 is checked.
    CExperiment::ResetCLammErrors();
    EXPECT_EQ(CExperiment::TranslateCLammErrors(r.code), r.failed);
    EXPECT_EQ(DiscretizationError, r.discretization);
    EXPECT_EQ(TriDiagError, r.tridiagonal);
  }
  // Outside a fit every discretisation error is shown; inside once per fit; the tridiagonal
  // message every time. Each marks a distribution run failed.
  CExperiment::ResetCLammErrors();
  DiscretizationError = 1;
  SimulationErrorCheck(nullptr);
  SimulationErrorCheck(nullptr);
  // Reading the messages also empties the list, so each count below covers just the calls since
  // the previous read.
  EXPECT_EQ(Messages().size(), 2u);
  bInOptimization = true;
  SimulationErrorCheck(nullptr);
  SimulationErrorCheck(nullptr);
  EXPECT_EQ(MessagesWithCaptions(),
            (std::vector<std::pair<std::string, std::string>>{
                {"change grid size and readjust max dc/c", "DISCRETIZATION ERROR"}}));
  // With this flag down, the next two calls can speak only for the tridiagonal error. The fit is
  // still marked as running, which shows that this message is not limited to one per fit.
  DiscretizationError = 0;
  TriDiagError = 1;
  // Cleared so that the true expected at the end must come from the tridiagonal error.
  bSimForDistributionError = false;
  SimulationErrorCheck(nullptr);
  SimulationErrorCheck(nullptr);
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_TRUE(bSimForDistributionError);
}

// The threshold falls with the square of the rotor speed: 1.25 S x (60000 / rpm)^2. Below it the
// method becomes Claverie, above it the moving grid.
TEST_F(LammRunsTest, TheMethodChangesAtTheNormalisedThreshold) {
  struct Row {
    float rpm;
    double s;
    bool claverie;  // the method after the call, starting from the moving grid and from Claverie
  };
  // The thresholds are 1.25 S at 60000 rpm, 1.8 S at 50000, 5 S at 30000 and 20 S at 15000, and
  // the rows lie just to either side. The magnitude of s counts: -1.3 is above 1.25, and -4.9 is
  // below 5.
  const Row rows[] = {
      {60000, 1.2, true},   {60000, 1.3, false},  {15000, 19.9, true}, {15000, 20.1, false},
      {50000, 1.79, true},  {50000, 1.81, false}, {60000, -1.3, false}, {30000, -4.9, true},
  };
  for (const Row& r : rows) {
    for (bool startClaverie : {false, true}) {
      bClaverieCN = startClaverie;
      bMovingGrid = !startClaverie;
      SimSedcoeff = r.s;
      AdjustSedMethod(r.rpm);
      EXPECT_EQ(bClaverieCN, r.claverie) << r.rpm << " " << r.s;
      EXPECT_EQ(bMovingGrid, !r.claverie) << r.rpm << " " << r.s;
    }
  }
  // Exactly at the threshold (1.25 S at 60000 rpm) either method stays.
  for (bool startClaverie : {false, true}) {
    bClaverieCN = startClaverie;
    bMovingGrid = !startClaverie;
    SimSedcoeff = 1.25;
    AdjustSedMethod(60000);
    EXPECT_EQ(bClaverieCN, startClaverie);
  }
  // A change rebuilds allocated work storage.
  InitializeIterationVectors();
  // Going from the moving grid to s = 0.5 forces a change to Claverie. nGridSize is set after the
  // allocation, so 321 can reach oldgridsize only through the rebuild.
  bClaverieCN = false;
  bMovingGrid = true;
  nGridSize = 321;
  SimSedcoeff = 0.5;
  AdjustSedMethod(60000);
  EXPECT_EQ(oldgridsize, 321);
}

TEST_F(LammRunsTest, TheRampSpeedIsTheRootMeanSquareOfTheStep) {
  SimRampTime = 250;
  SimRotorAcceleration = 200;
  SimConstOmega = 50000;
  bAccelerating = true;
  // The speeds at 10 s and 12 s are 2000 and 2400 rpm, and sqrt((2000^2 + 2400^2) / 2) = 2209.07.
  // Only the two ends of the step enter; the mean square over the whole linear ramp would give
  // 2203.03.
  EXPECT_NEAR(AvgAccelOmega(10, 2), 2209.07, 0.01);
  EXPECT_TRUE(bAccelerating);
  // Without the cap the step would end at 50398 rpm and the result would exceed the final speed.
  EXPECT_EQ(AvgAccelOmega(249.99, 2), 50000);  // capped at the final speed
  // A step that starts at the end of the ramp returns the constant speed and also clears
  // bAccelerating.
  EXPECT_EQ(AvgAccelOmega(250, 2), 50000);
  EXPECT_FALSE(bAccelerating);
  SimRampTime = 9.9;  // a ramp shorter than 10 s is ignored
  bAccelerating = true;
  EXPECT_EQ(AvgAccelOmega(0, 1), 50000);
  EXPECT_FALSE(bAccelerating);
}

}  // namespace

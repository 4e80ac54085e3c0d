// The total-concentration constraint in a run: two-wavelength velocity data made by the species
// model (an independent evaluation path) of 3 S carrying chromophore 1 at 0.4 and 7 S carrying
// chromophore 2 at 0.6, noise 0.01, targets at the true totals.
#include <gtest/gtest.h>

#include <cmath>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/mwl_set.h"
#include "multiwavelength/state.h"
#include "numeric/hydrodynamics.h"
#include "support/scan_experiments.h"
#include "support/velocity_sample.h"
#include "mwl_recovery_sample.h"

namespace {

using distribution_test::AddSampleExperiment;
using distribution_test::Sample;

using mwl_test::kChromo;
using mwl_test::kConc3;
using mwl_test::kConc7;
using mwl_test::kPath;
constexpr double kTcNoise = 0.01;

class MwlConstraintRecoveryTest : public eval_test::EvaluationTest {
 protected:
  void TearDown() override {
    CleanUpMCDPlot();
    EvaluationTest::TearDown();
  }
  static float Signal(double ext, double conc) { return float(kPath * ext * conc); }
  // Loads the sample (the same noise every time), sets the model and runs; the concentrations of
  // 3 S and 7 S.
  std::pair<double, double> Run() {
    FreeExperimentArray();
    AllocateExperimentArray();
    AddSampleExperiment(1, 20, 150,
                        {{{3.0f, Signal(kChromo[1][1], kConc3)},
                          {7.0f, Signal(kChromo[2][1], kConc7)}},
                         kTcNoise});
    AddSampleExperiment(2, 20, 150,
                        {{{3.0f, Signal(kChromo[1][2], kConc3)},
                          {7.0f, Signal(kChromo[2][2], kConc7)}},
                         kTcNoise});
    mwl_test::LinkTwoWavelengthSet();
    for (int i : {1, 2}) {
      MCDSpecExistArray[i] = 1;
      MCDglobS[i] = i == 1 ? 3.0f : 7.0f;
      MCDglobM[i] = CalculateS20andff0ToM(MCDglobS[i], 1.2f);
    }
    MultiWLExtDisc[1][1] = 1;
    MultiWLExtDisc[2][2] = 1;
    nMCDspecies1 = nMCDspecies2 = nMCDspecies3 = 0;
    InitializeMultiWLPlot();
    MakeRealWLExt();
    MakeGlobalMCDLists();
    RunMultiWLContiDisc(nullptr);
    const CmwlXSet* set = ComputedMultiWLSet(1);
    if (!set) return {0, 0};
    return {set->MultiWLDiscConcs[1], set->MultiWLDiscConcs[2]};
  }
  static double Error(std::pair<double, double> c) {
    return std::hypot(c.first - kConc3, c.second - kConc7);
  }
};

TEST_F(MwlConstraintRecoveryTest, TargetsAtTheTrueTotals) {
  const auto free = Run();
  ASSERT_GT(free.first, 0.0);
  bWithMultWLTotalConcReg = true;
  dMultiWLTotalConc1 = kConc3;
  dMultiWLTotalConc2 = kConc7;
  // Default settings: the weight is searched until the totals lie within the tolerance.
  const auto adjusted = Run();
  EXPECT_TRUE(Messages().empty());
  EXPECT_LE(std::fabs(fFoundWLTotoalConc1 - kConc3), dMultiWLTotalConcTolerance * kConc3 + 1e-6);
  EXPECT_LE(std::fabs(fFoundWLTotoalConc2 - kConc7), dMultiWLTotalConcTolerance * kConc7 + 1e-6);
  EXPECT_LE(Error(adjusted), Error(free) + 1e-9);
  // The user's fixed weight (1): the penalty pulls the totals to the targets.
  bAutoAdjustWLTotalConcTolerance = false;
  dMultiWLTotalConcRegAlpha = 1;
  const auto fixed = Run();
  EXPECT_TRUE(Messages().empty());
  EXPECT_LT(Error(fixed), Error(free));
  EXPECT_NEAR(fFoundWLTotoalConc1, fixed.first, 1e-6);  // chromophore 1 is only in 3 S
}

}  // namespace

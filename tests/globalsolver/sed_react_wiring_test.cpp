// The evaluation of a velocity experiment under a reacting model with the global-state reacting
// evolution (bNewSedReactSimulation off): it runs, and no run's settings reach the next run.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

class SedReactWiringTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    ClearModelFlags();
    bNonInteract = bSpeciesAnalysis = false;
    bHetABC = true;
    bNewSedReactSimulation = false;
  }
  CExperiment* Make(int slot) {
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 5, 50000, 1200, 40);
    CExperiment* x = AddScanExperiment(slot, l, [](int, int) { return 0.0f; });
    x->Pathlength = 1.2f;
    x->xExtinctionCoeffA = 1.5f;
    x->xExtinctionCoeffB = 0.5f;
    x->pLocalConcentrations[1] = 0.5f;
    x->pLocalConcentrations[2] = 0.25f;
    return x;
  }
  static std::vector<float> Scans(const CExperiment& x) {
    std::vector<float> v;
    for (int f = 1; f <= x.NFILES; ++f) v.insert(v.end(), x.ppAFit[f] + 1, x.ppAFit[f] + x.NDAT[f] + 1);
    return v;
  }
  static bool Zero(const std::vector<float>& v) {
    for (float a : v)
      if (a != 0) return false;
    return true;
  }
};

TEST_F(SedReactWiringTest, TheGlobalReactingRunIsTakenAndSignalsTheReactingSystem) {
  CExperiment* x = Make(1);
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(BKBINTERRUPT);
  EXPECT_EQ(TriDiagError, 0);
  EXPECT_EQ(DiscretizationError, 0);
  EXPECT_FALSE(Zero(Scans(*x)));
  EXPECT_FALSE(bSedReactRunning);
}

// A forced back-diffusion shut-off stays with its run: the next experiment's scans are those it
// gets alone; a fixed step keeps its setting.
TEST_F(SedReactWiringTest, NoRunLeavesItsSettingsToTheNext) {
  bSRFixedDt = true;
  MaxRelativeIncrease = 20;  // s
  CExperiment* b = Make(2);
  b->RunSedimentation(nullptr);
  const std::vector<float> alone = Scans(*b);
  ASSERT_FALSE(Zero(alone));
  EXPECT_EQ(MaxRelativeIncrease, 20);
  for (int f = 1; f <= b->NFILES; ++f)
    for (int j = 1; j <= b->NDAT[f]; ++j) b->ppAFit[f][j] = 0;

  CExperiment* a = Make(1);
  a->bContainsNoBackdiffusion = true;
  a->RunSedimentation(nullptr);
  EXPECT_TRUE(bForceShutOffBackDiffusion);
  b->RunSedimentation(nullptr);
  EXPECT_FALSE(bForceShutOffBackDiffusion);
  EXPECT_EQ(MaxRelativeIncrease, 20);
  EXPECT_EQ(Scans(*b), alone);
}

}  // namespace

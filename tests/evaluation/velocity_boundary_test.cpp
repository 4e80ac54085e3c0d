// The empirical velocity boundary against its closed form, the back-diffusion test against the
// equilibrium profile's integral worked by hand, and the per-step output of the global-state
// solvers storing their solution at the scan times.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/state.h"
#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "globalsolver/work_storage.h"
#include "globalsolver/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

const double kOmega = 50000 * 2 * M_PI / 60;
// Boundary of 5 S at 50000 rpm from a meniscus at 6.0 cm after 1800 s.
const double kRb = 6.0 * std::exp(kOmega * kOmega * 5e-13 * 1800);

class VelocityBoundaryTest : public EvaluationTest {
 protected:
  CExperiment* Make(const std::vector<float>& radii, std::vector<double> seconds = {1800}) {
    ScanLayout l;
    l.radii = radii;
    l.rpm.assign(seconds.size(), 50000);
    l.seconds = seconds;
    l.meniscus = 6.0f;
    l.bottom = 7.2f;
    CExperiment* x = AddScanExperiment(1, l, [](int, int) { return 0.0f; });
    for (int f = 1; f <= x->NFILES; ++f) {
      x->VelBoundSolventPlat[f] = 0;
      x->VelBoundSolutionPlat[f] = 1;
      x->pFitLeftLimInd[f] = 1;
      x->pFitRightLimInd[f] = x->NDAT[f];
    }
    SimOmega = 50000;
    SimSedcoeff = 5;
    SimMeniscus = 6.0f;
    return x;
  }
};

TEST_F(VelocityBoundaryTest, TheBoundaryMovesAndSlopesAsTheClosedFormSays) {
  EXPECT_NEAR(kRb, 6.14989, 1e-5);
  CExperiment* x = Make({6.0f, 6.05f, float(kRb - 0.02), float(kRb + 0.02), 6.4f, 6.6f});
  SimDiffcoeff = 6e-7;
  x->RunVelBoundSlope();
  EXPECT_EQ(x->iVelBoundVisible[1], 1);
  EXPECT_NEAR(x->ppAFit[1][3], 0.33251, 2e-5);
  EXPECT_NEAR(x->ppAFit[1][4], 0.66749, 2e-5);
  EXPECT_EQ(x->ppAFit[1][1], 0.0f);  // held at the solvent plateau
  EXPECT_EQ(x->ppAFit[1][6], 1.0f);  // and at the solution plateau

  // Without diffusion a sharp step, and the visibility stays as it was.
  x->iVelBoundVisible[1] = 7;
  SimDiffcoeff = 0;
  x->RunVelBoundSlope();
  EXPECT_EQ(x->iVelBoundVisible[1], 7);
  EXPECT_EQ(x->ppAFit[1][3], 0.0f);
  EXPECT_EQ(x->ppAFit[1][4], 1.0f);

  // A spread band that reaches a fitting limit is drawn sharp as well.
  x->pFitLeftLimInd[1] = 2;  // 6.05 cm, inside rb - 4 sqrt(D t)
  SimDiffcoeff = 6e-7;
  x->RunVelBoundSlope();
  EXPECT_EQ(x->iVelBoundVisible[1], 0);
  EXPECT_EQ(x->ppAFit[1][3], 0.0f);
}

TEST_F(VelocityBoundaryTest, BackDiffusionMayBeShutOffWhenTheProfileIsDepletedAtTheFitLimit) {
  CExperiment* x = Make({6.0f, 7.2f});
  SimBottom = 7.2f;
  SimFitRightLim = 7.0f;
  EXPECT_FALSE(TestNoBackDiffusion(2, 6e-7, 0, x));  // the switch is off
  bShutOffBackDiffusion = true;
  EXPECT_TRUE(TestNoBackDiffusion(2, 6e-7, 0, x));
  EXPECT_NEAR(buoyMBackDiffusion, 8124.7, 0.1);
  EXPECT_NEAR(predictionatfitlim, 1.674e-4, 1e-7);
  EXPECT_FALSE(TestNoBackDiffusion(0.5, 6e-7, 0, x));
  EXPECT_NEAR(predictionatfitlim, 0.7057, 1e-4);
  EXPECT_FALSE(TestNoBackDiffusion(-2, 6e-7, 0, x));  // floating
  // A large buoyant mass passes without the integral.
  integralBackDiffusion = -1;
  EXPECT_TRUE(TestNoBackDiffusion(2, 6e-7, 1e6, x));
  EXPECT_EQ(integralBackDiffusion, -1);
}

TEST_F(VelocityBoundaryTest, EachStepStoresTheSolutionAtTheNextScanTime) {
  CExperiment* x = Make(Radii(6.1, 7.1, 11), {300, 600});
  SimBottom = 7.2f;
  bClaverieCN = true;
  bMovingGrid = false;
  nGridSize = 61;
  ASSERT_TRUE(InitializeIterationVectors());
  for (int k = 1; k <= nGridSize; ++k) Free[k] = 2 * Grid[k];
  pSimExperiment = x;
  nextcurve = 1;
  nextcurvetime = 300;
  running = 1;
  bAutoVaryConc = false;

  ElapsedTime = 299;
  EachIterationOutput(0.1);
  EXPECT_EQ(nextcurve, 1);  // not yet
  ElapsedTime = 300.5;
  x->ppAFit[1][4] = 1;
  EachIterationOutput(0.1);
  EXPECT_NEAR(x->ppAFit[1][4], 1 + 2 * 6.4, 1e-5);  // added to the fit at the scan's radii
  EXPECT_EQ(nextcurve, 2);
  EXPECT_EQ(nextcurvetime, 600);
  EXPECT_EQ(timeron, 1);
  EXPECT_EQ(timert, 600);

  // With automatic concentrations onto the common grid of the current component, added when
  // the next run accumulates; the last scan ends the run.
  bAutoVaryConc = true;
  bAccumulateSVData = true;
  x->XPCurrentComponent = 2;
  for (int i = 1; i <= x->nCommonGrid; ++i) x->pppACommonLammFitData[2][2][i] = 1;
  ElapsedTime = 601;
  EachIterationOutput(0.1);
  EXPECT_NEAR(x->pppACommonLammFitData[2][2][5], 1 + 2 * x->pCommonDataGrid[5], 1e-5);
  EXPECT_EQ(running, 0);

  // A key press stops the run and interrupts.
  running = 1;
  platform::Message down, up;
  down.type = platform::MsgType::KeyDown;
  up.type = platform::MsgType::KeyUp;
  platform::ThisThreadQueue().Post(down);
  platform::ThisThreadQueue().Post(up);
  EachIterationOutput(0.1);
  EXPECT_EQ(running, 0);
  EXPECT_TRUE(BKBINTERRUPT.load());
}

}  // namespace

// The global discrete distribution: concentrations and amplitudes of given species solved on
// velocity data made by the species model, species written back to their own components only,
// and Marquardt-Levenberg fits of s and D (or M) with the concentrations from the linear solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "distribution/discrete_run.h"
#include "distribution/grid.h"
#include "distribution/state.h"
#include "distribution/work_space.h"
#include "evaluation/evaluation.h"
#include "fit/chi_square.h"
#include "fit/optimize.h"
#include "fit/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "shell/state.h"
#include "support/velocity_sample.h"

namespace {

using distribution_test::AddSampleExperiment;

// Case R: 0.4 of 3 S and 0.6 of 7 S, f/f0 1.2.
constexpr float kS1 = 3, kS3 = 7, kC1 = 0.4f, kC3 = 0.6f;
float MassOf(float s) { return CalculateS20andff0ToM(s, 1.2f); }
// D in 1e-7 cm²/s.
float DOf(float s) { return SvedbergEqS20MtoD20(s, MassOf(s)); }

// Values of the components that do not exist; they must survive every run and fit.
constexpr float kUntouchedS = 11, kUntouchedD = 13, kUntouchedC = 17;

class DiscreteRunTest : public eval_test::EvaluationTest {
 protected:
  // The discrete model with components 1 and 3 at (s, D or M); 2 and 4 absent.
  void DiscreteModel(float s1, float d1, float s3, float d3, bool fitMandS) {
    bNonInteract = false;
    bDiscreteDistribution = true;
    bFitMandS = fitMandS;
    for (int c = 1; c <= NMAXCOMPONENTS; ++c) {
      piComponentExist[c] = c == 1 || c == 3;
      pfSed[c] = kUntouchedS;
      pfDiffCoeff[c] = kUntouchedD;
      pfConcentration[c] = kUntouchedC;
      piVarySed[c] = piVaryDiffCoeff[c] = piVaryConc[c] = 0;
    }
    pfSed[1] = s1;
    pfDiffCoeff[1] = d1;
    pfSed[3] = s3;
    pfDiffCoeff[3] = d3;
    pfConcentration[1] = pfConcentration[3] = 1;
    nDiscreteWorkSpaceAllocations = 0;
  }
  void ExpectAbsentComponentsUntouched() {
    for (int c : {2, 4}) {
      EXPECT_EQ(pfSed[c], kUntouchedS) << c;
      EXPECT_EQ(pfDiffCoeff[c], kUntouchedD) << c;
      EXPECT_EQ(pfConcentration[c], kUntouchedC) << c;
    }
  }
};

// Noise-free data of two experiments (the second at 1.5 times the signal), true s and D: the
// concentrations and the amplitude come out exactly, and again in a second run (the factor is
// the latest amplitude, not a product of amplitudes, nor does it alternate); the regularisation
// flag is cleared.
TEST_F(DiscreteRunTest, RecoversConcentrationsAndAmplitudesOnNoiseFreeData) {
  const distribution_test::Sample sample{{{kS1, kC1}, {kS3, kC3}}, 0};
  CExperiment* x1 = AddSampleExperiment(1, 20, 200, sample);
  CExperiment* x2 = AddSampleExperiment(2, 20, 200, sample, 1.5);
  DiscreteModel(kS1, DOf(kS1), kS3, DOf(kS3), false);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    bMaxEntRegularization = true;
    RunGlobalDiscreteDistribution(nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(bMaxEntRegularization);
    EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
    EXPECT_NEAR(pfConcentration[1], kC1, 1e-4);
    EXPECT_NEAR(pfConcentration[3], kC3, 1e-4);
    EXPECT_NEAR(x1->xConcentrationFactor, 1.0, 1e-6);
    EXPECT_NEAR(x2->xConcentrationFactor, 1.5, 1e-4);
    // s passes through; D comes back from cm²/s in its own units.
    EXPECT_EQ(pfSed[1], kS1);
    EXPECT_EQ(pfSed[3], kS3);
    EXPECT_NEAR(pfDiffCoeff[1], DOf(kS1), 1e-6 * DOf(kS1));
    EXPECT_NEAR(pfDiffCoeff[3], DOf(kS3), 1e-6 * DOf(kS3));
    ExpectAbsentComponentsUntouched();
  }
  // The grid is the two components; the fit reproduces the data.
  ASSERT_EQ(nDistribSpecies, 2);
  EXPECT_EQ(pSArray[1], kS1);
  EXPECT_EQ(pSArray[2], kS3);
  double worst = 0;
  for (int f = 1; f <= x2->NFILES; ++f)
    for (int j = 1; j <= x2->NDAT[f]; ++j)
      worst = std::max(worst, std::fabs(double(x2->ppAFit[f][j]) - x2->ppAData[f][j]));
  EXPECT_LT(worst, 1e-3);
}

// With M in place of D the molar masses pass through the grid and back unchanged.
TEST_F(DiscreteRunTest, MolarMassesPassThroughUnchanged) {
  AddSampleExperiment(1, 12, 120, {{{kS1, kC1}, {kS3, kC3}}, 0});
  const float m1 = MassOf(kS1) * 1.05f, m3 = MassOf(kS3) * 0.97f;
  DiscreteModel(kS1, m1, kS3, m3, true);
  RunGlobalDiscreteDistribution(nullptr);
  EXPECT_EQ(pfDiffCoeff[1], m1);
  EXPECT_EQ(pfDiffCoeff[3], m3);
  EXPECT_EQ(pMArray[1], m1);
  EXPECT_GT(pfConcentration[3], 0.3f);
  ExpectAbsentComponentsUntouched();
}

// Inside a prepared fit the work space stays: the solution is the non-negative least-squares
// solution of the global system at the solved amplitudes (KKT conditions), the work space was
// allocated once for several evaluations, and the clean-up frees it and writes back.
TEST_F(DiscreteRunTest, PreparedFitKeepsOneWorkSpaceAndSolvesTheNormalEquations) {
  AddSampleExperiment(1, 12, 120, {{{kS1, kC1}, {kS3, kC3}}, 0.002});
  DiscreteModel(kS1 * 1.1f, DOf(kS1), kS3 * 0.9f, DOf(kS3), false);
  PrepareGlobalDiscreteDistributionFit();
  ASSERT_TRUE(bInContiOpt);
  for (int evaluation = 1; evaluation <= 3; ++evaluation) {
    pfSed[1] = kS1 * (1 + 0.05f * (3 - evaluation));  // the optimiser's trial values
    RunGlobalDiscreteDistribution(nullptr);
    EXPECT_EQ(pSArray[1], pfSed[1]);
  }
  EXPECT_EQ(nDiscreteWorkSpaceAllocations, 1);
  EXPECT_EQ(pfConcentration[1], 1.0f);  // not written back during the fit
  DistributionWorkSpace* w = TheDistributionWorkSpace();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->n, 2);
  MakeGlobalNormalEquations(*w, w->ExperimentAmplitudes);
  const double* c = w->GlobDistSolution;
  double scale = 0;
  for (int k = 1; k <= 2; ++k) scale = std::max(scale, std::fabs(w->pGlobalNormalEquationsInhomo[k]));
  for (int k = 1; k <= 2; ++k) {
    double grad = w->pGlobalNormalEquationsInhomo[k];
    for (int l = 1; l <= 2; ++l) grad -= w->ppGlobalNormalEquationsMatrix[k][l] * c[l];
    EXPECT_GE(c[k], 0.0);
    if (c[k] > 0) EXPECT_NEAR(grad, 0, 1e-8 * scale) << k;
    else EXPECT_LE(grad, 1e-8 * scale) << k;
  }
  const double c1 = c[1], c3 = c[2];
  CleanUpGlobalDiscreteDistributionFit();
  EXPECT_FALSE(bInContiOpt);
  EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
  EXPECT_EQ(pfConcentration[1], static_cast<float>(c1));
  EXPECT_EQ(pfConcentration[3], static_cast<float>(c3));
  ExpectAbsentComponentsUntouched();
}

void PressKeyBeforeNormalEquations() {
  static platform::Window win;
  win.Post(platform::KeyDownMsg(0, 'A'));
}

// A key pressed before the normal equations: "user interrupt"; a plain run frees its work space
// and writes nothing back, a fit's evaluation stops the optimiser.
TEST_F(DiscreteRunTest, KeyIsAUserInterrupt) {
  AddSampleExperiment(1, 8, 60, {{{kS1, kC1}, {kS3, kC3}}, 0});
  DiscreteModel(kS1, DOf(kS1), kS3, DOf(kS3), false);
  for (bool inFit : {false, true}) {
    SCOPED_TRACE(inFit ? "in a fit" : "plain run");
    ExperimentInSlot(1)->xConcentrationFactor = 0.75f;
    BKBINTERRUPT = JUMPOUT = false;
    if (inFit) PrepareGlobalDiscreteDistributionFit();
    pAfterUnitSignalsHook = PressKeyBeforeNormalEquations;
    RunGlobalDiscreteDistribution(nullptr);
    pAfterUnitSignalsHook = nullptr;
    EXPECT_EQ(Messages(), std::vector<std::string>{"user interrupt"});
    EXPECT_EQ(pfConcentration[1], 1.0f);
    EXPECT_EQ(ExperimentInSlot(1)->xConcentrationFactor, 0.75f);  // as before the run
    EXPECT_EQ(JUMPOUT, inFit);
    EXPECT_EQ(TheDistributionWorkSpace() != nullptr, inFit);
    if (inFit) CleanUpGlobalDiscreteDistributionFit();
  }
  BKBINTERRUPT = JUMPOUT = false;
}

// Marquardt-Levenberg fits of s and D (or s and M) of case R from 10 % off: the species and
// their concentrations recovered, the fit's chi-square that of the noise, components 2 and 4
// untouched, one work space for the whole fit, freed at its end.
TEST_F(DiscreteRunTest, FitRecoversTwoSpeciesOfCaseR) {
  CExperiment* x = AddSampleExperiment(1, 40, 377, {{{kS1, kC1}, {kS3, kC3}}, 0.005});
  x->ExperimentalNoise = 0.005f;
  // The bounds of meniscus and bottom outside the fitted range, and the loaded types counted
  // (s is fitted only with velocity data).
  x->MAXMENISCUS = 6.01f;
  x->MINBOTTOM = 7.19f;
  CheckXpTypes();
  for (bool fitMandS : {false, true}) {
    SCOPED_TRACE(fitMandS ? "s and M" : "s and D");
    const float t1 = fitMandS ? MassOf(kS1) : DOf(kS1), t3 = fitMandS ? MassOf(kS3) : DOf(kS3);
    DiscreteModel(1.1f * kS1, 0.9f * t1, 0.9f * kS3, 1.1f * t3, fitMandS);
    piVarySed[1] = piVarySed[3] = piVaryDiffCoeff[1] = piVaryDiffCoeff[3] = 1;
    bMarquardLevenbergMin = true;
    bSimAnnealMin = false;
    bOptiTmpSave = false;
    EXPECT_TRUE(Optimize(nullptr));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_NEAR(pfSed[1], kS1, 0.005 * kS1);
    EXPECT_NEAR(pfSed[3], kS3, 0.005 * kS3);
    // M = s/D up to a constant: within the D tolerance plus the s tolerance.
    const double dTolerance = fitMandS ? 0.035 : 0.03;
    EXPECT_NEAR(pfDiffCoeff[1], t1, dTolerance * t1);
    EXPECT_NEAR(pfDiffCoeff[3], t3, dTolerance * t3);
    EXPECT_NEAR(pfConcentration[1], kC1, 0.01 * kC1);
    EXPECT_NEAR(pfConcentration[3], kC3, 0.01 * kC3);
    ExpectAbsentComponentsUntouched();
    const double chi2 = CalculateReducedChiSquare();
    EXPECT_GE(chi2, 0.9);
    EXPECT_LE(chi2, 1.1);
    EXPECT_EQ(nDiscreteWorkSpaceAllocations, 1);
    EXPECT_EQ(TheDistributionWorkSpace(), nullptr);
    EXPECT_FALSE(bInContiOpt);
  }
}

}  // namespace

// Correlation model of one species: the scattering vector and decay against values computed
// offline (numpy, double precision), the four targets with their rules for D > 0 and D <= 0,
// the conversion of intensity data, the visiting order and a header without a wavelength.
#include <gtest/gtest.h>

#include <cmath>

#include "distribution/state.h"
#include "evaluation/state.h"
#include "isotherm/dls_experiment.h"
#include "isotherm/light_scattering.h"
#include "isotherm/state.h"
#include "massaction/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "platform/message_queue.h"
#include "support/testing.h"

namespace {

using dls_test::DLSExperiment;

class LightScatteringTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    // With this switch off and no distribution selected, DLSCalculate adds into ppAFit, the target
    // that most tests here read.
    bAutoVaryConc = false;
  }
  int Boxes(const std::string& text) {
    int n = 0;
    for (const auto& e : ui().LogOf("messagebox")) n += e.text == text;
    return n;
  }
};

TEST_F(LightScatteringTest, ScatteringVectorAndDecayMatchOfflineValues) {
  DLSExperiment e(1, {-6, -5, -4, -3});
  // Reads the data set's header and leaves the geometry in globals. DLSscatvect holds the square
  // of the scattering vector, which is why its root is compared with kQ.
  ASSERT_TRUE(DLSScatteringVector(e.get(), 1));
  EXPECT_NEAR(DLSscatvect, dls_test::kQ2, 1e-5 * dls_test::kQ2);
  EXPECT_NEAR(std::sqrt(double(DLSscatvect)), dls_test::kQ, 1e-5 * dls_test::kQ);
  // The header angle is in degrees and the global one in radians.
  EXPECT_NEAR(DLSscatangle, M_PI / 2, 1e-6);
  EXPECT_EQ(DLSrefindex, 1.33f);
  EXPECT_EQ(DLSwavelength, 6.328e-7f);

  SimDiffcoeff = 5e-7;
  DLSCalculate(e.get(), 2.0f);
  // Decays for amplitude 1. At the first lag the exponent is 1e-4 · 5e-7 · 3.488e14 · 1e-6 =
  // 0.01744, which gives 0.98271.
  const double expected[] = {0.9827118438616397, 0.8399663787966771, 0.1748312367332584,
                             2.6680274728388526e-08};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(e.Fit(1)[i], 2 * expected[i], 2e-5 * expected[i]);
}

TEST_F(LightScatteringTest, ZeroAngleGivesTheFullAmplitudeEverywhere) {
  DLSExperiment e(1, {-7, -4, 0, 3});
  // At angle 0 the scattering vector is 0 and each exponent vanishes, even at a lag of 1000 s, so
  // the values can be compared exactly.
  e.x().pAllDLSParams[1].ScatteringAngle = 0;
  SimDiffcoeff = 1e-6;
  DLSCalculate(e.get(), 0.75f);
  for (float v : e.Fit(1)) EXPECT_EQ(v, 0.75f);
}

// Each target with D > 0 (a·E at its own abscissae) and D <= 0 (a at the first point).
TEST_F(LightScatteringTest, TargetsAndTheirRulesForPositiveAndNonPositiveD) {
  struct Case {
    const char* name;
    bool autoVary, forDistribution, hybrid;
  };
  // The three flags choose the target: none of them the fit, autoVary the common grid,
  // forDistribution a kernel; hybrid then selects the other kernel array.
  const Case cases[] = {{"fit", false, false, false},
                        {"common grid", true, false, false},
                        {"continuous distribution", false, true, false},
                        {"hybrid distribution", false, true, true}};
  const std::vector<float> lags{-5, -4.5f, -4}, grid{-6, -5, -4.2f, -3};
  const double q2 = dls_test::kQ2;
  for (const Case& c : cases) {
    for (double D : {4e-7, 0.0, -1e-7}) {
      SCOPED_TRACE(std::string(c.name) + " D " + std::to_string(D));
      DLSExperiment e(2, lags);
      e.MakeCommonGrid(grid);
      e.MakeDistributionKernel(3, c.hybrid, 9.0f);
      CExperiment& x = e.x();
      // Each possible target is filled with a marker, 0.25 or 9. This shows whether a call adds to
      // it, replaces it or leaves it alone.
      for (int s = 1; s <= 2; ++s)
        for (int i = 1; i <= 3; ++i) x.ppAFit[s][i] = 0.25f;
      for (int s = 1; s <= 2; ++s)
        for (int i = 1; i <= 4; ++i) x.pppACommonLammFitData[3][s][i] = 9.0f;
      bAutoVaryConc = c.autoVary;
      bSimForDistribution = c.forDistribution;
      bMixContiDisc = c.hybrid;
      // The distribution kernels are addressed by CurrentMNumber and the common grid by
      // XPCurrentComponent. Different values, 2 and 3, expose a mix-up of the two.
      CurrentMNumber = 2;
      x.XPCurrentComponent = 3;
      SimDiffcoeff = D;
      DLSCalculate(&x, 1.5f);

      const bool toFit = !c.autoVary && !c.forDistribution;
      float*** kernel = c.hybrid ? x.pppAMCDLammFitData : x.pppAContiLammFitData;
      for (int s = 1; s <= 2; ++s) {
        const float* target = toFit               ? x.ppAFit[s]
                              : c.forDistribution ? kernel[2][s]
                                                  : x.pppACommonLammFitData[3][s];
        const std::vector<float>& abscissa = toFit ? lags : grid;
        for (size_t i = 0; i < abscissa.size(); ++i) {
          // The fit accumulates, so its 0.25 stays as a base. The other targets are overwritten,
          // so the old 9 must not show.
          const double before = toFit ? 0.25 : 0.0;
          double want;
          if (D > 0)
            want = before + 1.5 * std::exp(-1e-4 * D * q2 * std::pow(10.0, abscissa[i]));
          else
            want = i == 0 ? before + 1.5 : (toFit ? 0.25 : 0.0);
          EXPECT_NEAR(target[i + 1], want, 2e-6) << "point " << i + 1;
        }
        // Other targets keep what they held.
        if (!toFit) {
          EXPECT_EQ(x.ppAFit[s][2], 0.25f);
        }
        // The neighbouring kernel entry must still hold its marker, so a call fills only the slot
        // of the current number.
        if (c.forDistribution) {
          EXPECT_EQ(kernel[1][s][2], 9.0f);
        }
        if (!c.autoVary) {
          EXPECT_EQ(x.pppACommonLammFitData[3][s][2], 9.0f);
        }
      }
      bSimForDistribution = bMixContiDisc = false;
    }
  }
}

TEST_F(LightScatteringTest, TwoSpeciesAddIntoTheFitAndStaySeparateOnTheCommonGrid) {
  const std::vector<float> lags{-6, -5, -4, -3.5f};
  const double D1 = 5e-7, D2 = 5e-8;
  auto E = [](double D, double x) { return std::exp(-1e-4 * D * dls_test::kQ2 * std::pow(10.0, x)); };

  DLSExperiment sum(1, lags);
  SimDiffcoeff = D1;
  // The component number does not matter while the target is the fit: both species add into the
  // same curve.
  sum.x().XPCurrentComponent = 1;
  DLSCalculate(sum.get(), 0.6f);
  SimDiffcoeff = D2;
  sum.x().XPCurrentComponent = 2;
  DLSCalculate(sum.get(), 0.4f);
  for (size_t i = 0; i < lags.size(); ++i)
    EXPECT_NEAR(sum.Fit(1)[i], 0.6 * E(D1, lags[i]) + 0.4 * E(D2, lags[i]), 1e-6);

  // Switched to the common grid, each component gets its own curve, without mixing with the other
  // and without touching the fit.
  bAutoVaryConc = true;
  DLSExperiment split(1, lags);
  split.MakeCommonGrid(lags);
  CExperiment& x = split.x();
  x.XPCurrentComponent = 1;
  SimDiffcoeff = D1;
  DLSCalculate(&x, 0.6f);
  x.XPCurrentComponent = 2;
  SimDiffcoeff = D2;
  DLSCalculate(&x, 0.4f);
  for (size_t i = 0; i < lags.size(); ++i) {
    EXPECT_NEAR(x.pppACommonLammFitData[1][1][i + 1], 0.6 * E(D1, lags[i]), 1e-6);
    EXPECT_NEAR(x.pppACommonLammFitData[2][1][i + 1], 0.4 * E(D2, lags[i]), 1e-6);
    EXPECT_EQ(x.ppAFit[1][i + 1], 0.0f);
  }
}

TEST_F(LightScatteringTest, IntensityDataAreConvertedOnce) {
  DLSExperiment e(2, {-6, -5, -4});
  CExperiment& x = e.x();
  for (int s = 1; s <= 2; ++s) {
    // The flag is cleared in each header and, below, for the whole experiment. The call sets the
    // experiment's flag again once the data are converted.
    x.pAllDLSParams[s].IsFieldACF = false;
    x.ppAData[s][1] = 0.81f;
    x.ppAData[s][2] = 0.25f;
    x.ppAData[s][3] = -0.04f;
  }
  x.bIsFieldACF = false;
  SimDiffcoeff = 1e-7;
  DLSCalculate(&x, 1.0f);
  EXPECT_TRUE(x.bIsFieldACF);
  // The root keeps the sign, so noise below zero stays usable: -0.04 becomes -0.2 instead of NaN.
  const std::vector<float> field{0.9f, 0.5f, -0.2f};
  for (int s = 1; s <= 2; ++s) EXPECT_EQ(e.Row(x.ppAData[s], 3), field);
  const std::vector<float> fit = e.Fit(1);
  DLSCalculate(&x, 1.0f);
  // A second conversion would turn 0.9 into about 0.95; the flag set by the first call prevents
  // it.
  for (int s = 1; s <= 2; ++s) EXPECT_EQ(e.Row(x.ppAData[s], 3), field);
  // The model is never squared: the second call adds the same field curve again.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(e.Fit(1)[i], 2 * fit[i]);
}

TEST_F(LightScatteringTest, VisitingOrderChangesNothingButTheLastGeometry) {
  const std::vector<float> lags{-6, -5, -4};
  DLSExperiment inOrder(3, lags), reversed(3, lags);
  for (DLSExperiment* e : {&inOrder, &reversed})
    for (int s = 1; s <= 3; ++s) e->x().pAllDLSParams[s].ScatteringAngle = 30.0f * s;
  // CTIMEORDER gives the data set to visit at each position; 4 - s yields 3, 2, 1.
  for (int s = 1; s <= 3; ++s) reversed.x().CTIMEORDER[s] = 4 - s;
  SimDiffcoeff = 3e-7;
  DLSCalculate(inOrder.get(), 1.0f);
  EXPECT_NEAR(DLSscatangle, M_PI / 2, 1e-6);  // data set 3 came last
  DLSCalculate(reversed.get(), 1.0f);
  EXPECT_NEAR(DLSscatangle, M_PI / 6, 1e-6);  // data set 1 came last
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(inOrder.Fit(s), reversed.Fit(s));
  // The different angles must really give different curves, or the equality above would prove
  // nothing.
  EXPECT_NE(inOrder.Fit(1), inOrder.Fit(3));
}

TEST_F(LightScatteringTest, KeyPressSetsTheInterruptAndTheCallCompletes) {
  DLSExperiment e(2, {-6, -5});
  // The key press is queued before the call, so the calculation itself has to find it and set
  // BKBINTERRUPT. It still goes on to the second data set, whose fit must not stay at zero.
  platform::ThisThreadQueue().Post(platform::KeyDownMsg(0, 'A'));
  SimDiffcoeff = 1e-7;
  DLSCalculate(e.get(), 1.0f);
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_GT(e.Fit(2)[0], 0.0f);
}

TEST_F(LightScatteringTest, HeaderWithoutWavelengthLeavesItsDataSetAlone) {
  DLSExperiment e(3, {-6, -5});
  // Zero and negative wavelengths are both refused, and only for the data set concerned: data set
  // 1 still adds up over two calls to about 1.99.
  e.x().pAllDLSParams[2].Wavelength = 0;
  e.x().pAllDLSParams[3].Wavelength = -1e-7f;
  SimDiffcoeff = 1e-7;
  DLSCalculate(e.get(), 1.0f);
  DLSCalculate(e.get(), 1.0f);
  EXPECT_GT(e.Fit(1)[0], 1.9f);
  EXPECT_EQ(e.Fit(2), std::vector<float>(2, 0.0f));
  EXPECT_EQ(e.Fit(3), std::vector<float>(2, 0.0f));
  // Two bad headers and two calls give a single message; it stays suppressed until the warnings
  // are reset.
  EXPECT_EQ(Boxes(kDLSBadWavelengthText), 1);
  ResetMassActionWarnings();  // the next command reports it again
  DLSCalculate(e.get(), 1.0f);
  EXPECT_EQ(Boxes(kDLSBadWavelengthText), 2);
}

}  // namespace

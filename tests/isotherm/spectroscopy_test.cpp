// Spectroscopy and anisotropy isotherms of A + B <-> AB and its relatives, against the closed
// form of the 1:1 speciation: brightness weights, the rebuilt data set 1 (normalised and
// difference forms), refusals of a zero brightness, and the brightness-weighted anisotropy.
#include <gtest/gtest.h>

#include <cmath>

#include "fit/state.h"
#include "isotherm/isotherm_cores.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/spectroscopy_isotherms.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

// Free A, free B and AB of A + B <-> AB (K in 1/M).
struct SpectroSpecies {
  double a, b, ab;
};
SpectroSpecies Closed(double A, double B, double K) {
  const double s = A - B - 1 / K;
  const double a = (s + std::sqrt(s * s + 4 * A / K)) / 2;
  return {a, B - (A - a), A - a};
}

class SpectroscopyTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    logHetKa = 6;
    FillIsotherm(x, 2, pts);
    x.ExperimentType = FLUORESCENCEBIND;
    x.xExtinctionCoeffA = 3;
    x.xExtinctionCoeffB = 2;
    x.Pathlength = 1.2f;
    for (int j = 1; j <= 3; ++j) x.ppADataRef[1][j] = x.ppAData[2][j] = 7.5f * j;
  }
  double S0(int j) const { return 1.2 * (3 * pts[j - 1][0] + 2 * pts[j - 1][1]); }
  const Points pts{{1e-6, 5e-7, 0}, {1e-6, 2e-6, 0}, {0, 0, 0}};
  CExperiment x;
};

TEST_F(SpectroscopyTest, MeasuredSignalIsThePlainSumOfSpeciesSignals) {
  x.pSpectralChanges[1] = -1.5f;
  x.bDataIsOriginal = true;
  x.bNormalizeSpectroscopyData = false;
  FluoroSSBindCalcABC(&x);
  EXPECT_TRUE(x.bNoIsothermAveragingForSpectroscopy);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(x.ppAData[1][j], x.ppADataRef[1][j]);
  for (int j = 1; j <= 2; ++j) {
    const SpectroSpecies s = Closed(pts[j - 1][0], pts[j - 1][1], 1e6);
    EXPECT_NEAR(x.ppAFit[1][j], 1.2 * (3 * s.a + 2 * s.b + (3 + 2 - 1.5) * s.ab), 1e-12);
  }
  // Normalised: the fit divided by the mixture's signal; all changes 0 give 1 everywhere.
  x.bNormalizeSpectroscopyData = true;
  x.pSpectralChanges[1] = 0;
  FluoroSSBindCalcABC(&x);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_NEAR(x.ppAFit[1][j], 1.0, 1e-6);
    EXPECT_NEAR(x.ppAData[1][j], 7.5 * j / S0(j), 1e-6 * 7.5 * j / S0(j));
  }
  EXPECT_EQ(x.ppAData[1][3], 0.0f);   // no mixture signal: 0
  EXPECT_EQ(x.ppAData[2][2], 15.0f);  // other data sets untouched
}

TEST_F(SpectroscopyTest, SignalDifferenceMode) {
  x.pSpectralChanges[1] = -1.5f;
  x.bDataIsOriginal = false;
  x.bNormalizeSpectroscopyData = true;
  x.ppADataRef[1][1] = float(1.2 * S0(1));  // the worked ratio: (6 - 5) / 5
  FluoroSSBindCalcABC(&x);
  EXPECT_NEAR(x.ppAData[1][1], 0.2, 1e-6);
  // Free components contribute nothing; AB its change only.
  for (int j = 1; j <= 2; ++j) {
    const SpectroSpecies s = Closed(pts[j - 1][0], pts[j - 1][1], 1e6);
    EXPECT_NEAR(x.ppAFit[1][j], 1.2 * -1.5 * s.ab / S0(j), 1e-6);
  }
  // During a Monte-Carlo analysis the data stay, the model stays a difference.
  const float fit = x.ppAFit[1][2];
  x.ppAData[1][2] = 99;
  bInMonteCarloProc = true;
  FluoroSSBindCalcABC(&x);
  EXPECT_EQ(x.ppAData[1][2], 99.0f);
  EXPECT_EQ(x.ppAFit[1][2], fit);
}

TEST_F(SpectroscopyTest, ZeroBrightnessIsRefusedAndNothingChanges) {
  x.xExtinctionCoeffA = 0;
  x.xExtinctionCoeffB = 0;
  x.ppAData[1][1] = 42;
  FluoroSSBindCalcABC2Site(&x);
  EXPECT_EQ(x.ppAData[1][1], 42.0f);
  EXPECT_EQ(x.ppAFit[1][1], -7.0f);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text,
            "sum of component extinction coeffs must not be zero - please replace xtA or xtB "
            "with small value");
  // Three components: C alone has no brightness, so the complexes with B and C are refused.
  FillIsotherm(x, 1, {{1e-6, 1e-6, 1e-6}});
  x.xExtinctionCoeffA = 1;
  x.xExtinctionCoeffB = 0;
  x.xExtinctionCoeffC = 0;
  FluoroSSBindCalcABC2Site_comp(&x);
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "sum of component extinction coeffs for each species must not be zero - please "
            "replace xtA with small value");
  EXPECT_EQ(x.ppAFit[1][1], -7.0f);
  // One zero coefficient is accepted where every complex still has brightness.
  FluoroSSBindCalcABC_comp(&x);
  EXPECT_NE(x.ppAFit[1][1], -7.0f);
}

TEST_F(SpectroscopyTest, TrimerChangesScaleWithTheFirst) {
  logKa2Ka1ratiotrimer = -0.3f;
  logKa3Ka1ratio = -0.6f;
  x.bNormalizeSpectroscopyData = true;
  x.pSpectralChanges[1] = 0;
  x.pSpectralChanges[2] = 5;
  x.pSpectralChanges[3] = -2;
  FluoroSSBindCalcABTrimer(&x);
  for (int j = 1; j <= 2; ++j) EXPECT_NEAR(x.ppAFit[1][j], 1.0, 1e-6);
}

TEST_F(SpectroscopyTest, AnisotropyIsTheBrightnessWeightedAverage) {
  x.ExperimentType = ANISOTROPY;
  x.bAnisotropyIsothermAveraging = true;
  x.pSpectralChanges[1] = 0.8f;
  AnisoA = 0.1f;
  AnisoB = 0.2f;
  AnisoAB = 0.35f;
  AnisotropyBindCalcABC(&x);
  for (int j = 1; j <= 2; ++j) {
    const SpectroSpecies s = Closed(pts[j - 1][0], pts[j - 1][1], 1e6);
    const double num = 3 * s.a * 0.1 + 2 * s.b * 0.2 + s.ab * 0.35 * (5 + 0.8);
    const double den = 3 * pts[j - 1][0] + 2 * pts[j - 1][1] + s.ab * 0.8;
    EXPECT_NEAR(x.ppAFit[1][j], num / den, 1e-6);
  }
  // The ratios of the table: comp2's BA, CA and CAB.
  AnisoAC = 0.9f;  // not used by comp2, whose AC takes AnisoCB
  AnisoCB = 0.45f;
  AnisoBCB = 0.6f;
  AnisoBAC = 0.7f;
  AnisoBAABratio = 1.2f;
  AnisoBCCBratio = 0.8f;
  AnisoCABBACratio = 1.1f;
  AnisoABB = 0.5f;
  AnisoC = 0.15f;
  CExperiment a, b;
  for (CExperiment* e : {&a, &b}) {
    FillIsotherm(*e, 1, {{1e-6, 2e-6, 1e-6}, {2e-6, 1e-6, 3e-6}});
    e->bAnisotropyIsothermAveraging = true;
    for (int i = 1; i <= 8; ++i) e->pSpectralChanges[i] = 0.1f * i;
  }
  AnisotropyBindCalcABC2Site_comp2(&a);
  IsothermCalculateHetABC2Site_comp2(&b, 0.1, 0.2, 0.15, 0.35, 0.35 * 1.2, 0.5, 0.45, 0.45 * 0.8,
                                     0.6, 0.7, 0.7 * 1.1, 0.1, 0.2, 0.15, 0);
  for (int j = 1; j <= 2; ++j) EXPECT_NEAR(a.ppAFit[1][j], b.ppAFit[1][j], 1e-6);
}

}  // namespace

// Surface binding against the Langmuir closed forms, and surface competition through the
// calibration table (inside, below and above it).
#include <gtest/gtest.h>

#include <cmath>

#include "experiment/ragged_arrays.h"
#include "fit/state.h"
#include "isotherm/isotherm_cores.h"
#include "isotherm/isotherm_experiment.h"
#include "isotherm/surface_isotherms.h"
#include "model/state.h"
#include "support/testing.h"

namespace {

using isotherm_test::FillIsotherm;
using isotherm_test::Points;

class SurfaceTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    logHetKa = 6;
    x.ExperimentType = SURFBIND;
  }
  CExperiment x;
  static constexpr double S = 0.02;  // site concentration
};

TEST_F(SurfaceTest, OneAndTwoSitesAgainstLangmuir) {
  FillIsotherm(x, 1, {{S, 1e-6, 0}, {S, 4e-7, 0}, {S, 0, 0}});
  x.xExtinctionCoeffA = float(S);
  x.xExtinctionCoeffB = 150;
  SURFBINDCalcABC(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 150 * S / 2, 1e-6);  // K·b = 1: half the sites
  EXPECT_NEAR(x.ppAFit[1][2], 150 * S * 0.4 / 1.4, 1e-6);
  EXPECT_EQ(x.ppAFit[1][3], 0.0f);
  // Two equivalent independent sites of constant k = K1/2.
  logKa2Ka1ratio = float(std::log10(0.25));
  SURFBINDCalcABC2Site(&x);
  for (int j = 1; j <= 2; ++j) {
    const double kb = 0.5e6 * (j == 1 ? 1e-6 : 4e-7);
    EXPECT_NEAR(x.ppAFit[1][j], 2 * 150 * S * kb / (1 + kb), 1e-5);
  }
  // The macroscopic competition model with all C zero uses its own cooperativity.
  const float twoSite = x.ppAFit[1][1];
  logKa2Ka1ratio = 0;
  logCoopAB12 = float(std::log10(0.25));
  bHetABC2Site_compMACRO = true;
  x.bAllComponentCZero = true;
  SURFBINDCalcABC2Site_compMACRO_compAllCZero(&x);
  EXPECT_FLOAT_EQ(x.ppAFit[1][1], twoSite);
  // Incompetent fractions: the competent sites and analyte bind.
  IncompetentFractA = 0.25f;
  IncompetentFractB = -0.5f;
  SURFBINDCalcABC(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 150 * 0.75 * S * 0.5 / 1.5, 1e-6);
}

TEST_F(SurfaceTest, TwoAnalytes) {
  logHetKAC = 5;
  logHetABCcoop = 0.5f;
  FillIsotherm(x, 1, {{S, 2e-6, 0}, {S, 0, 3e-5}, {S, 1e-6, 1e-5}});
  x.xExtinctionCoeffA = float(S);
  x.xExtinctionCoeffB = 100;
  x.xExtinctionCoeffC = 40;
  SURFBINDCalcHetABCTriple(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 100 * S * 2 / 3, 1e-6);         // only AB: D = b·KAB + 1
  EXPECT_NEAR(x.ppAFit[1][2], 40 * S * 3 / 4, 1e-6);          // C binds without B
  const double kab = 1, kac = 1, kabc = std::pow(10.0, 0.5);  // b·KAB, c·KAC, b·c·KABC
  EXPECT_NEAR(x.ppAFit[1][3], S * (100 * kab + 40 * kac + 140 * kabc) / (1 + kab + kac + kabc),
              1e-5);
  // During an optimisation the smooth curve keeps its content.
  x.ppPrettyFit[1][1] = -3;
  bInOptimization = true;
  SURFBINDCalcHetABCTriple(&x);
  EXPECT_EQ(x.ppPrettyFit[1][1], -3.0f);
}

class SurfaceCompetitionTest : public testing_support::VelcaroTest {
 protected:
  // Calibration of every set: concentrations 1e-7, 1e-6 M give signals 1 and 10.
  void Calibrate(CExperiment& e) {
    using namespace experiment_storage;
    e.CalibNDAT = ivector(1, e.NFILES);
    e.ppCalibAnalyteConc = NewTable<float>(e.NFILES);
    e.ppCalibSignal = NewTable<float>(e.NFILES);
    for (int f = 1; f <= e.NFILES; ++f) {
      e.CalibNDAT[f] = 2;
      e.ppCalibAnalyteConc[f] = vector(1, 2);
      e.ppCalibSignal[f] = vector(1, 2);
      e.ppCalibAnalyteConc[f][1] = 1e-7f, e.ppCalibAnalyteConc[f][2] = 1e-6f;
      e.ppCalibSignal[f][1] = 1, e.ppCalibSignal[f][2] = 10;
    }
  }
};

TEST_F(SurfaceCompetitionTest, FreeComponentThroughTheCalibration) {
  logHetKa = 6;
  // Free A of 5e-8 (below), 5e-7 (inside) and 3e-6 (above the table), no B.
  const Points pts{{5e-8, 0, 0}, {5e-7, 0, 0}, {3e-6, 0, 0}, {1e-6, 1e-6, 0}};
  CExperiment x;
  FillIsotherm(x, 1, pts);
  Calibrate(x);
  x.SurfCompBindFreeA = true;
  SPRSurfCompCalcABC(&x);
  EXPECT_NEAR(x.ppAFit[1][1], 0.5, 1e-5);
  EXPECT_NEAR(x.ppAFit[1][2], 5, 1e-5);
  EXPECT_NEAR(x.ppAFit[1][3], 30, 1e-4);
  EXPECT_NEAR(x.ppAFit[1][4], 1e7 * 6.1803e-7, 1e-3);
  // A dimerising A counts its dimer as two; incompetent A counts in the first cores only.
  IncompetentFractA = 0.1f;
  logHetKaAMoDi = 6;
  CExperiment y;
  FillIsotherm(y, 1, {{1e-6, 1e-6, 0}});
  CExperiment ref;
  FillIsotherm(ref, 1, {{1e-6, 1e-6, 0}});
  Calibrate(y);
  Calibrate(ref);
  y.SurfCompBindFreeA = ref.SurfCompBindFreeA = true;
  SPRSurfCompCalcAABC2Site(&y);
  IsothermCalculateAABC2Site(&ref, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0);
  EXPECT_NEAR(y.ppAFit[1][1], 1e7 * ref.ppAFit[1][1], 1e-3);
  FillIsotherm(y, 1, {{1e-6, 1e-6, 1e-6}});
  FillIsotherm(ref, 1, {{1e-6, 1e-6, 1e-6}});
  Calibrate(y);
  y.SurfCompBindFreeA = ref.SurfCompBindFreeA = true;
  SPRSurfCompCalcABC2Site_comp(&y);
  IsothermCalculateHetABC2Site_comp(&ref, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_NEAR(y.ppAFit[1][1], 1e7 * ref.ppAFit[1][1], 1e-3);
  // No calibration: no signal.
  CExperiment none;
  FillIsotherm(none, 1, pts);
  none.SurfCompBindFreeA = true;
  SPRSurfCompCalcABC(&none);
  EXPECT_EQ(none.ppAFit[1][2], 0.0f);
}

}  // namespace

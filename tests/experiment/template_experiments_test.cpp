// Template experiments: settings copied between records and the synthetic grids of a record
// without data.
#include "experiment/template_experiments.h"

#include <gtest/gtest.h>

#include "model/state.h"
#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "xp_fixture.h"

namespace {

class TemplateTest : public xp_test::XpTest {};

TEST_F(TemplateTest, VelocityGridAndHeadersWithoutPattern) {
  CExperiment x;
  x.ExperimentType = SEDVELOCITY;
  x.DataType = ABSORBANCE;
  ASSERT_TRUE(x.CreateDummyDataStructures(3, 100, nullptr, nullptr, nullptr));
  ASSERT_EQ(x.NFILES, 3);
  EXPECT_FLOAT_EQ(x.Meniscus, 6.2f);
  EXPECT_FLOAT_EQ(x.Bottom, 7.2f);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(x.NDAT[i], 100);
    EXPECT_NEAR(x.ppRData[i][1], 6.19, 1e-6);
    EXPECT_NEAR(x.ppRData[i][100], 7.21, 1e-5);
    // The grid reaches 0.01 beyond the meniscus at 6.2 and the bottom at 7.2, so 100 points cover
    // 7.21 - 6.19 = 1.02 in 99 equal steps.
    EXPECT_NEAR(x.ppRData[i][51] - x.ppRData[i][50], 1.02 / 99, 1e-6);
    const XLAPARAMETER& h = x.pAllParams[i];
    EXPECT_EQ(h.ElapsedSeconds, i);
    EXPECT_EQ(h.Omega, 50000);
    EXPECT_EQ(h.OmegaSquareT, 27415000.0 * i);
    EXPECT_STREQ(h.commentline, "synthetic");
    EXPECT_STREQ(x.ppDataFileNames[i], ("dummy" + std::to_string(i) + ".0").c_str());
    EXPECT_EQ(x.pFitLeftLimInd[i], 1);
    EXPECT_EQ(x.pFitRightLimInd[i], 100);
    EXPECT_EQ(x.ppCurves[i]->X->lnElements, 100u);
  }
}

TEST_F(TemplateTest, CopiedSettingsThenGrids) {
  auto source = Loaded(MULTISEDEQ);
  // These ends differ from the 6.2 and 7.2 of the velocity test, so a grid from 6.04 to 6.26 below
  // shows that both were copied and then widened by 0.01.
  source->Meniscus = 6.05f;
  source->Bottom = 6.25f;
  source->xExtinctionCoeffA = 1234;
  CExperiment x;
  CopyXpParametersButNoDataNoPlots(source.get(), &x);
  EXPECT_EQ(x.ExperimentType, MULTISEDEQ);
  EXPECT_FLOAT_EQ(x.xExtinctionCoeffA, 1234);
  ASSERT_NE(x.pAllParams, nullptr);
  ASSERT_TRUE(x.CreateDummyDataStructures(2, 11, nullptr, nullptr, nullptr));
  // The first header is the pattern of all.
  for (int i = 1; i <= 2; ++i) {
    // Both scans are held against header 1 of the source, not header i; without a pattern
    // ElapsedSeconds would be i, as in the test above.
    EXPECT_EQ(x.pAllParams[i].ElapsedSeconds, source->pAllParams[1].ElapsedSeconds);
    EXPECT_EQ(x.pAllParams[i].Omega, source->pAllParams[1].Omega);
    EXPECT_NEAR(x.ppRData[i][1], 6.04, 1e-6);
    EXPECT_NEAR(x.ppRData[i][11], 6.26, 1e-6);
  }
  // A source without headers takes the target's away.
  CExperiment plain;
  plain.ExperimentType = ISOTHERM;
  CopyXpParametersButNoDataNoPlots(&plain, &x);
  EXPECT_EQ(x.pAllParams, nullptr);

  CExperiment titration;
  // A null source has to be survived; the values checked below come from the second call.
  CopyXpITCParameters(nullptr, &titration);
  source->ITCsyringconc = 55;
  source->ITCsyingeconcIniRef = 66;
  CopyXpITCParameters(source.get(), &titration);
  EXPECT_FLOAT_EQ(titration.ITCsyringconc, 55);
  // The source holds 66 here, so 0 means that this reference is not copied along with the syringe
  // concentration.
  EXPECT_FLOAT_EQ(titration.ITCsyingeconcIniRef, 0);
}

TEST_F(TemplateTest, IsothermKindsAndRefusals) {
  // Null concentrations stand for 1 .. npts; the abscissa wraps the concentrations of A.
  CExperiment iso;
  iso.ExperimentType = ISOTHERM;
  iso.DataType = SWISOTHERMDATA;
  ASSERT_TRUE(iso.CreateDummyDataStructures(0, 5, nullptr, nullptr, nullptr));
  EXPECT_EQ(iso.NFILES, 1);
  EXPECT_EQ(iso.pAllParams, nullptr);
  // GetValue counts from 0 while the data arrays count from 1, so index 0 holds concentration 1
  // and index 4 holds 5.
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(iso.ppCX[1]->GetValue(j - 1), static_cast<float>(j));
  EXPECT_EQ(iso.IsothermCMin, 1.0f);
  EXPECT_EQ(iso.IsothermCMax, 5.0f);
  EXPECT_TRUE(iso.bWeightWithDataConfidenceLimit);

  // Complex isotherms: the sets follow the model, or stay as they were.
  auto complex = Loaded(ISOTHERM);
  complex->DataType = SWCOMPLEXISOTHERM;
  ASSERT_TRUE(complex->CreateDummyDataStructures(0, 4, nullptr, nullptr, nullptr));
  EXPECT_EQ(complex->NFILES, 1);
  // These flags live outside the experiment, so the same object with the same arguments now gets
  // two sets instead of one.
  bSpeciesAnalysis = false;
  bHetABC = true;
  ASSERT_TRUE(complex->CreateDummyDataStructures(0, 4, nullptr, nullptr, nullptr));
  EXPECT_EQ(complex->NFILES, 2);
  EXPECT_EQ(complex->PCIsoNComp, 2);
  EXPECT_EQ(complex->PCIsoNSpec, 2);
  CExperiment populations;
  populations.ExperimentType = ISOTHERM;
  populations.DataType = PPOPISOTHERM;
  ASSERT_TRUE(populations.CreateDummyDataStructures(0, 4, nullptr, nullptr, nullptr));
  EXPECT_EQ(populations.NFILES, 3);  // A, B and AB

  CExperiment itc;
  itc.ExperimentType = ITC;
  itc.DataType = TITRATION;
  float given[] = {0, 0.5f, 1.0f, 1.5f};
  // given[0] is a filler for 1-based access: the three points are 0.5, 1.0 and 1.5, so
  // ppCAData[1][2] is 1.0. The abscissa holds the injection numbers 1 to 3, not these
  // concentrations.
  ASSERT_TRUE(itc.CreateDummyDataStructures(0, 3, given, nullptr, nullptr));
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(itc.ppRData[1][j], static_cast<float>(j));
  EXPECT_EQ(itc.ppCAData[1][2], 1.0f);
  // Index 4 lies one past the third injection, so ITCinjvol needs room beyond the npts points.
  EXPECT_EQ(itc.ITCinjvol[4], 0.0f);

  for (auto [type, kind] : {std::pair{SEDEQUILIBRIUM, ABSORBANCE}, std::pair{SEDVELOCITY, INTERFERENCE}}) {
    auto x = Loaded(SEDVELOCITY);
    x->ExperimentType = type;
    x->DataType = kind;
    // The address is kept to tell that a refusal comes before the loaded arrays are released or
    // replaced.
    float* before = x->ppAData[1];
    EXPECT_FALSE(x->CreateDummyDataStructures(2, 10, nullptr, nullptr, nullptr));
    EXPECT_EQ(x->ppAData[1], before);
    EXPECT_EQ(x->NFILES, 2);
  }
}

}  // namespace

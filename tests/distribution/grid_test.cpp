// The distribution grid: the c(s) table against the hydrodynamic relations it is made of, the
// discrete table, the conversions round trip, and the mapping of the active experiments.
#include <gtest/gtest.h>

#include <cmath>

#include "distribution/grid.h"
#include "distribution/state.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "support/scan_experiments.h"

namespace {

using GridTest = eval_test::EvaluationTest;

// Each conversion is run forward and back, so a constant or unit that differs between a function
// and its inverse shows up here. The tolerances scale with the value, because the results are
// single precision.
TEST_F(GridTest, ConversionsRoundTrip) {
  for (float s : {1.0f, 3.0f, 7.0f, 10.0f}) {
    SCOPED_TRACE(s);
    const float M = CalculateS20andff0ToM(s, 1.2f);
    EXPECT_NEAR(CalculateM20andff0ToS20(M, 1.2f), s, 1e-5 * s);                // s -> M -> s
    // SvedbergEqS20MtoD20 gives D in units of 1e-7 cm²/s, while CalculateD20toRh20 takes cm²/s;
    // hence the factor here and its reciprocal on the way back.
    const float D = 1e-7f * SvedbergEqS20MtoD20(s, M);                           // cm²/s
    EXPECT_NEAR(SvedbergEqS20D20toM(s, 1e7f * D), M, 1e-5 * M);                 // M -> D -> M
    EXPECT_NEAR(CalculateRh20toD20(CalculateD20toRh20(D)), D, 1e-5 * D);         // D -> Rh -> D
  }
}

TEST_F(GridTest, ContinuousTableIsEquidistantWithTheFrictionalRatioOfEveryPoint) {
  bContinuousSDistribution = true;
  ASSERT_TRUE(AllocateDistributionData());
  MakeParameterDistributionTable();
  for (int k = 1; k <= 100; ++k) {
    SCOPED_TRACE(k);
    // 100 points span s 1 to 10 in 99 intervals, so point 23 lies at 1 + 9 * 22 / 99 = 3 and point
    // 67 at 1 + 9 * 66 / 99 = 7, the two values checked after the loop.
    EXPECT_NEAR(pSArray[k], 1 + 9.0 * (k - 1) / 99, 1e-5);
    EXPECT_FLOAT_EQ(pFF0Array[k], 1.2f);
    // The point's M has the frictional ratio 1.2 at its s; D and Rh follow from s and M.
    EXPECT_NEAR(CalculateM20andff0ToS20(pMArray[k], 1.2f), pSArray[k], 1e-5 * pSArray[k]);
    EXPECT_NEAR(pDArray[k], 1e-7 * SvedbergEqS20MtoD20(pSArray[k], pMArray[k]), 1e-6 * pDArray[k]);
    EXPECT_NEAR(pRhArray[k], CalculateD20toRh20(pDArray[k]), 1e-6 * pRhArray[k]);
    EXPECT_EQ(pDistributionArray[k], 0.0f);
  }
  EXPECT_FLOAT_EQ(pSArray[23], 3.0f);
  EXPECT_FLOAT_EQ(pSArray[67], 7.0f);

  // With a single point there is no interval to divide the range by; the table must then hold
  // Smin. The arrays are allocated again after the count changes and before the table is filled.
  nDistribSpecies = 1;
  ASSERT_TRUE(AllocateDistributionData());
  MakeParameterDistributionTable();
  EXPECT_EQ(pSArray[1], Smin);
}

TEST_F(GridTest, DiscreteTableTakesTheComponentsPresentInOrder) {
  bDiscreteDistribution = true;
  bFitMandS = true;
  piComponentExist[1] = piComponentExist[3] = 1;
  // The gap at component 2 shows that table entries are packed: component 3 must land in entry 2,
  // not entry 3.
  piComponentExist[2] = piComponentExist[4] = 0;
  pfSed[1] = 2;
  pfDiffCoeff[1] = 40000;  // M while bFitMandS
  pfConcentration[1] = 0.3f;
  pfSed[3] = 6;
  pfDiffCoeff[3] = 150000;
  pfConcentration[3] = 0.7f;
  nDistribSpecies = 2;
  ASSERT_TRUE(AllocateDistributionData());
  MakeParameterDistributionTable();
  EXPECT_EQ(pSArray[1], 2.0f);
  EXPECT_EQ(pMArray[1], 40000.0f);
  EXPECT_EQ(pDistributionArray[1], 0.3f);
  EXPECT_EQ(pSArray[2], 6.0f);
  EXPECT_EQ(pMArray[2], 150000.0f);
  EXPECT_EQ(pDistributionArray[2], 0.7f);
  EXPECT_NEAR(pDArray[2], 1e-7 * SvedbergEqS20MtoD20(6, 150000), 1e-12);
  EXPECT_NEAR(pFF0Array[2], CalculateHydratedFrictionalRatio20(150000, 6), 1e-6);
}

TEST_F(GridTest, InactiveExperimentIsNotMapped) {
  const eval_test::ScanLayout l = eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, 3, 50000, 300, 30);
  CExperiment* a = eval_test::AddScanExperiment(1, l, [](int, int) { return 0.0f; });
  CExperiment* b = eval_test::AddScanExperiment(2, l, [](int, int) { return 0.0f; });
  // Experiment numbers may have gaps, but mapped indices run on from 1: with 2 inactive and 3
  // absent, experiment 4 is mapped at index 2.
  CExperiment* c = eval_test::AddScanExperiment(4, l, [](int, int) { return 0.0f; });
  b->bIsActive = false;
  ASSERT_TRUE(MapActiveExperiments());
  EXPECT_EQ(iMappedMaxExp, 2);
  EXPECT_EQ(ppMappedExperiments[1], a);
  EXPECT_EQ(ppMappedExperiments[2], c);
  a->bIsActive = c->bIsActive = false;
  EXPECT_FALSE(MapActiveExperiments());
}

}  // namespace

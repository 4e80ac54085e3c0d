// The plot of the global distributions: the c(s) curve, the axis pairs of the two-dimensional
// kinds, the kinds that fall back to c(s) at allocation, the curve of a one-dimensional model
// whatever kind an earlier two-dimensional model left, and the mark size.
#include <gtest/gtest.h>

#include <string>

#include "distribution/conti_plot.h"
#include "distribution/grid.h"
#include "distribution/state.h"
#include "model/state.h"
#include "numeric/cvector.h"
#include "plot/winplot.h"
#include "support/scan_experiments.h"

namespace {

class ContiPlotTest : public eval_test::EvaluationTest {
 protected:
  void Allocate(DISTRIBUTIONPLOTTYPE kind) {
    nDistribSpecies = 4;
    DistributionPlotType = kind;
    ASSERT_TRUE(AllocateDistributionData());
    ASSERT_NE(pContiMPlot, nullptr);
  }
  static std::string X() { return pContiMPlot->xlabel; }
  static std::string Y() { return pContiMPlot->ylabel; }
};

TEST_F(ContiPlotTest, OneDimensionalPlotShowsCOfSOverS) {
  EXPECT_EQ(GetContiDistributionMetaFile(), nullptr);  // no distribution
  Allocate(S_DISTRIB);
  EXPECT_EQ(X(), "sed coefficient [S]");
  EXPECT_EQ(Y(), "c(s)");
  EXPECT_EQ(pMasses->pData, pSArray + 1);
  EXPECT_EQ(pWeights->pData, pDistributionArray + 1);
  EXPECT_EQ(pMasses->lnElements, 4u);
  EXPECT_EQ(pContiMPlot->WITHLINE, 1);
  EXPECT_EQ(pContiMPlot->AbszissaFromZero, 1);
  for (int i = 1; i <= 4; ++i) {
    pSArray[i] = float(i);
    pDistributionArray[i] = 0.5f * float(i);
  }
  EXPECT_NE(GetContiDistributionMetaFile(), nullptr);
  FreeDistributionData();
  EXPECT_EQ(pContiMPlot, nullptr);
  EXPECT_EQ(GetContiDistributionMetaFile(), nullptr);
}

TEST_F(ContiPlotTest, KindsChooseTheAxisPairAndTheirLabels) {
  b2dDistSFFAnalysis = true;
  struct Case {
    DISTRIBUTIONPLOTTYPE kind;
    float** x;
    float** y;
    const char* xl;
    const char* yl;
  } cases[] = {
      {M_FF_2dDISTRIBUTION, &pMArray, &pFF0Array, "molar mass [Da]", "frictional ratio"},
      {S_FF_2dDISTRIBUTION, &pSArray, &pFF0Array, "sed coefficient [S]", "frictional ratio"},
      {S_D_2dDISTRIBUTION, &pSArray, &pDArray, "sed coefficient [S]",
       "diffusion coefficient [m^2/sec]"},
      {s_M_2dDISTRIBUTION, &pSArray, &pMArray, "sed coefficient [S]", "molar mass [Da]"},
      {Rh_FF_2dDISTRIBUTION, &pRhArray, &pFF0Array, "Rh (m)", "frictional ratio"},
      {S_Rh_2dDISTRIBUTION, &pSArray, &pRhArray, "sed coefficient [S]", "Rh [m]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Allocate(c.kind);
    EXPECT_EQ(DistributionPlotType, c.kind);
    EXPECT_EQ(pMasses->pData, *c.x + 1);
    EXPECT_EQ(pWeights->pData, *c.y + 1);
    EXPECT_EQ(X(), c.xl);
    EXPECT_EQ(Y(), c.yl);
    EXPECT_EQ(pContiMPlot->GetCurveSymbol(0), SOLIDSQUARE);
    EXPECT_EQ(pContiMPlot->WITHLINE, 0);
  }
  // M_Rh and Rh_M fall back to c(s) at allocation; the axis-pair command reaches them.
  for (DISTRIBUTIONPLOTTYPE k : {M_Rh_2dDISTRIBUTION, Rh_M_2dDISTRIBUTION}) {
    Allocate(k);
    EXPECT_EQ(DistributionPlotType, S_DISTRIB);
    EXPECT_EQ(Y(), "c(s)");
  }
  DistributionPlotType = M_Rh_2dDISTRIBUTION;
  Change2dPlot();
  EXPECT_EQ(pMasses->pData, pMArray + 1);
  EXPECT_EQ(pWeights->pData, pRhArray + 1);
  DistributionPlotType = Rh_M_2dDISTRIBUTION;
  Change2dPlot();
  EXPECT_EQ(pMasses->pData, pRhArray + 1);
  EXPECT_EQ(pWeights->pData, pMArray + 1);
  EXPECT_EQ(X(), "Rh (m)");
  EXPECT_EQ(Y(), "molar mass [Da]");
}

// After a two-dimensional model the kind it chose stays in force; a one-dimensional result is
// still drawn as a curve over s, also when the axes or the mark size are changed.
TEST_F(ContiPlotTest, OneDimensionalModelsDrawACurveOverSWhateverKindIsInForce) {
  for (bool GlobalModelState::*model :
       {&GlobalModelState::bContinuousSDistribution, &GlobalModelState::bDiscreteDistribution}) {
    b2dDistSFFAnalysis = false;
    TheGlobalModelState().*model = true;
    DistributionPlotType = S_FF_2dDISTRIBUTION;
    Allocate(S_FF_2dDISTRIBUTION);
    EXPECT_EQ(DistributionPlotType, S_DISTRIB);
    EXPECT_EQ(X(), "sed coefficient [S]");
    EXPECT_EQ(Y(), "c(s)");
    EXPECT_EQ(pMasses->pData, pSArray + 1);
    EXPECT_EQ(pWeights->pData, pDistributionArray + 1);
    DistributionPlotType = M_FF_2dDISTRIBUTION;
    Change2dPlot();
    EXPECT_EQ(Y(), "c(s)");
    EXPECT_EQ(pWeights->pData, pDistributionArray + 1);
    TheGlobalModelState().*model = false;
  }
}

TEST_F(ContiPlotTest, MarkSizeSetsTheErrorBarSizeAndMinusOneKeepsTheDefault) {
  b2dDistSFFAnalysis = true;
  const int defaultSize = CWINPlot().GetSymbolSize();
  SymbolSize2d = 10;
  Allocate(S_FF_2dDISTRIBUTION);
  EXPECT_EQ(pContiMPlot->GetSymbolSize(), 10);
  EXPECT_EQ(CWINPlot::ErrorBarCaption, 15);
  SymbolSize2d = -1;
  Change2dPlot();
  EXPECT_EQ(pContiMPlot->GetSymbolSize(), defaultSize);
}

}  // namespace

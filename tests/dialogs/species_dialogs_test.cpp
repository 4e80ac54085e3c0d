// The dialogs of the species, distribution and non-ideal models: what each fills, what OK takes
// back, and the rules of each model.
#include "distribution/state.h"
#include "global_dialog_fixture.h"
#include "shell/state.h"

namespace {

class SpeciesDialogTest : public GlobalDialogTest {
 protected:
  void SetUp() override {
    // The base setup runs first so that it cannot overwrite the species values assigned below.
    GlobalDialogTest::SetUp();
    for (int i = 1; i <= 4; ++i) {
      piComponentExist[i] = 1;
      // Chosen to need rounding when shown whole: species 1 gives 12346, and species 2, at
      // 24691.3578, gives 24691.
      pfDiffCoeff[i] = 12345.6789f * i;
      pfSed[i] = 1.5f * i;
    }
  }
};

TEST_F(SpeciesDialogTest, SpeciesAnalysisShowsMassesWholeAndDiffusionCoefficientsWithFiveDigits) {
  Select(bSpeciesAnalysis);
  bFitMandS = true;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().d1Edit, "12346");
  EXPECT_STREQ(Buffer().d2Edit, "24691");
  EXPECT_STREQ(Buffer().s3Edit, "4.50000");
  // The same edit and the same array now hold a diffusion coefficient, so the display changes from
  // whole numbers to five decimals.
  bFitMandS = false;
  pfDiffCoeff[1] = 5.5f;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().d1Edit, "5.50000");
  // Two templates of one title: 306 with "M", 400 with "D".
  EXPECT_EQ(CurrentModelBranch()->templateId(), 400);
  bFitMandS = true;
  EXPECT_EQ(CurrentModelBranch()->templateId(), 306);
}

TEST_F(SpeciesDialogTest, DiscreteDistributionFloatsTheFirstConcentrationWithTheTotals) {
  Select(bDiscreteDistribution);
  bGlobalFitTotalConcs = true;
  // Contradicts the totals option on purpose: preparing the dialog must turn this flag on, and
  // cancelling does not restore it.
  piVaryConc[1] = 0;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_EQ(piVaryConc[1], 1);  // before the dialog, and it stays
  EXPECT_EQ(Buffer().c1Ch, 1u);
  Ok({{"c1Ch", "0"}});
  window->CmFitParams();
  // Unchecking the first concentration also gives up fitting the totals; otherwise the next run
  // would switch the flag straight back on.
  EXPECT_FALSE(bGlobalFitTotalConcs);
  EXPECT_EQ(piVaryConc[1], 0);
}

TEST_F(SpeciesDialogTest, ContinuousDistributionSettings) {
  Select(bContinuousSDistribution);
  iFitPriorFrictionalRatio = 1;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().c1Edit, "100");
  EXPECT_STREQ(Buffer().d1Edit, "1.00");
  EXPECT_STREQ(Buffer().s1Edit, "10.00");
  EXPECT_STREQ(Buffer().c3Edit, "1.200");
  EXPECT_STREQ(Buffer().d2Edit, "0.90");
  EXPECT_EQ(Buffer().c3Ch, 1u);
  // The species count is cut to a whole number, so 150.9 is stored as 150; the other fields keep
  // their fractions.
  Ok({{"c1Edit", "150.9"}, {"d1Edit", "0.5"}, {"s1Edit", "12"}, {"c3Edit", "1.35"},
      {"d2Edit", "0.95"}});
  window->CmFitParams();
  EXPECT_EQ(nDistribSpecies, 150);
  EXPECT_FLOAT_EQ(Smin, 0.5f);
  EXPECT_FLOAT_EQ(Smax, 12);
  EXPECT_FLOAT_EQ(PriorFrictionalRatio, 1.35f);
  EXPECT_FLOAT_EQ(AcceptedVarianceRatio, 0.95f);
  EXPECT_EQ(iFitPriorFrictionalRatio, 1);  // the box was not touched
  Ok({{"c3Ch", "0"}});
  window->CmFitParams();
  EXPECT_EQ(iFitPriorFrictionalRatio, 0);
}

TEST_F(SpeciesDialogTest, TwoDimensionalGridsAndFiles) {
  Select(b2dDistMFFAnalysis);
  // Copied before the dialog runs, for comparison with the grid path after an OK that types a
  // different one but leaves its box unchecked.
  const std::string grid = GRIDFILE2D;
  Ok({{"boEdit", "12.9"}, {"d1Edit", "20000"}, {"filenameEdit", "/data/out.2ddat"},
      {"filenameEdit2", "/data/other.2ddat"}, {"comp4Ch", "0"}, {"autosgridCh", "0"}});
  window->CmFitParams();
  // The grid count is a float but loses its fraction on OK, 12.9 becoming 12, and the next dialog
  // shows it without decimals.
  EXPECT_FLOAT_EQ(MngridCoarse2d, 12);
  EXPECT_FLOAT_EQ(Mmin2dfocus, 20000);
  EXPECT_EQ(RESULTSFILE2D, "/data/out.2ddat");
  EXPECT_EQ(GRIDFILE2D, grid);  // the grid file changes only with its box checked
  EXPECT_FALSE(bUseGridFromFile);
  EXPECT_FALSE(bExportNormalEquations);
  AnswerCancel();
  window->CmFitParams();
  EXPECT_STREQ(Buffer().boEdit, "12");

  Ok({{"filenameEdit2", "/data/other.2ddat"}, {"comp4Ch", "1"}});
  window->CmFitParams();
  EXPECT_EQ(GRIDFILE2D, "/data/other.2ddat");
  EXPECT_TRUE(bUseGridFromFile);
  EXPECT_EQ(piComponentExist[4], 0);  // its box meant the grid file

  // The s-R layout puts its own axes into the same fields.
  Select(b2dDistSRAnalysis);
  // The meaning of a field depends on the selected model: d1Edit, which set the lowest mass above,
  // now sets the lowest s.
  Ok({{"d3Edit", "2"}, {"s3Edit", "6"}, {"c4Edit", "0.5"}, {"d1Edit", "1.5"}});
  window->CmFitParams();
  EXPECT_FLOAT_EQ(Rmin2dfocus, 2);
  EXPECT_FLOAT_EQ(Rmax2dfocus, 6);
  EXPECT_FLOAT_EQ(Rinc2dfocus, 0.5f);
  EXPECT_FLOAT_EQ(Smin2dfocus, 1.5f);
}

TEST_F(SpeciesDialogTest, LongPathsSurviveAnUntouchedDialog) {
  Select(b2dDistSFFAnalysis);
  // The path has 307 characters and must come back whole, not cut to whatever the dialog's field
  // can hold.
  RESULTSFILE2D = "/" + std::string(300, 'r') + ".2ddat";
  const std::string path = RESULTSFILE2D;
  Ok();
  window->CmFitParams();
  EXPECT_EQ(RESULTSFILE2D, path);
}

TEST_F(SpeciesDialogTest, NonIdealSedimentationHasItsOwnFloatingFlags) {
  Select(bNonIdealSedimentation);
  Add(1, SEDVELOCITY);  // without velocity data no s floats
  // Opposite values in the two flags reveal which one fills the s box.
  VarykcdepSedcoeff = 1;
  piVarySed[1] = 0;
  AnswerCancel();
  window->CmFitParams();
  EXPECT_EQ(Buffer().s1Ch, 1u);  // the non-ideal s, not species 1
  EXPECT_STREQ(Buffer().s1Edit, "3.000");
  EXPECT_STREQ(Buffer().c2Edit, "-8.000");
  Ok({{"s1Ch", "1"}, {"c2Edit", "-7.5"}, {"c2Ch", "1"}, {"d2Ch", "0"}, {"c1Ch", "1"},
      {"c3Edit", "-6"}});
  window->CmFitParams();
  EXPECT_EQ(VarykcdepSedcoeff, 1);
  // The s box was checked on OK, yet species 1 stays fixed, because in this model the box belongs
  // to VarykcdepSedcoeff. Letting it through would float an s value of another model.
  EXPECT_EQ(piVarySed[1], 0);
  EXPECT_FLOAT_EQ(kcdeps, -7.5f);
  EXPECT_EQ(Varykcdeps, 1);
  EXPECT_FLOAT_EQ(kcdepd, -6);
  EXPECT_FALSE(bRepulsiveCdep);
  EXPECT_EQ(VarykcdepConcs, 1);
}

}  // namespace

// The species loop's loading signals in C1-fraction form, the distribution call, the equilibrium
// cells of the interacting models (their checks, the values they set, the testing prompts) and
// the tail's choices that the raw model signal shows.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/state.h"
#include "distribution/state.h"
#include "evaluation/state.h"
#include "model/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

// ELECTROPHORESIS serves the tests of the loop's bookkeeping, SEDEQUILIBRIUM those that reach the
// equilibrium cells. The tests set the model globals after Make and before RunSedimentation, which
// reads them.
class SpeciesLoopTest : public EvaluationTest {
 protected:
  // Starts by removing all data, so slot 1 holds just this experiment: two scans of 19 radii with
  // the ramp 0.1 j as data. The pointer is used without being freed here.
  CExperiment* Make(EXPERIMENTTYPE kind, DATATYPE type = INTERFERENCE) {
    RemoveAllData();
    ScanLayout l = CellLayout(kind, 6.8f, 7.2f, 2, 15000, 3600, 19, 6.82, 7.18);
    l.type = type;
    CExperiment* x = AddScanExperiment(1, l, [](int, int j) { return 0.1f * j; });
    x->pLocalConcentrations[1] = 3e-6f;
    return x;
  }
  // Copies slots 1 to 4 of the 1-based global array, so one exact comparison also shows that
  // absent species stay 0.
  static std::vector<float> Amplitudes() {
    return {fSimCompoConcentrations[1], fSimCompoConcentrations[2], fSimCompoConcentrations[3],
            fSimCompoConcentrations[4]};
  }
};

// A later species' pfConcentration is a fraction of the total held by the first: of 2, species 3
// takes 0.25 · 2 = 0.5 and species 1 keeps 1.5. These values are exact in binary, so equality can
// be tested.
TEST_F(SpeciesLoopTest, LaterSpeciesTakeTheirShareOfTheFirstOnesTotal) {
  CExperiment* x = Make(ELECTROPHORESIS);
  piComponentExist[3] = 1;
  pfConcentration[1] = 2;
  pfConcentration[3] = 0.25f;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Amplitudes(), (std::vector<float>{1.5f, 0, 0.5f, 0}));
  EXPECT_EQ(firstexistcompo, 1);
  EXPECT_TRUE(x->bPaintFit);

  // With mass balance the total is the experiment's own loading concentration.
  bSpeciesMassBalance = true;
  // The total is now 4 · 0.5 = 2, hence the same amplitudes; without the concentration factor they
  // would be 3 and 1.
  x->pLocalConcentrations[1] = 4;
  x->xConcentrationFactor = 0.5f;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Amplitudes(), (std::vector<float>{1.5f, 0, 0.5f, 0}));
}

// Species 2 takes 1.5 · 2 = 3, which would leave species 1 with 2 - 3 = -1; the remainder is cut
// off at 0.
TEST_F(SpeciesLoopTest, SharesAboveTheTotalLeaveTheFirstSpeciesNothing) {
  CExperiment* x = Make(ELECTROPHORESIS);
  piComponentExist[2] = 1;
  pfConcentration[1] = 2;
  pfConcentration[2] = 1.5f;
  bAutoVaryConc = false;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Amplitudes(), (std::vector<float>{0, 3, 0, 0}));
  // Solved algebraically, a species of no signal is computed at the concentration factor.
  bAutoVaryConc = true;
  // A zero signal cannot be scaled to an amplitude by a linear solve, so species 1 gets the factor
  // 2 in place of 0.
  x->xConcentrationFactor = 2;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Amplitudes()[0], 2.0f);
}

TEST_F(SpeciesLoopTest, NoSpeciesComputesNothingButTheTailStillRuns) {
  CExperiment* x = Make(ELECTROPHORESIS);
  piComponentExist[1] = 0;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(firstexistcompo, 0);
  EXPECT_EQ(Amplitudes(), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_TRUE(x->bPaintFit);
}

// The preset 9s, the 3 and the 5 are markers: whatever the call leaves alone still holds them
// afterwards. INTENSITY data are chosen because the tail would convert their fit.
TEST_F(SpeciesLoopTest, ADistributionCallComputesSpeciesOneOnlyAndNoTail) {
  CExperiment* x = Make(ELECTROPHORESIS, INTENSITY);
  bSimForDistribution = true;
  firstexistcompo = 3;
  for (float& a : fSimCompoConcentrations) a = 9;
  x->xConcentrationFactor = 0.7f;
  x->ppAFit[1][2] = 5;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Amplitudes(), (std::vector<float>{0.7f, 9, 9, 9}));
  EXPECT_EQ(firstexistcompo, 3);
  EXPECT_FALSE(x->bPaintFit);
  EXPECT_EQ(x->ppAFit[1][2], 5.0f);  // neither cleared nor converted
}

// Intensity is I0 · 10^-A, so at A = 0 the factor is exactly 1 and the comparison needs no
// tolerance.
TEST_F(SpeciesLoopTest, IntensityFitsOfNoAbsorbanceAreTheReferenceIntensities) {
  CExperiment* x = Make(ELECTROPHORESIS, INTENSITY);
  x->RunSedimentation(nullptr);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) EXPECT_EQ(x->ppAFit[f][j], x->ppADataRef[f][j]);
}

TEST_F(SpeciesLoopTest, AGeneratorKeepsTheRawSignalWithoutEvenTheFixedBaseline) {
  CExperiment* x = Make(SEDEQUILIBRIUM);
  bFitMandS = true;
  // With bFitMandS set, pfDiffCoeff holds the molar mass, here 40000, not a diffusion coefficient.
  pfSed[1] = 3;
  pfDiffCoeff[1] = 40000;
  pfConcentration[1] = 0.5f;
  bAutoVaryConc = false;
  x->xBaseline = 0.3f;
  x->RunSedimentation(nullptr);
  // Saved by value, since the second run overwrites ppAFit.
  const float withBaseline = x->ppAFit[2][7];
  NoAlgebOpt = true;
  x->RunSedimentation(nullptr);
  // Guards the next check, which a model signal of 0 would pass as well.
  EXPECT_GT(x->ppAFit[2][7], 0.1f);
  EXPECT_NEAR(withBaseline - x->ppAFit[2][7], 0.3f, 1e-6);
  EXPECT_TRUE(x->bPaintFit);
}

TEST_F(SpeciesLoopTest, TheTetramerOctamerModelAlwaysUsesFourAndEight) {
  CExperiment* x = Make(SEDEQUILIBRIUM);
  // Both flags must be off for the loop to take an interacting model instead of the species one.
  bNonInteract = bSpeciesAnalysis = false;
  bMonoTetraOctamer = true;
  MoMNassocM = 3;
  MoMNassocN = 6;
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(MoMNassocM, 4.0f);
  EXPECT_EQ(MoMNassocN, 8.0f);
  EXPECT_TRUE(x->bPaintFit);
}

TEST_F(SpeciesLoopTest, TestingModeAsksForTheComplexExtinctions) {
  CExperiment* x = Make(SEDEQUILIBRIUM);
  bNonInteract = bSpeciesAnalysis = false;
  bMonoDimerTetramer = true;
  SRTESTING = true;
  // Replies are queued before the run, in prompt order: a text for the dimer, a cancel for the
  // tetramer.
  ui().PushText("90000");
  ui().PushCancel();
  testExt2 = -1;
  x->RunSedimentation(nullptr);
  const auto prompts = ui().LogOf("prompt");
  ASSERT_EQ(prompts.size(), 2u);
  // Prompt and suggestion: twice and four times the extinction coefficient of A.
  EXPECT_EQ(prompts[0].text, "Dimer Extinction\n100000.000000");
  // Four times A's 50000, not twice the 90000 just entered for the dimer, which would be 180000.
  EXPECT_EQ(prompts[1].text, "Tetramer Extinction\n200000.000000");
  EXPECT_EQ(testExt1, 90000.0f);
  EXPECT_EQ(testExt2, -1.0f);  // cancelled: unchanged
}

// Both conditions fail in the first run, yet it reports just the non-ideality; the data type is
// reported once that flag is cleared. Neither refusal raises the distribution error or marks the
// fit for painting.
TEST_F(SpeciesLoopTest, EquilibriumCellsCheckNonIdealityThenTheData) {
  CExperiment* x = Make(SEDEQUILIBRIUM, AUTOCORRELATIONFCT);
  bNonInteract = bSpeciesAnalysis = false;
  bMonoDimer = true;
  bWithEqNonIdeality = true;
  x->RunSedimentation(nullptr);
  bWithEqNonIdeality = false;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "sorry, non-ideal sedimentation equilibrium is temporarily disabled",
                            "no AUC data in sedimentation equilibrium experiment #1"}));
  EXPECT_FALSE(bSimForDistributionError);
  EXPECT_FALSE(x->bPaintFit);
}

TEST_F(SpeciesLoopTest, ALinkedTitrationModelHasNoEquilibriumSignal) {
  CExperiment* x = Make(SEDEQUILIBRIUM);
  bNonInteract = bSpeciesAnalysis = false;
  bHetABCGlobalITCSalt = true;
  // Keeps the concentrations fixed, so the zeros below are the model's own signal and not the
  // result of a solve. The data are 0.1 j, so a fit taken from them would show.
  bAutoVaryConc = false;
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(x->bPaintFit);
  for (int j = 1; j <= x->NDAT[1]; ++j) EXPECT_EQ(x->ppAFit[1][j], 0.0f);
}

}  // namespace

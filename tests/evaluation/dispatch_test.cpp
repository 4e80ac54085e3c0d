// The dispatch of the evaluation by model class and experiment type: each cell either computes
// and ends with the tail (the fit marked for painting) or refuses with its exact text and ends
// without it; the entry guards and the preamble's edge cases.
#include <gtest/gtest.h>

#include "evaluation/evaluation.h"
#include "evaluation/state.h"
#include "dialogs/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/state.h"
#include "shell/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

// Runs one freshly made experiment through RunSedimentation under a chosen model and judges the
// outcome by two signs: the messages shown and whether bPaintFit was set. Select writes the global
// model flags, Make replaces all data by a single experiment with bPaintFit cleared, and the test
// may then alter the experiment or further globals before the run. Tests without a Select call
// take the model flags as they stand when the test begins. Several tests run the same experiment
// twice or more to see what the first evaluation left behind in the globals.
enum class Model { Species, SelfAssociation, HeteroAssociation, NonIdeal, Boundary, None };

// Writes all six flags each time, so nothing of the previous model survives in a loop over models.
// Species and Boundary share bNonInteract and differ in the second flag they set; None leaves all
// six false.
void Select(Model m) {
  bNonInteract = m == Model::Species || m == Model::Boundary;
  bSpeciesAnalysis = m == Model::Species;
  bMonoDimer = m == Model::SelfAssociation;
  bHetABC = m == Model::HeteroAssociation;
  bNonIdealSedimentation = m == Model::NonIdeal;
  bVelBoundSlope = m == Model::Boundary;
}

class DispatchTest : public EvaluationTest {
 protected:
  // Existing data go first, so the new experiment is number 1, the number the expected texts end
  // in. Clearing bPaintFit means that a true value after the run comes from the evaluation.
  CExperiment* Make(EXPERIMENTTYPE kind, DATATYPE type = INTERFERENCE) {
    RemoveAllData();
    ScanLayout l = CellLayout(kind, 6.0f, 7.2f, 1, 20000, 3600, 25);
    l.type = type;
    CExperiment* x = AddScanExperiment(1, l, [](int, int j) { return 0.1f * j; });
    x->bPaintFit = false;
    return x;
  }
};

TEST_F(DispatchTest, EveryCellComputesOrRefusesWithItsText) {
  // These two texts serve several cells each. The first names the experiment, the second does not.
  const std::string boundary =
      "empirical linear boundary model only for sedimentation velocity data (error xp#1)";
  const std::string nonideal =
      "nonideal sedimentation only implemented for sedimentation velocity analysis";
  struct Cell {
    Model model;
    EXPERIMENTTYPE type;
    std::string refusal;  // empty: the cell computes and the tail runs
  };
  // The texts are compared whole, so small differences in wording between cells count. The model
  // decides along with the type: ITC is refused under four models with four different texts, and
  // ELECTROPHORESIS computes for Species but is refused for SelfAssociation, HeteroAssociation and
  // NonIdeal.
  const Cell cells[] = {
      {Model::Species, ISOTHERM, "no non-interacting species models implemented for ISOTHERM yet #1"},
      {Model::Species, SURFBIND, "no non-interacting species models implemented for SURFBIND yet #1"},
      {Model::Species, SPRSOLCOMP,
       "no non-interacting species models implemented for SPR competition data #1"},
      {Model::Species, ANISOTROPY,
       "no non-interacting species models implemented for ANISOTROPY data #1"},
      {Model::Species, FLUORESCENCEBIND,
       "no non-interacting species models implemented for SPECTROSCOPY data #1"},
      {Model::Species, ITC, "no non-interacting species models implemented for ITC #1"},
      {Model::Species, ELECTROPHORESIS, ""},
      {Model::Species, LEBSISOTHERMXP, ""},
      {Model::SelfAssociation, SURFBIND, "no single component models implemented for SURFBIND #1"},
      {Model::SelfAssociation, SPRSOLCOMP,
       "no single component models implemented for SPR competition data #1"},
      {Model::SelfAssociation, ANISOTROPY,
       "no single component models implemented for ANISOTROPY data #1"},
      {Model::SelfAssociation, FLUORESCENCEBIND,
       "no single component models implemented yet for SPECTROSCOPY data #1"},
      {Model::SelfAssociation, ITC, "no single component models implemented for ITC #1"},
      {Model::SelfAssociation, ELECTROPHORESIS, "A+A+... <=> [nA] only implemented for AUC analysis"},
      {Model::SelfAssociation, LEBSISOTHERMXP, "A+A+... <=> [nA] only implemented for AUC analysis"},
      {Model::HeteroAssociation, ELECTROPHORESIS, "requested A+B <=> AB models not implemented"},
      {Model::HeteroAssociation, LEBSISOTHERMXP, "requested A+B <=> AB models not implemented"},
      {Model::NonIdeal, SEDEQUILIBRIUM, nonideal},
      {Model::NonIdeal, MULTISEDEQ, nonideal},
      {Model::NonIdeal, DLS, nonideal},
      {Model::NonIdeal, ITC, nonideal},
      {Model::NonIdeal, ELECTROPHORESIS, nonideal},
      {Model::Boundary, SEDEQUILIBRIUM, boundary},
      {Model::Boundary, ISOTHERM, boundary},
      {Model::Boundary, SPRSOLCOMP, boundary},
      {Model::Boundary, LEBSISOTHERMXP, boundary},
      {Model::None, SEDVELOCITY, "model not implemented"},
      {Model::None, ITC, "model not implemented"},
  };
  for (const Cell& c : cells) {
    // The model appears in a failure as its position in the enum, from 0 for Species to 5 for
    // None.
    SCOPED_TRACE(testing::Message() << int(c.model) << " type " << c.type);
    Select(c.model);
    CExperiment* x = Make(c.type);
    x->RunSedimentation(nullptr);
    if (c.refusal.empty()) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(x->bPaintFit);
    } else {
      // Exactly one message is expected: a second one, from a later stage that ran on after the
      // refusal, would fail here.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
      EXPECT_FALSE(x->bPaintFit);
    }
  }
}

// The experiment is of the velocity type the boundary model asks for, so the noise setting alone
// brings the refusal.
TEST_F(DispatchTest, TheBoundaryModelRefusesTimeInvariantNoise) {
  Select(Model::Boundary);
  CExperiment* x = Make(SEDVELOCITY);
  x->blocalFitTimeIndepNoise = true;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "empirical linear boundary model incompatible with TI noise setting in xp #1"});
}

TEST_F(DispatchTest, AnInactiveExperimentKeepsItsFit) {
  CExperiment* x = Make(SEDVELOCITY);
  x->bIsActive = false;
  // A marker value; an evaluation that went on to write the fit would replace it.
  x->ppAFit[1][3] = 7;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(x->ppAFit[1][3], 7);
  EXPECT_FALSE(x->bPaintFit);
}

// The first run switches both flags off and ends without painting; the second finds them off and
// computes. One message after both runs shows that the notice is not repeated.
TEST_F(DispatchTest, HydrodynamicNonidealityWithoutSwIsothermsIsSwitchedOffOnce) {
  CExperiment* x = Make(ELECTROPHORESIS);
  bNonidealHeteroAssoc = bFitkcdepsSelfAssoc = true;
  x->RunSedimentation(nullptr);
  EXPECT_FALSE(bNonidealHeteroAssoc);
  EXPECT_FALSE(bFitkcdepsSelfAssoc);
  EXPECT_FALSE(x->bPaintFit);
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(x->bPaintFit);
}

TEST_F(DispatchTest, AZeroFitLimitIsDefaultedButTheSimulationSettingKeepsIt) {
  CExperiment* x = Make(ELECTROPHORESIS);
  // Zero acts as a limit not yet set: the run must move FitLeftLim to the meniscus or beyond,
  // while SimFitLeftLim still shows the zero.
  x->FitLeftLim = 0;
  x->RunSedimentation(nullptr);
  EXPECT_EQ(SimFitLeftLim, 0.0f);
  EXPECT_GE(x->FitLeftLim, x->Meniscus);
  EXPECT_EQ(x->pFitLeftLimInd[1], 2);  // the first radius past meniscus + 0.005 cm
}

// SURFBIND is refused under this model, so the run leaves early; the concentrations must be empty
// on that path too, not only after a full evaluation.
TEST_F(DispatchTest, ARefusalAfterTheClassPreparationReleasesTheNonParticipatingSpecies) {
  Select(Model::SelfAssociation);
  bWithNonPartiSpec = true;
  CExperiment* x = Make(SURFBIND);
  x->RunSedimentation(nullptr);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(pSimNonPartiConcs.empty());
}

// Three runs: the first asks one question and stops at No, the second asks two and computes, the
// third asks none. That makes the three messages counted after the second run.
TEST_F(DispatchTest, CorrectionFactorsOfIsothermsAreQuestionedUntilSuppressed) {
  CExperiment* x = Make(ELECTROPHORESIS);
  bXpContainIsotherm = true;
  bIsoConcCorrectionUsed = true;
  CtotHetBCorrection = 1.1;
  // Answers are queued before the run, in the order in which the questions come.
  ui().PushButton(platform::Answer::No);  // proceed?
  x->RunSedimentation(nullptr);
  EXPECT_FALSE(x->bPaintFit);
  ui().PushButton(platform::Answer::Yes);  // proceed?
  ui().PushButton(platform::Answer::Yes);  // suppress?
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(x->bPaintFit);
  EXPECT_TRUE(bIsothermCorrectionWarned);
  EXPECT_EQ(Messages().size(), 3u);
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DispatchTest, VelocityExperimentsGetTheGlobalStateWorkStorage) {
  piComponentExist[1] = 0;
  CExperiment* x = Make(SEDVELOCITY);
  nGridSize = 300;
  x->RunSedimentation(nullptr);
  // An ASSERT, so that the test stops before it reads Grid if the storage was not set up.
  ASSERT_EQ(itervecalloc, 1);
  EXPECT_EQ(oldgridsize, 300);
  nGridSize = 200;  // a changed grid size is taken over at the next evaluation
  x->RunSedimentation(nullptr);
  EXPECT_EQ(oldgridsize, 200);
  EXPECT_DOUBLE_EQ(Grid[1], 6.0);
  // The last point has a tolerance because 7.2f lies about 2e-7 below 7.2, whereas 6.0 is exact as
  // a float.
  EXPECT_NEAR(Grid[200], 7.2, 1e-6);
  EXPECT_TRUE(x->bPaintFit);
}

}  // namespace

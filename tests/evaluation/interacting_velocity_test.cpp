// Velocity experiments under the self- and hetero-association models: the reacting-species
// tables worked out by hand from the models' definitions at the default parameters; the choice
// between instantaneous and kinetic reaction and of the grid; the global-state evolution of the
// instantaneous and non-ideal paths; the reacting-system solver object (or the global-state
// reacting evolution) on the kinetic paths; the single associating species against the species
// model, and its incompetent and non-participating runs.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/state.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/hydrodynamics.h"
#include "numeric/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;
using Flag = bool GlobalModelState::*;
using G = GlobalModelState;
using Boxes = std::vector<std::pair<std::string, std::string>>;

void Select(Flag flag) {
  ClearModelFlags();
  bNonInteract = bSpeciesAnalysis = false;
  TheGlobalModelState().*flag = true;
}

class InteractingVelocityTest : public EvaluationTest {
 protected:
  CExperiment* Make(int slot = 1, float rpm = 40000) {
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 5, rpm, 1500, 40);
    delete ppAllExperiments[slot];
    ppAllExperiments[slot] = nullptr;
    CExperiment* x = AddScanExperiment(slot, l, [](int, int) { return 0.0f; });
    x->bPaintFit = false;
    x->Pathlength = 1.2f;
    x->xExtinctionCoeffA = 1.5f;
    x->xExtinctionCoeffB = 0.5f;
    x->xExtinctionCoeffC = 2.0f;
    x->pLocalConcentrations[1] = 0.5f;
    x->pLocalConcentrations[2] = 0.25f;
    x->pLocalConcentrations[3] = 0.125f;
    return x;
  }

  static bool FitIsZero(const CExperiment& x) {
    for (int f = 1; f <= x.NFILES; ++f)
      for (int j = 1; j <= x.NDAT[f]; ++j)
        if (x.ppAFit[f][j] != 0) return false;
    return true;
  }

  // The reacting system was simulated: a signal, no box, the run goes on.
  void ExpectRuns(const CExperiment& x) {
    EXPECT_EQ(MessagesWithCaptions(), Boxes{});
    EXPECT_FALSE(FitIsZero(x));
    EXPECT_FALSE(BKBINTERRUPT);
  }
};

TEST_F(InteractingVelocityTest, TwoSiteTableAtTheDefaultParameters) {
  Select(&G::bHetABC2Site);
  CExperiment* x = Make();
  x->RunSedimentation(nullptr);
  ExpectRuns(*x);
  ASSERT_TRUE(x->XPbSedReactSpecVecsAllocated);
  EXPECT_EQ(x->XPNSEDREACTSPECIES, 4);
  EXPECT_EQ(x->XPNSEDREACTCOMPONENTS, 2);
  EXPECT_NEAR(x->XPKDvecspecies[3], 1e-6, 1e-12);
  EXPECT_NEAR(x->XPKDvecspecies[4], 4.0e-6, 4e-12);
  EXPECT_NEAR(x->XPkoffvecSpecies[3], 0.1, 1e-7);
  EXPECT_NEAR(x->XPkoffvecSpecies[4], 0.2, 1e-7);
  EXPECT_EQ(x->XPMvecSpecies[4], 30000 + 2 * 45000);
  EXPECT_EQ(x->XPSpeciesContentOfComponents[4][2], 2);
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[4][2], 1);  // ABB -> B + AB
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[4][3], 1);
  EXPECT_NEAR(x->XPExtivecSpecies[4], 1.2 * (1.5 + 2 * 0.5), 1e-6);
  // Standard conditions keep s; D by the Svedberg relation (offline: 7.78645e-7 for AB).
  EXPECT_NEAR(x->XPSvecSpecies[3], 6.5, 1e-5);
  EXPECT_NEAR(x->XPDvecSpecies[3], 7.786450365589953e-07, 7.8e-13);
  EXPECT_DOUBLE_EQ(x->XPSedReactIniConcsTot[1], 0.5);
  EXPECT_DOUBLE_EQ(x->XPSedReactIniConcsTot[2], 0.25);

  // One box per command; the next command shows it again.
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  ResetEvaluationCommandWarnings();
  bNewSedReactSimulation = false;
  x->bPaintFit = false;  // as the simulated run above left it set
  x->RunSedimentation(nullptr);  // the global-state reacting evolution
  ExpectRuns(*x);
}

TEST_F(InteractingVelocityTest, TripleComplexTableHasTwoDissociationRows) {
  Select(&G::bHetABCTriple);
  CExperiment* x = Make();
  x->RunSedimentation(nullptr);
  ExpectRuns(*x);
  EXPECT_EQ(x->XPNSEDREACTSPECIES, 6);
  EXPECT_EQ(x->XPNSEDREACTCOMPONENTS, 3);
  EXPECT_NEAR(x->XPKDvecspecies[4], 1e-6, 1e-12);
  EXPECT_NEAR(x->XPKDvecspecies[5], 1e-5, 1e-11);
  EXPECT_NEAR(x->XPKDvecspecies[6], 1e-12, 1e-18);
  EXPECT_NEAR(x->XPkoffvecSpecies[4], 0.1, 1e-7);
  EXPECT_NEAR(x->XPkoffvecSpecies[5], 1, 1e-6);
  EXPECT_NEAR(x->XPkoffvecSpecies[6], 1, 1e-6);
  EXPECT_NEAR(x->XPkoffvecSpecies[7], 100, 1e-4);
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[6][5], 1);  // ABC -> AC + B
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[6][2], 1);
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[7][4], 1);  // ABC -> AB + C
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[7][3], 1);
  EXPECT_EQ(x->XPMvecSpecies[6], 30000 + 45000 + 30000);
  EXPECT_DOUBLE_EQ(x->XPSedReactIniConcsTot[3], 0.125);
}

TEST_F(InteractingVelocityTest, TablesTakeIncompetentFractionsConditionsAndTheConcentrationFactor) {
  Select(&G::bHetABC);
  IncompetentFractA = 0.1f;
  IncompetentFractB = 0.3f;
  CExperiment* x = Make();
  x->xConcentrationFactor = 2;
  x->fAverageTemperature = 25;
  x->fBufferViscosity = 0.00089f;
  x->fBufferDensity = 0.997f;
  x->RunSedimentation(nullptr);
  EXPECT_NEAR(x->XPSedReactIniConcsTot[1], 0.9 * 0.5, 1e-7);
  EXPECT_NEAR(x->XPSedReactIniConcsTot[2], 0.7 * 0.25, 1e-7);
  // The factor scales every signal of the table.
  EXPECT_NEAR(x->XPExtivecSpecies[1], 2 * 1.2 * 1.5, 1e-6);
  EXPECT_NEAR(x->XPExtivecSpecies[3], 2 * 1.2 * (1.5 + 0.5), 1e-6);
  // Offline: s and D of AB at 25 °C, 0.89 mPa s, 0.997 g/mL.
  EXPECT_NEAR(x->XPSvecSpecies[3], 7.342197960688082, 1e-4);
  EXPECT_NEAR(x->XPDvecSpecies[3], 8.915837606063722e-07, 1e-11);
}

TEST_F(InteractingVelocityTest, ModelsWithoutAVelocityTableAreRefused) {
  const std::string plain = "not yet implemented for velocity analysis";
  const std::pair<Flag, std::string> cases[] = {
      {&G::bHetABC2Site_indep,
       plain + ": use special case of multi-site triple complex model"},
      {&G::bHetABC_comp, plain + ": use special case of triple complex model"},
      {&G::bHetABC2Site_comp, plain},
      {&G::bHetABC2Site_compMACRO, plain},
      {&G::bHetABC2Site_comp2, plain},
      {&G::bHetAABBCC2Site, plain},
      {&G::bHetAABBCCHomoHetero, plain},
      {&G::bHetABCGlobalITCTemp, plain},
  };
  for (const auto& [flag, text] : cases) {
    Select(flag);
    CExperiment* x = Make();
    BKBINTERRUPT = false;
    x->RunSedimentation(nullptr);
    EXPECT_EQ(MessagesWithCaptions(), (Boxes{{text, ""}}));
    EXPECT_TRUE(FitIsZero(*x));
    EXPECT_FALSE(x->bPaintFit);
  }
}

TEST_F(InteractingVelocityTest, SelfAssociationTables) {
  Select(&G::bMonoDimer);
  logHetkoff = -1;  // koff 0.1/s: kinetic
  CExperiment* x = Make();
  x->RunSedimentation(nullptr);
  // The mass balance is switched on first.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "switching on mass balance constraint!\n this is required for fitting "
                            "with sedimentation velocity data"}));
  EXPECT_TRUE(bSedEqMassConservation);
  EXPECT_EQ(x->XPNSEDREACTSPECIES, 2);
  EXPECT_NEAR(x->XPKAvecspecies[2], 1e5, 1e-2);
  EXPECT_NEAR(x->XPkoffvecSpecies[2], 0.1, 1e-8);
  EXPECT_EQ(x->XPMvecSpecies[1], 30000);
  EXPECT_EQ(x->XPMvecSpecies[2], 60000);
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[2][1], 2);
  EXPECT_NEAR(x->XPExtivecSpecies[2], 2 * 1.2 * 1.5, 1e-6);

  // Two oligomers: the 1-2-4 and 1-4-8 models write their sizes; the 1-m-n model keeps its own.
  struct Case {
    Flag flag;
    float m, n;
  };
  logHetkoff = -2;
  for (const Case& c : {Case{&G::bMonoDimerTetramer, 2, 4}, Case{&G::bMonoTetraOctamer, 4, 8},
                        Case{&G::bMonoMmerNmer, 3, 6}}) {
    Select(c.flag);
    MoMNassocM = 3;
    MoMNassocN = 6;
    ResetEvaluationCommandWarnings();
    x->RunSedimentation(nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(MoMNassocM, c.m);
    EXPECT_EQ(MoMNassocN, c.n);
    EXPECT_EQ(x->XPNSEDREACTSPECIES, 3);
    EXPECT_EQ(x->XPkoffIntoSpeciesMat[2][1], c.m);
    EXPECT_EQ(x->XPkoffIntoSpeciesMat[3][2], c.n / c.m);
    EXPECT_EQ(x->XPMvecSpecies[3], c.n * 30000);
    EXPECT_NEAR(x->XPKAvecspecies[2], std::pow(10.0, double(logKaMoTe148)), 1e-3);
    EXPECT_NEAR(x->XPkoffvecSpecies[3], 0.01 * std::pow(10.0, double(logHetkoff2)), 1e-9);
  }
  Vary148SecondStepDiff = 1;
  ResetEvaluationCommandWarnings();
  x->RunSedimentation(nullptr);
  EXPECT_NEAR(std::log10(x->XPKAvecspecies[3]), 2 * logKaMoTe148 + logKaMoOct148, 1e-5);
}

TEST_F(InteractingVelocityTest, PathAndGridChoice) {
  struct Case {
    Flag flag;
    float logkoff, logkoff2;
    float rpm, sMonomer;
    std::string solver;
  };
  const Case cases[] = {
      {&G::bMonoDimer, -1, 0, 40000, 6, "CSedKinetix"},  // koff1 exactly 0.1: kinetic
      {&G::bMonoDimer, std::log10(0.10001f), 0, 40000, 2, "MoDiEvolution"},
      {&G::bMonoDimerTetramer, 0, -1, 40000, 6, "MoDiEvolution"},  // koff2 0.1: instantaneous
      {&G::bMonoDimerTetramer, 0, -1.1f, 40000, 6, "CSedKinetix"},
      {&G::bConfChangeKin, 3, 0, 40000, 6, "CSedKinetix"},
      {&G::b2StepIsodesmic, -5, 0, 60000, 6, "MoDiEvolution"},
      // 50000 rpm: the moving grid above 1.8 S.
      {&G::bMonoDimer, 0, 0, 50000, 1.75f, "MoDiEvolution"},
      {&G::bMonoDimer, 0, 0, 50000, 1.85f, "MHMoDiEvolution"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solver + " " + std::to_string(c.sMonomer));
    Select(c.flag);
    bSedEqMassConservation = true;
    b2StepIsodesmicMoDiEvolutionWarned = true;
    logHetkoff = c.logkoff;
    logHetkoff2 = c.logkoff2;
    SedCoeffMo = SedCoeffMo148 = c.sMonomer;
    bClaverieCN = false;
    bMovingGrid = true;
    BKBINTERRUPT = false;
    bSimForDistributionError = false;
    ResetEvaluationCommandWarnings();
    CExperiment* x = Make(1, c.rpm);
    x->RunSedimentation(nullptr);
    // Every solver runs: a signal, no box.
    EXPECT_EQ(MessagesWithCaptions(), Boxes{});
    EXPECT_FALSE(FitIsZero(*x));
    if (c.solver == "CSedKinetix") {
      EXPECT_TRUE(bClaverieCN && !bMovingGrid);
    }
    if (c.solver == "MoDiEvolution") {
      EXPECT_TRUE(bClaverieCN && !bMovingGrid);
    }
    if (c.solver == "MHMoDiEvolution") {
      EXPECT_TRUE(bMovingGrid && !bClaverieCN);
    }
  }
}

TEST_F(InteractingVelocityTest, NonIdealSedimentationRunsOnTheClaverieGrid) {
  Select(&G::bNonIdealSedimentation);
  CExperiment* x = Make(1, 20000);  // 3 S lies below the moving-grid threshold of 11.25 S
  x->RunSedimentation(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), Boxes{});
  EXPECT_FALSE(FitIsZero(*x));
  EXPECT_FALSE(BKBINTERRUPT);
  ResetEvaluationCommandWarnings();
  x = Make(1, 40000);  // and above the 2.81 S of 40000 rpm: the moving grid
  x->RunSedimentation(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), Boxes{});
  EXPECT_FALSE(FitIsZero(*x));
  EXPECT_TRUE(bMovingGrid && !bClaverieCN);
  EXPECT_EQ(SedCoeffMo, kcdepSedcoeff);
  EXPECT_FLOAT_EQ(DiffcoeffMo, 1e-7f * kcdepDiffcoeff);
}

// The single associating species against the species model with one species of the same s,
// Svedberg D and loading signal.
class SingleSpeciesTest : public InteractingVelocityTest {
 protected:
  void SetUp() override {
    InteractingVelocityTest::SetUp();
    bAutoVaryConc = false;
    SedCoeffMo = 5;
    AssocMassA = 50000;
  }
  // The species model's fit of the same experiment (slot 2).
  CExperiment* SpeciesFit(float loadingSignal) {
    ClearModelFlags();
    bNonInteract = bSpeciesAnalysis = true;
    bFitMandS = false;
    bSpeciesMassBalance = false;
    piComponentExist[1] = 1;
    pfSed[1] = 5;
    pfDiffCoeff[1] = SvedbergEqS20MtoD20(5, 50000);
    pfConcentration[1] = loadingSignal;
    CExperiment* y = Make(2);
    y->RunSedimentation(nullptr);
    return y;
  }
  static void ExpectSameFit(const CExperiment& a, const CExperiment& b, double rel) {
    double top = 0;
    for (int f = 1; f <= b.NFILES; ++f)
      for (int j = 1; j <= b.NDAT[f]; ++j) top = std::max(top, double(std::fabs(b.ppAFit[f][j])));
    ASSERT_GT(top, 0.1);
    for (int f = 1; f <= a.NFILES; ++f)
      for (int j = 1; j <= a.NDAT[f]; ++j) ASSERT_NEAR(a.ppAFit[f][j], b.ppAFit[f][j], rel * top);
  }
};

TEST_F(SingleSpeciesTest, EqualsTheSpeciesModelWithTheLoadingSignal) {
  Select(&G::bIASingleSpec);
  bSedEqMassConservation = true;
  CExperiment* x = Make();
  x->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(x->bPaintFit);
  ExpectSameFit(*x, *SpeciesFit(1.2f * 1.5f * 0.5f), 1e-6);
}

TEST_F(SingleSpeciesTest, TheIncompetentRunCompletesTheSplitSignal) {
  Select(&G::bIASingleSpec);
  bSedEqMassConservation = true;
  CExperiment* whole = Make(3);
  whole->RunSedimentation(nullptr);
  IncompetentFractA = 0.2f;
  ihomoassocincompn = 1;
  CExperiment* split = Make();
  split->RunSedimentation(nullptr);
  EXPECT_TRUE(Messages().empty());
  ExpectSameFit(*split, *whole, 1e-6);
  EXPECT_EQ(pfConcentration[2], 0);
  EXPECT_EQ(split->XPCurrentComponent, 1);

  // On the common grid component 2 holds the incompetent part: 20 % of the total.
  bAutoVaryConc = true;
  split->RunSedimentation(nullptr);
  float** one = split->pppACommonLammFitData[1];
  float** two = split->pppACommonLammFitData[2];
  int compared = 0;
  for (int f = 1; f <= split->NFILES; ++f)
    for (int i = 1; i <= split->nCommonGrid; ++i)
      if (std::fabs(one[f][i]) > 0.1f) {
        EXPECT_NEAR(two[f][i] / one[f][i], 0.2, 1e-5);
        ++compared;
      }
  EXPECT_GT(compared, 10);
}

TEST_F(SingleSpeciesTest, AnInvalidNonParticipatingSpeciesIsSkippedOncePerCommand) {
  Select(&G::bIASingleSpec);
  bSedEqMassConservation = true;
  bWithNonPartiSpec = true;
  NonPartiS = 0;
  CExperiment* x = Make();
  x->ppMultiLocalExtraConcs[1][1] = 0.3f;
  x->RunSedimentation(nullptr);
  x->RunSedimentation(nullptr);
  EXPECT_EQ(MessagesWithCaptions(), (Boxes{{"invalid non-participating component",
                                            "simulate s-vel non-participating component"}}));
  EXPECT_TRUE(x->bPaintFit);
  bWithNonPartiSpec = false;
  ExpectSameFit(*x, *SpeciesFit(1.2f * 1.5f * 0.5f), 1e-6);
}

}  // namespace

namespace {

TEST_F(InteractingVelocityTest, TestingPromptsReplaceEveryComplexOfTheirComposition) {
  Select(&G::bHetABBCTriple);
  SRTESTING = true;
  SHetAB2AB = 1.2f;
  CExperiment* x = Make();
  ui().PushText("80000");  // Mass AB: both AB species
  for (int i = 0; i < 4; ++i) ui().PushCancel();  // the other masses keep theirs
  ui().PushText("3.5");  // AB Extinction
  x->RunSedimentation(nullptr);
  std::vector<std::string> prompts;
  for (const platform::LogEntry& e : ui().LogOf("prompt"))
    prompts.push_back(e.text.substr(0, e.text.find('\n')));
  EXPECT_EQ(prompts, (std::vector<std::string>{"Mass AB", "Mass BAB", "Mass AC", "Mass ABC",
                                               "Mass BABC", "AB Extinction", "BAB Extinction",
                                               "AC Extinction", "ABC Extinction",
                                               "BABC Extinction"}));
  EXPECT_EQ(x->XPMvecSpecies[4], 80000);
  EXPECT_EQ(x->XPMvecSpecies[5], 80000);
  EXPECT_EQ(x->XPMvecSpecies[6], 30000 + 2 * 45000);
  EXPECT_EQ(x->XPExtivecSpecies[4], 3.5);
  EXPECT_EQ(x->XPExtivecSpecies[5], 3.5);
  // D of the second-site AB from its own s (6.5 × 1.2 S) and the entered mass; offline value.
  EXPECT_NEAR(x->XPDvecSpecies[5], 6.5 * 1.2 * 1e-13 * 8.314472e7 * 293.15 /
                                       (80000 * (1 - 0.73 * 0.99823)),
              1e-12);
}

TEST_F(InteractingVelocityTest, TheIncompetentIsodesmicOligomerTakesTheSvedbergD) {
  Select(&G::b2StepIsodesmic);
  CExperiment* x = Make();
  x->fAverageTemperature = 25;
  SimIsodeM1buoy = 8000;  // g/mol at the experiment's conditions
  SimIsodeSedcoeff2 = 4;  // S, of the first oligomer
  ihomoassocincompn = 4;
  const evaluation::IncompetentOligomer o = evaluation::SelfAssociationIncompetent(*x, nullptr);
  ASSERT_GT(o.s, 0);
  // D = s R T / (k Mb1): R 8.314472e7 erg/(mol K), T 298.15 K.
  EXPECT_NEAR(o.d / o.s, 1e-13 * 8.314472e7 * 298.15 / (4 * 8000.0), 1e-14);  // float R and T
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

// The threaded simulation of reacting systems with the reacting-system solver object: eight
// A + B <-> AB velocity experiments give the same signal, bit for bit, on 1, 2, 4 and 8 workers,
// and the signal is the reacting system's (a boundary of the loading's size).
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "experiment/experiment.h"
#include "fit/state.h"
#include "kinetics/multithread_kinetix.h"
#include "kinetics/state.h"
#include "model/state.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "support/scan_experiments.h"

namespace {
using namespace eval_test;

class ReactingThreadsTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    bNonInteract = false;
    bSpeciesAnalysis = false;
    bHetABC = true;
    bAllXpVelocity = true;
    bAutoVaryConc = false;
    logHetkoff = -2;  // 0.01/s: finite rates
    nGridSize = 150;
  }

  void Experiments(int n) {
    for (int slot = 1; slot <= n; ++slot) {
      ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 3, 50000, 900, 41);
      l.fitLeft = 6.05f;
      l.fitRight = 7.1f;
      CExperiment* x = AddScanExperiment(slot, l, [](int, int) { return 0.0f; });
      x->Pathlength = 1.2f;
      x->xExtinctionCoeffA = 1e5f * float(slot);
      x->xExtinctionCoeffB = 2e5f;
      x->pLocalConcentrations[1] = 1e-6f;
      x->pLocalConcentrations[2] = 2e-6f;
    }
  }

  std::vector<float> Signals(int n) {
    std::vector<float> all;
    for (int slot = 1; slot <= n; ++slot) {
      const CExperiment* x = ppAllExperiments[slot];
      for (int f = 1; f <= x->NFILES; ++f)
        for (int j = 1; j <= x->NDAT[f]; ++j) all.push_back(x->ppAFit[f][j]);
    }
    return all;
  }
};

TEST_F(ReactingThreadsTest, EveryWorkerCountGivesTheSerialSignalBitForBit) {
  constexpr int kExperiments = 8;
  Experiments(kExperiments);
  ASSERT_TRUE(CanRunMultiThreadSVKinetix());
  iNUMBEROFLAMMTHREADS = 1;
  RunMultiThreadSVKinetix(nullptr);
  ASSERT_FALSE(BKBINTERRUPT.load());
  ASSERT_TRUE(Messages().empty());
  const std::vector<float> serial = Signals(kExperiments);
  // Plateau of the first experiment's first scan: the loading signal 1.2·(1e5·1 + 2e5·2)·1e-6,
  // lowered by radial dilution by less than a tenth.
  const CExperiment* first = ppAllExperiments[1];
  const float plateau = first->ppAFit[1][first->NDAT[1] / 2];
  EXPECT_GT(plateau, 0.9f * 1.2f * 0.5f);
  EXPECT_LT(plateau, 1.001f * 1.2f * 0.5f);
  for (const int workers : {2, 4, 8}) {
    for (int slot = 1; slot <= kExperiments; ++slot) {
      CExperiment* x = ppAllExperiments[slot];
      for (int f = 1; f <= x->NFILES; ++f)
        for (int j = 1; j <= x->NDAT[f]; ++j) x->ppAFit[f][j] = -1;
    }
    iNUMBEROFLAMMTHREADS = workers;
    RunMultiThreadSVKinetix(nullptr);
    EXPECT_FALSE(BKBINTERRUPT.load());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Signals(kExperiments), serial) << workers << " workers";
  }
}

// The thread path fills a monomer-dimer table itself: the competent share of the loading is the
// reacting total (10 µM with an incompetent fraction 0.1: 9 µM), the dimer holds two monomers,
// their mass and signal, and dissociates into two; the incompetent tenth sediments beside it.
TEST_F(ReactingThreadsTest, AMonomerDimerTableTakesTheCompetentShareOfTheLoading) {
  bHetABC = false;
  bMonoDimer = true;
  logKaMoDi = 6;  // K_D 1 µM
  IncompetentFractA = 0.1f;
  Experiments(1);
  CExperiment* x = ppAllExperiments[1];
  x->pLocalConcentrations[1] = 1e-5f;
  x->xExtinctionCoeffA = 1e5f;
  x->blocalFitRINoise = true;  // the common grid, on which the incompetent run adds in
  ASSERT_TRUE(CanRunMultiThreadSVKinetix());
  RunMultiThreadSVKinetix(nullptr);
  ASSERT_FALSE(BKBINTERRUPT.load());
  EXPECT_EQ(x->XPNSEDREACTSPECIES, 2);
  EXPECT_EQ(x->XPNSEDREACTCOMPONENTS, 1);
  EXPECT_NEAR(x->XPSedReactIniConcsTot[1], 9e-6, 1e-12);
  EXPECT_EQ(x->XPSpeciesContentOfComponents[2][1], 2);
  EXPECT_EQ(x->XPMvecSpecies[2], 2 * AssocMassA);
  EXPECT_NEAR(x->XPExtivecSpecies[2], 2 * 1.2 * 1e5, 1e-6 * 2.4e5);  // single-precision inputs
  EXPECT_EQ(x->XPkoffIntoSpeciesMat[2][1], 2);
  // Plateau of the first scan (900 s): the whole loading signal 1.2 cm × 1e5 × 10 µM = 1.2,
  // lowered by radial dilution by a few percent; the reacting share alone is at most 1.08.
  const float plateau = x->pppACommonLammFitData[1][1][x->nCommonGrid / 2];
  EXPECT_GT(plateau, 1.12f);
  EXPECT_LT(plateau, 1.2001f);
  EXPECT_NEAR(x->pppACommonLammFitData[2][1][x->nCommonGrid / 2], 0.1 * plateau, 0.01 * plateau);
}

}  // namespace

// Concentration links of the interacting models: repairs between multi-speed equilibrium
// experiments and the copies into linked experiments.
#include "model/set_fixture.h"
#include "numeric/nrutil.h"

namespace {

// Runs UpdateABCConcs on small hand-built sets and checks what it leaves in the link tables, the
// loading concentrations and the molar ratios. Make fills a slot with values that can be told
// apart, the test sets the model flags and link entries, and after the update the experiments are
// read back through ppAllExperiments and the reported texts through Messages. The flags and link
// tables are globals that the update reads, so they must be in place before the call.
class ConcLinksTest : public SetTest {
 protected:
  // An experiment with loading concentrations A, B, C and per-file values for nfiles files at
  // the given rotor speeds (rpm).
  CExperiment* Make(int s, EXPERIMENTTYPE type, std::vector<float> rpm = {}, float a = 1,
                    float b = 2, float c = 3) {
    CExperiment* x = Put(s, type);
    // Indices start at 1: elements 1, 2 and 3 are A, B and C. Element 4 is not assigned here.
    x->pLocalConcentrations = vector(1, 4);
    x->pLocalConcentrations[1] = a;
    x->pLocalConcentrations[2] = b;
    x->pLocalConcentrations[3] = c;
    x->ABCMolarRatios = vector(1, 4);
    x->ABCMolarRatios[1] = 1;
    const int n = static_cast<int>(rpm.size());
    if (n > 0) {
      x->NFILES = n;
      // One element more than there are files, because files count from 1 and element 0 goes
      // unused.
      x->pAllParams = new XLAPARAMETER[static_cast<size_t>(n) + 1]();
      x->ppMultiLocalConcentrations = matrix(1, n, 1, 8);
      for (int k = 1; k <= n; ++k) {
        x->pAllParams[k].Omega = rpm[static_cast<size_t>(k) - 1];
        // The value encodes slot and file, the same in all eight columns: slot 2, file 1 holds 21.
        // A copied value thus tells where it came from.
        for (int j = 1; j <= 8; ++j) x->ppMultiLocalConcentrations[k][j] = 10.0f * s + k;
      }
    }
    return x;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : ui().LogOf("messagebox")) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(ConcLinksTest, NothingHappensWithoutAnInteractingModel) {
  Make(1, MULTISEDEQ, {20000, 30000});
  Make(2, MULTISEDEQ, {20000, 30000, 40000});
  Make(3, SEDVELOCITY, {}, 5, 6, 7);
  iLINKCONCSA[2] = 1;
  iLINKCONCSB[3] = 2;
  // No model flag is set, so even the link of the three-file experiment 2 to the two-file
  // experiment 1, which the next test sees switched, stays.
  UpdateABCConcs();
  EXPECT_EQ(iLINKCONCSA[2], 1);
  // Following the B link to experiment 2 would have turned this 6 into 2, the default B of Make.
  EXPECT_FLOAT_EQ(ppAllExperiments[3]->pLocalConcentrations[2], 6);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ConcLinksTest, ExperimentWithMoreFilesBecomesTheMaster) {
  bHetABC = true;
  bSedEqMassConservation = true;  // the rotor speeds are then not compared
  Make(1, MULTISEDEQ, {20000, 30000});
  Make(2, MULTISEDEQ, {20000, 30000, 40000});
  Make(3, MULTISEDEQ, {20000, 30000});
  iLINKCONCSA[2] = 1;
  iLINKCONCSA[3] = 1;
  UpdateABCConcs();
  // One message covers both changes: experiment 3 pointed to 1 and is moved on to 2 silently, so
  // that no link leads to an experiment that is itself linked.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "bad link of local conc. A of xp2 (3 files) to xp1 (2 files) - "
                            "switching link"}));
  EXPECT_EQ(iLINKCONCSA[1], 2);
  EXPECT_EQ(iLINKCONCSA[2], 2);
  EXPECT_EQ(iLINKCONCSA[3], 2);
}

TEST_F(ConcLinksTest, LinksBetweenDifferentRotorSpeedsAreDroppedWithoutMassConservation) {
  for (bool massConservation : {false, true}) {
    SCOPED_TRACE(massConservation ? "mass conservation" : "per-file concentrations");
    RemoveAllData();
    ui().ClearLog();
    bHetABC = true;
    bSedEqMassConservation = massConservation;
    Make(1, MULTISEDEQ, {20000, 30000, 40000});
    // The file counts agree and only the second speed differs, so the speed comparison alone can
    // drop the link.
    Make(2, MULTISEDEQ, {20000, 31000, 40000});
    iLINKCONCSB[2] = 1;
    UpdateABCConcs();
    if (massConservation) {
      EXPECT_EQ(iLINKCONCSB[2], 1);
      EXPECT_TRUE(Messages().empty());
    } else {
      // A dropped link is the slot's own number, not 0.
      EXPECT_EQ(iLINKCONCSB[2], 2);
      EXPECT_EQ(Messages(), (std::vector<std::string>{
                                "rotor speeds incompatible for linking local conc B of xp2 and "
                                "xp1 - eliminating link"}));
    }
  }
}

TEST_F(ConcLinksTest, VelocityExperimentTakesTheLinkedConcentrationsAndItsRatio) {
  bHetABC = true;
  Make(1, SEDVELOCITY, {}, 1, 2, 3);
  Make(2, SEDVELOCITY, {}, 4, 9, 5);
  Make(3, SEDVELOCITY, {}, 0, 1, 1);
  iLINKCONCSB[1] = 2;
  iLINKCONCSB[3] = 2;
  UpdateABCConcs();
  const CExperiment& x = *ppAllExperiments[1];
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 1);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 9);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[3], 3);
  // The ratio uses B after the link was followed: 9 from experiment 2 over the own A of 1.
  EXPECT_FLOAT_EQ(x.ABCMolarRatios[1], 9.0f);
  EXPECT_FLOAT_EQ(ppAllExperiments[3]->ABCMolarRatios[1], 0.0f);  // A is 0
  // Experiment 2 is not linked, yet its ratio is recomputed too.
  EXPECT_FLOAT_EQ(ppAllExperiments[2]->ABCMolarRatios[1], 9.0f / 4.0f);
}

TEST_F(ConcLinksTest, MolarRatioOfTheMasterTimesTheOwnA) {
  bHetABC = true;
  // With this flag the ratio is the input and B the result, so B is 0 in all three experiments at
  // the start.
  bConcBMolarRatio = true;
  Make(1, SEDVELOCITY, {}, 2, 0, 3);
  CExperiment* master = Make(2, SEDVELOCITY, {}, 7, 0, 5);
  Make(3, SEDVELOCITY, {}, 4, 0, 1);
  master->ABCMolarRatios[1] = 1.5f;
  iLINKCONCSB[1] = 2;  // the ratio of 2
  iLINKCONCSA[1] = 3;  // A of 3
  iLINKCONCSC[1] = 2;
  UpdateABCConcs();
  const CExperiment& x = *ppAllExperiments[1];
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[1], 4);
  EXPECT_FLOAT_EQ(x.ABCMolarRatios[1], 1.5f);
  // A must be taken over before B is formed: 1.5 from experiment 2 times 4 from experiment 3 gives
  // 6. The master's own A of 7 plays no part.
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[2], 6);
  EXPECT_FLOAT_EQ(x.pLocalConcentrations[3], 5);
}

TEST_F(ConcLinksTest, EquilibriumExperimentsCopyFileByFile) {
  bHetABCTriple = true;
  Make(1, SEDEQUILIBRIUM, {20000, 30000});
  Make(2, SEDEQUILIBRIUM, {20000, 30000, 40000});
  iLINKCONCSC[1] = 2;
  UpdateABCConcs();
  const CExperiment& x = *ppAllExperiments[1];
  // Column 3 is C. Files 1 and 2 take 21 and 22 from the same files of experiment 2, whose third
  // file has no counterpart here.
  EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[1][3], 21);
  EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[2][3], 22);
  EXPECT_FLOAT_EQ(x.ppMultiLocalConcentrations[1][1], 11);  // A not linked
}

TEST_F(ConcLinksTest, EntriesOutsideTheSetAreOwnLinks) {
  bHetABC = true;
  Make(1, SEDVELOCITY, {}, 1, 2, 3);
  Make(2, MULTISEDEQ, {20000, 30000});
  // Zero, a negative number, a number past the last slot, and slot 7, which exists but is empty.
  for (int entry : {0, -4, 31, 7}) {
    SCOPED_TRACE(entry);
    iLINKCONCSA[1] = iLINKCONCSB[1] = iLINKCONCSC[1] = entry;
    iLINKCONCSA[2] = entry;
    UpdateABCConcs();
    EXPECT_FLOAT_EQ(ppAllExperiments[1]->pLocalConcentrations[1], 1);
    EXPECT_FLOAT_EQ(ppAllExperiments[1]->pLocalConcentrations[2], 2);
    EXPECT_TRUE(Messages().empty());
  }
}

}  // namespace

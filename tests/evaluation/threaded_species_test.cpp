// The species model's velocity solutions on worker threads: the fits, amplitudes and noise of
// three experiments with two species each are the same bit for bit as those of the serial loop,
// whatever the number of workers, with the solutions on the common grid (noise and automatic
// concentrations) and on the data radii, also on the held discretisation of a fit; a failing
// solution stops the rest and leaves the interrupt flag set for the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_steps.h"
#include "evaluation/state.h"
#include "lamm/step_hold.h"
#include "support/scan_experiments.h"
#include "model/state.h"
#include "numeric/state.h"
#include "shell/state.h"
#include "dialogs/state.h"

namespace {
using namespace eval_test;

constexpr int kThreadedScans = 10, kThreadedRadii = 41;

// Everything the evaluation leaves that the comparison looks at.
struct Outcome {
  std::vector<float> values;
  std::vector<std::string> messages;
  bool operator==(const Outcome&) const = default;
};

class ThreadedSpeciesTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    bFitMandS = false;
    piComponentExist[1] = piComponentExist[2] = 1;
    pfSed[1] = 5;
    pfDiffCoeff[1] = 6;
    pfSed[2] = 3;
    pfDiffCoeff[2] = 7;
    pfConcentration[1] = 0.9f;
    pfConcentration[2] = 0.3f;
    for (int slot = 1; slot <= 3; ++slot) {
      ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, kThreadedScans, 40000 + 5000 * slot,
                                400 + 20 * slot, kThreadedRadii);
      l.fitLeft = 6.05f;
      l.fitRight = 7.1f;
      CExperiment* x = AddScanExperiment(slot, l, [&](int f, int j) {
        return float(0.5 * std::tanh((l.radii[size_t(j - 1)] - 6.1 - 0.04 * f) * 30.0) + 0.5 +
                     0.01 * std::sin(j + slot));
      });
      x->blocalAutoVaryBaseline = slot != 2;
    }
  }

  void CommonGridMode() {
    bAutoVaryConc = true;
    ppAllExperiments[1]->blocalFitTimeIndepNoise = true;
    ppAllExperiments[3]->blocalFitRINoise = true;
  }

  Outcome Run(bool threads, int workers) {
    bWITHMULTITHREAD = threads;
    iNUMBEROFLAMMTHREADS = workers;
    RunAllActiveExperiments(nullptr, true);
    Outcome o;
    for (int slot = 1; slot <= 3; ++slot) {
      const CExperiment* x = ppAllExperiments[slot];
      for (int f = 1; f <= x->NFILES; ++f)
        o.values.insert(o.values.end(), x->ppAFit[f] + 1, x->ppAFit[f] + x->NDAT[f] + 1);
      o.values.insert(o.values.end(), x->pLocalConcentrations + 1, x->pLocalConcentrations + 5);
      o.values.insert(o.values.end(), x->pCommonTIBaseline + 1,
                      x->pCommonTIBaseline + x->nCommonGrid + 1);
      o.values.insert(o.values.end(), x->pCommonRIBaseline + 1,
                      x->pCommonRIBaseline + x->NFILES + 1);
      o.values.push_back(x->xBaseline);
      o.values.push_back(x->bPaintFit ? 1.0f : 0.0f);
    }
    o.values.insert(o.values.end(), fSimCompoConcentrations + 1, fSimCompoConcentrations + 5);
    o.messages = Messages();
    return o;
  }

  static bool SameBits(const Outcome& a, const Outcome& b) {
    return a.values.size() == b.values.size() && a.messages == b.messages &&
           std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)) == 0;
  }
};

TEST_F(ThreadedSpeciesTest, WorkersGiveTheSerialResultBitForBit) {
  for (bool common : {true, false}) {
    if (common) CommonGridMode();
    else bAutoVaryConc = false;
    const Outcome serial = Run(false, 1);
    ASSERT_TRUE(serial.messages.empty());
    ASSERT_FALSE(BKBINTERRUPT.load());
    for (int workers : {1, 2, 4, 8}) {
      EXPECT_TRUE(SameBits(serial, Run(true, workers))) << "workers " << workers << " common grid "
                                                        << common;
      EXPECT_FALSE(BKBINTERRUPT.load());
    }
  }
}

// During a fit the Lamm runs are held (lamm/step_hold.h). Species 1 lies beside the edge of a
// lattice cell in s (5.08 S), so its runs are blended with the next cell's. Each evaluation
// starts a hold of its own: the workers make the pilots, in whatever order; the fits are still
// those of the serial loop bit for bit.
TEST_F(ThreadedSpeciesTest, WorkersOnAHeldDiscretisationGiveTheSerialResultBitForBit) {
  pfSed[1] = 5.08f;
  CommonGridMode();
  auto held = [this](bool threads, int workers) {
    ScopedLammHold hold(true);
    Outcome o = Run(threads, workers);
    EXPECT_GT(ActiveLammHold()->HeldRuns(), 6) << "blended runs";
    return o;
  };
  const Outcome serial = held(false, 1);
  ASSERT_TRUE(serial.messages.empty());
  EXPECT_FALSE(SameBits(serial, Run(false, 1))) << "the held runs differ from the free ones";
  for (int workers : {2, 8}) EXPECT_TRUE(SameBits(serial, held(true, workers))) << workers;
}

// The hand-out of the solutions (numbered experiment after experiment, species in order) to the
// workers: round robin species after species. With as many workers as experiments every worker
// gets one solution of each species, not two of the same.
TEST(SolutionWorkersTest, RoundRobinSpeciesAfterSpecies) {
  struct Case {
    std::vector<int> perExperiment;
    int workers;
    std::vector<int> owners;  // of solutions 1, 2, ...
  };
  const Case cases[] = {
      {{2, 2, 2, 2, 2, 2, 2, 2}, 8, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
      {{2, 2, 2}, 8, {1, 4, 2, 5, 3, 6}},
      {{2, 2, 2}, 2, {1, 2, 2, 1, 1, 2}},
      {{2, 0, 3}, 3, {1, 3, 2, 1, 2}},  // an experiment without solutions in between
      {{2, 2}, 0, {1, 1, 1, 1}},        // fewer than one worker counts as one
      {{}, 4, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> expected = c.owners;
    expected.insert(expected.begin(), 0);
    EXPECT_EQ(evaluation::SolutionWorkers(c.perExperiment, c.workers), expected)
        << c.perExperiment.size() << " experiments, " << c.workers << " workers";
  }
}

TEST_F(ThreadedSpeciesTest, AFailingSolutionStopsTheRestAndKeepsTheInterrupt) {
  // The fit window beyond the bottom makes the solver refuse its geometry (code 4).
  ppAllExperiments[1]->FitRightLim = 7.5f;
  for (bool threads : {false, true}) {
    for (int slot = 1; slot <= 3; ++slot) ppAllExperiments[slot]->bPaintFit = false;
    bWITHMULTITHREAD = threads;
    iNUMBEROFLAMMTHREADS = 1;
    RunAllActiveExperiments(nullptr, true);
    EXPECT_TRUE(BKBINTERRUPT.load()) << threads;
    EXPECT_EQ(Messages().size(), 1u) << threads;
    EXPECT_FALSE(ppAllExperiments[3]->bPaintFit) << threads;
    BKBINTERRUPT.store(false);
  }
}

// Messages come in slot order, as the serial loop shows them, whatever the workers' timing. One
// species that the grid cannot follow to the bottom (100 S, 1e-8 cm²/s, back-diffusion kept):
// its runs fail with a discretisation error, reported once each has ended; the third experiment
// loads a negative signal, which its solver refuses at once with its own messages. The workers
// make the third experiment's messages first; they are still shown last.
TEST_F(ThreadedSpeciesTest, MessagesComeInSlotOrder) {
  const std::string late = "change grid size and readjust max dc/c";
  const std::vector<std::string> third = {"invalid geometry or s, D parameters loaded in CLammIdeal",
                                          "c0 < 0 loaded in CLammIdeal"};
  piComponentExist[2] = 0;
  pfSed[1] = 100;
  pfDiffCoeff[1] = 0.1f;
  bSettingsMayShutOffBackDiffusion = false;
  ppAllExperiments[3]->xConcentrationFactor = -1;
  bWITHMULTITHREAD = false;
  RunAllActiveExperiments(nullptr, false);
  ASSERT_EQ(Messages(), (std::vector<std::string>{late, late, third[0], third[1]}));
  BKBINTERRUPT.store(false);
  bWITHMULTITHREAD = true;
  iNUMBEROFLAMMTHREADS = 8;
  RunAllActiveExperiments(nullptr, false);
  EXPECT_TRUE(BKBINTERRUPT.load());
  // The third experiment's refusal may keep a run of the first two from being begun; what is
  // shown keeps the serial order.
  std::vector<std::string> shown = Messages();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()), third);
  shown.resize(shown.size() - 2);
  for (const std::string& m : shown) EXPECT_EQ(m, late);
}

// The species loop clears the interrupt flag of the experiment before it; the caller still
// learns of the failure when the later experiments are evaluated all the same.
TEST_F(ThreadedSpeciesTest, AFitLearnsOfAFailureInAnEarlierExperiment) {
  ppAllExperiments[1]->FitRightLim = 7.5f;
  RunAllActiveExperiments(nullptr, false);
  EXPECT_TRUE(BKBINTERRUPT.load());
  EXPECT_TRUE(ppAllExperiments[3]->bPaintFit);
}

}  // namespace

// The threaded simulation of reacting systems, driven with a stand-in for the reacting-system
// solver that writes a known signal and returns the code a test chooses per slot: the gate, the
// round-robin assignment, the stop after a failure with one report for the first failed slot,
// the preparation's early stop, and one experiment's simulation (incompetent fraction, intensity
// conversion).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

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

constexpr float kReactingSignal = 0.25f;

// The stand-in solver: per slot the code it returns and how often it ran.
int gCodes[31];
std::atomic<int> gCalls[31];

int ReactingDouble(CExperiment& x, platform::AppWindow*) {
  const int slot = x.iExperimentNumber;
  gCalls[slot].fetch_add(1);
  const bool common = bAutoVaryConc || x.blocalFitRINoise || x.blocalFitTimeIndepNoise;
  for (int f = 1; f <= x.NFILES; ++f) {
    if (common)
      for (int i = 1; i <= x.nCommonGrid; ++i) x.pppACommonLammFitData[1][f][i] = kReactingSignal;
    else
      for (int j = 1; j <= x.NDAT[f]; ++j) x.ppAFit[f][j] += kReactingSignal;
  }
  return gCodes[slot];
}

class KinetixTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    for (int i = 0; i <= 30; ++i) {
      gCodes[i] = 0;
      gCalls[i] = 0;
    }
    SVKinetixReactingSystem = ReactingDouble;
    bNonInteract = false;
    bSpeciesAnalysis = false;
    bHetABC = true;
    bAllXpVelocity = true;
    bAutoVaryConc = false;
  }

  CExperiment* Velocity(int slot, DATATYPE type = INTERFERENCE) {
    ScanLayout l = CellLayout(SEDVELOCITY, 6.0f, 7.2f, 4, 50000, 600, 41);
    l.type = type;
    l.fitLeft = 6.05f;
    l.fitRight = 7.1f;
    CExperiment* x = AddScanExperiment(slot, l, [](int, int) { return 1.0f; });
    if (type == INTENSITY)
      for (int f = 1; f <= x->NFILES; ++f)
        for (int j = 1; j <= x->NDAT[f]; ++j) x->ppADataRef[f][j] = 800.0f + j;
    x->pLocalConcentrations[1] = 1e-5f;
    return x;
  }

  int Calls(int slot) const { return gCalls[slot].load(); }
};

TEST_F(KinetixTest, TheGateAdmitsReactionsThatAreNotInstantaneous) {
  struct Row {
    bool GlobalModelState::*model;
    float logKoff, logKoff2;
    bool admitted;
  };
  const Row rows[] = {
      {&GlobalModelState::bHetABC, 3, 0, true},             // hetero: rates not consulted
      {&GlobalModelState::bConfChangeKin, 3, 0, true},      // nor for the conformational change
      {&GlobalModelState::bMonoDimer, -1, 0, true},         // 10^logHetkoff = 0.1 exactly
      {&GlobalModelState::bMonoDimer, -0.999f, 0, false},   // just above 0.1
      {&GlobalModelState::bMonoDimerTetramer, -0.5f, -1, true},  // two-step product 0.0316
      {&GlobalModelState::bMonoDimerTetramer, -0.5f, 0, false},  // product 0.316
      {&GlobalModelState::bMonoTetraOctamer, -0.5f, -0.6f, true},
      {&GlobalModelState::bMonoTrimer, -0.5f, -1, false},   // one-step: no product rule
      {&GlobalModelState::bIASingleSpec, -3, 0, false},     // not a reacting model
      {&GlobalModelState::b2StepIsodesmic, -3, 0, false},
  };
  for (const Row& r : rows) {
    bHetABC = false;
    TheGlobalModelState().*r.model = true;
    logHetkoff = r.logKoff;
    logHetkoff2 = r.logKoff2;
    EXPECT_EQ(SVKinetixGateAdmits(), r.admitted) << r.logKoff << " " << r.logKoff2;
    EXPECT_EQ(CanRunMultiThreadSVKinetix(), r.admitted);
    TheGlobalModelState().*r.model = false;
  }
  bHetABC = true;
  for (bool* off : {&bAllXpVelocity, &bNewSedReactSimulation}) {
    *off = false;
    EXPECT_FALSE(SVKinetixGateAdmits());
    *off = true;
  }
  SRTESTING = true;
  EXPECT_FALSE(SVKinetixGateAdmits());
  SRTESTING = false;
  SVKinetixReactingSystem = nullptr;
  EXPECT_TRUE(SVKinetixGateAdmits());
  EXPECT_FALSE(CanRunMultiThreadSVKinetix());
}

TEST_F(KinetixTest, SlotsGoRoundRobinSoThatWorkerOneOfFourIdlesOnThreeSlots) {
  for (int slot = 1; slot <= 3; ++slot) Velocity(slot);
  MultiThreadCKXLamm first, second;
  first.SetThreadNb(1);
  second.SetThreadNb(2);
  first.nThreads = second.nThreads = 4;
  EXPECT_EQ(first.Run(), 0);
  EXPECT_EQ(Calls(1) + Calls(2) + Calls(3), 0);
  EXPECT_EQ(second.Run(), 0);
  EXPECT_EQ(Calls(1), 1);
  EXPECT_EQ(Calls(2) + Calls(3), 0);

  iNUMBEROFLAMMTHREADS = 4;
  RunMultiThreadSVKinetix(nullptr);
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(Calls(slot), slot == 1 ? 2 : 1);
    EXPECT_TRUE(ppAllExperiments[slot]->bPaintFit);
    EXPECT_FLOAT_EQ(ppAllExperiments[slot]->ppAFit[2][10], kReactingSignal);
  }
  EXPECT_FALSE(BKBINTERRUPT.load());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(KinetixTest, ATridiagonalFailureSkipsTheRestAndIsReportedOnce) {
  for (int slot = 1; slot <= 3; ++slot) Velocity(slot);
  gCodes[2] = 3;
  iNUMBEROFLAMMTHREADS = 1;
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Calls(1), 1);
  EXPECT_EQ(Calls(2), 1);
  EXPECT_EQ(Calls(3), 0);
  EXPECT_TRUE(BKBINTERRUPT.load());
  EXPECT_EQ(ppAllExperiments[2]->xpTriDiagError, 1);
  const auto boxes = MessagesWithCaptions();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "singular tridiagonal matrix!");
  EXPECT_EQ(boxes[0].second, "ERROR in simulation");

  // Two slots failing at once on their own workers: still one box.
  gCodes[3] = 3;
  iNUMBEROFLAMMTHREADS = 3;
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"singular tridiagonal matrix!"});
}

TEST_F(KinetixTest, RefusedSettingsAreSilentButInterrupt) {
  Velocity(1);
  gCodes[1] = 4;
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_TRUE(BKBINTERRUPT.load());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(KinetixTest, DiscretisationFailuresAreShownOncePerFit) {
  Velocity(1);
  gCodes[1] = 2;
  bInOptimization = true;
  RunMultiThreadSVKinetix(nullptr);
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"change grid size and readjust max dc/c"});
  bInOptimization = false;
  RunMultiThreadSVKinetix(nullptr);
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(KinetixTest, APreparationThatStopsStartsNoWorker) {
  Velocity(1);
  CExperiment* x = Velocity(2);
  x->Meniscus = 0;  // asks for meniscus and bottom, then stops
  bSimulationOutput = true;
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Calls(1) + Calls(2), 0);
  EXPECT_TRUE(bSimForDistributionError);
  EXPECT_TRUE(bSimulationOutput);
  EXPECT_EQ(Messages().front(), "set Meniscus and Bottom first in data set 2");
}

TEST_F(KinetixTest, AWorkerCountBelowOneCountsAsOne) {
  for (int slot = 1; slot <= 2; ++slot) Velocity(slot);
  iNUMBEROFLAMMTHREADS = 0;
  RunMultiThreadSVKinetix(nullptr);
  EXPECT_EQ(Calls(1) + Calls(2), 2);
}

TEST_F(KinetixTest, IntensityFitsBecomeReferenceTimesTenToTheMinusFit) {
  CExperiment* x = Velocity(1, INTENSITY);
  gCodes[1] = 0;
  // The stand-in adds 0.25: the fit becomes I_ref × 10^-0.25; without it I_ref itself.
  EXPECT_EQ(x->RunSVKinetixSedimentationInThread(nullptr), 0);
  EXPECT_NEAR(x->ppAFit[1][5], x->ppADataRef[1][5] * std::pow(10.0, -0.25), 1e-3);
  SVKinetixReactingSystem = [](CExperiment& e, platform::AppWindow*) {
    for (int j = 1; j <= e.NDAT[1]; ++j) e.ppAFit[1][j] = 1;
    return 0;
  };
  for (int f = 1; f <= x->NFILES; ++f)
    for (int j = 1; j <= x->NDAT[f]; ++j) x->ppAFit[f][j] = 0;
  EXPECT_EQ(x->RunSVKinetixSedimentationInThread(nullptr), 0);
  EXPECT_NEAR(x->ppAFit[1][5], x->ppADataRef[1][5] / 10, 1e-3);
  EXPECT_NEAR(x->ppAFit[2][5], x->ppADataRef[2][5], 1e-3);
}

TEST_F(KinetixTest, AnIncompetentFractionAddsToTheReactingSystemOnTheCommonGrid) {
  CExperiment* x = Velocity(1);
  x->blocalFitRINoise = true;
  IncompetentFractA = 0.1f;
  RunMultiThreadSVKinetix(nullptr);
  ASSERT_EQ(Calls(1), 1);
  EXPECT_FALSE(BKBINTERRUPT.load());
  // Component 2 holds the incompetent A alone: 0.1 × 1.2 cm × 50000 × 1e-5 = 0.06 loaded, its
  // plateau at 600 s diluted radially by exp(−2 ω² s t) with s = SHetA (3.5 S); component 1
  // holds the reacting signal plus it.
  const double w = 50000 * 2 * M_PI / 60;
  const double plateau = 0.06 * std::exp(-2 * w * w * 3.5e-13 * 600);
  EXPECT_NEAR(x->pppACommonLammFitData[2][1][20], plateau, 2e-4);
  for (int f = 1; f <= x->NFILES; ++f)
    for (int i = 1; i <= x->nCommonGrid; ++i)
      EXPECT_NEAR(x->pppACommonLammFitData[1][f][i] - x->pppACommonLammFitData[2][f][i],
                  kReactingSignal, 1e-6);
}

}  // namespace

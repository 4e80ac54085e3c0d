// Run driver: load checks with their codes and messages, the acceleration check, the initial
// loading, the retry sequence and the early-stop fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lamm/state.h"
#include "lamm_rig.h"
#include "model/state.h"
#include "numeric/state.h"
#include "support/testing.h"

using lamm_test::LammRig;

namespace {

using RunDriverTest = testing_support::VelcaroTest;

struct LoadCase {
  const char* what;
  std::function<void(CLammIdeal&)> spoil;
  int code;
  std::vector<std::string> messages;
};

TEST_F(RunDriverTest, LoadChecksRefuseBeforeAnythingIsComputed) {
  const LoadCase cases[] = {
      {"special geometry", [](CLammIdeal&) { bTestGeometry = true; }, 4,
       {"can't do special geometries in CLammIdeal"}},
      {"negative D",
       [](CLammIdeal& L) { L.CLSetSimParams(4, -1e-7, 6.0, 7.2, 1, 6.1f, 7.0f); }, 4,
       {"invalid geometry or s, D parameters loaded in CLammIdeal",
        "diffcoeff < 0 loaded in CLammIdeal"}},
      {"negative c0", [](CLammIdeal& L) { L.CLSetSimParams(4, 0, 6.0, 7.2, -1, 6.1f, 7.0f); }, 4,
       {"invalid geometry or s, D parameters loaded in CLammIdeal", "c0 < 0 loaded in CLammIdeal"}},
      {"fit limit beyond the bottom",
       [](CLammIdeal& L) { L.CLSetSimParams(4, 0, 6.0, 7.2, 1, 6.1f, 7.5f); }, 4,
       {"meniscus or bottom parameters in conflict with fitting limits in CLammIdeal"}},
      {"meniscus at 0", [](CLammIdeal& L) { L.CLSetSimParams(4, 0, 0, 7.2, 1, 6.1f, 7.0f); }, 4,
       {"invalid geometry or s, D parameters loaded in CLammIdeal",
        "meniscus or bottom <= 0 loaded in CLammIdeal"}},
      {"output", [](CLammIdeal& L) { L.bCLOutputParamsLoadOK = false; }, 4,
       {"invalid output parameters loaded in CLammIdeal"}},
      {"model", [](CLammIdeal& L) { L.bCLGlobalModelLoadOK = false; }, 4,
       {"model not set properly in CLammIdeal"}},
      {"numerical controls", [](CLammIdeal& L) { L.bCLLammDiscLoadOK = false; }, 4,
       {"Lamm discretization parameters not loaded in CLammIdeal"}},
      {"self-association", [](CLammIdeal& L) { L.bCLSelfAssocLoadOK = false; }, 4,
       {"self-association parameters not loaded properly in CLammIdeal"}},
      {"non-ideality", [](CLammIdeal& L) { L.bCLNonidLoadOK = false; }, 6,
       {"non-ideality parameters not loaded properly in CLammIdeal"}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetAllState();
    ui().ClearLog();
    LammRig rig({{1000, 40000}}, 30, 6.0f, 7.2f);
    rig.rows()[1][5] = 3;
    auto L = rig.Load(4, 0, 6.0, 7.2, 1, 6.1f, 7.0f);
    c.spoil(*L);
    EXPECT_EQ(L->CLRunSedimentation(), c.code);
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(L->CLitervecalloc, 0);  // nothing allocated
    EXPECT_EQ(rig.rows()[1][5], 3);   // the caller's rows untouched
  }
}

struct AccelCase {
  double accel;
  bool ramp, check;
  int code;
};

TEST_F(RunDriverTest, TooSlowRecordedAccelerationStopsTheRun) {
  const AccelCase cases[] = {
      {50, true, true, 5},   {200, true, true, 0}, {0, true, true, 0},  {150, true, true, 0},
      {0.0001, true, true, 0}, {50, false, true, 0}, {50, true, false, 0},
  };
  for (const AccelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.accel << " rpm/s ramp " << c.ramp << " check " << c.check);
    BKBINTERRUPT = false;
    ui().ClearLog();
    LammRig rig({{3000, 50000, c.accel, 300}}, 30, 6.0f, 7.2f);
    auto L = rig.Load(10, 0, 6.0, 7.2, 1, 6.1f, 7.0f, c.ramp);  // D = 0: no evolution needed
    if (!c.check) L->CLSetCheckRotorAccelerationOff();
    EXPECT_EQ(L->CLRunSedimentation(), c.code);
    if (c.code == 5) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"too slow rotor acceleration"});
      EXPECT_TRUE(BKBINTERRUPT);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_FALSE(BKBINTERRUPT);
    }
  }
}

// A run with diffusion reaches the evolution of the chosen method and writes its scans.
TEST_F(RunDriverTest, RunWithDiffusionDispatchesToTheChosenEvolution) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto slow = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  EXPECT_EQ(slow->CLRunSedimentation(), 0);
  EXPECT_TRUE(slow->CLbClaverieCN);
  EXPECT_EQ(slow->CLitervecalloc, 1);
  EXPECT_GT(slow->CLNumberOfIterations, 0);
  auto fast = rig.Load(100, 2e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  EXPECT_EQ(fast->CLRunSedimentation(), 0);
  EXPECT_TRUE(fast->CLbMovingGrid);
  EXPECT_GT(fast->CLnswaps, 0);
  EXPECT_TRUE(Messages().empty());
  auto none = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  none->CLbAutoSimMethod = false;
  none->CLbClaverieCN = false;
  EXPECT_EQ(none->CLRunSedimentation(), 4);  // no method: no scans, no success, no new message
  EXPECT_TRUE(Messages().empty());
}

TEST_F(RunDriverTest, InitialLoadingTable) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 2.0, 6.1f, 7.0f);
  L->CLnGridSize = 121;
  ASSERT_TRUE(L->CLInitializeIterationVectors());  // grid 6.0 .. 7.2 in steps of 0.01 cm
  struct {
    bool band, inverted;
    float prestep;
    double near, far;  // at 6.05 cm and at 6.15 cm, with a 0.1 cm band
  } table[] = {{true, false, 0, 2.0, 0}, {true, true, 0, 0, 2.0}};
  for (const auto& t : table) {
    L->CLSetBandAnalysisParams(t.band, 0.1f, t.inverted);
    L->CLInitializeConcentrations();
    EXPECT_EQ(L->CLFree[6], t.near);
    EXPECT_EQ(L->CLFree[16], t.far);
  }
  L->CLSetBandAnalysisParams(false, 0.1f, false);
  L->CLSetSynthBoundStepAnalysisParams(0.1f, 0.25f);
  L->CLInitializeConcentrations();
  EXPECT_EQ(L->CLFree[6], 0.5);
  EXPECT_EQ(L->CLFree[16], 2.0);
  L->CLbSynthBoundStepAnalysis = false;

  // A measured profile that starts inside the cell is refused: the loading stays uniform.
  float r[6] = {0, 6.05f, 6.3f, 6.6f, 6.9f, 7.3f}, c[6] = {0, 1, 2, 3, 4, 5};
  EXPECT_FALSE(L->CLSetSpatialNonuniformInitialParams(5, r, c));
  L->CLInitializeConcentrations();
  EXPECT_EQ(L->CLFree[60], 2.0);
  // One covering the cell is interpolated onto the grid: c = 10 (r - 5.9) on 5.9 .. 7.3 cm.
  float r2[16], c2[16];
  for (int i = 1; i <= 15; ++i) {
    r2[i] = 5.9f + 0.1f * float(i - 1);
    c2[i] = 10 * (r2[i] - 5.9f);
  }
  ASSERT_TRUE(L->CLSetSpatialNonuniformInitialParams(15, r2, c2));
  L->CLInitializeConcentrations();
  EXPECT_NEAR(L->CLFree[36], 4.5, 1e-5);   // 6.35 cm
  EXPECT_NEAR(L->CLFree[61], 7.0, 1e-5);   // 6.6 cm
  EXPECT_NEAR(L->CLFree[111], 12.0, 1e-5);  // 7.1 cm
}

// One attempt as the retries see it.
struct Attempt {
  bool claverie, movingHat, lowLimCutOff, meniscusFix;
  int grid;
};

class RetryRecorder {
 public:
  // Fails the first `failures` attempts with a discretization error.
  RetryRecorder(CLammIdeal& L, int failures) : L_(L), failures_(failures) {}
  int operator()() {
    attempts.push_back({L_.CLbClaverieCN, L_.CLbMovingGrid, L_.CLbWithLowLimCutOffIfPossible,
                        L_.CLbCNNfixF1Instability, L_.CLnGridSize});
    EXPECT_NE(L_.CLFree, nullptr);
    L_.CLTriDiagError = 0;  // an evolution starts with both flags clear
    L_.CLDiscretizationError = int(attempts.size()) <= failures_ ? 1 : 0;
    return 0;
  }
  std::vector<Attempt> attempts;

 private:
  CLammIdeal& L_;
  int failures_;
};

// A fresh object whose automatic grid size never ran: the stored minimum sizes are 0, so every
// retry clamps to the lower grid limit (100).
TEST_F(RunDriverTest, RetriesEscalateAndRestoreTheSettings) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLnGridSize = 400;
  ASSERT_TRUE(L->CLInitializeIterationVectors());
  L->CLDiscretizationError = 1;
  RetryRecorder rec(*L, 3);
  EXPECT_EQ(L->CLRetryFailedEvolution(std::ref(rec)), 0);
  ASSERT_EQ(rec.attempts.size(), 3u);
  const Attempt& a1 = rec.attempts[0];
  EXPECT_TRUE(a1.claverie && !a1.lowLimCutOff && !a1.meniscusFix);
  EXPECT_EQ(a1.grid, 400);
  const Attempt& a2 = rec.attempts[1];
  EXPECT_TRUE(a2.movingHat && !a2.claverie);
  EXPECT_EQ(a2.grid, 100);
  const Attempt& a3 = rec.attempts[2];
  EXPECT_TRUE(a3.claverie && !a3.movingHat && a3.meniscusFix && !a3.lowLimCutOff);
  EXPECT_EQ(a3.grid, 100);  // clamped: the dynamic grid never sees a size of 0
  EXPECT_TRUE(L->CLbWithLowLimCutOffIfPossible);  // restored
  EXPECT_FALSE(L->CLbCNNfixF1Instability);
  EXPECT_TRUE(L->CLbClaverieCN);
  EXPECT_FALSE(L->CLbMovingGrid);
  EXPECT_EQ(L->CLDiscretizationError, 1);  // the last attempt failed too
  EXPECT_EQ(L->CLitervecalloc, 1);
}

TEST_F(RunDriverTest, RetriesStopWhenAnAttemptSucceeds) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLnGridSize = 400;
  ASSERT_TRUE(L->CLInitializeIterationVectors());
  L->CLTriDiagError = 1;
  RetryRecorder rec(*L, 0);
  L->CLRetryFailedEvolution(std::ref(rec));
  EXPECT_EQ(rec.attempts.size(), 1u);

  // A moving-hat retry that succeeds made the scans: the flags say so.
  auto fallback = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  fallback->CLnGridSize = 400;
  ASSERT_TRUE(fallback->CLInitializeIterationVectors());
  fallback->CLDiscretizationError = 1;
  RetryRecorder recFallback(*fallback, 1);
  EXPECT_EQ(fallback->CLRetryFailedEvolution(std::ref(recFallback)), 0);
  ASSERT_EQ(recFallback.attempts.size(), 2u);
  EXPECT_TRUE(recFallback.attempts[1].movingHat);
  EXPECT_TRUE(fallback->CLbMovingGrid);
  EXPECT_FALSE(fallback->CLbClaverieCN);
  EXPECT_TRUE(fallback->CLbWithLowLimCutOffIfPossible);  // restored

  // A failed moving hat skips the moving-hat retry.
  auto hat = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  hat->CLbMovingGrid = true;
  hat->CLbClaverieCN = false;
  hat->CLnGridSize = 300;
  ASSERT_TRUE(hat->CLInitializeIterationVectors());
  hat->CLDiscretizationError = 1;
  RetryRecorder recHat(*hat, 5);
  hat->CLRetryFailedEvolution(std::ref(recHat));
  ASSERT_EQ(recHat.attempts.size(), 2u);
  EXPECT_TRUE(recHat.attempts[0].movingHat);
  EXPECT_TRUE(recHat.attempts[1].claverie && recHat.attempts[1].meniscusFix);

  // A concentration-dependent model has one retry with the meniscus correction.
  auto sa = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  sa->CLbSelfAssociation = true;
  sa->CLnGridSize = 300;
  ASSERT_TRUE(sa->CLInitializeIterationVectors());
  sa->CLDiscretizationError = 1;
  RetryRecorder recSa(*sa, 5);
  sa->CLRetryFailedEvolution(std::ref(recSa));
  ASSERT_EQ(recSa.attempts.size(), 1u);
  EXPECT_TRUE(recSa.attempts[0].meniscusFix);
  EXPECT_EQ(recSa.attempts[0].grid, 100);
  EXPECT_FALSE(sa->CLbCNNfixF1Instability);
}

// A failed Claverie run whose moving-hat retry stands: the flags name the moving hat and say
// that it took over, and the message says so once per command (the main window forgets the
// report before each command); a retry that fails as well switches nothing.
TEST_F(RunDriverTest, ASwitchToTheMovingHatIsReportedOncePerCommand) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto fallbackRun = [&](int failures) {
    auto L = rig.Load(100, 2e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLbClaverieCN = true;
    L->CLbMovingGrid = false;
    L->CLnGridSize = 400;
    EXPECT_TRUE(L->CLInitializeIterationVectors());
    L->CLDiscretizationError = 1;
    RetryRecorder rec(*L, failures);
    L->CLRetryFailedEvolution(std::ref(rec));
    return L;
  };
  const std::string text =
      "Lamm equation: the Claverie solution failed (s = 100 S, 50000 rpm); the moving-hat method "
      "was used instead";
  for (int command = 1; command <= 2; ++command) {
    ForgetLammRunReports();
    for (int run = 1; run <= 2; ++run) {
      auto L = fallbackRun(1);
      EXPECT_TRUE(L->CLbSwitchedToMovingHat);
      EXPECT_TRUE(L->CLbMovingGrid && !L->CLbClaverieCN);
      EXPECT_EQ(L->CLDiscretizationError, 0);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(static_cast<size_t>(command), text));
  }
  auto failed = fallbackRun(2);
  EXPECT_FALSE(failed->CLbSwitchedToMovingHat);
  EXPECT_TRUE(failed->CLbClaverieCN && !failed->CLbMovingGrid);
}

TEST_F(RunDriverTest, ThirdRetryUsesTheDynamicGridWhereAllowed) {
  LammRig rig({{3000, 50000}}, 30, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLCalculateRotorSpeedProfile();
  L->CLSelectLammAlgorithm();
  L->CLSetGridSize();  // 210 nodes at 6.1 cm; coarsened beyond
  ASSERT_TRUE(L->CLbClaverieGridNonEquiDistant);
  L->CLDiscretizationError = 1;
  RetryRecorder rec(*L, 5);
  L->CLRetryFailedEvolution(std::ref(rec));
  ASSERT_EQ(rec.attempts.size(), 3u);
  EXPECT_EQ(rec.attempts[1].grid, 193);
  EXPECT_LT(rec.attempts[2].grid, 210);
  EXPECT_TRUE(L->CLbClaverieGridNonEquiDistant);
  EXPECT_DOUBLE_EQ(L->CLGrid[L->CLnGridSize], 7.2);
}

TEST_F(RunDriverTest, EarlyStopFillsTheScansNotReached) {
  LammRig rig({{1000, 50000}, {2000, 50000}, {3000, 50000}}, 10, 6.0f, 7.2f);
  for (int f = 1; f <= 3; ++f)
    for (int j = 1; j <= 10; ++j) rig.rows()[f][j] = 9;
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLnextcurve = 1;  // stopped before the first scan: zeros everywhere
  L->CLFillScansAfterEarlyStop();
  EXPECT_EQ(rig.rows()[1][4], 0);
  EXPECT_EQ(rig.rows()[3][10], 0);
  for (int j = 1; j <= 10; ++j) rig.rows()[1][j] = float(j);
  L->CLnextcurve = 2;  // scan 1 written: copies of it
  L->CLFillScansAfterEarlyStop();
  EXPECT_EQ(rig.rows()[2][7], 7);
  EXPECT_EQ(rig.rows()[3][10], 10);
}

}  // namespace

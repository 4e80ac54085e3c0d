// The concentration-dependent moving-hat evolution against independent references: finite-
// volume solutions with s(c), D(c) of sharp boundaries computed offline
// (tests/fixtures/globalsolver/sharp_dependent_scans.txt, tools/lamm_reference.py MDC, NHC), the
// Claverie twin at refined settings, conservation of the amount at a swap, and its step rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "globalsolver/mh_elements.h"
#include "globalsolver/mh_modi_evolution.h"
#include "globalsolver/modi_evolution.h"
#include "globalsolver/state.h"
#include "globalsolver/work_storage.h"
#include "lamm/solution_check.h"
#include "model/state.h"
#include "evolution_rig.h"

namespace {
using namespace evolution_test;

// Monomer-dimer of the reference MDC: s 20/30 S, D 1e-7/8e-8 cm²/s, K = 10^0.3 per signal unit.
// At 30000 rpm its material piles up at the bottom in a layer of 4e-4 cm, thinner than the
// last element of any grid below 2000 nodes.
void SharpMonomerDimer() {
  bMonoDimer = true;
  SimSedCoeffMo = 20;
  SimSedCoeffDi = 30;
  SimDiffcoeffMo = 1e-7f;
  SimDiffcoeffDi = 8e-8f;
  logKaMoDi = 0.3f;
  SimExtinctionCoeffMono = 2;
}

// The non-ideal species of the reference NHC: 25 S, 1e-7 cm²/s, ks = 10^-1.5, kd = 10^-2.
void SharpNonIdeal() {
  bNonIdealSedimentation = true;
  SimSedCoeffMo = 25;
  SimDiffcoeffMo = 1e-7f;
  kcdeps = -1.5f;
  kcdepd = -2;
  bRepulsiveCdep = true;
}

class MHMoDiEvolutionTest : public EvolutionRig {
 protected:
  // The moving-grid storage for `grid` nodes, loading c0.
  void LoadMoving(int grid, double c0 = 1.0) {
    Load(grid, c0);
    bClaverieCN = false;
    bMovingGrid = true;
    RemoveIterationVectors();
    ASSERT_TRUE(InitializeIterationVectors());
    for (int k = 1; k <= nGridSize; ++k) Free[k] = c0;
  }
  void ClearFit() {
    for (int f = 1; f <= 40; ++f)
      for (int j = 1; j <= 21; ++j) x_->ppAFit[f][j] = 0;
  }
  std::vector<std::vector<double>> Scans() const {
    std::vector<std::vector<double>> v(41, std::vector<double>(21, 0));
    for (int f = 1; f <= 40; ++f)
      for (int j = 1; j <= 21; ++j) v[size_t(f)][size_t(j - 1)] = x_->ppAFit[f][j];
    return v;
  }
};

// The default step rule ("max dc/c" 1: one step per swap interval). Both on 1000 nodes: the
// boundaries at the meniscus are 0.01 cm wide early on, which 500 nodes follow only to 4e-3
// (MDC) and 7e-3 (NHC). On every grid the bottom layer, thinner than the last element, keeps
// the amount and no node goes negative (on 500 nodes too, where a run that did not settle the
// amount would send the nodes before the bottom below 0 and end in a discretisation error by
// scan 3). A run keeps its own
// amount, not that of the run before it (the last case loads half as much).
TEST_F(MHMoDiEvolutionTest, MatchesSharpBoundaryReferences) {
  struct Case {
    const char* tag;
    void (*model)();
    int grid;
    bool reference;  // checked against the reference scans
    double loading = 1;
  };
  const Case cases[] = {{"MDC", SharpMonomerDimer, 1000, true},
                        {"NHC", SharpNonIdeal, 1000, true},
                        {"MDC", SharpMonomerDimer, 500, false},
                        {"NHC", SharpNonIdeal, 500, false},
                        {"MDC", SharpMonomerDimer, 500, false, 0.5}};
  Cell(6.0f, 7.2f, 40, 150, 30000);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.grid) + " " + std::to_string(c.loading));
    const auto ref = Reference("globalsolver/sharp_dependent_scans.txt", c.tag);
    ASSERT_FALSE(ref.empty());
    bMonoDimer = bNonIdealSedimentation = false;
    bAutoGridSed = true;
    c.model();
    ClearFit();
    LoadMoving(c.grid, c.loading);
    const double start = SolutionAmount(Grid, Free, nGridSize);
    Run(MHMoDiEvolution);
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_EQ(DiscretizationError, 0);
    EXPECT_EQ(nextcurve, 41);
    EXPECT_GT(nswaps, 100);
    if (c.reference) {
      EXPECT_LT(MaxError(ref, 7.15), 2e-3);
    }
    MapCurrentGrid();
    EXPECT_NEAR(SolutionAmount(Grid, Free, nGridSize) / start, 1.0, 1e-9);
    EXPECT_GE(*std::min_element(Free + 1, Free + nGridSize + 1), 0);
  }
}

TEST_F(MHMoDiEvolutionTest, AgreesWithTheClaverieTwinAtRefinedSettings) {
  Cell(6.0f, 7.2f, 40, 150, 30000);
  SharpMonomerDimer();
  UserRelativeIncrease = 0.2;
  Load(4000);
  Run(MoDiEvolution);
  ASSERT_EQ(DiscretizationError, 0);
  const auto claverie = Scans();
  ClearFit();
  LoadMoving(2000);
  UserRelativeIncrease = 1.0;
  Run(MHMoDiEvolution);
  ASSERT_EQ(DiscretizationError, 0);
  EXPECT_LT(MaxError(claverie, 7.15), 1e-3);
}

// Sets up the grid of a run at 30000 rpm with the given grid coefficient (S).
class MHMoDiStepTest : public MHMoDiEvolutionTest {
 protected:
  void Setup(double gridS, double maxIncrease, int grid = 200) {
    if (!x_) Cell(6.0f, 7.2f, 40, 150, 30000);
    SharpMonomerDimer();
    LoadMoving(grid);
    SimOmega = 30000;
    bAccelerating = false;
    bAutoGridSed = false;
    GridSedCoeff = gridS;
    ElapsedTime = 0;
    NumberOfIterations = 0;
    running = 1;
    timeron = 0;
    SetupMoDiConstantsForTest();
    MHMoDiInitializeGridAndMatrices();
    optifixdt = gridS != 0 ? std::min(maxIncrease * Swapdt, Swapdt) : maxIncrease;
  }
  static void SetupMoDiConstantsForTest();
};
}  // namespace

#include "globalsolver/modi_rules.h"

namespace {
void MHMoDiStepTest::SetupMoDiConstantsForTest() { ASSERT_TRUE(SetupMoDiConstants()); }

TEST_F(MHMoDiStepTest, StepsLandOnSwapsAndScans) {
  Setup(20, 1.0);
  const double swap = Swapdt;
  ASSERT_GT(swap, 1);
  // First step 1 s, then to the first swap, then whole swap intervals; a scan inside an
  // interval cuts one step, and coinciding scans skip a zero step.
  EXPECT_EQ(MHMDPropagateInTime(), 1.0);
  EXPECT_EQ(ElapsedTime, 1.0);
  MHMDPropagateInTime();
  EXPECT_EQ(ElapsedTime, swap);
  MHMDPropagateInTime();
  EXPECT_EQ(nswaps, 1);
  EXPECT_EQ(ElapsedTime, 2 * swap);
  timeron = 1;
  timert = 2.5 * swap;
  MHMDPropagateInTime();
  EXPECT_EQ(ElapsedTime, 2.5 * swap);
  EXPECT_EQ(timeron, 0);
  timeron = 1;  // a second scan at the same time
  const long steps = NumberOfIterations;
  EXPECT_EQ(MHMDPropagateInTime(), 1.0);
  EXPECT_EQ(NumberOfIterations, steps);
  EXPECT_EQ(ElapsedTime, 2.5 * swap);
  timeron = 0;
  MHMDPropagateInTime();
  EXPECT_EQ(ElapsedTime, 3 * swap);  // never past the swap time
  EXPECT_EQ(nswaps, 2);
}

TEST_F(MHMoDiStepTest, StandingGridStepsByTheStepFraction) {
  Setup(0, 0.1);
  EXPECT_EQ(Swapdt, 1e10);
  EXPECT_EQ(omomSG, 0);
  MHMDPropagateInTime();
  for (int k = 0; k < 5; ++k) {
    const double t = ElapsedTime;
    MHMDPropagateInTime();
    EXPECT_NEAR(ElapsedTime - t, 0.1, 1e-12);
  }
  EXPECT_EQ(nswaps, 0);
  const double ratio = double(SimBottom) / double(SimMeniscus);
  for (int k = 2; k < nGridSize; ++k)
    EXPECT_NEAR(mhr[k], 6.0 * std::pow(ratio, (k - 1.5) / (nGridSize - 1)), 1e-12);
}

TEST_F(MHMoDiStepTest, SwapKeepsTheBottomAmountAndEmptiesADryMeniscus) {
  for (bool dry : {false, true}) {
    SCOPED_TRACE(dry);
    Setup(20, 1.0, 60);
    if (dry) SimDiffcoeffMo = 0;
    const int n = nGridSize;
    // A smooth profile rising towards the bottom at the swap time.
    ElapsedTime = Swapdt;
    for (int k = 1; k <= n; ++k) Free[k] = OldFree[k] = 0.5 + 0.01 * k;
    const double a = MHalpha(Swapdt);
    TempUpdateMHGrid(Swapdt);
    const double before = a * a * (Free[n - 2] * (mhr[n - 1] - mhr[n - 2]) * (mhr[n - 1] + 2 * mhr[n - 2]) / 6 +
                                   MHMass(n - 1) * Free[n - 1] + MHMass(n) * Free[n]);
    const double lowBefore = a * a * (MHMass(1) * Free[1] + Free[2] * (mhr[2] - mhr[1]) * (2 * mhr[2] + mhr[1]) / 6);
    MHMoDiSwapIndicees();
    EXPECT_EQ(LastSwapTime, ElapsedTime);
    const double after = Free[n - 1] * (mhr[n] - mhr[n - 1]) * (mhr[n] + 2 * mhr[n - 1]) / 6 + MHMass(n) * Free[n];
    EXPECT_NEAR(after, before, 1e-12 * before);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(Free[k], OldFree[k]);
    if (dry) {
      EXPECT_EQ(Free[1], 0);
      // The amount of [m, old node 2] goes to the new node 2 (with the left half of node 3).
      const double lowAfter =
          MHMass(2) * Free[2] + Free[3] * (mhr[3] - mhr[2]) * (2 * mhr[3] + mhr[2]) / 6;
      EXPECT_NEAR(lowAfter, lowBefore, 1e-12 * lowBefore);
    } else {
      EXPECT_EQ(Free[1], 0.51);
    }
  }
}

TEST_F(MHMoDiEvolutionTest, FloatingSystemRunsOnTheClaverieGrid) {
  Cell(6.0f, 7.2f, 10, 300, 50000);
  bMonoDimer = true;
  SimSedCoeffMo = -2;
  SimSedCoeffDi = -3;
  SimDiffcoeffMo = 6e-7f;
  SimDiffcoeffDi = 5e-7f;
  logKaMoDi = 0.3f;
  SimExtinctionCoeffMono = 2;
  LoadMoving(300);
  Run(MHMoDiEvolution);
  EXPECT_TRUE(TheGlobalSolverState().mh.handedToClaverie);
  EXPECT_FALSE(bMovingGrid);
  EXPECT_TRUE(bClaverieCN);
  EXPECT_EQ(DiscretizationError, 0);
  EXPECT_EQ(nextcurve, 11);  // the run ended with every scan written
  EXPECT_NEAR(Grid[2] - Grid[1], 1.2 / 299, 1e-6);  // the equidistant grid
}

TEST_F(MHMoDiEvolutionTest, SlowGridTakesTenStepsPerInterval) {
  Cell(6.0f, 7.2f, 3, 300, 30000);
  SharpMonomerDimer();
  SimSedCoeffMo = 0.5f;
  SimSedCoeffDi = 0.8f;
  LoadMoving(200);
  Run(MHMoDiEvolution);
  EXPECT_EQ(MaxRelativeIncrease, 0.1);
  EXPECT_NEAR(optifixdt, 0.1 * Swapdt, 1e-9 * Swapdt);
  EXPECT_EQ(nextcurve, 4);
}

}  // namespace


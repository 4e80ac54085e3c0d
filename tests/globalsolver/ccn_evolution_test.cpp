// The single-species Claverie evolution against independent references: the sector cell
// against the finite-volume scans of cases A and B, the constant-force channel against the
// Mason-Weaver series; its matrices against the mass-balance diagnostic; factorisation reuse.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/state.h"
#include "evaluation/state.h"
#include "evolution_rig.h"
#include "globalsolver/ccn_evolution.h"
#include "globalsolver/state.h"
#include "lamm/solution_check.h"
#include "model/state.h"

namespace {
using namespace evolution_test;

using CCNEvolutionTest = EvolutionRig;

TEST_F(CCNEvolutionTest, MatchesTheReferences) {
  struct Case {
    const char* what;
    const char* fixture;
    const char* tag;
    double s, D;  // S (constant force: 1e-4 cm/s), cm²/s
    float rpm;
    double interval;
    bool constantForce;
  };
  const Case cases[] = {
      {"sector cell, case A", "lamm/reference_scans.txt", "A", 5, 6e-7, 50000, 300, false},
      {"sector cell, case B", "lamm/reference_scans.txt", "B", 1, 1e-6, 60000, 600, false},
      {"constant force: Mason-Weaver", "globalsolver/mason_weaver_scans.txt", "MW", 0.1, 6e-7,
       50000, 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto ref = Reference(c.fixture, c.tag);
    ASSERT_FALSE(ref.empty());
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
    Cell(6.0f, 7.2f, 40, c.interval, c.rpm);
    bConstantForceLamm = c.constantForce;
    SimSedcoeff = c.s;
    SimDiffcoeff = c.D;
    Load(1000);
    Run(CCNCompleteEvolution);
    EXPECT_EQ(TriDiagError, 0);
    EXPECT_EQ(DiscretizationError, 0);
    EXPECT_EQ(nextcurve, 41);
    EXPECT_LT(MaxError(ref), 2e-3);
  }
}

TEST_F(CCNEvolutionTest, SectorMatricesPassTheMassBalanceDiagnostic) {
  Cell();
  SimSedcoeff = 5;
  SimDiffcoeff = 6e-7;
  SimOmega = 50000;
  Load(201);
  CCNCalculatePhi();
  CCNCalculateE(20);
  CheckVal = 0;
  CheckMassBalanceMatrices();
  // Scale: the amount of a unit profile, ∫ r dr over the cell.
  EXPECT_LT(std::fabs(CheckVal), 1e-12 * 0.5 * (7.2 * 7.2 - 36) * 201);
  // With outflow at the bottom the matrices no longer keep the amount.
  bForceShutOffBackDiffusion = true;
  CCNCalculatePhi();
  CCNCalculateE(20);
  CheckVal = 0;
  CheckMassBalanceMatrices();
  EXPECT_GT(std::fabs(CheckVal), 1e-6);
}

TEST_F(CCNEvolutionTest, EqualStepsReuseTheFactorisation) {
  Cell();
  SimSedcoeff = 5;
  SimDiffcoeff = 6e-7;
  SimOmega = 50000;
  bAccelerating = false;
  Load(101);
  CCNCalculatePhi();
  for (int k = 1; k <= 101; ++k) OldFree[k] = k < 20 ? 0 : 1;
  newdiffmat = 1;
  CCNOneStep(5);
  std::vector<double> first(Free + 1, Free + 102);
  phidiag[50] += 1;  // a rebuilt E would see this
  CCNOneStep(5);
  for (int k = 1; k <= 101; ++k) EXPECT_EQ(Free[k], first[size_t(k - 1)]) << k;
  CCNOneStep(6);  // another length: built and factorised afresh
  EXPECT_NE(Free[50], first[49]);
  // The amount of the step is kept (Φ's columns sum to 0).
  phidiag[50] -= 1;
  CCNOneStep(7);
  EXPECT_NEAR(SolutionAmount(Grid, Free, 101) / SolutionAmount(Grid, OldFree, 101), 1, 1e-12);
}

}  // namespace

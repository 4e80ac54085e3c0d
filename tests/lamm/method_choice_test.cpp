// Method and grid choice: the threshold table, the back-diffusion test and the grid size that
// resolves the boundary's diffusion spread. Reference numbers computed offline (Python) from the
// physical definitions: sigma = omega^2 M_b / (2RT), the equilibrium gradient's value at the outer
// fit limit, the spread sqrt(D t) at the time the boundary reaches the inner fit limit.
#include <gtest/gtest.h>

#include <cmath>

#include "lamm_rig.h"
#include "support/testing.h"

using lamm_test::LammRig;

namespace {

class MethodChoiceTest : public testing_support::VelcaroTest {};

struct MethodCase {
  double s, D;
  float rpm;
  bool optimize, band;
  bool movingHat;
};

TEST_F(MethodChoiceTest, ThresholdTableChoosesTheMethod) {
  const MethodCase cases[] = {
      {4.9, 6e-7, 60000, false, false, true},   // S*/f^2 = 5/4 = 1.25 S
      {4.9, 6e-7, 20000, false, false, false},  // 5/0.444 = 11.25 S
      {4.9, 6e-7, 60000, true, false, false},   // optimised grid: 60/4 = 15 S
      {4.9, 6e-7, 60000, true, true, true},     // band loading keeps 5 S
      {-1, 5e-9, 60000, false, false, true},    // floating, little diffusion: 0.5/4 = 0.125 S
      {-1, 5e-7, 60000, false, false, false},
      {1.25, 6e-7, 60000, false, false, true},  // on the threshold: moving hat
  };
  // An inhomogeneous solvent (either method carries it) leaves the choice to the table.
  for (bool solvent : {false, true})
    for (const MethodCase& c : cases) {
      LammRig rig({{1000, c.rpm}}, 20, 6.0f, 7.2f);
      auto L = rig.Load(c.s, c.D, 6.0, 7.2, 1, 6.1f, 7.0f);
      L->CLbOptimizeClaverieGrid = c.optimize;
      L->CLbAutoDynamicGridSize = true;
      L->CLbBandAnalysis = c.band;
      L->CLbInhomogeneousSolvent = solvent;
      L->CLSelectLammAlgorithm();
      SCOPED_TRACE(testing::Message() << "s " << c.s << " rpm " << c.rpm << " solvent " << solvent);
      EXPECT_EQ(L->CLbMovingGrid, c.movingHat);
      EXPECT_EQ(L->CLbClaverieCN, !c.movingHat);
      EXPECT_EQ(L->CLbOptimizeClaverieGrid, c.optimize);
    }
  LammRig rig({{1000, 60000}}, 20, 6.0f, 7.2f);
  auto fixed = rig.Load(4.9, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  fixed->CLbAutoSimMethod = false;
  fixed->CLSelectLammAlgorithm();
  EXPECT_TRUE(fixed->CLbClaverieCN);  // no automatic choice: as loaded
  auto selfAssoc = rig.Load(40, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  selfAssoc->CLbSelfAssociation = true;
  selfAssoc->CLbMovingGrid = true;
  selfAssoc->CLbClaverieCN = false;
  selfAssoc->CLSelectLammAlgorithm();
  EXPECT_TRUE(selfAssoc->CLbClaverieCN);
  EXPECT_FALSE(selfAssoc->CLbMovingGrid);
  EXPECT_FALSE(selfAssoc->CLbOptimizeClaverieGrid);
}

// 4.4 S, 6e-7 cm²/s at 50000 rpm and 20 °C: sigma = 10.052 cm^-2. With meniscus 6.0, bottom 7.2
// and outer fit limit 7.15 the equilibrium concentration there is 0.11739 of the loading; the
// limits 0.11793 (sigma 10.045) and 0.11720 (sigma 10.055) bracket it.
TEST_F(MethodChoiceTest, BackDiffusionTestFollowsTheEquilibriumGradient) {
  LammRig rig({{1000, 50000}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.15f);
  L->CLSettingsBackDiffusionLimit = 0.11793;
  EXPECT_TRUE(L->CLTestNoBackDiffusion(4.4, 6e-7));
  L->CLSettingsBackDiffusionLimit = 0.11720;
  EXPECT_FALSE(L->CLTestNoBackDiffusion(4.4, 6e-7));
  // The default limit with the outer fit limit at 7.0 cm: shut off.
  auto D = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  EXPECT_TRUE(D->CLTestNoBackDiffusion(4.4, 6e-7));
  EXPECT_FALSE(D->CLTestNoBackDiffusion(0.5, 6e-7));  // 0.71 of the loading reaches 7.0 cm
  EXPECT_FALSE(D->CLTestNoBackDiffusion(-4.4, 6e-7));
  D->CLbForceShutOffBackDiffusion = true;
  EXPECT_TRUE(D->CLTestNoBackDiffusion(-4.4, 6e-7));
  D->CLbForceShutOffBackDiffusion = false;
  D->CLbSettingsMayShutOffBackDiffusion = false;
  EXPECT_FALSE(D->CLTestNoBackDiffusion(40, 6e-7));
}

// The boundary of 4.4 S at 50000 rpm reaches 6.1 cm after 1359 s, when sqrt(D t) = 0.02856 cm:
// 5 points per spread over the 1.2 cm column need 210 nodes; the moving hat, finer at the
// meniscus, needs 193.
TEST_F(MethodChoiceTest, GridResolvesTheSpreadWhereTheBoundaryEntersTheWindow) {
  LammRig rig({{1000, 50000}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  L->CLbOptimizeClaverieGrid = false;
  L->CLCalculateRotorSpeedProfile();
  L->CLSetGridSize();
  EXPECT_FLOAT_EQ(L->CLfMinClaverieGridSize, 210);
  EXPECT_FLOAT_EQ(L->CLfMinMovingHatGridSize, 193);
  EXPECT_FLOAT_EQ(L->CLfMinClaverieMinr, 6.1f);
  EXPECT_EQ(L->CLnGridSize, 210);
  EXPECT_EQ(L->CLitervecalloc, 1);
  EXPECT_FALSE(L->CLbCantUseGridCutoffs);
  EXPECT_TRUE(L->CLbShutOffBackDiffusion);

  auto hat = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  hat->CLbMovingGrid = true;
  hat->CLbClaverieCN = false;
  hat->CLCalculateRotorSpeedProfile();
  hat->CLSetGridSize();
  EXPECT_EQ(hat->CLnGridSize, 193);

  // With the optimised grid the Claverie grid coarsens beyond 6.1 cm.
  auto dyn = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  dyn->CLCalculateRotorSpeedProfile();
  dyn->CLSetGridSize();
  EXPECT_TRUE(dyn->CLbClaverieGridNonEquiDistant);
  EXPECT_LT(dyn->CLnGridSize, 210);
  EXPECT_DOUBLE_EQ(dyn->CLGrid[dyn->CLnGridSize], 7.2);
}

// A ramp of 250 s at 200 rpm/s moves the boundary 0.0060 cm; the boundary then reaches 6.1 cm
// at 1527 s: 198 nodes.
TEST_F(MethodChoiceTest, AccelerationRampDelaysTheBoundary) {
  LammRig rig({{1000, 50000, 200, 250}}, 20, 6.0f, 7.2f);
  auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  L->CLbOptimizeClaverieGrid = false;
  L->CLCalculateRotorSpeedProfile();
  L->CLSetGridSize();
  EXPECT_FLOAT_EQ(L->CLfMinClaverieGridSize, 198);
}

TEST_F(MethodChoiceTest, GridSizeLimitsAndFallbacks) {
  LammRig rig({{1000, 50000}}, 20, 6.0f, 7.2f);
  {  // upper limit below the lower one: the lower wins
    auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLbOptimizeClaverieGrid = false;
    L->CLnGridSizeLowerLimit = 300;
    L->CLnGridSizeUpperLimit = 150;
    L->CLCalculateRotorSpeedProfile();
    L->CLSetGridSize();
    EXPECT_EQ(L->CLnGridSize, 300);
  }
  {  // a spread below 0.001 cm counts as 0.001 cm (in single precision, 0.001 + 5e-11): 1.2 * 5 /
     // 0.001 gives 5999 nodes, capped at 2000
    auto L = rig.Load(4.4, 1e-12, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLbOptimizeClaverieGrid = false;
    L->CLff0 = 1;
    L->CLCalculateRotorSpeedProfile();
    L->CLSetGridSize();
    EXPECT_FLOAT_EQ(L->CLfMinClaverieGridSize, 5999);
    EXPECT_EQ(L->CLnGridSize, 2000);
  }
  {  // a frictional ratio below 0.5: default size, no cut-offs
    auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLff0 = 0.4f;
    L->CLnDefaultGridSize = 700;
    L->CLCalculateRotorSpeedProfile();
    L->CLSetGridSize();
    EXPECT_EQ(L->CLnGridSize, 700);
    EXPECT_TRUE(L->CLbCantUseGridCutoffs);
    EXPECT_FALSE(L->CLbShutOffBackDiffusion);
  }
  {  // concentration-dependent model: default size, back diffusion from the monomer
    auto L = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLbSelfAssociation = true;
    L->CLSedCoeffMo = 4.4f;
    L->CLDiffcoeffMo = 6e-7f;
    L->CLCalculateRotorSpeedProfile();
    L->CLSetGridSize();
    EXPECT_EQ(L->CLnGridSize, 1000);
    EXPECT_TRUE(L->CLbCantUseGridCutoffs);
    EXPECT_TRUE(L->CLbShutOffBackDiffusion);
  }
  {  // a heavy, strongly floating species without diffusion leaves out back diffusion
    auto L = rig.Load(-20, 4e-9, 6.0, 7.2, 1, 6.1f, 7.0f);  // M_b = -1.2e7 g/mol
    L->CLbAutoDynamicGridSize = false;
    L->CLCalculateRotorSpeedProfile();
    L->CLSetGridSize();
    EXPECT_TRUE(L->CLbShutOffBackDiffusion);
  }
}

}  // namespace

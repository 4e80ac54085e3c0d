// The Lamm solver object: setters, load flags, frictional ratio, scanner offset and the copy
// from a template.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "lamm/lamm_ideal.h"
#include "lamm_rig.h"
#include "numeric/hydrodynamics.h"
#include "numeric/nrutil.h"
#include "support/testing.h"

using lamm_test::LammRig;
using lamm_test::ScanSpec;

namespace {

// Builds solver objects, feeds them through their setters and reads the public fields back; no
// test here calls the run itself. A setter stores its values and sets or clears the load flag of
// its settings group, so a rejected input shows in a flag and not in a return value or an
// exception. Order matters: the disc parameters and the frictional ratio use the s and D stored by
// CLSetSimParams, and the adding mode uses the sizes stored by CLSetOutputParameters. The last two
// tests copy a loaded template and separate what the copy takes over, shares, duplicates or leaves
// at its constructor's value. Arrays handed to the setters hold their data from index 1, with slot
// 0 unused.
class SolverObjectTest : public testing_support::VelcaroTest {};

TEST_F(SolverObjectTest, FreshObjectIsUnloadedWithItsBuiltInControls) {
  CLammIdeal L;
  EXPECT_FALSE(L.bCLSimParamsLoadOK);
  EXPECT_FALSE(L.bCLOutputParamsLoadOK);
  EXPECT_FALSE(L.bCLGlobalModelLoadOK);
  EXPECT_FALSE(L.bCLLammDiscLoadOK);
  // Self-association and nonideality count as loaded from the start, because a plain ideal run
  // never calls their setters. Those setters can then clear the flags when their input is
  // incomplete.
  EXPECT_TRUE(L.bCLSelfAssocLoadOK);
  EXPECT_TRUE(L.bCLNonidLoadOK);
  EXPECT_TRUE(L.CLbClaverieCN);
  EXPECT_FALSE(L.CLbMovingGrid);
  EXPECT_EQ(L.CLnDefaultGridSize, 1000);
  EXPECT_EQ(L.CLnGridSizeLowerLimit, 100);
  EXPECT_EQ(L.CLnGridSizeUpperLimit, 2000);
  // The built-in right limit 6 lies below the left limit 7, so the pair spans no range until
  // CLSetSimParams stores real limits.
  EXPECT_FLOAT_EQ(L.CLFitRightLim, 6);
  EXPECT_FLOAT_EQ(L.CLFitLeftLim, 7);
  EXPECT_FLOAT_EQ(L.CLfAbsorbanceScanVelocity, 2.43f);
  EXPECT_DOUBLE_EQ(L.CLConstOmega, 10000);
  // No work vectors exist yet: the allocation counter is zero and the solution pointer is null, so
  // the solution must not be read before the vectors are initialised.
  EXPECT_EQ(L.CLitervecalloc, 0);
  EXPECT_EQ(L.CLFree, nullptr);
}

// One call of CLSetSimParams and what it must leave behind. In the rows below meniscusOk follows
// the bottom end of the cell: it is false when the outer limit passes the bottom or the bottom is
// not positive, and stays true when the inner limit lies inside the meniscus. An errorType of 0
// does not mean success, since limit conflicts clear ok and still report 0.
struct SimParamsCase {
  double D, meniscus, bottom, c0;
  float left, right;
  bool ok, meniscusOk;
  int errorType;
  float wantLeft, wantRight;
};

// Limits are put in order before they are judged, so 7.2f and 5.9f in a cell from 5.9 to 7.2 are
// accepted as 5.9f and 7.2f. Rejected limits are stored all the same: 7.3f reads back as 7.3f with
// the flag false. Near 6.1 one float step is about 4.8e-7 cm, so the check has to forgive the
// rounding of 6.1 to 6.1f but not one step more.
TEST_F(SolverObjectTest, SimParamsAreValidatedIntoTheLoadFlags) {
  const SimParamsCase cases[] = {
      {6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true, true, 0, 6.1f, 7.0f},    // a sound set
      {6e-7, 6.0, 7.2, 1, 7.0f, 6.1f, true, true, 0, 6.1f, 7.0f},    // reversed limits swapped
      {6e-7, 6.0, 7.2, 1, 6.1f, 7.3f, false, false, 0, 6.1f, 7.3f},  // outer limit past the bottom
      {6e-7, 6.0, 7.2, 1, 5.9f, 7.0f, false, true, 0, 5.9f, 7.0f},   // inner limit inside meniscus
      {-1e-7, 0.0, 7.2, 1, 6.1f, 7.0f, false, true, 3, 6.1f, 7.0f},  // the later rule wins
      {6e-7, 6.0, 7.2, -1, 6.1f, 7.0f, false, true, 2, 6.1f, 7.0f},  // negative loading
      {6e-7, 6.0, -1.0, 1, 6.1f, 7.0f, false, false, 1, 6.1f, 7.0f},  // bottom not positive
      {0.0, 6.0, 7.2, 0, 6.0f, 7.2f, true, true, 0, 6.0f, 7.2f},     // limits on the cell ends
      // Limits on cell ends without an exact float (6.1f < 6.1, 7.15f > 7.15) are accepted;
      // limits a float step beyond them are real conflicts.
      {6e-7, 6.1, 7.15, 1, 6.1f, 7.15f, true, true, 0, 6.1f, 7.15f},
      {6e-7, 5.9, 7.2, 1, 7.2f, 5.9f, true, true, 0, 5.9f, 7.2f},
      {6e-7, 6.1, 7.15, 1, std::nextafter(6.1f, 0.f), 7.0f, false, true, 0,
       std::nextafter(6.1f, 0.f), 7.0f},
      {6e-7, 6.1, 7.15, 1, 6.5f, std::nextafter(7.15f, 8.f), false, false, 0, 6.5f,
       std::nextafter(7.15f, 8.f)},
  };
  for (const SimParamsCase& c : cases) {
    // A new object for each row keeps flags and limits of the previous row from deciding this one.
    CLammIdeal L;
    L.CLSetSimParams(4, c.D, c.meniscus, c.bottom, c.c0, c.left, c.right);
    SCOPED_TRACE(testing::Message() << "D " << c.D << " m " << c.meniscus << " b " << c.bottom
                                    << " c0 " << c.c0 << " limits " << c.left << " " << c.right);
    EXPECT_EQ(L.bCLSimParamsLoadOK, c.ok);
    EXPECT_EQ(L.bCLSimParamsLoadMeniscusOK, c.meniscusOk);
    EXPECT_EQ(L.CLParamsLoadErrorType, c.errorType);
    EXPECT_FLOAT_EQ(L.CLFitLeftLim, c.wantLeft);
    EXPECT_FLOAT_EQ(L.CLFitRightLim, c.wantRight);
  }
}

TEST_F(SolverObjectTest, DiscParamsNeedAFrictionalRatioOnlyWithDiffusion) {
  CLammIdeal L;
  // D is stored before the disc parameters because it decides whether a frictional ratio of zero
  // is acceptable.
  L.CLSetSimParams(4, 0, 6.0, 7.2, 1, 6.1f, 7.0f);
  LammSettings lamm;
  lamm.CLnGridSizeLowerLimit = 0;
  lamm.CLnGridSizeUpperLimit = -5;
  lamm.CLfGridSizePPS = 0;
  lamm.CLSettingsBackDiffusionLimit = 0;
  lamm.CLbMovingGrid = true;
  L.CLSetLammDiscParams(lamm, 0.0f);
  EXPECT_TRUE(L.bCLLammDiscLoadOK);  // f/f0 = 0 is fine without diffusion
  EXPECT_TRUE(L.CLbClaverieCN);
  EXPECT_FALSE(L.CLbMovingGrid);  // both methods asked: Claverie
  EXPECT_EQ(L.CLnGridSizeLowerLimit, 100);  // limits change only with positive values
  EXPECT_EQ(L.CLnGridSizeUpperLimit, 2000);
  EXPECT_FLOAT_EQ(L.CLfGridSizePPS, 5);
  EXPECT_DOUBLE_EQ(L.CLSettingsBackDiffusionLimit, 1e-4);

  // The same object now gets a positive D, which makes the ratio of zero passed below an error.
  L.CLSetSimParams(4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  // Starting from default settings drops the zero limits and the moving-grid request of the first
  // half.
  lamm = LammSettings{};
  lamm.CLnGridSizeLowerLimit = 50;
  lamm.CLnGridSizeUpperLimit = 900;
  lamm.CLfGridSizePPS = 8;
  lamm.CLSettingsBackDiffusionLimit = 1e-3;
  // This call clears the flag that the first one set, yet it still stores the grid values. A
  // caller must therefore test the flag and cannot take changed fields as a sign of success.
  L.CLSetLammDiscParams(lamm, 0.0f);
  EXPECT_FALSE(L.bCLLammDiscLoadOK);
  EXPECT_EQ(L.CLnGridSizeLowerLimit, 50);
  EXPECT_EQ(L.CLnGridSizeUpperLimit, 900);
  EXPECT_FLOAT_EQ(L.CLfGridSizePPS, 8);
}

// 4.4 S, 6e-7 cm²/s, vbar 0.73 in water at 20 °C: M = 65886 g/mol by the Svedberg equation and
// f/f0 = 1.3369 by Stokes' law for the anhydrous sphere of that mass.
TEST_F(SolverObjectTest, FrictionalRatioOfAKnownProtein) {
  CLammIdeal L;
  L.CLSetSimParams(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  // The mass of 65886 g/mol at vbar 0.73 fills a sphere of radius 2.67e-7 cm. In water of 1.002 cP
  // at 20 °C that sphere would diffuse at 8.02e-7 cm²/s, and 8.02 / 6 gives the ratio 1.337. The
  // last argument, 1.0, thus acts as a viscosity relative to water; read as 1.0 cP it would give
  // 1.3395, outside the tolerance.
  L.CLCalculateFF0(20, 0.73, 0.99823, 1.0);
  EXPECT_NEAR(L.CLff0, 1.3369, 1e-4);
  // The independent hydrodynamic conversion turns s and that ratio back into the mass.
  EXPECT_NEAR(CalculateS20andff0ToM(4.4f, L.CLff0), 65886, 2);
  EXPECT_FLOAT_EQ(L.CLTEMPERATURE, 20);
  EXPECT_FLOAT_EQ(L.CLVBARRHO, float(0.73 * 0.99823));

  // Without D the Svedberg equation would divide by zero, and without s the mass and the sphere's
  // radius would be zero. Both cases leave the ratio at 0 rather than infinite or not a number.
  CLammIdeal noD;
  noD.CLSetSimParams(4.4, 0, 6.0, 7.2, 1, 6.1f, 7.0f);
  noD.CLCalculateFF0(20, 0.73, 0.99823, 1.0);
  EXPECT_EQ(noD.CLff0, 0);
  CLammIdeal noS;
  noS.CLSetSimParams(0, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  noS.CLCalculateFF0(20, 0.73, 0.99823, 1.0);
  EXPECT_EQ(noS.CLff0, 0);
}

// The scanner reaches the meniscus (m - r) / v after it starts at r; v is in cm/min.
TEST_F(SolverObjectTest, ScannerOffsetIsInSeconds) {
  LammRig rig({{1000, 40000}}, 50, 5.9f, 7.2f);
  // Builds an object with the meniscus at 6.0 cm and varies just the inputs that decide the
  // offset: the data type, the correction switch and the scan velocity.
  auto make = [&](bool absorbance, bool correct, float velocity) {
    auto L = std::make_unique<CLammIdeal>();
    L->CLSetSimParams(4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
    L->CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 50,
                             nullptr, nullptr, false, nullptr, 1, 1, true, true, correct, velocity,
                             false, 0, absorbance);
    return L;
  };
  auto L = make(true, true, 2.43f);
  L->CLSetAbsOffsetTime(5.9f);
  // The expected value keeps 5.9f as a float on purpose. It exceeds 5.9 by about 9.5e-8 cm, which
  // is 2.4e-6 s at this velocity and more than the tolerance of 1e-6.
  EXPECT_NEAR(L->CLAbsOffsetTime, (6.0 - 5.9f) * 60 / 2.43, 1e-6);  // 2.469 s
  // The same object still holds 2.469 s, so this also shows that the old offset is overwritten.
  // The plain formula would give -1.23 s here; a start beyond the meniscus counts as no delay.
  L->CLSetAbsOffsetTime(6.05f);  // first radius beyond the meniscus
  EXPECT_EQ(L->CLAbsOffsetTime, 0);
  // The velocity is valid in this case and the next, so the zero offset comes from the data type
  // here and from the switched-off correction there.
  auto notAbs = make(false, true, 2.43f);
  notAbs->CLSetAbsOffsetTime(5.9f);
  EXPECT_EQ(notAbs->CLAbsOffsetTime, 0);
  auto noCorr = make(true, false, 2.43f);
  noCorr->CLSetAbsOffsetTime(5.9f);
  EXPECT_EQ(noCorr->CLAbsOffsetTime, 0);
}

TEST_F(SolverObjectTest, OutputParametersFlagMissingPiecesAndScannerSettings) {
  LammRig rig({{1000, 40000}, {2000, 40000}, {3000, 40000}}, 40, 6.0f, 7.2f);
  {  // no headers
    // Each block uses its own object, so that a flag left by one call cannot pass or fail the next
    // case.
    CLammIdeal L;
    L.CLSetOutputParameters(nullptr, nullptr, nullptr, rig.rows(), rig.radii(), 40, nullptr,
                            nullptr, false, nullptr, 3, 1, true, true, false, 0, false, 0, false);
    EXPECT_FALSE(L.bCLOutputParamsLoadOK);
  }
  {  // per-scan radii asked for (no common radii) but not given
    CLammIdeal L;
    // A null common radius vector with length 0 is what selects per-scan radii. The grid flag
    // records that choice even though the load fails for want of the per-scan arrays.
    L.CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), nullptr, 0, nullptr,
                            nullptr, false, nullptr, 3, 1, true, true, false, 0, false, 0, false);
    EXPECT_FALSE(L.bCLOutputParamsLoadOK);
    EXPECT_TRUE(L.bCLWithVariableOutputGrid);
  }
  {  // no scans
    CLammIdeal L;
    L.CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 40, nullptr,
                            nullptr, false, nullptr, 0, 1, true, true, false, 0, false, 0, false);
    EXPECT_FALSE(L.bCLOutputParamsLoadOK);
  }
  {  // own time order 1..n; scanner settings kept for absorbance data
    CLammIdeal L;
    L.CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 40, nullptr,
                            nullptr, false, nullptr, 3, 2, false, false, true, 3.0f, true, 0.01f,
                            true);
    EXPECT_TRUE(L.bCLOutputParamsLoadOK);
    EXPECT_TRUE(L.bCLownctimeorder);
    // No time order was passed in, so the object makes its own array, filled from index 1, and
    // records in bCLownctimeorder that it owns it. The assertion stops the test before a null
    // pointer is read.
    ASSERT_NE(L.CLpCTIMEORDER, nullptr);
    EXPECT_EQ(L.CLpCTIMEORDER[1], 1);
    EXPECT_EQ(L.CLpCTIMEORDER[3], 3);
    EXPECT_TRUE(L.CLbCorrectAbsorbanceTimeRes);
    EXPECT_FLOAT_EQ(L.CLfAbsorbanceScanVelocity, 3.0f);
    EXPECT_TRUE(L.CLbCorrectAbsorbanceRadialRes);
    EXPECT_FLOAT_EQ(L.CLfAbsorbanceScanRadialResolution, 0.01f);
    EXPECT_EQ(L.CLpptmpOutputArray, nullptr);  // overwrite mode
    // Adding to existing scans needs a place for the new contribution, so the temporary rows
    // appear only now. Their size, 3 scans of 40 points, comes from the output parameters, which
    // must be loaded first.
    L.CLSetAddingMode(true);
    EXPECT_TRUE(L.bCLAddToSameOutputGrid);
    ASSERT_NE(L.CLpptmpOutputArray, nullptr);
    EXPECT_EQ(L.CLlengthtmpOutputArray, 40);
    EXPECT_EQ(L.CLnrowstmpOutputArray, 3);
  }
  {  // not absorbance data: both corrections off
    CLammIdeal L;
    // Both corrections are requested with usable values; the final false, which marks the data as
    // not absorbance, overrides them.
    L.CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), rig.radii(), 40, nullptr,
                            nullptr, false, nullptr, 3, 1, true, true, true, 3.0f, true, 0.01f,
                            false);
    EXPECT_FALSE(L.CLbCorrectAbsorbanceTimeRes);
    EXPECT_FALSE(L.CLbCorrectAbsorbanceRadialRes);
  }
}

TEST_F(SolverObjectTest, PerScanRadiiGetTemporaryRowsAsLongAsTheLongestScan) {
  LammRig rig({{1000, 40000}, {2000, 40000}, {3000, 40000}}, 40, 6.0f, 7.2f);
  float* radii[4] = {nullptr, rig.radii(), rig.radii(), rig.radii()};
  // The longest scan is neither the first nor the last, so taking the length from either end would
  // give 30 or 35 instead of 40.
  int counts[4] = {0, 30, 40, 35};
  CLammIdeal L;
  L.CLSetOutputParameters(nullptr, nullptr, rig.headers(), rig.rows(), nullptr, 0, radii, counts,
                          false, nullptr, 3, 1, true, true, false, 0, false, 0, false);
  EXPECT_TRUE(L.bCLOutputParamsLoadOK);
  EXPECT_TRUE(L.bCLWithVariableOutputGrid);
  ASSERT_NE(L.CLpptmpOutputArray, nullptr);
  EXPECT_EQ(L.CLlengthtmpOutputArray, 40);
  // Index 40 is the last element of a row counted from 1. Row 2 has it because its own scan is the
  // longest, and it starts at zero.
  EXPECT_EQ(L.CLpptmpOutputArray[2][40], 0.0f);
  // The temporary rows already exist here for the per-scan radii, so their presence does not imply
  // adding mode; the flag has to be read for that.
  L.CLSetAddingMode(true);  // no effect with per-scan radii
  EXPECT_FALSE(L.bCLAddToSameOutputGrid);
}

TEST_F(SolverObjectTest, SyntheticBoundaryWithoutPrestepLoadsAnInvertedBand) {
  CLammIdeal a;
  a.CLSetSynthBoundStepAnalysisParams(0.2f, 0.3f);
  EXPECT_TRUE(a.CLbSynthBoundStepAnalysis);
  EXPECT_FALSE(a.CLbBandAnalysis);
  CLammIdeal b;
  // A second argument of zero means there is no prestep. The object then switches to band analysis
  // instead, and the first argument, 0.2, becomes the band thickness, with the inversion flag set.
  b.CLSetSynthBoundStepAnalysisParams(0.2f, 0);
  EXPECT_FALSE(b.CLbSynthBoundStepAnalysis);
  EXPECT_TRUE(b.CLbBandAnalysis);
  EXPECT_TRUE(b.CLbInvertBand);
  EXPECT_FLOAT_EQ(b.CLbandthickness, 0.2f);
}

TEST_F(SolverObjectTest, NonidealMixtureDropsTrailingEmptySpecies) {
  // Species 3 and 4 have no concentration and close the list, so the length 4 passed below shrinks
  // to 2. Their s and D values play no part in that.
  double c[5] = {0, 1.0, 0.5, 0, 0};
  double s[5] = {0, 4, 6, 8, 10};
  double d[5] = {0, 6e-7, 5e-7, 4e-7, 3e-7};
  CLammIdeal L;
  L.CLSetNonidParams(false, false, true, false, true, 4, c, s, d, nullptr, -2, -2, true, true,
                     3.3, 4, 6e-7, 1.5);
  EXPECT_EQ(L.iCLPolyNonidConcLengh, 2);
  EXPECT_TRUE(L.bCLNonidLoadOK);
  EXPECT_TRUE(L.CLbNonIdealInteract);
  // The signal factor argument is null, so the object supplies an array of its own; entry 2
  // belongs to the last species kept.
  ASSERT_NE(L.dCLPolyNonidExtincArray, nullptr);
  EXPECT_EQ(L.dCLPolyNonidExtincArray[2], 1.0);  // signal factors default to 1
  EXPECT_TRUE(L.CLbForceShutOffBackDiffusion);
  EXPECT_FALSE(L.CLbAutoDynamicGridSize);

  // Species 2 has D = 0 but a concentration of 0.5, so it stays in the list and makes the load
  // fail. The zeros for species 3 and 4 could not show this, as those species are dropped.
  double dbad[5] = {0, 6e-7, 0, 0, 0};
  CLammIdeal bad;
  bad.CLSetNonidParams(false, false, true, false, true, 4, c, s, dbad, nullptr, -2, -2, true,
                       true, 3.3, 4, 6e-7, 1.5);
  EXPECT_FALSE(bad.bCLNonidLoadOK);  // a species without diffusion

  CLammIdeal missing;
  // With no concentration array there is nothing to count, so the species count stays 0 and the
  // flag is cleared.
  missing.CLSetNonidParams(false, false, true, false, true, 4, nullptr, s, d, nullptr, -2, -2,
                           true, true, 3.3, 4, 6e-7, 1.5);
  EXPECT_FALSE(missing.bCLNonidLoadOK);
  EXPECT_EQ(missing.iCLPolyNonidConcLengh, 0);
}

TEST_F(SolverObjectTest, SelfAssociationNeedsItsSpeciesConstants) {
  CLammIdeal md;
  // Flags not named in the initialiser stay off, so this selects the monomer-dimer scheme alone.
  // The two cases below repeat the same s, D and logK with one thing changed each, which pins the
  // flag on that change.
  md.CLSetInstantSelfassModel({.localSandD = true, .monoDimer = true, .sMo = 4, .sOligo = 6,
                               .DMo = 6e-7, .DOligo = 5e-7, .logK = 5, .c0 = 1, .logkcdeps = -2,
                               .logkcdepd = -2});
  EXPECT_TRUE(md.CLbSelfAssociation);
  EXPECT_TRUE(md.bCLSelfAssocLoadOK);
  EXPECT_FLOAT_EQ(md.CLSedCoeffMo, 4);
  EXPECT_FALSE(md.CLbOptimizeClaverieGrid);

  CLammIdeal table;  // monomer-tetramer-octamer without its 1-4-8 constants
  table.CLSetInstantSelfassModel({.localSandD = true, .monoTetraOctamer = true, .sMo = 4,
                                  .sOligo = 6, .DMo = 6e-7, .DOligo = 5e-7, .logK = 5, .c0 = 1,
                                  .logkcdeps = -2, .logkcdepd = -2});
  EXPECT_FALSE(table.bCLSelfAssocLoadOK);

  CLammIdeal local;  // local s and D off
  local.CLSetInstantSelfassModel({.monoDimer = true, .sMo = 4, .sOligo = 6, .DMo = 6e-7,
                                  .DOligo = 5e-7, .logK = 5, .c0 = 1, .logkcdeps = -2,
                                  .logkcdepd = -2});
  EXPECT_FALSE(local.bCLSelfAssocLoadOK);
}

TEST_F(SolverObjectTest, CopyTakesSettingsSharesOutputAndDeepCopiesOwnedVectors) {
  LammRig rig({{1000, 40000}, {2000, 40000}}, 40, 6.0f, 7.2f);
  auto T = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  // The template needs its own temporary rows, so that the copy can be shown to get separate ones.
  T->CLSetAddingMode(true);
  T->CLSetBandAnalysisParams(true, 0.05f, false);
  // Two speed stages, to 30000 and then from 500 to 40000, with the data from index 1.
  float times[3] = {0, 0, 500}, speeds[3] = {0, 30000, 40000}, accels[3] = {0, 300, 200};
  T->CLLoadVariableRotorSpeedParams(2, times, speeds, accels, 0);
  float pr[6] = {0, 5.9f, 6.3f, 6.6f, 6.9f, 7.3f}, pc[6] = {0, 1, 2, 3, 4, 5};
  // The profile runs from 5.9 to 7.3 and so covers the cell from 6.0 to 7.2 at both ends.
  // Asserting here keeps the later reads of the copied profile from working on nothing.
  ASSERT_TRUE(T->CLSetSpatialNonuniformInitialParams(5, pr, pc));
  double visc[3] = {0, 1.0, 0.1};
  T->CLSetSecondComponentParams({.s2 = 1, .D2 = 1e-6, .gridSize2 = 200, .c2 = 1, .saveInFile = true,
                                 .plot = true, .savePath = "/tmp/x/", .viscosityCoeffs = visc,
                                 .nViscosityCoeffs = 2});
  T->CLConstOmega = 12345;  // evolution state: not copied

  CLammIdeal C;
  C.CopyCLammIdealParams(*T);
  EXPECT_EQ(C.CLSedcoeff, 4.4);
  EXPECT_FLOAT_EQ(C.CLff0, T->CLff0);
  EXPECT_TRUE(C.bCLSimParamsLoadOK);
  EXPECT_TRUE(C.bCLLammDiscLoadOK);
  EXPECT_FALSE(C.bCLOutputParamsLoadOK);  // reloaded by SetNewSimParamsandOuputArray
  // The caller's scan rows and the time order are shared by pointer, not duplicated. The copy must
  // therefore not claim the time order as its own, or two objects would release the same array;
  // the template has to outlive the copy's use of it.
  EXPECT_EQ(C.CLppOutputArray, T->CLppOutputArray);
  EXPECT_EQ(C.CLpCTIMEORDER, T->CLpCTIMEORDER);
  EXPECT_FALSE(C.bCLownctimeorder);
  EXPECT_TRUE(C.CLbBandAnalysis);
  EXPECT_DOUBLE_EQ(C.CLConstOmega, 10000);
  ASSERT_NE(C.CLpptmpOutputArray, nullptr);
  // Temporary rows are written during a run, so sharing them would let one solver overwrite the
  // other's intermediate scans.
  EXPECT_NE(C.CLpptmpOutputArray, T->CLpptmpOutputArray);
  ASSERT_EQ(C.CLnspeeds, 2);
  // Vectors the template owns are duplicated: the address differs while the values agree. Either
  // object can then change or release its own without touching the other's.
  EXPECT_NE(C.CLnewspeeds, T->CLnewspeeds);
  EXPECT_EQ(C.CLnewspeeds[2], 40000);
  EXPECT_EQ(C.CLendspeedchangetimes[1], T->CLendspeedchangetimes[1]);
  ASSERT_TRUE(C.CLbSpatialNonuniformInitial);
  EXPECT_NE(C.CLdInitialConcentrationProfile, T->CLdInitialConcentrationProfile);
  EXPECT_EQ(C.CLdInitialConcentrationProfile[4], 4);
  ASSERT_EQ(C.CLnViscosityCoeffs, 2);
  EXPECT_EQ(C.CLpViscosityCoefficients[2], 0.1);
  EXPECT_EQ(C.pcCLSaveComp2Path, "/tmp/x/");

  CLammIdeal plain;  // from a template without a schedule: none in the copy
  auto U = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f);
  plain.CopyCLammIdealParams(*U);
  EXPECT_EQ(plain.CLnspeeds, 0);
  EXPECT_EQ(plain.CLnewspeeds, nullptr);

  // The copy reloads species and output for its own list item.
  C.SetNewSimParamsandOuputArray(7.0, 4e-7, rig.rows(), rig.radii(), 40, nullptr, nullptr);
  EXPECT_TRUE(C.bCLOutputParamsLoadOK);
  EXPECT_EQ(C.CLSedcoeff, 7.0);
  ASSERT_NE(C.CLpptmpOutputArray, nullptr);
  // Null rows clear the flag that the previous call had set, so an earlier success does not hide a
  // failed reload.
  C.SetNewSimParamsandOuputArray(7.0, 4e-7, nullptr, rig.radii(), 40, nullptr, nullptr);
  EXPECT_FALSE(C.bCLOutputParamsLoadOK);
}

// Every settings group of the copy equals the template's (and the template's differs from a fresh
// object's, so the equality is the copy's doing); the state of the run keeps the constructor's
// values whatever the template holds.
TEST_F(SolverObjectTest, CopyEqualsTheTemplateGroupByGroupAndKeepsItsOwnRunState) {
  LammRig rig({{1000, 40000}, {2000, 40000}}, 40, 6.0f, 7.2f);
  auto T = rig.Load(4.4, 6e-7, 6.0, 7.2, 1, 6.1f, 7.0f, true);
  // The calls from here to the depletion flag move the settings groups away from their defaults. A
  // group left at its default would fail the second check in expectCopied.
  T->CLSetAddingMode(true);
  T->CLSetSynthBoundStepAnalysisParams(0.02f, 0.3f);
  float times[3] = {0, 0, 500}, speeds[3] = {0, 30000, 40000}, accels[3] = {0, 300, 200};
  T->CLLoadVariableRotorSpeedParams(2, times, speeds, accels, 0);
  T->CLSetStaticBufferGradient(false, false, true, true, 4e-10, 0.74f, 1.1f, 1.02f, 0.72f, 0.73f,
                               1.01f, 0.0011f, 1.1f, 0.74f, 1.0, 1.1, 1.0, 1.2);
  T->CLSetSecondComponentParams({.dynamicGradient = true, .s2 = 1, .D2 = 1e-6, .sediments = true,
                                 .gridSize2 = 200, .c2 = 1, .savePath = "/tmp/c2/", .csCl = true,
                                 .sCoeffFile = "s.txt", .dCoeffFile = "d.txt"});
  T->CLSetInstantSelfassModel({.localSandD = true, .monoDimer = true, .sMo = 4, .sOligo = 6,
                               .DMo = 6e-7, .DOligo = 5e-7, .logK = 5, .c0 = 1, .nonideal = true,
                               .logkcdeps = -2, .logkcdepd = -2, .repulsiveD = false});
  T->bCLwithFloMagGradient = true;
  T->CLFloMagGradientDelta = 0.05;
  // Flipping the flag makes it differ from a fresh object whichever value the constructor gives
  // it.
  T->bCLDebugArrays = !T->bCLDebugArrays;
  T->CLbDepletionStopped = true;
  // State of a run on the template.
  T->CLElapsedTime = 900;
  // These values stand in for a run in progress and differ from the constructor's, so a copy that
  // took them over would show up in the comparisons with the fresh object.
  T->CLupperlimitdt = 5;
  T->CLuserdefdt = 0.5;
  T->CLStartSimTime = 30;
  T->CLiActiveLOWLIM = 7;
  T->CLvn1 = 0.25;
  T->CLoptifixdt = 2;
  T->CLnGridSize = 321;
  T->CLConstOmega = 12345;
  T->CLnextcurve = 2;
  T->CLbLookUpTable = true;
  T->CLmodinprecision = 50;
  T->CLMDupperlimitdt = 7;
  T->bCLDebugStop = true;
  T->CLErrorString = "array";

  const CLammIdeal fresh;
  CLammIdeal C;
  C.CopyCLammIdealParams(*T);
  // The argument serves only to carry the type. Casting each object to that base class makes
  // operator== compare one group at a time, and the name tells which group failed.
  auto expectCopied = [&](auto group, const char* name) {
    using G = decltype(group);
    EXPECT_TRUE(static_cast<const G&>(C) == static_cast<const G&>(*T)) << name;
    EXPECT_FALSE(static_cast<const G&>(*T) == static_cast<const G&>(fresh)) << name;
  };
  expectCopied(LammSpeciesSettings{}, "species");
  expectCopied(LammSettings{}, "numerical controls");
  expectCopied(LammSolventSettings{}, "solvent");
  expectCopied(LammRotorSettings{}, "rotor");
  expectCopied(LammOutputSettings{}, "output");
  expectCopied(LammFluorescenceSettings{}, "fluorescence");
  expectCopied(LammSecondComponentSettings{}, "second component");
  expectCopied(LammConcentrationDependenceSettings{}, "concentration dependence");
  expectCopied(LammDebugSettings{}, "debug");
  // This flag is copied although it belongs with the run state. It is checked here and then reset
  // to the fresh value, since it would otherwise break the comparison of whole state groups below.
  EXPECT_TRUE(C.CLbDepletionStopped);

  // Not copied: the evolution, the grid, the Claverie and moving-hat state, the rotor's speed,
  // the progress through the scans, the look-up table, the debug file state and the work vectors.
  C.CLbDepletionStopped = fresh.CLbDepletionStopped;
  EXPECT_TRUE(static_cast<const LammEvolution&>(C) == static_cast<const LammEvolution&>(fresh));
  EXPECT_TRUE(static_cast<const LammGrid&>(C) == static_cast<const LammGrid&>(fresh));
  EXPECT_TRUE(static_cast<const LammClaverie&>(C) == static_cast<const LammClaverie&>(fresh));
  EXPECT_TRUE(static_cast<const LammMovingHat&>(C) == static_cast<const LammMovingHat&>(fresh));
  // The template holds 12345 while its rotor group equals the copy's, so the current speed lies
  // outside the copied settings. The same split applies to the scan progress and the output load
  // flag.
  EXPECT_EQ(C.CLConstOmega, fresh.CLConstOmega);
  EXPECT_EQ(C.CLnextcurve, fresh.CLnextcurve);
  EXPECT_FALSE(C.bCLOutputParamsLoadOK);
  EXPECT_FALSE(C.CLbLookUpTable);
  EXPECT_EQ(C.CLmodinprecision, fresh.CLmodinprecision);
  EXPECT_EQ(C.CLMDupperlimitdt, fresh.CLMDupperlimitdt);
  EXPECT_FALSE(C.bCLDebugStop);
  EXPECT_EQ(C.CLErrorString, "");
  EXPECT_EQ(C.CLFree, nullptr);
  EXPECT_EQ(C.CLitervecalloc, 0);
  // Texts are the copy's own.
  EXPECT_EQ(C.CLNONIDSFILE, "s.txt");
  // Changing the template after the copy tells an own string from a shared one, which an equality
  // check alone could not do.
  T->CLNONIDSFILE = "changed";
  EXPECT_EQ(C.CLNONIDSFILE, "s.txt");
}

}  // namespace

// The fluorophore set: resizing, active index maps, recovery settings, the fit flags of the
// numbers that may be fitted and the flat save list.
#include "lamm/fluorophores.h"

#include <vector>

#include "support/testing.h"

namespace {

using FluorophoreTest = testing_support::VelcaroTest;

TEST_F(FluorophoreTest, ResizingKeepsTheFirstFluorophores) {
  CAllFluorophores set;
  set.Allocate(3);
  EXPECT_EQ(set.GetTotalNumberOfParametersToBeSaved(), 48);  // 3 + 0 + 9 + 3 × 12
  EXPECT_EQ(set.CreateListofTotalNumberOfParametersToBeSaved().size(), 49u);
  set.pFLO[1].pRateConstantsOn[1] = 2.5f;
  set.IsActive[1] = true;
  set.IsActive[3] = true;
  EXPECT_EQ(set.GetNFLOs(), 2);
  EXPECT_EQ(set.ActiveToAbsoluteIndex[2], 3);
  EXPECT_EQ(set.AbsoluteToActiveIndex[2], 0);
  for (int unchanged : {3, 0, -1}) {
    set.Allocate(unchanged);
    EXPECT_EQ(set.nFLO, 3);
  }
  set.Allocate(2);
  EXPECT_EQ(set.nFLO, 2);
  EXPECT_FLOAT_EQ(set.pFLO[1].pRateConstantsOn[1], 2.5f);
  EXPECT_TRUE(set.IsActive[1]);
  EXPECT_EQ(set.GetNFLOs(), 1);
}

TEST_F(FluorophoreTest, RecoverySettingsAreStraightenedOut) {
  CFluorophore f;
  const float times[] = {0, 10, 20, 30, 40};
  f.LoadResetTimes(4, times);
  for (int j = 1; j <= 4; ++j) {
    f.LoadRecoveryLevels(1, j, 0.5f * static_cast<float>(j));
    f.pbFitRecoveryLevels[static_cast<size_t>(j)] = true;
  }
  f.bSwitching = true;
  f.AllSameFrom = 3;
  f.AllSameTo = 2;
  f.bRecoveryAllSame = true;
  CFluorophore exponential = f;
  exponential.bRecoveryExponential = true;
  f.StraightenOutRecoveryLevels();
  EXPECT_EQ(f.AllSameFrom, 2);
  EXPECT_EQ(f.AllSameTo, 3);
  EXPECT_FLOAT_EQ(f.ppRecoveryLevels[1][3], 1.0f);  // the level of reset 2
  EXPECT_FALSE(f.pbFitRecoveryLevels[3]);
  EXPECT_TRUE(f.pbFitRecoveryLevels[2] && f.pbFitRecoveryLevels[4]);
  exponential.StraightenOutRecoveryLevels();
  EXPECT_FLOAT_EQ(exponential.ppRecoveryLevels[1][3], 0.5f);  // 1.0 × the level of reset 1
  // Without switching nothing is fitted.
  f.bSwitching = false;
  f.StraightenOutRecoveryLevels();
  for (int j = 1; j <= 4; ++j) EXPECT_FALSE(f.pbFitRecoveryLevels[static_cast<size_t>(j)]);
}

// A set of three with two common reset times and a second fluorophore of two wavelengths.
CAllFluorophores Shaped() {
  CAllFluorophores set;
  set.Allocate(3);
  set.pFLO[2].ExpandWavelengths(2);
  const float times[] = {0, 100, 200};
  set.SetResetTimes(2, times);
  for (int i = 1; i <= 3; ++i) set.pFLO[static_cast<size_t>(i)].AllSameFrom = set.pFLO[static_cast<size_t>(i)].AllSameTo = 1;
  return set;
}

// The fit flags of the set: per active fluorophore its rate and steady state, one per reset for
// a switching one (its recovery settings straightened first), then the three instrument terms;
// applied back in the same order, and refused with a message at another length.
TEST_F(FluorophoreTest, FitFlagsOfThePotentialVariablesGoAndComeBack) {
  CAllFluorophores set = Shaped();  // two common reset times
  set.IsActive[1] = set.IsActive[3] = true;
  set.GetNFLOs();
  set.pFLO[1].bFitRateConstants = true;
  set.pFLO[1].pbFitRecoveryLevels[1] = true;  // not switching: not listed
  set.pFLO[3].bSwitching = true;
  set.pFLO[3].pbFitRecoveryLevels[2] = true;
  set.bFitLaserConeDiameter = true;
  int n = 0;
  const int* flags = set.CreateListOfPotentialVariables(&n);
  ASSERT_EQ(n, 9);  // 2 + (2 + 2 resets) + 3
  EXPECT_EQ(std::vector<int>(flags + 1, flags + 1 + n),
            (std::vector<int>{1, 0, 0, 0, 0, 1, 0, 0, 1}));

  const int flipped[] = {0, 0, 1, 1, 1, 1, 0, 1, 1, 0};  // 1-based: entry 0 unused
  ASSERT_TRUE(set.ApplyListOfVariation(flipped, 9));
  EXPECT_FALSE(set.pFLO[1].bFitRateConstants);
  EXPECT_TRUE(set.pFLO[1].bFitSteadyStateLevels);
  EXPECT_TRUE(set.pFLO[3].bFitRateConstants && set.pFLO[3].bFitSteadyStateLevels);
  EXPECT_TRUE(set.pFLO[3].pbFitRecoveryLevels[1]);
  EXPECT_FALSE(set.pFLO[3].pbFitRecoveryLevels[2]);
  EXPECT_TRUE(set.bFitLaserPowerTimeDrift && set.bFitRadialSigMagDrift);
  EXPECT_FALSE(set.bFitLaserConeDiameter);
  EXPECT_FALSE(set.pFLO[2].bFitSteadyStateLevels);  // inactive: untouched

  // A list of another length changes nothing.
  const int* before = set.CreateListOfPotentialVariables(&n);
  const std::vector<int> kept(before + 1, before + 1 + n);
  for (int wrong : {8, 10}) {
    ui().ClearLog();
    const std::vector<int> ones(12, 1);
    EXPECT_FALSE(set.ApplyListOfVariation(ones.data(), wrong));
    ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
    EXPECT_EQ(ui().LogOf("messagebox")[0].text,
              "wrong number of parameters in CAllFluorophores::ApplyListOfVariation");
    const int* now = set.CreateListOfPotentialVariables(&n);
    EXPECT_EQ(std::vector<int>(now + 1, now + 1 + n), kept);
  }
}

TEST_F(FluorophoreTest, SaveListRestoresTheSet) {
  CAllFluorophores original = Shaped();
  // 3 + 2 + 9 + (9 + 3 + 4 + 2) + (9 + 6 + 4 + 4) + (9 + 3 + 4 + 2)
  EXPECT_EQ(original.GetTotalNumberOfParametersToBeSaved(), 73);
  original.IsActive[2] = true;
  original.bFitLaserConeDiameter = true;
  original.LaserConeDiameter = 0.2f;
  original.pFLO[2].pSpecificSignalCoeffs[2] = 3.5f;
  original.pFLO[2].bSwitching = true;
  original.pFLO[2].LoadRecoveryLevels(2, 1, 0.75f);
  original.pFLO[2].pbFitRecoveryLevels[2] = true;
  original.StraightenOutRecoveryLevels();
  const std::vector<float> list = original.CreateListofTotalNumberOfParametersToBeSaved();
  EXPECT_FLOAT_EQ(list[1], 3);  // nFLO, then the active flags
  EXPECT_FLOAT_EQ(list[3], 1);
  EXPECT_FLOAT_EQ(list[5], 2);  // the common reset times
  EXPECT_FLOAT_EQ(list[6], 100);

  CAllFluorophores copy = Shaped();
  ASSERT_TRUE(copy.RestoreListofTotalNumberOfParametersToBeSaved(list.data(), 73));
  EXPECT_EQ(copy.CreateListofTotalNumberOfParametersToBeSaved(), list);
  // A flag within 1e-6 of 1 is set; 0.99 is not.
  std::vector<float> near = list;
  near[2] = 0.9999995f;
  near[3] = 0.99f;
  ASSERT_TRUE(copy.RestoreListofTotalNumberOfParametersToBeSaved(near.data(), 73));
  EXPECT_TRUE(copy.IsActive[1]);
  EXPECT_FALSE(copy.IsActive[2]);
}

TEST_F(FluorophoreTest, AListOfAnotherShapeChangesNothing) {
  const std::vector<float> three = Shaped().CreateListofTotalNumberOfParametersToBeSaved();
  CAllFluorophores fresh;
  fresh.Allocate(3);  // one wavelength each, no reset times
  std::vector<float> two = three;
  two[1] = 2;
  for (const std::vector<float>* list : {&three, static_cast<const std::vector<float>*>(&two)}) {
    ui().ClearLog();
    EXPECT_FALSE(fresh.RestoreListofTotalNumberOfParametersToBeSaved(list->data(), 73));
    EXPECT_EQ(fresh.nFLO, 3);
    EXPECT_EQ(fresh.GetTotalNumberOfParametersToBeSaved(), 48);
    ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
    EXPECT_EQ(ui().LogOf("messagebox")[0].text,
              "wrong number of parameters in "
              "CFluorophore::RestoreListofTotalNumberOfParametersToBeSaved");
  }
  // A list shorter than its counts describe is refused without reading past its end.
  CAllFluorophores shaped = Shaped();
  EXPECT_FALSE(shaped.RestoreListofTotalNumberOfParametersToBeSaved(three.data(), 40));
  std::vector<float> huge = three;
  huge[15] = 1e9f;  // a wavelength count no list can hold
  EXPECT_FALSE(shaped.FitsListofTotalNumberOfParametersToBeSaved(huge.data(), 73));
}

}  // namespace

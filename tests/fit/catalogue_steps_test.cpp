// The catalogue's derivative step multipliers as Marquardt-Levenberg displaces each slot, and
// the fluorophore block, which lists the set's adjustable numbers in the slots.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "catalogue_fixture.h"
#include "distribution/state.h"
#include "fit/derivative_steps.h"
#include "lamm/fluorophores.h"
#include "lamm/state.h"

namespace catalogue_test {
namespace {

constexpr XpSpec kCatalogueVelocity{SEDVELOCITY, ABSORBANCE, 5};

class CatalogueStepsTest : public CatalogueTest {
 protected:
  // MLDPARAMS of the model's own problem for the gathered vector, 1-based.
  static std::vector<double> Displaced() {
    // Element 0 is unused, so the number of parameters is one less than the vector's size.
    const std::vector<float> v = Gathered();
    std::vector<double> points(v.begin(), v.end()), displaced(v.size(), -1.0);
    // MakeMLDPARAMS writes through this global, which is lent the local buffer for the one call.
    // It is set back to null afterwards, as the buffer belongs to the returned vector and the
    // pointer would outlive it.
    MLDPARAMS = displaced.data();
    MakeMLDPARAMS(static_cast<int>(v.size()) - 1, points.data());
    MLDPARAMS = nullptr;
    return displaced;
  }
};

// A nonzero value moves by its multiplier times 1e-5 of itself: 2.0 with 10 becomes 2.0002, and
// -10 with 50 becomes -10.005. A zero would not move that way, so it steps to the multiplier times
// 1e-4: 0.001 for 10 and 0.0005 for 5.
TEST_F(CatalogueStepsTest, EachKindIsDisplacedByItsMultiplier) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* slot;
    double displaced;
  };
  auto hetero = [] {
    Select(bHetABC);
    VarySHetA = VaryHetEnthalpyAB = VarySHetB = 1;
    SHetA = 2.0f;
    SHetB = 0;
    HetEnthalpyAB = -10;
    bXpContainITC = true;
    ppAllExperiments[1]->blocalVaryBottom = true;
  };
  // The same cell bottom takes 100 here and 10 in the interacting fit, so the multiplier depends
  // on the model as well as on the parameter.
  auto distribution = [] {
    Select(bContinuousSDistribution);
    ppAllExperiments[1]->blocalVaryBottom = true;
  };
  auto hybrid = [] {
    Select(bMixContiDisc);
    MCDSpecExistArray[1] = MCDfitS[1] = 1;
    MCDglobS[1] = 0;
  };
  const Case cases[] = {
      {"s of a species (10)", hetero, "sA", 2.0002},
      {"bottom of an interacting fit (10)", hetero, "bottom (xp 1)", 7.2 * 1.0001},
      {"enthalpy (50)", hetero, "Enthalpy A-B", -10.005},
      {"zero with 10", hetero, "sB", 0.001},
      {"bottom of a c(s) fit (100)", distribution, "bottom (xp1)", 7.2 * 1.001},
      {"zero s of a hybrid species (5)", hybrid, "MCDglobS1", 0.0005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // Bottom is set before the setup runs, and the setups reach the same experiment through
    // ppAllExperiments[1].
    Add(1, kCatalogueVelocity).Bottom = 7.2f;
    c.setup();
    const int k = SlotOf(c.slot);
    ASSERT_GT(k, 0);
    // The tolerance absorbs the rounding of float values such as 7.2f, yet stays far below the
    // smallest step expected, 0.0005.
    EXPECT_NEAR(Displaced()[static_cast<size_t>(k)], c.displaced,
                1e-6 * std::max(1.0, std::fabs(c.displaced)));
  }
}

TEST_F(CatalogueStepsTest, FluorophoreNumbersTakeTheirSlots) {
  Select(bFloMultiContiDisc);
  Add(1, kCatalogueVelocity);
  pFLUOROPHORES = new CAllFluorophores();  // freed by the state reset
  CAllFluorophores& set = *pFLUOROPHORES;
  set.Allocate(3);
  for (int i = 1; i <= 3; ++i) {
    CFluorophore& f = set.pFLO[static_cast<size_t>(i)];
    f.ExpandWavelengths(2);
    // Element 0 is unused. Both wavelengths hold the same value because one slot stands for all
    // wavelengths of a fluorophore.
    f.pRateConstantsOn = {0, 0.1f * i, 0.1f * i};
    f.pInfTimeSteadyStateOn = {0, 0.5f, 0.5f};
  }
  set.IsActive[1] = set.IsActive[3] = true;  // fluorophore 2 is not in use
  set.pFLO[1].bFitRateConstants = set.pFLO[1].bFitSteadyStateLevels = true;
  // Fluorophore 2 asks for a fit although it is not active, so its missing slot shows that
  // IsActive decides first.
  set.pFLO[2].bFitRateConstants = true;
  set.pFLO[3].bFitRateConstants = true;
  const float times[] = {0, 100, 200};
  set.pFLO[3].LoadResetTimes(2, times);
  set.pFLO[3].bSwitching = true;
  // Only the second of the two levels is fitted, which adds one slot rather than two.
  set.pFLO[3].pbFitRecoveryLevels[2] = true;
  set.pFLO[3].ppRecoveryLevels[1][2] = set.pFLO[3].ppRecoveryLevels[2][2] = 0.8f;
  set.bFitLaserConeDiameter = true;
  EXPECT_EQ(Names(), (std::vector<std::string>{"flopars#1", "flopars#2", "flopars#3", "flopars#4",
                                               "flopars#5"}));
  std::vector<float> v = Gathered();
  // The slots run through fluorophore 1 (rate constant 0.1, steady state 0.5), then fluorophore 3
  // (rate constant 0.3, recovery level 0.8), and end with the diameter shared by the set.
  EXPECT_EQ(v, (std::vector<float>{0, 0.1f, 0.5f, 0.3f, 0.8f, set.LaserConeDiameter}));
  v = {0, 0.15f, 0.6f, 0.35f, 0.9f, 0.2f};
  OptiParsToSimValues(v.data());
  const CFluorophore& f1 = set.pFLO[1];
  const CFluorophore& f3 = set.pFLO[3];
  EXPECT_EQ(f1.pRateConstantsOn, (std::vector<float>{0, 0.15f, 0.15f}));  // every wavelength
  EXPECT_EQ(f1.pInfTimeSteadyStateOn, (std::vector<float>{0, 0.6f, 0.6f}));
  EXPECT_EQ(set.pFLO[2].pRateConstantsOn[1], 0.2f);  // not in use: untouched
  EXPECT_EQ(f3.pRateConstantsOn[2], 0.35f);
  EXPECT_EQ(f3.ppRecoveryLevels[2][2], 0.9f);
  EXPECT_EQ(set.LaserConeDiameter, 0.2f);
  EXPECT_NEAR(Displaced()[1], 0.15f * 1.00005, 1e-9);  // multiplier 5

  // A list of the wrong length is refused by the set, which keeps its values.
  EXPECT_FALSE(set.ApplyListOfAdjustableParameters(v.data(), 4));
  ASSERT_FALSE(ui().LogOf("messagebox").empty());
  EXPECT_EQ(ui().LogOf("messagebox").back().text,
            "wrong number of parameters in CAllFluorophores::ApplyListOfAdjustableParameters");
  EXPECT_EQ(f1.pRateConstantsOn[1], 0.15f);
}

}  // namespace
}  // namespace catalogue_test

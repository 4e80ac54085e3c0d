// The effective-particle explorer's map and buttons: the range arithmetic of a typed trajectory,
// the raised degenerate complex, cropping to stocks and signal, the fifteen buttons and their
// radio group, the limits asked by partner, and the read-out.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "explorer/ept_explorer.h"
#include "explorer/ept_state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "platform/svg.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "shell/state.h"
#include "support/testing.h"

namespace {

class EPTMapTest : public testing_support::VelcaroTest {
 protected:
  void SetUp() override {
    VelcaroTest::SetUp();
    ClearModelFlags();
    bHetABC = true;
    SHetA = 4;
    SHetB = 6;
    SHetAB = 9;
  }
  void Answers(std::initializer_list<const char*> texts) {
    for (const char* t : texts) ui().PushText(t);
  }
  static int QuantityButtonsOn() {
    int on = 0;
    for (int i = 1; i <= 7; ++i) on += (*PPButtonSlot(i))->bonstate ? 1 : 0;
    return on;
  }
  size_t Prompts() { return ui().LogOf("prompt").size(); }
};

TEST_F(EPTMapTest, TypedTrajectoryRangesEndOnWholeDecades) {
  struct Case {
    float startA, endA, startB, endB;
    ept_math::Ranges expected;
  };
  const Case cases[] = {
      {0.1f, 10, 1, 1, {-2, 2, -1, 1}},        // the worked case
      {0.1f, 0.8f, 1, 1, {-2, 1, -1, 1}},      // log10 0.8 = -0.097: floor + 2 = 1 kept
      {0, -3, 1, 1, {-3, 3, -1, 1}},           // ends of 0 or less: 0.01 and 100 µM
      {0.001f, 1000, 0.5f, 2, {-4, 4, -2, 2}},
  };
  for (const Case& c : cases) {
    const ept_math::Ranges r = ept_math::TypedTrajectoryRanges(c.startA, c.endA, c.startB, c.endB);
    EXPECT_EQ(r.Amin, c.expected.Amin) << c.startA << ".." << c.endA;
    EXPECT_EQ(r.Amax, c.expected.Amax) << c.startA << ".." << c.endA;
    EXPECT_EQ(r.Bmin, c.expected.Bmin) << c.startB << ".." << c.endB;
    EXPECT_EQ(r.Bmax, c.expected.Bmax) << c.startB << ".." << c.endB;
  }
  // The build takes them, and the grid spans them.
  bPPShowTrajectory = true;
  MakePPPlot(nullptr);
  EXPECT_EQ(PPAmin, -2);
  EXPECT_EQ(PPAmax, 2);
  EXPECT_EQ(PPBmin, -1);
  EXPECT_EQ(PPBmax, 1);
  EXPECT_EQ(PPStore().pBi[100], 1);
  EXPECT_EQ(PPStore().pTrajCurve->x.size(), size_t(ntrPoints0) + 1);
}

TEST_F(EPTMapTest, DegenerateComplexIsRaisedOnce) {
  SHetAB = SHetB;
  MakePPPlot(nullptr);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "error - PP model not applicable here.\nsab must be greater than both sa and sb\n"
            "increasing sab by 0.001");
  EXPECT_FLOAT_EQ(SHetAB, 6.001f);
  MakePPPlot(nullptr);
  EXPECT_EQ(Messages().size(), 1u);
  // No such test for the site models.
  ClearModelFlags();
  bHetABC2Site = true;
  SHetABB = 11;
  SHetAB = SHetA;
  MakePPPlot(nullptr);
  EXPECT_EQ(SHetAB, SHetA);
}

TEST_F(EPTMapTest, CroppingUsesStrictLimitsMassesStocksAndSignal) {
  AssocMassA = 50000;
  AssocMassB = 100000;
  PPCropAMinMgml = 0.05f;  // 1 µM of A
  PPCropAMaxMgml = 5;      // 100 µM of A
  PPCropBMinMgml = 0.1f;   // 1 µM of B
  PPCropBMaxMgml = 10;     // 100 µM of B
  PPExtA = 50000;
  PPExtB = 100000;
  PPPathlength = 1;
  PPCropMinSig = 0.01f;
  PPCropMaxSig = 20;
  struct Case {
    double cA, cB;
    bool cropped;
  };
  const Case cases[] = {
      {2, 2, false},
      {1, 2, false},     // exactly the wanted mass of A: inside (strict comparisons)
      {0.5, 2, true},    // below the wanted mass of A
      {2, 0.5, true},    // below the wanted mass of B
      {60, 60, true},    // 3 mg/ml of 5 and 6 of 10: stock volumes above the sample volume
      {40, 40, false},   // 2/5 + 4/10 < 1
      {120, 2, true},    // above the stock of A
  };
  for (const Case& c : cases)
    EXPECT_EQ(ept_math::CroppedOut(c.cA, c.cB, AssocMassA, AssocMassB), c.cropped)
        << c.cA << ", " << c.cB;
  PPCropMaxSig = 0.5f;  // 2 µM each: 0.1 + 0.2 absorbance; 4 µM each: 0.6
  EXPECT_FALSE(ept_math::CroppedOut(2, 2, AssocMassA, AssocMassB));
  EXPECT_TRUE(ept_math::CroppedOut(4, 4, AssocMassA, AssocMassB));

  bPPCropConc = true;
  MakePPPlot(nullptr);
  int black = 0;
  for (int k = 1; k <= npptheo; ++k) black += PPStore().pPPXi[size_t(k)] == -1 ? 1 : 0;
  EXPECT_GT(black, 0);
  EXPECT_LT(black, npptheo);
}

TEST_F(EPTMapTest, FifteenButtonsWithOneQuantityOn) {
  CmPPPredict(nullptr, 2);
  ASSERT_TRUE(bShowPPPlot);
  ASSERT_NE(pPPPlot, nullptr);
  EXPECT_EQ(npptheo, 10000);
  for (int i = 1; i <= 15; ++i) {
    ASSERT_NE(*PPButtonSlot(i), nullptr) << i;
    const CScreenButton& b = **PPButtonSlot(i);
    EXPECT_EQ(std::min(b.xlower, b.xupper), 30) << i;
    EXPECT_EQ(std::max(b.xlower, b.xupper), 220) << i;
  }
  EXPECT_EQ(QuantityButtonsOn(), 1);
  EXPECT_TRUE(pPPCompositionButton->bonstate);
  EXPECT_STREQ(pPPCancelButton->ButtonText, "cancel PP calculator");
  EXPECT_STREQ(pPPConcInputButton->ButtonOnText, "showing trajectories");

  // The current quantity again: nothing; another: the radio group moves and the map is new.
  const CWINPlot* before = pPPPlot;
  PPCompositionButtonAction(nullptr);
  EXPECT_EQ(pPPPlot, before);
  PPSvalueButtonAction(nullptr);
  EXPECT_EQ(PPType, 1);
  EXPECT_NE(pPPPlot, nullptr);
  EXPECT_TRUE(pPPSvalueButton->bonstate);
  EXPECT_EQ(QuantityButtonsOn(), 1);

  // sw asks both coefficients, also when chosen already.
  Answers({"40000", "80000"});
  PPSwvalueButtonAction(nullptr);
  Answers({"41000", "81000"});
  PPSwvalueButtonAction(nullptr);
  EXPECT_EQ(PPType, 5);
  EXPECT_EQ(PPExtA, 41000);
  EXPECT_EQ(PPExtB, 81000);
  EXPECT_EQ(Prompts(), 4u);

  // Mapp under a site model: nothing.
  ClearModelFlags();
  bHetABC2Site = true;
  SHetABB = 11;
  PPMvalueButtonAction(nullptr);
  EXPECT_EQ(PPType, 5);

  // Cancel closes the explorer and removes its buttons.
  PPCancelButtonAction(nullptr);
  EXPECT_FALSE(bShowPPPlot);
  EXPECT_EQ(pPPPlot, nullptr);
  EXPECT_EQ(pPPSvalueButton, nullptr);
}

TEST_F(EPTMapTest, CommandsNeedAnEffectiveParticleModel) {
  ClearModelFlags();
  bMonoDimer = true;
  CmPPPredict(nullptr, 3);
  EXPECT_FALSE(bShowPPPlot);
  EXPECT_EQ(PPType, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kPPNeedsModel});  // said, not silent
}

TEST_F(EPTMapTest, CroppingLimitsAreStoredForThePartnerAsked) {
  std::swap(SHetA, SHetB);  // B is the small partner
  MakePPPlot(nullptr);
  ASSERT_TRUE(bSwitchAB);
  Answers({"0.2", "20", "30000", "0.3", "30", "70000", "0.02", "3", "1"});
  PPCropConcButtonAction(nullptr);
  EXPECT_TRUE(bPPCropConc);
  EXPECT_EQ(PPCropBMinMgml, 0.2f);  // small partner: B
  EXPECT_EQ(PPCropBMaxMgml, 20);
  EXPECT_EQ(PPExtB, 30000);
  EXPECT_EQ(PPCropAMinMgml, 0.3f);
  EXPECT_EQ(PPCropAMaxMgml, 30);
  EXPECT_EQ(PPExtA, 70000);
  EXPECT_TRUE(pPPCropConcButton->bonstate);

  // Off again, then a cancel of the first prompt keeps it off.
  PPCropConcButtonAction(nullptr);
  EXPECT_FALSE(bPPCropConc);
  ui().PushButton(platform::Answer::No);  // not the same limits
  ui().PushCancel();
  PPCropConcButtonAction(nullptr);
  EXPECT_FALSE(bPPCropConc);
  EXPECT_FALSE(pPPCropConcButton->bonstate);
  EXPECT_EQ(PPCropBMinMgml, 0.2f);
}

TEST_F(EPTMapTest, ReadOutNamesTheAxesPartners) {
  EXPECT_EQ(PPReadOutText(true, 0, 1),
            "ctot(A) = 1.000 uM, ctot(B) = 10.000 uM                     ");
  EXPECT_EQ(PPReadOutText(false, 0, 1), std::string(69, ' '));
  bSwitchAB = true;
  EXPECT_EQ(PPReadOutText(true, 0, 1).substr(0, 37), "ctot(A) = 10.000 uM, ctot(B) = 1.000 ");
}

TEST_F(EPTMapTest, ThreadsPaintTheSamePicture) {
  // The three models, a typed trajectory, cropping (black points) and B as the small component.
  SHetABB = 11;
  SHetABBB = 13;
  logHetKa = 6;
  auto picture = [](bool threads) {
    bWITHMULTITHREAD = threads;
    iNUMBEROFTHREADS = 3;
    MakePPPlot(nullptr);
    return platform::RenderMetafileToSvg(*pPPPlot->GetHMetaFile(), {1400, 1000});
  };
  for (int sites = 1; sites <= 4; ++sites) {
    ClearModelFlags();
    bHetABC = sites == 1 || sites == 4;
    bHetABC2Site = sites == 2;
    bHetABTrimer = sites == 3;
    bPPShowTrajectory = sites == 2;
    bPPCropConc = sites == 3;
    if (sites == 4) std::swap(SHetA, SHetB);
    for (int type : {1, 5, 7}) {
      PPType = type;
      const std::string one = picture(false);
      EXPECT_EQ(picture(true), one) << sites << " sites, type " << type;
      EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 10000) << "the map's marks";
    }
  }
  bWITHMULTITHREAD = false;
}

}  // namespace

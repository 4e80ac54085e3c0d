// The yes/no pair of a pending line move and the concentration entry and link buttons: their
// places, texts and colours, command 333, and link drags through the left button.
#include <cstring>

#include "mouse_fixture.h"
#include "numeric/nrutil.h"
#include "platform/headless.h"
#include "shell/preferences.h"
#include "shell/yes_no_buttons.h"

namespace {

using YesNoButtonTest = MouseTest;

struct Frame {
  int left, right, top, bottom;
};
void ExpectFrame(const CScreenButton* b, Frame f) {
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->xlower, f.left);
  EXPECT_EQ(b->xupper, f.right);
  EXPECT_EQ(b->yupper, f.top);
  EXPECT_EQ(b->ylower, f.bottom);
}

TEST_F(YesNoButtonTest, ThePairStandsBesideTheReleasePointTouchingAtItsRow) {
  struct Row {
    int cx, cy, x, y;
    Frame confirm, cancel;
  };
  const Row rows[] = {
      {1400, 1000, 700, 500, {701, 752, 481, 499}, {701, 752, 500, 518}},
      {1400, 1000, 1300, 500, {1247, 1299, 481, 499}, {1247, 1299, 500, 518}},
      // 1000 x 800: 14.4 px high, 37.5 px wide; canvas = px x 1.4 and py x 1.25.
      {1000, 800, 500, 400, {701, 751, 480, 498}, {701, 751, 500, 517}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " in " << r.cx << "x" << r.cy);
    Resize(r.cx, r.cy);
    SetupYesNoButtons(w.get(), r.x, r.y);
    ExpectFrame(pConfirmButton, r.confirm);
    ExpectFrame(pCancelButton, r.cancel);
    EXPECT_STREQ(pConfirmButton->ButtonText, "confirm");
    EXPECT_STREQ(pConfirmButton->ButtonOnText, "confirm");
    EXPECT_STREQ(pCancelButton->ButtonText, "cancel");
    EXPECT_EQ(pConfirmButton->ButtonBackgroundColorON, platform::Rgb(255, 150, 150));
    EXPECT_EQ(pCancelButton->ButtonBackgroundColorON, platform::Rgb(255, 150, 150));
    EXPECT_EQ(YesNoButtonPosX, r.x);
    EXPECT_EQ(YesNoButtonPosY, r.y);
    // Buttons that exist keep their place.
    SetupYesNoButtons(w.get(), 10, 10);
    ExpectFrame(pConfirmButton, r.confirm);
    CleanupYesNoButtons(w.get());
    EXPECT_EQ(pConfirmButton, nullptr);
    EXPECT_EQ(pCancelButton, nullptr);
  }
  // The second question stands at the last position, 126 units wide, with its own text.
  Resize(1400, 1000);
  SetupYesNoButtons(w.get(), 700, 500);
  CleanupYesNoButtons(nullptr);
  bAltYesNoButton = true;
  SetupYesNoButtons(w.get(), 0, 0);
  bAltYesNoButton = false;
  ExpectFrame(pConfirmButton, {701, 826, 481, 499});
  ExpectFrame(pCancelButton, {701, 826, 500, 518});
  EXPECT_STREQ(pConfirmButton->ButtonText, "move fit limits, too?");
  EXPECT_STREQ(pCancelButton->ButtonText, "cancel");
  // A press on a pair of which one button is missing does nothing.
  delete pCancelButton;
  pCancelButton = nullptr;
  bGrabMeniscus = true;
  YesNoButtonAction(w.get(), true);
  EXPECT_TRUE(bGrabMeniscus);
  EXPECT_NE(pConfirmButton, nullptr);
}

class ConcButtonsTest : public MouseTest {
 protected:
  CExperiment& Xp(int slot, EXPERIMENTTYPE type, float microMolarA) {
    CExperiment& x = Plant(slot);
    x.ExperimentType = type;
    if (!x.pLocalConcentrations) x.pLocalConcentrations = vector(1, 4);
    if (!x.ABCMolarRatios) x.ABCMolarRatios = vector(1, 4);
    for (int k = 1; k <= 4; ++k) x.pLocalConcentrations[k] = x.ABCMolarRatios[k] = 0;
    x.pLocalConcentrations[1] = microMolarA * 1e-6f;
    return x;
  }
  void Show() {
    bXpContainSVEL = true;
    bAlwaysConcLinkButtonEntry = true;  // no questions
    w->CmShowConcLinkButtons();
    ASSERT_TRUE(bShowConcLinkButtons);
  }
  // The centre of a button in client pixels (1400 x 1000: canvas units).
  static platform::Point Centre(const CScreenButton* b) {
    return {(b->xlower + b->xupper) / 2, (b->yupper + b->ylower) / 2};
  }
};

TEST_F(ConcButtonsTest, TextsPlacesAndColoursPerExperimentAndModel) {
  Xp(1, SEDVELOCITY, 5);
  Xp(2, SEDVELOCITY, 7).XFrameLeft = 700;
  Xp(3, SEDVELOCITY, 1);
  iLINKCONCSA[3] = 2;
  Xp(4, SEDVELOCITY, 1).bIsActive = false;
  Xp(5, ISOTHERM, 1);
  Xp(6, ITC, 1);
  Xp(7, DLS, 1);
  Xp(8, SEDEQUILIBRIUM, 2);
  Show();
  ASSERT_NE(ppConcAButtons, nullptr);
  EXPECT_EQ(ppConcBButtons, nullptr);  // one component
  const CScreenButton* a1 = ppConcAButtons[1];
  ASSERT_NE(a1, nullptr);
  EXPECT_STREQ(a1->ButtonText, " cA=5.00 uM ");
  // 12 characters: 114 wide, left at trunc(1.2 x 75 + 85), bottom at top of the frame + 346.
  ExpectFrame(a1, {175, 289, 384, 406});
  EXPECT_EQ(a1->ButtonBackgroundColor, platform::Rgb(250, 200, 200));
  EXPECT_EQ(ppConcAButtons[2]->xlower, 925);
  EXPECT_STREQ(ppConcAButtons[3]->ButtonText, " as in  #2 ");
  EXPECT_EQ(ppConcAButtons[3]->ButtonBackgroundColor, platform::Rgb(200, 200, 200));
  EXPECT_EQ(ppConcAButtons[3]->xupper - ppConcAButtons[3]->xlower, 9 * 11 + 6);
  for (int s : {4, 5, 6, 7}) EXPECT_EQ(ppConcAButtons[s], nullptr) << s;
  EXPECT_STREQ(ppConcAButtons[8]->ButtonText, " cA=2.00 uM ");

  // Two components: B beside A; as molar ratio the own B shows cA/cB.
  w->ConcLinkButtonsKill();
  EXPECT_EQ(ppConcAButtons, nullptr);
  bHetABC = true;
  ppAllExperiments[1]->pLocalConcentrations[2] = 3e-6f;
  ppAllExperiments[8]->ABCMolarRatios[1] = 0.5f;
  iLINKCONCSB[8] = 8;
  Show();
  ASSERT_NE(ppConcBButtons, nullptr);
  EXPECT_EQ(ppConcCButtons, nullptr);
  ExpectFrame(ppConcBButtons[1], {291, 405, 384, 406});
  EXPECT_STREQ(ppConcBButtons[1]->ButtonText, " cB=3.00 uM ");
  w->ConcLinkButtonsKill();
  bConcBMolarRatio = true;
  Show();
  EXPECT_STREQ(ppConcBButtons[8]->ButtonText, " cA/cB=0.50 ");
  w->ConcLinkButtonsKill();

  // Three components add C, whose text follows the C link.
  bHetABC = false;
  bConcBMolarRatio = false;
  bHetABCTriple = true;
  iLINKCONCSC[3] = 1;
  Show();
  ASSERT_NE(ppConcCButtons, nullptr);
  EXPECT_EQ(ppConcCButtons[1]->xlower, 175 + 2 * 114 + 4);
  EXPECT_STREQ(ppConcCButtons[1]->ButtonText, " cC=0.00 uM ");
  EXPECT_STREQ(ppConcCButtons[3]->ButtonText, " as in  #1 ");
  w->ConcLinkButtonsKill();
}

TEST_F(ConcButtonsTest, Command333AsksTwiceAndStopsWithoutVelocityOrMassConservation) {
  ASSERT_TRUE(WriteIniParams());  // the preference file a start writes, where the answer goes
  Xp(1, SEDVELOCITY, 5);
  bXpContainSVEL = true;
  ui().PushButton(platform::Answer::Yes);  // always buttons
  ui().PushButton(platform::Answer::Yes);  // save
  w->CmShowConcLinkButtons();
  EXPECT_TRUE(bAlwaysConcLinkButtonEntry);
  EXPECT_EQ(w->lastIniIndex, 4);
  EXPECT_EQ(w->lastIniValue, 1);
  ASSERT_EQ(ui().LogOf("messagebox").size(), 2u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].text, "always show buttons instead of menue sequence?");
  EXPECT_EQ(ui().LogOf("messagebox")[1].caption, "Show Concentration and Link Buttons");
  w->Find(333);  // the same command again takes them down
  EXPECT_FALSE(bShowConcLinkButtons);
  bAlwaysConcLinkButtonEntry = false;
  ui().PushButton(platform::Answer::No);
  ui().PushButton(platform::Answer::Yes);
  w->CmShowConcLinkButtons();
  EXPECT_EQ(w->lastIniValue, 0);
  w->ConcLinkButtonsKill();

  // Neither mass conservation nor velocity data: the buttons come down at once.
  bXpContainSVEL = false;
  bSedEqMassConservation = false;
  bAlwaysConcLinkButtonEntry = true;
  w->CmShowConcLinkButtons();
  EXPECT_FALSE(bShowConcLinkButtons);
  EXPECT_EQ(ppConcAButtons, nullptr);
}

TEST_F(ConcButtonsTest, ALinkDragReachesTheLinkActionOrIsCancelledLeavingNoTrace) {
  Xp(1, SEDVELOCITY, 5).XFrameLeft = 75;
  Xp(2, SEDVELOCITY, 7).XFrameLeft = 700;
  Show();
  const platform::Point from = Centre(ppConcAButtons[1]);
  const platform::Point to = Centre(ppConcAButtons[2]);
  Press(from.x, from.y);
  EXPECT_TRUE(bMouseCapturedByConcLinkButton);
  EXPECT_EQ(ConcLinkAClicked, 1);
  EXPECT_EQ(iConcLinkAClickedX, from.x);
  Release(to.x, to.y);
  EXPECT_FALSE(bMouseCapturedByConcLinkButton);
  EXPECT_EQ(ConcLinkAClicked, 0);
  EXPECT_EQ(iLINKCONCSA[2], 1);  // the higher slot takes the lower one's value
  EXPECT_STREQ(ppConcAButtons[2]->ButtonText, " as in  #1 ");

  // Released away from every button: cancelled, the rubber band gone.
  platform::HeadlessBackend& ui = *platform::Headless();
  const platform::Rect all{0, 0, 1400, 1000};
  const std::vector<platform::Color> before = ui.Pixels(w->Id(), all);
  Press(from.x, from.y);
  ui.ClearDirectDrawing(w->Id());
  w->ConcLinkMove(from.x + 80, from.y, true);  // exactly horizontal: nothing drawn
  EXPECT_TRUE(ui.DirectDrawing(w->Id()).ops.empty());
  w->ConcLinkMove(from.x + 200, from.y + 150, true);
  w->ConcLinkMove(from.x + 300, from.y + 250, true);
  EXPECT_NE(ui.Pixels(w->Id(), all), before);
  Release(from.x + 300, from.y + 250);
  EXPECT_FALSE(bMouseCapturedByConcLinkButton);
  EXPECT_EQ(ConcLinkAClicked, 0);
  EXPECT_EQ(ConcLinkMouseOriginX, -1);
  EXPECT_EQ(ui.Pixels(w->Id(), all), before);
  EXPECT_EQ(iLINKCONCSA[2], 1);
  w->ConcLinkButtonsKill();
}

}  // namespace

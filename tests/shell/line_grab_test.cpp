// Grabbing the eight lines of a data plot with the left button, and the confirmation or
// withdrawal of the move with its rules for the neighbouring lines.
#include <cstring>

#include "mouse_fixture.h"
#include "support/scan_experiments.h"

namespace {

// Fixture for dragging a data-plot line and answering its confirmation. A press marks one line as
// grabbed, a release leaves the move pending with its value in TempLim, and
// GrabLineConfirmBoxAction applies or withdraws it. These steps share global flags, so tests that
// run several cases reset them in between.
class LineGrabTest : public MouseTest {
 protected:
  // A pending move of one line of slot 1 to value v.
  void Pending(bool* flag, float v) {
    *flag = true;
    GrabPlotNumber = 1;
    TempLim = v;
    TempLimPixx = Column(1, v);
    bGrabLineWaitConfirm = true;
  }
  // Eight floats without padding, which lets tests compare two snapshots bytewise with memcmp.
  struct Cell {
    float men, minMen, maxMen, left, right, bottom, minBot, maxBot;
  };
  // The order must match the fields of Cell, since the aggregate is filled by position: bottom
  // comes before its two bounds, but the meniscus bounds follow the meniscus.
  static Cell CellOf(const CExperiment& x) {
    return {x.Meniscus,   x.MINMENISCUS, x.MAXMENISCUS, x.FitLeftLim,
            x.FitRightLim, x.Bottom,     x.MINBOTTOM,   x.MAXBOTTOM};
  }
};

TEST_F(LineGrabTest, OnePixelBesideALineGrabsItTwoPixelsDoNot) {
  CExperiment& x = Plant(1);
  for (const GrabLineRow& row : GrabLines()) {
    SCOPED_TRACE(row.name);
    const int column = Column(1, x.*row.value);
    for (int offset : {-1, 1}) {
      Press(column + offset, 300);
      EXPECT_TRUE(*row.flag);
      // GrabbedLine() gives the index in the GrabLines() table, or -1 for none. The subtraction
      // recovers that index, so row has to be a reference into the table, not a copy.
      EXPECT_EQ(GrabbedLine(), &row - &GrabLines()[0]);
      EXPECT_TRUE(bGrabLine);
      EXPECT_EQ(GrabPlotNumber, 1);
      EXPECT_TRUE(bSelectLim[1]);
      EXPECT_EQ(*row.refpix, column);
      // No release is sent, so the drag flag is cleared by hand. The two-pixel presses below then
      // show that they do not set it themselves.
      bGrabLine = false;
    }
    for (int offset : {-2, 2}) {
      Press(column + offset, 300);  // also withdraws the grab before
      EXPECT_EQ(GrabbedLine(), -1);
      EXPECT_FALSE(bGrabLine);
    }
  }
  EXPECT_EQ(x.Meniscus, 6.0f);  // presses alone move nothing
}

TEST_F(LineGrabTest, SeveralLinesWithinAPixelGoByTheTableOrder) {
  CExperiment& x = Plant(1);
  x.Meniscus = x.FitLeftLim;  // meniscus and left limit at one column
  Press(Column(1, x.FitLeftLim), 300);
  EXPECT_TRUE(bGrabFitLeftLim);
  EXPECT_FALSE(bGrabMeniscus);
  // Both lines now lie at column 600 and the press lands on 601, within reach of either.
  x.MINBOTTOM = x.Bottom = 7.0f;  // bottom before its lower bound
  Press(Column(1, 7.0f) + 1, 300);
  EXPECT_TRUE(bGrabBottom);
  EXPECT_FALSE(bGrabMinBottom);
  EXPECT_FALSE(bGrabFitLeftLim);  // withdrawn by the second press
}

TEST_F(LineGrabTest, APressOnAnotherLineWithdrawsThePendingMoveAndGrabsThatLine) {
  CExperiment& x = Plant(1);
  Press(Column(1, x.Meniscus) + 1, 300);
  Release(120, 310);
  EXPECT_TRUE(bGrabLineWaitConfirm);
  EXPECT_TRUE(bGrabMeniscus);
  EXPECT_EQ(TempLimPixx, 120);
  // The value comes from the release column alone, here 3020 / 500 = 6.04; the one-pixel offset of
  // the press from the line is not subtracted.
  EXPECT_FLOAT_EQ(TempLim, (120.0f + 2900) / 500);  // mapping 6 at the release column
  ASSERT_NE(pConfirmButton, nullptr);
  ASSERT_NE(pCancelButton, nullptr);
  Press(Column(1, x.Bottom), 300);
  EXPECT_EQ(x.Meniscus, 6.0f);
  EXPECT_FALSE(bGrabMeniscus);
  EXPECT_TRUE(bGrabBottom);
  EXPECT_EQ(pConfirmButton, nullptr);
  EXPECT_EQ(pCancelButton, nullptr);
}

// Each row gives all eight lines after one confirmed move from the fixture's positions. Crossed
// pairs are exchanged before neighbours are adjusted: a left limit of 7.25 swaps with the right
// limit 7.1, the right limit is then cut to the bottom at 7.2, and the lower bottom bound goes to
// 7.201. Only moves of the meniscus or bottom itself raise the second question.
TEST_F(LineGrabTest, ConfirmCasesMoveTheNeighbouringLinesByTheirRules) {
  struct Case {
    const char* what;
    bool* flag;
    float to;
    float maxMen;  // upper meniscus bound before (0: the fixture's)
    Cell after;
    bool question;
  };
  const Case cases[] = {
      {"meniscus left of its lower bound", &bGrabMeniscus, 5.9f, 0,
       {5.9f, 5.9f, 6.05f, 6.1f, 7.1f, 7.2f, 7.15f, 7.25f}, true},
      {"lower meniscus bound beyond the upper", &bGrabMinMeniscus, 6.08f, 0,
       {6.05f, 6.05f, 6.08f, 6.1f, 7.1f, 7.2f, 7.15f, 7.25f}, false},
      {"left limit beyond the right limit and the bottom", &bGrabFitLeftLim, 7.25f, 0,
       {6.0f, 5.95f, 6.05f, 7.1f, 7.2f, 7.2f, 7.201f, 7.25f}, false},
      {"meniscus right of the left limit", &bGrabMeniscus, 6.2f, 6.3f,
       {6.2f, 5.95f, 6.199f, 6.2f, 7.1f, 7.2f, 7.15f, 7.25f}, true},
      {"left limit exactly on the meniscus", &bGrabFitLeftLim, 6.0f, 0,
       {6.0f, 5.95f, 5.999f, 6.0f, 7.1f, 7.2f, 7.15f, 7.25f}, false},
      {"right limit exactly on the lower bottom bound", &bGrabFitRightLim, 7.15f, 0,
       {6.0f, 5.95f, 6.05f, 6.1f, 7.15f, 7.2f, 7.15f, 7.25f}, false},
      {"bottom left of the right limit", &bGrabBottom, 7.0f, 0,
       {6.0f, 5.95f, 6.05f, 6.1f, 7.0f, 7.0f, 7.0f, 7.25f}, true},
      {"right limit left of the left limit: exchanged, the upper meniscus bound left alone",
       &bGrabFitRightLim, 5.5f, 0, {6.0f, 5.95f, 6.05f, 5.5f, 6.1f, 7.2f, 7.15f, 7.25f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Confirmed moves change the experiment and may leave a question open, so each case needs
    // fresh buttons, flags and experiments.
    CleanupYesNoButtons(nullptr);
    ResetShellState();
    FreeExperimentArray();
    AllocateExperimentArray();
    CExperiment& x = Plant(1);
    if (k.maxMen != 0) x.MAXMENISCUS = k.maxMen;
    Pending(k.flag, k.to);
    w->GrabLineConfirmBoxAction(true);
    const Cell c = CellOf(x);
    EXPECT_FLOAT_EQ(c.men, k.after.men);
    EXPECT_FLOAT_EQ(c.minMen, k.after.minMen);
    EXPECT_FLOAT_EQ(c.maxMen, k.after.maxMen);
    EXPECT_FLOAT_EQ(c.left, k.after.left);
    EXPECT_FLOAT_EQ(c.right, k.after.right);
    EXPECT_FLOAT_EQ(c.bottom, k.after.bottom);
    EXPECT_FLOAT_EQ(c.minBot, k.after.minBot);
    EXPECT_FLOAT_EQ(c.maxBot, k.after.maxBot);
    EXPECT_EQ(GrabbedLine(), -1);
    EXPECT_EQ(TempLim, 0.0f);
    EXPECT_EQ(TempLimPixx, 0);
    EXPECT_FALSE(bSelectLim[1]);
    // A follow-up question keeps the wait state on although the grab itself is already finished.
    EXPECT_EQ(bGrabLineWaitConfirm, k.question);
    EXPECT_EQ(bGrabAlongMeniscusLimits || bGrabAlongBottomLimits, k.question);
    EXPECT_EQ(pConfirmButton != nullptr, k.question);
  }
}

TEST_F(LineGrabTest, TheSecondQuestionMovesBothBoundsAlongOrKeepsThem) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    CleanupYesNoButtons(nullptr);
    ResetShellState();
    FreeExperimentArray();
    AllocateExperimentArray();
    CExperiment& x = Plant(1);
    Press(Column(1, 6.0f), 300);
    Release(400, 500);  // buttons at (400, 500)
    // Replaces the 6.6 that the release at column 400 produced; the buttons stay where the release
    // put them.
    TempLim = 5.9f;
    w->GrabLineConfirmBoxAction(true);
    ASSERT_TRUE(bGrabAlongMeniscusLimits);
    ASSERT_NE(pConfirmButton, nullptr);
    EXPECT_STREQ(pConfirmButton->ButtonText, "move fit limits, too?");
    EXPECT_STREQ(pCancelButton->ButtonText, "cancel");
    EXPECT_EQ(pConfirmButton->xlower, 401);  // where the first pair stood
    EXPECT_EQ(pConfirmButton->xupper, 526);  // 126 units wide
    w->GrabLineConfirmBoxAction(yes);
    EXPECT_FLOAT_EQ(x.Meniscus, 5.9f);
    // The first confirm has already pulled the lower bound from 5.95 to 5.9. Yes shifts the bound
    // held before the move by the displacement, 5.95 - 0.1 = 5.85, not the adjusted 5.9; no leaves
    // the adjusted value.
    EXPECT_FLOAT_EQ(x.MINMENISCUS, yes ? 5.85f : 5.9f);
    EXPECT_FLOAT_EQ(x.MAXMENISCUS, yes ? 5.95f : 6.05f);
    EXPECT_FALSE(bGrabAlongMeniscusLimits);
    EXPECT_FALSE(bGrabLineWaitConfirm);
    EXPECT_EQ(pConfirmButton, nullptr);
  }
  // Bounds of 0 before the move: both become the displacement.
  CExperiment& x = *ppAllExperiments[1];
  x.Meniscus = 6.0f;
  x.MINMENISCUS = x.MAXMENISCUS = 0;
  Pending(&bGrabMeniscus, 6.2f);
  w->GrabLineConfirmBoxAction(true);
  // The first call applies the move, this one answers yes to moving the bounds.
  w->GrabLineConfirmBoxAction(true);
  EXPECT_NEAR(x.MINMENISCUS, 0.2f, 1e-6);
  EXPECT_NEAR(x.MAXMENISCUS, 0.2f, 1e-6);
}

TEST_F(LineGrabTest, AWithdrawnMoveKeepsTheValueAndRedrawsTheLine) {
  CExperiment& x = Plant(1);
  const Cell before = CellOf(x);
  Press(Column(1, x.MINBOTTOM) + 1, 300);
  Release(690, 300);
  ASSERT_TRUE(bGrabMinBottom);
  // Drops the strokes of the press and drag, so the count below covers only the withdrawal.
  platform::Headless()->ClearDirectDrawing(w->Id());
  Press(20, 20);  // nothing there: the move is withdrawn
  EXPECT_FALSE(bGrabMinBottom);
  EXPECT_EQ(TempLim, 0.0f);
  EXPECT_EQ(std::memcmp(&before, &(const Cell&)CellOf(x), sizeof before), 0);
  // The bound is drawn dotted grey at its stored column.
  int greyAtColumn = 0;
  const platform::Metafile drawn = platform::Headless()->DirectDrawing(w->Id());
  // Counts a grey pen selection directly followed by a move to the bound's column. Writing the
  // limit as i + 1 < size also keeps an empty recording from wrapping around.
  for (size_t i = 0; i + 1 < drawn.ops.size(); ++i)
    if (auto* pen = std::get_if<platform::op::SelectPen>(&drawn.ops[i]);
        pen && pen->pen.color == MaxMeniscusColor)
      if (auto* move = std::get_if<platform::op::MoveTo>(&drawn.ops[i + 1]))
        greyAtColumn += move->p.x == Column(1, x.MINBOTTOM);
  EXPECT_EQ(greyAtColumn, 1);
  // A later confirm finds nothing to apply.
  TempLim = 7.3f;
  w->GrabLineConfirmBoxAction(true);
  EXPECT_EQ(std::memcmp(&before, &(const Cell&)CellOf(x), sizeof before), 0);
}

TEST_F(LineGrabTest, AnEmptySlotChangesOnlyTheInteractionState) {
  CExperiment& x = Plant(1);
  const Cell before = CellOf(x);
  Press(Column(1, x.Meniscus), 300);
  Release(150, 300);
  // The grab was made on slot 1, but the confirm looks up this slot. Even a meniscus move then
  // raises no second question.
  GrabPlotNumber = 5;  // no experiment there
  w->GrabLineConfirmBoxAction(true);
  EXPECT_EQ(GrabbedLine(), -1);
  EXPECT_FALSE(bGrabLineWaitConfirm);
  EXPECT_FALSE(bGrabAlongMeniscusLimits);
  EXPECT_EQ(TempLimPixx, 0);
  EXPECT_EQ(TempLim, 0.0f);
  EXPECT_EQ(pConfirmButton, nullptr);
  EXPECT_EQ(std::memcmp(&before, &(const Cell&)CellOf(x), sizeof before), 0);
}

TEST_F(LineGrabTest, OnVelocityScansALeftLimitLeftOfTheMeniscusEndsJustRightOfIt) {
  eval_test::ScanLayout layout =
      eval_test::CellLayout(SEDVELOCITY, 6.0f, 7.2f, 3, 40000, 600, 61, 5.9, 7.3);
  CExperiment& x = *eval_test::AddScanExperiment(2, layout, [](int, int) { return 0.5f; });
  x.FitLeftLim = 6.1f;
  x.FitRightLim = 7.1f;
  bGrabFitLeftLim = true;
  GrabPlotNumber = 2;
  TempLim = 5.95f;
  w->GrabLineConfirmBoxAction(true);
  // The limit 5.95 lies left of the meniscus at 6.0 and is placed 0.005 to its right.
  EXPECT_FLOAT_EQ(x.FitLeftLim, 6.005f);
  EXPECT_FLOAT_EQ(x.FitRightLim, 7.1f);
  // The limit's index is recomputed too: it names the first radius of the scan at or beyond 6.005,
  // so the point before it must lie below.
  EXPECT_GE(x.ppRData[1][x.pFitLeftLimInd[1]], 6.005f);
  EXPECT_LT(x.ppRData[1][x.pFitLeftLimInd[1] - 1], 6.005f);
}

}  // namespace

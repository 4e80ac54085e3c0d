// The prior peak dialog (template 976) through the window's buffer: the list a code opens in
// each model and its title, the texts it shows, what OK stores, the refused entries, Cancel.
#include "dialog_fixture.h"
#include "dialogs/prior_dialog.h"
#include "distribution/prior.h"
#include "distribution/state.h"

namespace {

// Control ids of row p: switch 977 + p, location 987 + p, width 997 + p; amplitudes below.
constexpr int kAmplitude[] = {0, 1008, 1009, 1010, 111, 112, 113, 114, 115, 116, 117};

class PriorDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    IniMaxEntPriorLists();
  }
  void Open(int which) {
    GetMCDPriorParameters(window.get(), window->cPriorParamsTransferStruct, which);
  }
  const PriorParamsTransferStruct& B() { return window->cPriorParamsTransferStruct; }
};

TEST_F(PriorDialogTest, CodesOpenTheListOfTheCurrentModelWithItsTitle) {
  PriorList(2).FWH[1] = 0;
  PriorList(2).S[1] = 4.25;
  PriorList(2).Amplitude[1] = 5;
  AnswerCancel();
  Open(2);
  ASSERT_EQ(ui().LogOf("dialog").size(), 1u);
  EXPECT_EQ(ui().LogOf("dialog")[0].caption, "Generate Prior Probability From Peaks");
  EXPECT_STREQ(B().title, "segment 2 ");
  EXPECT_EQ(B().Peak1, 1u);  // width 0: a two-point peak, shown on
  EXPECT_STREQ(B().PeakLoc1, "4.250 ");
  EXPECT_STREQ(B().PeakWidth1, "0.000 ");
  EXPECT_STREQ(B().PeakAmplitude1, "5.0 ");
  EXPECT_EQ(B().Peak2, 0u);  // unused: off, zeros
  EXPECT_STREQ(B().PeakLoc2, "0.000 ");
  EXPECT_STREQ(B().PeakAmplitude2, "0.000 ");
  ui().ClearLog();
  Open(23);  // a segment-and-spectrum code in the hybrid model
  Open(0);
  EXPECT_TRUE(ui().LogOf("dialog").empty());

  bMultiWLContiDisc = true;
  Open(2);  // a hybrid code in the multi-wavelength model
  EXPECT_TRUE(ui().LogOf("dialog").empty());
  AnswerDialog({{978, "1"}, {988, "6"}, {998, "1"}, {kAmplitude[1], "3"}});
  Open(23);
  EXPECT_STREQ(B().title, "segment 2, spectrum 3");
  EXPECT_EQ(PriorList(MWLPriorList(2, 3)).S[1], 6);
  EXPECT_EQ(PriorList(2).S[1], 4.25);
  bMultiWLContiDisc = false;
}

TEST_F(PriorDialogTest, OkStoresRowsAndAnAmplitudeOfZeroMakesThePeakUnused) {
  AnswerDialog({{978, "1"}, {988, "5.5"}, {998, "0.75"}, {kAmplitude[1], "20"},
                {979, "1"}, {989, "7"}, {999, "1"}, {kAmplitude[2], "0"},
                {980, "0"}, {990, "9"}, {1000, "1"}, {kAmplitude[3], "4"},
                {987, "1"}, {997, "8"}, {1007, "2"}, {kAmplitude[10], "10"}});
  Open(1);
  const PriorPeakList& l = PriorList(1);
  EXPECT_EQ(l.S[1], 5.5);
  EXPECT_EQ(l.FWH[1], 0.75);
  EXPECT_EQ(l.Amplitude[1], 20);
  EXPECT_EQ(l.FWH[2], -1);  // on with amplitude 0: unused
  EXPECT_EQ(l.S[3], 0);     // off
  EXPECT_EQ(l.FWH[3], -1);
  EXPECT_EQ(l.S[10], 8);
  EXPECT_EQ(l.Amplitude[10], 10);
  EXPECT_FALSE(bWithPriorProb1);  // the switches belong to the model dialogs
}

TEST_F(PriorDialogTest, BadEntriesKeepTheDialogOpenAndCancelKeepsEveryPeak) {
  for (int p = 1; p <= kPriorPeaks; ++p) {
    PriorList(3).S[p] = p;
    PriorList(3).FWH[p] = 0.5;
    PriorList(3).Amplitude[p] = 2;
  }
  const PriorPeakList before = PriorList(3);
  struct Case {
    int id;
    const char* text;
    const char* mended;
  } refused[] = {{kAmplitude[4], "-1", "2"}, {988, "abc", "0"}, {998, "x1", "0.5"},
                 {kAmplitude[10], "", "2"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    ui().ClearLog();
    // The refused OK, then a good one in the same dialog.
    AnswerDialog({{c.id, c.text}});
    AnswerDialog({{c.id, c.mended}, {988, "0"}});
    Open(3);
    // One refusal naming the field, captioned "Input Error".
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Invalid Entry: ", 0), 0u) << Boxes()[0];
    EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "Input Error");
    EXPECT_EQ(PriorList(3).S[1], 0);  // the second answer: the digit 0 is a number
    PriorList(3) = before;
  }
  ui().PushAnswer(
      platform::ScriptedAnswer::DialogInput({{988, "9"}, {978, "0"}}, platform::kIdCancel));
  Open(3);
  for (int p = 1; p <= kPriorPeaks; ++p) {
    EXPECT_EQ(PriorList(3).S[p], before.S[p]);
    EXPECT_EQ(PriorList(3).FWH[p], before.FWH[p]);
    EXPECT_EQ(PriorList(3).Amplitude[p], before.Amplitude[p]);
  }
}

}  // namespace

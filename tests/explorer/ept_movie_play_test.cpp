// The co-sedimentation movie played in the main window with the headless backend's stepped
// clock: its length against the playing time of the model, a key that stops it after the
// current frame, messages other than keys kept for the window, the captions, how undisturbed
// molecules are drawn, a point that cannot be shown, and the map coming back every time.
#include <cmath>
#include <string>
#include <vector>

#include "explorer/ept_explorer.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "model/model_catalogue.h"
#include "model/state.h"
#include "numeric/keypoll.h"
#include "platform/message_queue.h"
#include "plot/symbol.h"
#include "support/window_test.h"
#include "ept_sample_model.h"

namespace {

class EPTMovieTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    w = &Start();
    SetSampleABModel();
    MakePPPlot(w);
    ui().ClearDirectDrawing(w->Id());
  }
  // The texts drawn on the window since the last call.
  std::vector<std::string> TextsDrawn() {
    std::vector<std::string> out;
    for (const auto& op : ui().DirectDrawing(w->Id()).ops)
      if (const auto* t = std::get_if<platform::op::TextOut>(&op)) out.push_back(t->text);
    ui().ClearDirectDrawing(w->Id());
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& t : v)
      if (t == s) return true;
    return false;
  }
  void ExpectMapBack() {
    EXPECT_TRUE(bShowPPPlot);
    EXPECT_NE(pPPPlot, nullptr);
    EXPECT_NE(pPPMovieButton, nullptr);
    EXPECT_FALSE(bShowPPMovie);
    EXPECT_EQ(pPPMoviePlot, nullptr);
    EXPECT_EQ(ThePPMovie().nAAll + ThePPMovie().nund + ThePPMovie().nABAll, 0);
  }
  TXLAWindow* w = nullptr;
};

TEST_F(EPTMovieTest, PlaysItsWholeTimeFrameByFrameAndGivesTheMapBack) {
  // Slower partner A (s 4), faster B (s 6), complex 9: the model's playing time in closed form.
  PPMovieModel m;
  m.movieAtot = 1, m.movieBtot = 10, m.movieK = 1;
  m.movieva = 4.0f / 9, m.movievb = 6.0f / 9;
  ASSERT_TRUE(m.SetPPMovieParams());
  const double total = 50 / m.vavgB / 3;
  SetupPPMovie(w, 1, 10, 1, SHetA, SHetB, SHetAB);
  const PPMovieRecord& r = PPMovieLastRun();
  EXPECT_FALSE(r.stopped);
  // Frames of 1/60 s until the playing time is reached, plus the first one.
  EXPECT_GE(r.played, total - 1e-6);
  EXPECT_LT(r.played, total + 1.0 / 60);
  EXPECT_EQ(r.frames, int(std::ceil(total * 60 - 1e-6)) + 1);
  EXPECT_NEAR(r.played, (r.frames - 1) / 60.0, 1e-6);
  EXPECT_TRUE(Has(TextsDrawn(),
                  "Atot = 1.00 uM (circles), Btot = 10.00 uM (squares), complexes in red"));
  ExpectMapBack();
}

TEST_F(EPTMovieTest, ABoundaryAtHalfSpeedPlaysAHundredTimeUnitsIn2000Frames) {
  // s 1, 2 and 8 S (v 0.125, 0.25, 1), K 1, A = B = 0.75 µM: a, b = 0.5, ab = 0.25 µM exactly,
  // below Btotcrit, so the boundary carries b at 0.25 and ab at 1: vavgB = 0.375/0.75 = 0.5.
  SHetA = 1;
  SHetB = 2;
  SHetAB = 8;
  PPMovieModel m;
  m.movieAtot = 0.75f, m.movieBtot = 0.75f, m.movieK = 1;
  m.movieva = 0.125f, m.movievb = 0.25f;
  ASSERT_TRUE(m.SetPPMovieParams());
  EXPECT_EQ(m.vavgB, 0.5f);
  EXPECT_EQ(m.vavgA, 0.5f);  // co-sedimentation
  EXPECT_FLOAT_EQ(m.totaltimeacross, 100.0f / 3);
  SetupPPMovie(w, 0.75, 0.75, 1, SHetA, SHetB, SHetAB);
  const PPMovieRecord& r = PPMovieLastRun();
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.frames, 2001);  // the first frame and 2,000 steps of 1/60 s
  EXPECT_NEAR(r.played, 100.0 / 3, 1e-6);
  ExpectMapBack();
}

TEST_F(EPTMovieTest, AKeyStopsAfterTheFrameAndOtherMessagesWait) {
  // A paint, a mouse move and a close request wait for the window when the movie starts.
  platform::Message paint;
  paint.type = platform::MsgType::Paint;
  paint.window = w->Id();
  w->Post(paint);
  w->Post(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), 10, 10, 0));
  ui().PushAnswer(platform::ScriptedAnswer::KeyPress(w->Id(), platform::Key::Escape, 27, 0,
                                                     "Escape"));
  SetupPPMovie(w, 1, 10, 1, SHetA, SHetB, SHetAB);
  const PPMovieRecord& r = PPMovieLastRun();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.frames, 2);  // the first frame and the one during which the key came
  ExpectMapBack();
  platform::Message m;
  EXPECT_TRUE(platform::ThisThreadQueue().Peek(&m, w->Id(), platform::MsgType::Paint,
                                               platform::MsgType::Paint, true));
  EXPECT_TRUE(platform::ThisThreadQueue().Peek(&m, w->Id(), platform::MsgType::MouseMove,
                                               platform::MsgType::MouseMove, true));
  EXPECT_FALSE(platform::ThisThreadQueue().Peek(&m, w->Id(), platform::kFirstKeyMsg,
                                                platform::kLastKeyMsg, false));
  // The poll itself: nothing but key messages is taken.
  w->Post(paint);
  EXPECT_FALSE(WinKbHitKeysOnly(w));
  w->Post(platform::KeyDownMsg(w->Id(), 'A'));
  w->Post(platform::CharMsg(w->Id(), 'a'));
  w->Post(platform::KeyUpMsg(w->Id(), 'A'));
  EXPECT_TRUE(WinKbHitKeysOnly(w));
  EXPECT_FALSE(WinKbHitKeysOnly(w));
  EXPECT_TRUE(platform::ThisThreadQueue().Peek(&m, w->Id(), platform::MsgType::Paint,
                                               platform::MsgType::Paint, true));
}

TEST_F(EPTMovieTest, CaptionsAndUndisturbedMolecules) {
  // B is the slower partner: circles and squares change places in the caption.
  std::swap(SHetA, SHetB);
  MakePPPlot(w);
  ASSERT_TRUE(bSwitchAB);
  ui().ClearDirectDrawing(w->Id());
  ui().PushAnswer(platform::ScriptedAnswer::KeyPress(w->Id(), platform::Key::Escape, 27, 0,
                                                     "Escape"));
  SetupPPMovie(w, 10, 1, 1, SHetA, SHetB, SHetAB);  // the slower B at 1 µM
  EXPECT_TRUE(Has(TextsDrawn(),
                  "Atot = 10.00 uM (squares), Btot = 1.00 uM (circles), complexes in red"));
  std::swap(SHetA, SHetB);
  MakePPPlot(w);
  // Over a range of totals: up to 100 symbols, up to 300 dots, above that none and the caption
  // says so.
  bool sawSymbols = false, sawDots = false, sawNone = false;
  for (double B : {2.0, 4.0, 12.0, 30.0, 60.0, 100.0}) {
    ui().ClearDirectDrawing(w->Id());
    ui().PushAnswer(platform::ScriptedAnswer::KeyPress(w->Id(), platform::Key::Escape, 27, 0,
                                                       "Escape"));
    SetupPPMovie(w, 1, B, 1, SHetA, SHetB, SHetAB);
    const PPMovieRecord& r = PPMovieLastRun();
    const bool hidden = Has(TextsDrawn(), "undisturbed boundary not shown");
    SCOPED_TRACE(r.nund);
    if (r.nund == 0) continue;
    if (r.nund <= 100) {
      sawSymbols = true;
      EXPECT_EQ(r.undisturbedDrawn, r.nund);
      EXPECT_EQ(r.undisturbedSymbol, SQUARE);  // undisturbed B
    } else if (r.nund <= 300) {
      sawDots = true;
      EXPECT_EQ(r.undisturbedDrawn, r.nund);
      EXPECT_EQ(r.undisturbedSymbol, DOT);
    } else {
      sawNone = true;
      EXPECT_EQ(r.undisturbedDrawn, 0);
    }
    EXPECT_EQ(hidden, r.nund > 300);
  }
  EXPECT_TRUE(sawSymbols && sawDots && sawNone);
  ExpectMapBack();
}

TEST_F(EPTMovieTest, APointThatCannotBeShownSaysWhyAndKeepsTheMap) {
  // The complex as fast as B (the map raises such a value when it is built, so it is set
  // after): the boundary's formulas divide by zero.
  SHetAB = SHetB;
  ui().ClearLog();
  SetupPPMovie(w, 1, 10, 1, SHetA, SHetB, SHetAB);
  const auto boxes = ui().LogOf("messagebox");
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "EFFECTIVE PARTICLE CALCULATOR");
  EXPECT_EQ(boxes[0].text.rfind("the co-sedimentation movie cannot be shown for this point: ", 0),
            0u);
  EXPECT_EQ(PPMovieLastRun().frames, 0);
  ExpectMapBack();
}

}  // namespace

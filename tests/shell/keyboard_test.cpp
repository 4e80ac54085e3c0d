// Keys of the main window: Enter and Tab apply a marked value (a table of cells), the arrows
// nudge the value during a right drag, Escape closes views and modes in its order (a table of
// open views and what each press closes), and an ad-hoc plot swallows any character.
#include <cstdio>

#include "explorer/plane_isotherm.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "fit/state.h"
#include "plot/state.h"
#include "range_fixture.h"

namespace {

class KeyboardTest : public RangeTest {
 protected:
  void Char(int c) { w->EvChar(platform::CharMsg(w->Id(), c)); }
  void KeyDown(int k) { w->EvKeyDown(platform::KeyDownMsg(w->Id(), k)); }
};

TEST_F(KeyboardTest, EnterAppliesTheMarkedValueToTheNearerLine) {
  struct Case {
    const char* name;
    float meniscus, bottom, left, right;
    bool setMeniscus;  // Ctrl-marked (meniscus or bottom), else a fit limit
    float marked;
    float meniscusAfter, bottomAfter, leftAfter, rightAfter;
  };
  const Case cases[] = {
      {"tie goes to the meniscus", 6.0f, 7.0f, 6.1f, 6.9f, true, 6.5f, 6.5f, 7.0f, 6.1f, 6.9f},
      {"nearer the bottom", 6.0f, 7.0f, 6.1f, 6.9f, true, 6.8f, 6.0f, 6.8f, 6.1f, 6.9f},
      {"left limit raised to the meniscus", 6.05f, 7.2f, 6.1f, 7.1f, false, 6.0f, 6.05f, 7.2f,
       6.05f, 7.1f},
      {"nearer the right limit", 6.05f, 7.2f, 6.1f, 7.1f, false, 6.9f, 6.05f, 7.2f, 6.1f, 6.9f},
      {"both 0: the meniscus first", 0.0f, 0.0f, 6.1f, 7.1f, true, 6.6f, 6.6f, 0.0f, 6.1f, 7.1f},
      {"then the bottom", 6.6f, 0.0f, 6.1f, 7.1f, true, 6.9f, 6.6f, 6.9f, 6.1f, 7.1f},
      {"inverted pair swapped", 6.6f, 0.0f, 6.1f, 7.1f, true, 6.2f, 6.2f, 6.6f, 6.1f, 7.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExperiment& x = Plant(1);
    x.Meniscus = c.meniscus;
    x.Bottom = c.bottom;
    x.FitLeftLim = c.left;
    x.FitRightLim = c.right;
    bSelectLim[1] = true;
    bSetMeniscus = c.setMeniscus;
    bSetFitLeftLim = !c.setMeniscus;
    TempLim = c.marked;
    Char(13);
    EXPECT_FLOAT_EQ(x.Meniscus, c.meniscusAfter);
    EXPECT_FLOAT_EQ(x.Bottom, c.bottomAfter);
    EXPECT_FLOAT_EQ(x.FitLeftLim, c.leftAfter);
    EXPECT_FLOAT_EQ(x.FitRightLim, c.rightAfter);
    EXPECT_FALSE(bSelectLim[1]);
    EXPECT_EQ(TempLim, 0.0f);
    EXPECT_FALSE(bSetMeniscus || bSetFitLeftLim);
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

TEST_F(KeyboardTest, TabConfirmsAPendingMoveAndIsothermLinesStayMarked) {
  CExperiment& x = Plant(1);
  Press(101, 300);
  Release(121, 300);
  ASSERT_TRUE(bGrabLineWaitConfirm);
  Char(9);
  EXPECT_FLOAT_EQ(x.Meniscus, (121.0f + 2900.0f) / 500.0f);
  // A value marked on an isotherm plot is not applied.
  CExperiment& iso = Plant(2, 850, 1300);
  iso.ExperimentType = ISOTHERM;
  const float meniscus = iso.Meniscus;
  bGrabLineWaitConfirm = bGrabAlongMeniscusLimits = false;
  bSelectLim[1] = false;
  bSelectLim[2] = true;
  bSetMeniscus = true;
  TempLim = 6.5f;
  Char(13);
  EXPECT_TRUE(bSelectLim[2]);
  EXPECT_EQ(iso.Meniscus, meniscus);
}

TEST_F(KeyboardTest, RightArrowNudgesTheValueDuringARightDrag) {
  Plant(1);
  w->EvRButtonDown(platform::MouseMsg(platform::MsgType::RButtonDown, w->Id(), 300, 300));
  ASSERT_TRUE(SelectRange[1]);
  TempLim = 6.4f;
  for (int k = 0; k < 3; ++k) KeyDown(platform::Key::Right);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%1.4f    ", 6.4 + 0.0009);
  EXPECT_EQ(xmousepostext, expected);
  EXPECT_NEAR(TempLim, 6.4009f, 1e-5f);
  KeyDown(platform::Key::Left);
  EXPECT_NEAR(TempLim, 6.4006f, 1e-5f);
  w->EndRightDrag(false, true);
}

// The open views before a series of Escape presses and what remains open after each press: the
// first press closes the first open view of the order (and the error surface with the
// explorers), the next press the next one.
TEST_F(KeyboardTest, EscapeClosesTheViewsInItsOrder) {
  CWINPlot ppPlot, esPlot, planePlot, moviePlot, pspPlot;
  CXConcPlaneIsotherm plane;
  plane.pISOPPlot = &planePlot;
  auto open = [&](bool pp, bool es, bool explorer, bool movie, bool psp) {
    pPPPlot = &ppPlot;
    bShowPPPlot = pp;
    bESShowErrorSurfacePlot = es;
    if (es && !pESErrorSurfacePlot) pESErrorSurfacePlot = std::make_unique<CWINPlot>();
    pMainConcPlaneIsotherm = &plane;
    plane.bShowISOPPlot = explorer;
    pPPMoviePlot = &moviePlot;
    bShowPPMovie = movie;
    pPSPPlot = &pspPlot;
    bShowPSPPlot = psp;
  };
  struct Case {
    const char* name;
    bool pp, es, explorer, movie, psp;
  };
  const Case cases[] = {
      {"effective-particle plot before error surface", true, true, false, false, false},
      {"explorers and error surface in one press", false, true, true, false, false},
      {"movie, then species population", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.pp, c.es, c.explorer, c.movie, c.psp);
    Char(27);
    if (c.pp) {
      EXPECT_FALSE(bShowPPPlot);
      EXPECT_TRUE(bESShowErrorSurfacePlot);
      Char(27);
      EXPECT_FALSE(bESShowErrorSurfacePlot);
    } else if (c.explorer) {
      EXPECT_FALSE(plane.bShowISOPPlot);
      EXPECT_EQ(plane.pISOPPlot, nullptr);
      EXPECT_FALSE(bESShowErrorSurfacePlot);  // same press
    } else if (c.movie) {
      EXPECT_FALSE(bShowPPMovie);
      EXPECT_TRUE(bShowPSPPlot);  // still open: the next press closes it
    }
    Char(27);
    if (c.psp) { EXPECT_FALSE(bShowPSPPlot); }  // the species population plot closed
  }
  pESErrorSurfacePlot.reset();
  bESShowErrorSurfacePlot = false;
  pPPPlot = pPPMoviePlot = pPSPPlot = nullptr;
  pMainConcPlaneIsotherm = nullptr;
  bShowPPPlot = bShowPPMovie = bShowPSPPlot = false;
}

TEST_F(KeyboardTest, AnyCharacterWithAnAdHocPlotOnlyErasesIt) {
  CExperiment& x = Plant(1);
  bSelectLim[1] = true;
  bSetMeniscus = true;
  TempLim = 6.5f;
  bAdHocPlotShown = true;
  Char(13);
  EXPECT_EQ(x.Meniscus, 6.0f);
  EXPECT_TRUE(bSelectLim[1]);
  EXPECT_TRUE(bSetMeniscus);
  bAdHocPlotShown = false;
}

TEST_F(KeyboardTest, ScriptKeysTypeTheirCharacterUnlessAnAcceleratorTakesIt) {
  CExperiment& x = Plant(1);
  struct Case {
    const char* key;
    bool applies;  // the key reached EvChar as Enter or Tab
  };
  const Case cases[] = {{"Enter", true}, {"Tab", true}, {"Left", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    x.Meniscus = 6.0f;
    x.Bottom = 7.2f;
    bSelectLim[1] = true;
    bSetMeniscus = true;
    TempLim = 6.3f;
    Script(std::string("key ") + c.key + "\n");
    EXPECT_EQ(x.Meniscus, c.applies ? 6.3f : 6.0f);
  }
}

// The main window keeping the characters that reach it.
class CharRecordingWindow : public TXLAWindow {
 public:
  std::vector<int> chars;
  void Dispatch(const platform::Message& m) override {
    if (m.type == platform::MsgType::Char) chars.push_back(m.key);
    TXLAWindow::Dispatch(m);
  }
};

TEST_F(KeyboardTest, TheScriptTypesWhatTheDesktopTypes) {
  auto r = std::make_unique<CharRecordingWindow>();
  CharRecordingWindow* rec = r.get();
  w = std::move(r);
  pMainWindow = w.get();
  Resize(1400, 1000);
  w->LoadEditionMenu(0);  // the main menu's accelerators: Ctrl+D is Data Range
  Script("key Escape\nkey Enter\nkey Tab\nkey A\nkey Shift+A\nkey Ctrl+D\nkey Left\nkey 7\n");
  EXPECT_EQ(rec->chars, (std::vector<int>{27, 13, 9, 'a', 'A', '7'}));
}

}  // namespace

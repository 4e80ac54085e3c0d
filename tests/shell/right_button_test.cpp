// The right button through the script driver: zooms pushed on the history and stepped back by
// double clicks, the width rule, drags outside the plots, the data-range command, the exclusion
// mode, the second question, the rubber band's pixels, cursor and capture, Escape during a drag
// and the error-surface press (the distribution range: distribution_range_test.cpp).
#include <algorithm>
#include <cmath>

#include "explorer/ept_state.h"
#include "fit/state.h"
#include "range_fixture.h"

namespace {

class RightButtonTest : public RangeTest {};

// The data x and y that the old mapping of a plot gives a client pixel (canvas = pixels).
float OldX(float abb11, float abb01, int px) { return (float(px) - abb01) / abb11; }
float OldY(float abb22, float abb02, int py) { return (float(py) - abb02) / abb22; }

TEST_F(RightButtonTest, ADragZoomsToTheDraggedPixelsAndPushesTheHistory) {
  CExperiment& x = Velocity(1);
  CWINPlot& p = *x.pDataPlot;
  const platform::Rect f = Frame(p);
  const float a11 = p.abb11, a01 = p.abb01, a22 = p.abb22, a02 = p.abb02;
  const int x0 = f.left + 40, x1 = f.left + 240, y0 = f.top + 30, y1 = f.bottom - 50;
  RightDrag(x1, y1, x0, y0, 20);  // dragged from lower right to upper left
  EXPECT_EQ(PrevRangeIndex[1], 2);
  EXPECT_TRUE(MouseDeterminedRanges);
  EXPECT_NEAR(p.GetRMin(), OldX(a11, a01, x0), 1.0f / std::fabs(a11));
  EXPECT_NEAR(p.GetRMax(), OldX(a11, a01, x1), 1.0f / std::fabs(a11));
  EXPECT_NEAR(p.GetODMax(), OldY(a22, a02, y0), 1.0f / std::fabs(a22));
  EXPECT_NEAR(p.GetODMin(), OldY(a22, a02, y1), 1.0f / std::fabs(a22));
  EXPECT_EQ(PrevXMin[1][2], p.GetRMin());
  EXPECT_EQ(PrevYMax[1][2], p.GetODMax());
  // The new range spans the frame: its ends map onto the frame's edges within a pixel.
  EXPECT_NEAR(PlotValueToPixelX(p, p.GetRMin(), 1400), f.left, 1);
  EXPECT_NEAR(PlotValueToPixelX(p, p.GetRMax(), 1400), f.right, 1);
  EXPECT_FALSE(SelectRange[1]);
}

TEST_F(RightButtonTest, WidthRuleElevenPixelsZoomTenOnlyClearTheSelection) {
  CExperiment& x = Velocity(1);
  const platform::Point c = Centre(1);
  const float rmin = x.pDataPlot->GetRMin();
  RightDrag(c.x, c.y, c.x + 10, c.y);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_FALSE(MouseDeterminedRanges);
  EXPECT_FALSE(SelectRange[1]);
  EXPECT_EQ(x.pDataPlot->GetRMin(), rmin);
  RightDrag(c.x, c.y, c.x + 11, c.y + 1);  // 11 x 1 pixels: a thin band
  EXPECT_EQ(PrevRangeIndex[1], 2);
  EXPECT_GT(x.pDataPlot->GetRMin(), rmin);
  EXPECT_LT(x.pDataPlot->GetODMax() - x.pDataPlot->GetODMin(), 0.01f);
}

TEST_F(RightButtonTest, ElevenZoomsThenTenDoubleClicksWalkTheHistoryBackToABeep) {
  CExperiment& x = Velocity(1);
  const platform::Rect f = Frame(*x.pDataPlot);
  x.pDataPlot->SetFullRange();
  const float fullMin = x.pDataPlot->GetRMin(), fullMax = x.pDataPlot->GetRMax();
  std::vector<float> zoomMin;  // left end of zoom z (1-based)
  zoomMin.push_back(0);
  for (int z = 1; z <= 11; ++z) {
    RightDrag(f.left + 20, f.top + 20, f.right - 20, f.bottom - 20);
    zoomMin.push_back(x.pDataPlot->GetRMin());
  }
  EXPECT_EQ(PrevRangeIndex[1], 10);
  EXPECT_EQ(PrevXMin[1][10], zoomMin[11]);  // the eleventh overwrote the ninth and tenth
  EXPECT_EQ(PrevXMin[1][9], zoomMin[8]);
  const platform::Point c = Centre(1);
  const std::string dbl = "dblclick R " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
  for (int z = 8; z >= 1; --z) {
    Script(dbl);
    EXPECT_EQ(x.pDataPlot->GetRMin(), zoomMin[size_t(z)]) << "zoom " << z;
  }
  EXPECT_EQ(PrevRangeIndex[1], 2);
  ui().ClearLog();
  Script(dbl);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_EQ(x.pDataPlot->GetRMin(), fullMin);
  EXPECT_EQ(x.pDataPlot->GetRMax(), fullMax);
  EXPECT_TRUE(ui().LogOf("beep").empty());
  Script(dbl);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_EQ(ui().LogOf("beep").size(), 1u);
}

TEST_F(RightButtonTest, ADragBegunOutsideEveryPlotChangesNoRange) {
  CExperiment& x = Velocity(1);
  const float rmin = x.pDataPlot->GetRMin();
  RightDrag(5, 5, 300, 8);
  EXPECT_TRUE(MouseDeterminedRanges);
  EXPECT_EQ(PrevRangeIndex[1], 1);
  EXPECT_EQ(x.pDataPlot->GetRMin(), rmin);
}

TEST_F(RightButtonTest, DataRangeFitsVelocityAndIsothermPlots) {
  CExperiment& v = Velocity(1, 6.0f, 7.2f);
  // Extremes of the scans on the common grid between the fitting limits' indices.
  float lo = v.ppACommonGridAbs[1][v.iCommonGridLeftLimInd], hi = lo;
  for (int f = 1; f <= v.NFILES; ++f)
    for (int i = v.iCommonGridLeftLimInd; i <= v.iCommonGridRightLimInd; ++i) {
      lo = std::min(lo, v.ppACommonGridAbs[f][i]);
      hi = std::max(hi, v.ppACommonGridAbs[f][i]);
    }
  ASSERT_LT(lo, hi);
  w->CmDataRange();
  EXPECT_EQ(PrevRangeIndex[1], 2);
  EXPECT_FLOAT_EQ(v.pDataPlot->GetRMin(), 5.99f);
  EXPECT_FLOAT_EQ(v.pDataPlot->GetRMax(), 7.21f);
  EXPECT_FLOAT_EQ(v.pDataPlot->GetODMin(), lo - 0.01f);
  EXPECT_FLOAT_EQ(v.pDataPlot->GetODMax(), hi + 0.01f);
  EXPECT_FALSE(MouseDeterminedRanges);
  // Nine is the data range's top level.
  for (int k = 0; k < 10; ++k) w->CmDataRange();
  EXPECT_EQ(PrevRangeIndex[1], 9);
}

TEST_F(RightButtonTest, DataRangeOfAnEmptySpanFallsBackToTheDefaultRange) {
  CExperiment& v = Velocity(1);
  v.pDataPlot->SetFullRange();
  const float defMin = v.pDataPlot->GetRMin(), defMax = v.pDataPlot->GetRMax();
  const float defYMin = v.pDataPlot->GetODMin();
  const platform::Rect f = Frame(*v.pDataPlot);
  RightDrag(f.left + 30, f.top + 30, f.left + 200, f.top + 90);  // a zoom fixes a range
  ASSERT_NE(v.pDataPlot->GetRMin(), defMin);
  v.Bottom = v.Meniscus - 0.1f;  // an inverted x range
  w->CmDataRange();
  EXPECT_EQ(v.pDataPlot->GetRMin(), defMin);
  EXPECT_EQ(v.pDataPlot->GetRMax(), defMax);
  EXPECT_EQ(v.pDataPlot->GetODMin(), defYMin);
}

TEST_F(RightButtonTest, WithoutMouseZoomsADoubleClickRestoresOnlyTheStoredX) {
  CExperiment& v = Velocity(1);
  w->CmDataRange();
  const float x2min = PrevXMin[1][2], x2max = PrevXMax[1][2];
  v.Meniscus = 6.3f;  // level 3 differs from level 2
  w->CmDataRange();
  ASSERT_EQ(PrevRangeIndex[1], 3);
  const platform::Point c = Centre(1);
  Script("dblclick R " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
  EXPECT_EQ(PrevRangeIndex[1], 2);
  EXPECT_EQ(v.pDataPlot->GetRMin(), x2min);
  EXPECT_EQ(v.pDataPlot->GetRMax(), x2max);
  EXPECT_EQ(v.pDataPlot->ExternYRange, 0);  // y fitted automatically
}

TEST_F(RightButtonTest, ExclusionModeTakesTheDragOverItsPlotOnly) {
  for (int s = 1; s <= 4; ++s) Velocity(s);
  Reframe();
  CExperiment& four = *ppAllExperiments[4];
  ExcludeIsothermDataPointsInXP = 3;
  const platform::Rect f3 = Frame(*ppAllExperiments[3]->pDataPlot);
  const float r3 = ppAllExperiments[3]->pDataPlot->GetRMin();
  RightDrag(f3.left + 20, f3.top + 20, f3.left + 120, f3.top + 60);
  EXPECT_EQ(PrevRangeIndex[3], 1);  // no zoom
  EXPECT_EQ(ppAllExperiments[3]->pDataPlot->GetRMin(), r3);
  const platform::Rect f4 = Frame(*four.pDataPlot);
  ExcludeIsothermDataPointsInXP = 3;
  RightDrag(f4.left + 20, f4.top + 20, f4.left + 120, f4.top + 60);
  EXPECT_EQ(PrevRangeIndex[4], 2);
}

TEST_F(RightButtonTest, ARightClickWithdrawsThePendingSecondQuestion) {
  Velocity(1);
  for (bool* pending : {&bGrabAlongMeniscusLimits, &bGrabAlongBottomLimits}) {
    bGrabLineWaitConfirm = true;
    bGrabAlongMeniscusLimits = bGrabAlongBottomLimits = false;
    *pending = true;
    Script("click R 1300 20\n");
    EXPECT_FALSE(*pending);
    EXPECT_FALSE(bGrabLineWaitConfirm);
  }
}

TEST_F(RightButtonTest, TheReleaseErasesTheRubberBandCursorAndCaptureFollowTheDrag) {
  Velocity(1);
  const platform::Rect f = Frame(*ppAllExperiments[1]->pDataPlot);
  w->ExPaint();
  Script("move 1 1\n");  // paints the window
  const platform::Rect all{0, 0, 1400, 1000};
  const std::vector<platform::Color> before = ui().Pixels(w->Id(), all);
  Script("down R " + std::to_string(f.left + 10) + " " + std::to_string(f.top + 60) + "\n");
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Cross);
  EXPECT_EQ(ui().CapturedWindow(), w->Id());
  for (int k = 1; k <= 20; ++k) {
    Script("move " + std::to_string(f.left + 10 + 9 * k) + " " + std::to_string(f.top + 60 + 4 * k) +
           "\n");
    EXPECT_EQ(ui().Cursor(), platform::CursorShape::Cross);
  }
  EXPECT_NE(ui().Pixels(w->Id(), all), before);  // the band is on screen
  // The release's erase, before its repaint (ExPaint only marks the window for it).
  w->EvRButtonUp(platform::MouseMsg(platform::MsgType::RButtonUp, w->Id(), f.left + 10 + 180,
                                    f.top + 140));
  EXPECT_EQ(ui().Pixels(w->Id(), all), before);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  EXPECT_EQ(ui().CapturedWindow(), 0);
  EXPECT_EQ(w->HoldDC, nullptr);
  EXPECT_FALSE(w->RButtonDown);
  EXPECT_FALSE(Capturing);
}

TEST_F(RightButtonTest, EscapeDuringADragEndsIt) {
  Velocity(1);
  const platform::Point c = Centre(1);
  Script("down R " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nmove " +
         std::to_string(c.x + 50) + " " + std::to_string(c.y + 20) + "\nkey Escape\n");
  EXPECT_FALSE(w->RButtonDown);
  EXPECT_FALSE(Capturing);
  EXPECT_EQ(w->HoldDC, nullptr);
  EXPECT_EQ(ui().CapturedWindow(), 0);
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Arrow);
  EXPECT_FALSE(SelectRange[1]);
  EXPECT_EQ(TempLim, 0.0f);
  // The release that follows changes nothing.
  Script("up R " + std::to_string(c.x + 50) + " " + std::to_string(c.y + 20) + "\n");
  EXPECT_EQ(PrevRangeIndex[1], 1);
}

TEST_F(RightButtonTest, TheErrorSurfacePressReachesTheEffectiveParticleExplorerOnlyWhenItExists) {
  pESErrorSurfacePlot = std::make_unique<CWINPlot>();
  CWINPlot& es = *pESErrorSurfacePlot;
  es.SetFrame(100, 100, 800, 900);
  es.abb11 = 1;
  es.abb22 = -1;
  es.abb02 = 1000;
  bESShowErrorSurfacePlot = true;
  Script("click R 700 500\n");
  EXPECT_FALSE(bPPUserMouseTraj);  // no trajectory started
  CWINPlot map;  // the explorer exists, its map not shown
  pPPPlot = &map;
  Script("click R 700 500\n");
  EXPECT_TRUE(bPPUserMouseTraj);  // the explorer's trajectory started
  pPPPlot = nullptr;
  bESShowErrorSurfacePlot = false;
  pESErrorSurfacePlot.reset();
}

TEST_F(RightButtonTest, ShowStackedTogglesOnlyWithExperiments) {
  w->LoadEditionMenu(0);  // the main menu holds item 671
  w->CmToggleShowStacked();
  EXPECT_TRUE(CExperiment::bShowStacked);
  Velocity(1);
  w->CmToggleShowStacked();
  EXPECT_FALSE(CExperiment::bShowStacked);
  EXPECT_FALSE(w->IsMenuItemChecked(671));
  EXPECT_EQ(PrevRangeIndex[1], 2);  // the data range follows
  w->CmToggleShowStacked();
  EXPECT_TRUE(CExperiment::bShowStacked);
  EXPECT_TRUE(w->IsMenuItemChecked(671));
}

}  // namespace

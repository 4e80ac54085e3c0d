// The coordinate mappings of the mouse handlers and the two plot hit tests, against values
// computed by hand.
#include <cmath>

#include "distribution/mcd_plot.h"
#include "mouse_fixture.h"

namespace {

using MouseMappingTest = MouseTest;

TEST_F(MouseMappingTest, PixelToClickScaleToButtonHitAndPlotValue) {
  CExperiment& x = Plant(1);
  CScreenButton button;
  button.nstates = 1;  // a push button: a hit changes nothing
  button.SetFrame(100, 139, 120, 200);  // rows 100 and 120 lie on its edges
  struct Row {
    int cx, cy, px, py;
    float X1000, Y1000;
    bool buttonHit, plotHit;
    float x, y;  // plot values of a plot hit
  };
  const Row rows[] = {
      {1400, 1000, 700, 300, 500, 300, false, true, 7.2f, 150.0f / 390},
      {1400, 1000, 701, 300, 500, 300, false, true, 7.2f, 150.0f / 390},
      {1400, 1000, 703, 300, 502, 300, false, true, 7.204f, 150.0f / 390},
      {1400, 1000, 843, 300, 602, 300, false, false, 0, 0},
      {1400, 1000, 140, 100, 100, 100, true, true, 6.08f, 350.0f / 390},
      {1400, 1000, 139, 100, 99, 100, false, true, 6.076f, 350.0f / 390},
      {1400, 1000, 420, 420, 300, 420, false, true, 6.64f, 30.0f / 390},
      {1400, 1000, 1, 999, 0, 999, false, false, 0, 0},
      {1000, 800, 500, 400, 500, 500, false, false, 0, 0},
      {1000, 800, 333, 123, 333, 153, false, true, 6.732f, 297.0f / 390},
      {1000, 800, 100, 80, 100, 100, true, true, 6.08f, 350.0f / 390},
      {1000, 800, 142, 96, 142, 120, true, true, 6.196f, 330.0f / 390},
      {1000, 800, 143, 96, 143, 120, false, true, 6.2f, 330.0f / 390},
      {1000, 800, 36, 64, 36, 80, false, true, 5.9f, 370.0f / 390},
      {1000, 800, 36, 60, 36, 75, false, false, 0, 0},  // the plot's button strip
      {1000, 800, 999, 799, 999, 998, false, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.cx << "x" << r.cy << " at " << r.px << "," << r.py);
    const ClickPoint c = ClickScale({r.px, r.py}, {r.cx, r.cy});
    EXPECT_EQ(c.x, r.X1000);
    EXPECT_EQ(c.y, r.Y1000);
    EXPECT_EQ(ButtonHit(&button, c), r.buttonHit);
    float px = 0, py = 0;
    EXPECT_EQ(PlotHit(x.pDataPlot, c, &px, &py), r.plotHit);
    if (r.plotHit) {
      EXPECT_NEAR(px, r.x, 1e-5);
      EXPECT_NEAR(py, r.y, 1e-5);
    } else {
      EXPECT_EQ(px, -1);
      EXPECT_EQ(py, -1);
    }
  }
  EXPECT_FALSE(ButtonHit(nullptr, {700, 300}));
  float px, py;
  EXPECT_FALSE(PlotHit(nullptr, {500, 300}, &px, &py));
}

TEST_F(MouseMappingTest, DataToPixelToDataWithinOnePixel) {
  CWINPlot linear;
  linear.XRMin = 50;
  linear.abb11 = 500;
  linear.abb01 = -2900;
  CWINPlot logarithmic;
  logarithmic.XRMin = 50;
  logarithmic.PlotLogZeroDist = 20;
  logarithmic.bPlotXLinDataInLogScale = true;
  logarithmic.abb11 = 500;  // log10 v: 1 at canvas 100, 10 at 600
  logarithmic.abb01 = 100;
  for (float width : {1400.0f, 1000.0f, 733.0f}) {
    // Back from a pixel, a value lies within one pixel (1400 / width canvas units) and the two
    // truncations to whole canvas units of where it started.
    const double tolerance = 1400 / width + 2;
    for (int i = 0; i <= 200; ++i) {
      const float v = 5.9f + 0.0065f * float(i);
      const int px = PlotValueToPixelX(linear, v, width);
      // By hand: canvas trunc(500 v - 2900), pixel floor(canvas width / 1400).
      const double canvas = std::trunc(500.0f * v - 2900.0f);
      EXPECT_EQ(px, int(std::floor(canvas * width / 1400)));
      const float back = PixelXToPlotValue(linear, px, width);
      EXPECT_LE(std::abs(PlotValueToPixelX(linear, back, width) - px), 1) << v;
      EXPECT_LE(std::abs(500.0 * (back - v)), tolerance) << v;
      const float lv = std::pow(10.0f, 0.01f * float(i));
      const int lpx = PlotValueToPixelX(logarithmic, lv, width);
      EXPECT_EQ(lpx, int(std::floor(std::trunc(500 * std::log10(double(lv)) + 100) * width / 1400)));
      const float lback = PixelXToPlotValue(logarithmic, lpx, width);
      EXPECT_LE(std::abs(500.0 * (std::log10(double(lback)) - std::log10(double(lv)))), tolerance)
          << lv;
    }
    // Values of 0 and below sit left of the frame on a logarithmic axis.
    for (float v : {0.0f, -3.0f})
      EXPECT_EQ(PlotValueToPixelX(logarithmic, v, width), int(std::floor(30.0 * width / 1400)));
  }
  // Canvas to pixels on both axes, and no width: canvas 0.
  EXPECT_EQ(CanvasXToPixel(700, 1000), 500);
  EXPECT_EQ(CanvasYToPixel(481, 800), 384);
  EXPECT_EQ(PixelXToCanvasX(500, 1000), 700);
  EXPECT_EQ(PixelXToCanvasX(333, 0), 0);
  EXPECT_EQ(PixelXToCanvasX(333, -5), 0);
  EXPECT_FLOAT_EQ(PixelXToPlotValue(linear, 333, 0), 5.8f);  // canvas 0: (0 + 2900) / 500
}

TEST_F(MouseMappingTest, PlotUnderAPointIsTheLowestSlotAndNeedsDataFrames) {
  Plant(1, 50, 700);
  Plant(2, 400, 1300);  // overlaps slot 1 over canvas x 400..700
  EXPECT_EQ(w->PointIsInPlotNb({500, 300}), 1);
  EXPECT_EQ(w->PointIsInPlotNb({800, 300}), 2);
  EXPECT_EQ(w->PointIsInPlotNb({20, 300}), 0);   // left of both frames
  EXPECT_EQ(w->PointIsInPlotNb({500, 30}), 0);   // above both frames
  EXPECT_EQ(w->PointIsInPlotNb({500, 70}), 0);   // the plot's button strip at its top
  EXPECT_EQ(w->PointIsInPlotNb({500, 80}), 1);
  EXPECT_EQ(w->PointIsInPlotNb({500, 450}), 1);
  bPaintData = false;
  EXPECT_EQ(w->PointIsInPlotNb({500, 300}), 0);
  bPaintData = true;
  Resize(0, 0);
  EXPECT_EQ(w->PointIsInPlotNb({500, 300}), 0);
}

TEST_F(MouseMappingTest, DistributionPlotBeginsBelowRow598OfAThousand) {
  EXPECT_FALSE(w->PointIsInDistPlot({10, 900}));  // no distribution plot
  CWINPlot mcd;
  pMCDPlot = &mcd;
  EXPECT_FALSE(w->PointIsInDistPlot({10, 598}));
  EXPECT_TRUE(w->PointIsInDistPlot({10, 599}));
  EXPECT_TRUE(w->PointIsInDistPlot({1390, 999}));  // the whole width
  Resize(1000, 800);  // floor(800 x 630 x 0.95 / 1000) = floor(478.8)
  EXPECT_FALSE(w->PointIsInDistPlot({10, 478}));
  EXPECT_TRUE(w->PointIsInDistPlot({10, 479}));
  pMCDPlot = nullptr;
}

}  // namespace

/*
 * Checks the drawing commands of single curves: marks, joining lines, dashes, error bars, density
 * colours, legends and functions. Each test sets up a plot, draws into a recording device context
 * and compares the recording, turned into short strings such as "M 100 100" for a move and "L 111
 * 91" for a line, in exact order. Most expected numbers can be read directly because the fixture
 * maps data to canvas one to one with y turned over. Dash phase and rescale request are globals,
 * so their tests depend on the order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using plot_test::TraceOf;
using Strings = std::vector<std::string>;

class CurveDrawingTest : public testing_support::VelcaroTest {
 protected:
  // A plot whose canvas equals its data: frame 0..1399 x 1000..0 over the range 0..1399 x
  // 0..1000, so that data (x, y) lands on canvas (x, 1000 - y).
  void Prepare(CWINPlot& plot, const std::vector<float>& x, const std::vector<float>& y,
               SYMBOL symbol) {
    // The plot reads the curve through the pointer it is given, so the fixture owns the curve and
    // keeps it alive while the test draws. A second call frees the previous curve; a plot that
    // still refers to it must not be drawn again.
    curve_ = MakeCurve(x, y);
    plot.SetFrame(0, 0, 1000, 1000);
    plot.AddCurve(curve_.get());
    plot.SetSymbol(0, symbol);
    // Set after the curve is added, so the fixed range is what the drawing uses.
    plot.SetRange(0, 1399, 0, 1000);
  }
  // The trace of drawing curve nr, limited to the given kinds of entries.
  static Strings Draw(CWINPlot& plot, int nr, const std::string& kinds = "MLERGTA") {
    // A fresh recording for each call, so a trace holds one drawing and nothing of earlier ones.
    // DrawCurve is called directly, which leaves out the rest of the plot.
    platform::RecordingDC rec;
    PlotDC dc(rec);
    plot.DrawCurve(dc, nr);
    return TraceOf(rec.Recorded(), kinds);
  }
  std::unique_ptr<CCurve> curve_;
};

// Marks of a single point at canvas (100, 100) with the sizes s = 10, a = 4, s2 = 6, a2 = 3.
TEST_F(CurveDrawingTest, SymbolGeometry) {
  struct Case {
    SYMBOL symbol;
    int size;
    Strings mark;  // after the move to the point
  };
  // Where a mark ends in "M 100 100", the pen is back at the point, ready for a joining line. The
  // triangle has its base half a size below the point and its tip one and a half above: size 10
  // gives 105 and 85, and size 7 gives 103.5 and 89.5, recorded as 104 and 90. The drop line of
  // CIRCLEDROP runs from data y = 0, canvas 1000, and remains at size 0.
  const Case cases[] = {
      {CROSS, 10, {"M 90 110", "L 111 91", "M 90 90", "L 111 111", "M 100 100"}},
      {CROSS, 0, {"L 101 101"}},
      {CIRCLE, 10, {"E 90 90 110 110", "M 100 100"}},
      {OPENCIRCLE, 10, {"E 90 90 110 110", "M 100 100"}},
      {TRIANGLE, 10, {"M 90 105", "L 110 105", "L 100 85", "L 90 105", "M 100 100"}},
      {TRIANGLE, 7, {"M 93 104", "L 107 104", "L 100 90", "L 93 104", "M 100 100"}},
      {SQUARE, 10, {"M 90 90", "L 110 90", "L 110 110", "L 90 110", "L 90 90", "M 100 100"}},
      {SYMPOINT, 10, {"L 101 101"}},
      {CIRCLEDROP, 10, {"E 90 90 110 110", "M 100 100", "M 100 1000", "L 100 100"}},
      {CIRCLEDROP, 0, {"M 100 1000", "L 100 100"}},
      {SOLIDSQUARE, 10, {"R 90 90 110 110", "M 100 100"}},
      {BOLDCROSS, 10, {"M 90 110", "L 111 91", "M 90 90", "L 111 111", "M 89 110", "L 110 91",
                       "M 89 90", "L 110 111", "M 91 110", "L 112 91", "M 91 90", "L 112 111",
                       "M 100 100"}},
      {SOLIDRECT, 10, {"R 96 90 104 110", "M 100 100"}},
      {SOLIDRECT2, 10, {"R 97 94 103 106", "M 100 100"}},
      {DOT, 10, {"L 101 100", "L 101 101", "L 100 101", "L 100 100"}},
      {DASH, 10, {"M 100 100", "L 101 101", "M 100 100"}},
      {EXTRABOLDLINECIRCLES, 10, {"E 80 80 120 120", "M 100 100"}},
      {BOLDLINE, 10, {}},
      {LINE, 10, {}},
      {NO, 10, {}},
      {BARGRAPH, 10, {}},  // no bar edges were attached
      {SYMBOL(22), 10, {}},
  };
  for (const Case& c : cases) {
    CWINPlot plot;
    Prepare(plot, {100}, {900}, c.symbol);
    plot.SetSymbolSize(c.size);
    // These sizes are separate from the symbol size. SOLIDRECT takes its half width from the
    // first, 96 to 104, with the symbol size as half height; SOLIDRECT2 uses the other two, 97 to
    // 103 by 94 to 106.
    plot.AsymDataMarkSize = 4;
    plot.DataMarkSize2 = 6;
    plot.AsymDataMarkSize2 = 3;
    Strings expected = {"M 100 100"};
    expected.insert(expected.end(), c.mark.begin(), c.mark.end());
    EXPECT_EQ(Draw(plot, 0), expected) << "symbol " << c.symbol << " size " << c.size;
  }
}

TEST_F(CurveDrawingTest, MarksThatJoinThePreviousPoint) {
  CWINPlot plot;
  Prepare(plot, {50, 100}, {900, 900}, BOLDLINE);
  plot.ToggleLine();
  // The segment is drawn once in place and then four times moved by one unit: up, down, left and
  // right.
  EXPECT_EQ(Draw(plot, 0), (Strings{"M 50 100", "L 100 100", "M 50 99", "L 100 99", "M 50 101",
                                    "L 100 101", "M 49 100", "L 99 100", "M 51 100",
                                    "L 101 100", "M 100 100"}));
  // The white strokes have to come before the coloured segment, or they would cover it.
  plot.SetSymbol(0, ERASEBOLDLINE);
  // Colours hold red in the lowest byte, while the trace prints red first: 0x0000FF appears as
  // "ff0000".
  plot.SetCurveColor(0, 0x0000FF);
  Strings t = Draw(plot, 0, "MLP");
  // The white border strokes, then the curve pen again and the segment itself.
  // (The last entry restores the pen that was current before the drawing.)
  Strings tail(t.end() - 14, t.end() - 1);
  EXPECT_EQ(tail, (Strings{"P ffffff", "M 50 99", "L 100 99", "M 50 101", "L 100 101", "M 49 100",
                           "L 99 100", "M 51 100", "L 101 100", "M 100 100", "P ff0000", "M 50 100",
                           "L 100 100"}));
  plot.SetSymbol(0, EXTRABOLDLINECIRCLES);
  plot.SetSymbolSize(1);
  Strings e = Draw(plot, 0);
  // That is 23 entries. The strokes lie up to 2 units off the segment, which is why the first
  // begins at y = 98, and the circle's radius is twice the symbol size.
  EXPECT_EQ(e.size(), 3u + 1 + 16 + 1 + 2);  // first point, segment, 8 strokes, back, circle
  EXPECT_EQ(e[3], "L 100 100");
  EXPECT_EQ(e[4], "M 50 98");
  EXPECT_EQ(e.back(), "M 100 100");
  EXPECT_EQ(e[e.size() - 2], "E 98 98 102 102");
}

TEST_F(CurveDrawingTest, DashSegments) {
  struct Case {
    int x0, y0, x1, y1;
    Strings ops;
  };
  // A dash is 5 long and a new one starts every 10, measured along the segment: on the 3-4-5 slope
  // that is (3, 4) and (6, 8). Segments too short for a full dash get a stroke over half their
  // length, rounded down: 3 gives 1, and (4, -3) gives (2, -2). Each ends with a move to the end
  // point, where the next segment starts.
  const Case cases[] = {
      {0, 0, 30, 0, {"M 0 0", "L 5 0", "M 10 0", "L 15 0", "M 20 0", "L 25 0", "M 30 0"}},
      {30, 0, 0, 0, {"M 30 0", "L 25 0", "M 20 0", "L 15 0", "M 10 0", "L 5 0", "M 0 0"}},
      {0, 0, 12, 0, {"M 0 0", "L 5 0", "M 12 0"}},
      {0, 0, 3, 0, {"M 0 0", "L 1 0", "M 3 0"}},
      {0, 0, 4, -3, {"M 0 0", "L 2 -2", "M 4 -3"}},  // floor of -1.5
      {0, 0, 30, 40, {"M 0 0", "L 3 4", "M 6 8", "L 9 12", "M 12 16", "L 15 20", "M 18 24",
                      "L 21 28", "M 30 40"}},
  };
  for (const Case& c : cases) {
    platform::RecordingDC rec;
    CWINPlot::Dash(rec, c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(TraceOf(rec.Recorded(), "ML"), c.ops) << c.x1 << " " << c.y1;
    EXPECT_TRUE(bdashshowdot);
  }
  // Very short segments show a dot at every other call.
  platform::RecordingDC rec;
  // The flag is on after the cases above, so calls 1 and 3 draw and call 2 records nothing.
  // Without this alternation a curve of many tiny segments would look solid.
  for (int k = 0; k < 3; ++k) CWINPlot::Dash(rec, 0, 0, 2, 1);
  EXPECT_EQ(TraceOf(rec.Recorded(), "ML"),
            (Strings{"M 0 0", "L 1 1", "M 2 1", "M 0 0", "L 1 1", "M 2 1"}));
  EXPECT_FALSE(bdashshowdot);
  platform::RecordingDC end;
  // The call still flips the phase, so the next one draws its dot.
  CWINPlot::EndDash(end, 7, 7);  // the phase asks for no dot
  EXPECT_TRUE(end.Recorded().ops.empty());
  EXPECT_TRUE(bdashshowdot);
  CWINPlot::EndDash(end, 7, 7);
  EXPECT_EQ(TraceOf(end.Recorded(), "ML"), (Strings{"M 7 7", "L 8 8", "M 7 7"}));
}

TEST_F(CurveDrawingTest, DashedCurveHasNoDashesIntoItsLastPoint) {
  CWINPlot plot;
  Prepare(plot, {0, 30, 60}, {1000, 1000, 1000}, DASH);
  plot.ToggleLine();
  // The dashes into the middle point leave the phase on, which is why the end dot appears.
  EXPECT_EQ(Draw(plot, 0), (Strings{"M 0 0", "M 0 0", "L 1 1", "M 0 0",     // start dot
                                    "M 30 0", "M 0 0", "L 5 0", "M 10 0", "L 15 0", "M 20 0",
                                    "L 25 0", "M 30 0",                     // dashes to 30
                                    "M 60 0", "M 60 0", "L 61 1", "M 60 0"}));  // end dot
}

TEST_F(CurveDrawingTest, RangeThinningAndRuns) {
  // Point i has x = 100 i + 100, so the x in a trace tells which point was drawn: 500 is point 4.
  std::vector<float> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(float(100 * i + 100));
    y.push_back(500);
  }
  CWINPlot plot;
  Prepare(plot, x, y, CROSS);
  plot.SetSymbolSize(0);
  // There is one curve, number 0; a number on either side of it draws nothing.
  EXPECT_TRUE(Draw(plot, -1).empty());
  plot.nLineLegend = 1;
  EXPECT_TRUE(Draw(plot, 1).empty());  // nothing, not even the line legend
  plot.nLineLegend = 0;

  // Index limits count from 0 and include both ends. A lower limit above the upper one gives an
  // empty drawing.
  plot.LoadIndexLimits(0, 4, 4);
  EXPECT_EQ(Draw(plot, 0), (Strings{"M 500 500", "L 501 501"}));
  plot.LoadIndexLimits(0, 6, 4);
  EXPECT_TRUE(Draw(plot, 0).empty());
  plot.LoadIndexLimits(0, 0, 9);

  plot.iDiluteDisplayEveryNth = 3;
  Strings t = Draw(plot, 0, "L");
  // Points 0, 3, 6 and 9 remain.
  EXPECT_EQ(t, (Strings{"L 101 501", "L 401 501", "L 701 501", "L 1001 501"}));
  // A step of zero or less must not loop forever; the first point alone is drawn.
  for (int every : {0, -2}) {
    plot.iDiluteDisplayEveryNth = every;
    EXPECT_EQ(Draw(plot, 0, "L"), (Strings{"L 101 501"}));
  }
  plot.iDiluteDisplayEveryNth = 1;

  // A point above the y range breaks the line and asks for a rescale.
  plot.SetSymbol(0, LINE);
  // Data elements count from 0, so this is the point at x = 600. The line stops at 500 and starts
  // again at 700.
  curve_->Y->pData[5] = 2000;
  RescaleNecessary = 0;
  t = Draw(plot, 0, "ML");
  EXPECT_EQ(RescaleNecessary, 1);
  EXPECT_EQ(t[4], "L 500 500");
  EXPECT_EQ(t[5], "M 700 500");  // point 6 starts a new run
  // An excluded point does not ask for a rescale while excluded points are not scaled.
  std::vector<int> mask(11, 1);
  // The mask counts from 1: element 6 is the same point as data element 5 above.
  mask[6] = 0;
  plot.LoadExcludedPointMask(mask.data(), 10, CROSS, 0xC8C8C8, 3);
  plot.bDontScaleExcluded = true;
  // The drawing sets this flag but does not clear it, so it is reset before each check.
  RescaleNecessary = 0;
  Draw(plot, 0);
  EXPECT_EQ(RescaleNecessary, 0);
}

TEST_F(CurveDrawingTest, LinesBetweenPoints) {
  CWINPlot plot;
  Prepare(plot, {100, 200, 150, 300}, {500, 500, 500, 500}, LINE);
  EXPECT_EQ(Draw(plot, 0, "ML"), (Strings{"M 100 500", "L 200 500", "L 150 500", "L 300 500"}));
  // From x = 200 to 150 the curve runs backwards, so the joining line is replaced by a move; the
  // following step to 300 is drawn again.
  plot.bNoXBackTrack = true;
  EXPECT_EQ(Draw(plot, 0, "ML"), (Strings{"M 100 500", "L 200 500", "M 150 500", "L 300 500"}));
  plot.bNoXBackTrack = false;
  plot.SetSymbol(0, CROSS);
  plot.SetSymbolSize(0);
  EXPECT_EQ(Draw(plot, 0, "M").size(), 4u);  // WITHLINE = 0: marks only
  plot.ToggleLine();
  // These symbols get no solid joining line even with lines switched on.
  for (SYMBOL s : {NO, BARGRAPH, DASH}) {
    plot.SetSymbol(0, s);
    Strings t = Draw(plot, 0, "ML");
    EXPECT_EQ(std::count(t.begin(), t.end(), "L 200 500"), 0) << s;
  }
}

TEST_F(CurveDrawingTest, LogarithmicAxisPlacesZeroOutsideTheFrame) {
  CWINPlot plot;
  auto curve = MakeCurve({0, 10, 100, -1}, {5, 5, 5, 5});
  plot.SetFrame(100, 100, 900, 900);
  plot.SwitchPlotXlindataaslogON();
  plot.AddCurve(curve.get());
  plot.SetRange(1, 1000, 0, 10);
  plot.SetSymbol(0, SYMPOINT);
  Strings t = Draw(plot, 0, "M");
  ASSERT_EQ(t.size(), 3u);
  // Zero has no logarithm, so the point is put a fixed distance left of the axis instead of being
  // lost. The y of 5 is the middle of 0 to 10, hence canvas 500.
  EXPECT_EQ(t[0], "M 119 500");  // x = 0 at XRMin - 20; x = -1 is not shown
  EXPECT_EQ(t[1], "M " + std::to_string(plot.RToX(10)) + " 500");
  EXPECT_EQ(t[2], "M " + std::to_string(plot.RToX(100)) + " 500");
}

TEST_F(CurveDrawingTest, ExcludedPointsAndErrorBars) {
  CWINPlot plot;
  Prepare(plot, {100, 200, 300}, {500, 500, 500}, SQUARE);
  plot.ToggleLine();
  plot.SetCurveColor(0, 0x0000FF);
  // Element 0 is spare; the 0 in element 2 excludes the middle point, at x = 200.
  int mask[4] = {0, 1, 0, 1};
  plot.LoadExcludedPointMask(mask, 3, CROSS, 0xC8C8C8, 3);
  Strings t = Draw(plot, 0, "PML");
  // Point 1: grey pen, the line into it and a cross of half size 3, then the curve pen again.
  Strings expected = {"P c8c8c8", "L 200 500", "M 197 503", "L 204 498", "M 197 497",
                      "L 204 504", "M 200 500", "P ff0000", "L 300 500"};
  auto at = std::find(t.begin(), t.end(), "P c8c8c8");
  ASSERT_NE(at, t.end());
  EXPECT_EQ(Strings(at, at + 9), expected);

  // The bars are given as absolute y values, not as distances from the point: 600 lands on canvas
  // 400 and 450 on canvas 550.
  float up[4] = {0, 600, 600, 600}, down[4] = {0, 450, 450, 450};
  plot.AddUpErrorBars(0, up, 3);
  plot.AddDownErrorBars(0, down, 3);
  plot.SetSymbol(0, NO);
  // Half the width of the end caps, 96 to 104 around x = 100. It is a static member, so it applies
  // to other plots as well.
  CWINPlot::ErrorBarCaption = 4;
  t = Draw(plot, 0, "ML");
  EXPECT_EQ(Strings(t.begin(), t.begin() + 9),
            (Strings{"M 100 500", "M 96 400", "L 104 400", "M 100 400", "L 100 500", "M 96 550",
                     "L 104 550", "M 100 550", "L 100 500"}));
}

TEST_F(CurveDrawingTest, ColourDensityCurve) {
  CWINPlot plot;
  Prepare(plot, {100, 200, 300}, {500, 500, 500}, SOLIDSQUARE);
  plot.SetCurveColor(0, 0x00FF00);
  // The largest value, 4, becomes the scale while drawing. Point 0 relates as 2 / 4 = 0.5, which
  // the map turns into (102, 255, 152), the "66ff98" of the trace.
  float density[3] = {2, -1, 4};
  plot.AddColorDensity(0, density, 0, 2, false);
  plot.SetColorDensityMinus1SkipON();
  float up[4] = {0, 600, 600, 600};
  plot.AddUpErrorBars(0, up, 3);
  Strings t = Draw(plot, 0, "PBR");
  EXPECT_EQ(plot.ColorDensityScale, 4.0f);
  // Point 0 (value 0.5 of the scale), point 1 (-1: no mark, white objects), point 2 (1).
  EXPECT_EQ(t, (Strings{"P 00ff00", "B 00ff00", "P 66ff98", "B 66ff98", "R 90 490 110 510",
                        "P 00ff00", "B 00ff00", "P ffffff", "B ffffff", "P 00ff00", "B 00ff00",
                        "P bf0000", "B bf0000", "R 290 490 310 510", "P 00ff00", "B 00ff00",
                        "P 000000", "B ffffff"}));  // the objects current before the drawing
  Strings bars = Draw(plot, 0, "L");
  EXPECT_EQ(std::count(bars.begin(), bars.end(), "L 200 500"), 1);  // bar of the skipped point

  // All values 0: the curve is drawn in its own colour.
  float zeros[3] = {0, 0, 0};
  plot.AddColorDensity(0, zeros, 0, 2, true);
  t = Draw(plot, 0, "P");
  EXPECT_EQ(t, (Strings{"P 00ff00", "P 000000"}));
  EXPECT_EQ(plot.ColorDensityScale, 0.0f);
}

TEST_F(CurveDrawingTest, FixedColourDensityYScale) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  auto curve = MakeCurve({1, 2, 3}, {5, 20, -3});
  plot.AddCurve(curve.get());
  plot.SetRange(0, 4, 100, 200);  // y range far from the data
  plot.SetSymbol(0, SYMPOINT);
  float density[3] = {1, 1, 1};
  plot.AddColorDensity(0, density, 0, 2, false);
  // The marks take their y from 0 to 10 instead of the plot's range: 5 lies in the middle at 500,
  // while 20 and -3 are held at the frame's edges, 100 and 900. The x still follows the plot's
  // range.
  plot.AddColorDensityFixYScale(0, 10);
  Strings t = Draw(plot, 0, "M");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "M " + std::to_string(plot.RToX(1)) + " 500");
  EXPECT_EQ(t[1], "M " + std::to_string(plot.RToX(2)) + " 100");
  EXPECT_EQ(t[2], "M " + std::to_string(plot.RToX(3)) + " 900");
}

TEST_F(CurveDrawingTest, RandomOrderDrawsEachPointOnce) {
  CWINPlot plot;
  Prepare(plot, {100, 200, 300, 400, 500}, {500, 500, 500, 500, 500}, SYMPOINT);
  // Points 1 to 3, at x = 200, 300 and 400.
  plot.LoadIndexLimits(0, 1, 3);
  plot.bRandomizePlotOrder = true;
  for (int round = 0; round < 5; ++round) {
    Strings t = Draw(plot, 0, "M");
    std::vector<std::string> sorted = t;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Strings{"M 200 500", "M 300 500", "M 400 500"}));
    // The order reaches up to the last point drawn, number 4 when counted from 1. Its first
    // element belongs to the point below the lower limit, so the drawing starts at element 2; a
    // point number p stands for x = 100 p.
    ASSERT_EQ(plot.iPlotOrderSize, 4);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(t[size_t(k)], "M " + std::to_string(100 * plot.pPlotOrder[k + 2]) + " 500");
  }
}

TEST_F(CurveDrawingTest, PolygonLegendsBarsAndFunction) {
  CWINPlot plot;
  Prepare(plot, {100, 200, 300, 400, 500, 600, 700}, {500, 600, 500, 600, 500, 600, 500},
          FILLEDPOLYGON);
  plot.LoadIndexLimits(0, 5, 6);
  platform::RecordingDC rec;
  PlotDC dc(rec);
  plot.DrawCurve(dc, 0);
  auto polys = plot_test::OpsOf<platform::op::Polygon>(rec.Recorded());
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_EQ(polys[0].pts.size(), 7u);  // points 0 .. 6: the lower limit does not apply
  EXPECT_EQ(polys[0].pts[0], (platform::Point{100, 500}));

  // Back to all points, since the bars, unlike the polygon, are checked over the whole curve.
  plot.LoadIndexLimits(0, 0, 6);
  plot.SetSymbol(0, BARGRAPH);
  // The bar edges count from 1; the zeros in front are spare.
  float left[8] = {0, 90, 190, 290, 390, 490, 590, 690}, right[8] = {0, 110, 210, 310, 410, 510, 610, 710};
  plot.SetBarGraphLims(0, left, right, 7);
  Strings t = Draw(plot, 0, "R");
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0], "R 90 1000 110 500");  // from the zero line to the value
  plot.SetSymbolSize(0);
  EXPECT_TRUE(Draw(plot, 0, "R").empty());

  plot.SetSymbol(0, CROSS);
  plot.nLineLegend = 2;
  plot.AddLegendText(0, "data");
  plot.LegendOn();
  t = Draw(plot, 0, "MLTA");
  // Each sample line is 20 long and 20 below the one before, with its number beside it; the legend
  // text of the curve follows after them.
  EXPECT_EQ(Strings(t.begin(), t.begin() + 10),
            (Strings{"M 5 5", "L 25 5", "M 30 -3", "A 1", "T 30 -3 1", "M 5 25", "L 25 25",
                     "M 30 17", "A 1", "T 30 17 2"}));
  EXPECT_EQ(Strings(t.begin() + 10, t.begin() + 13), (Strings{"M 5 5", "A 1", "T 5 5 data"}));

  RescaleNecessary = 0;
  auto square = [](float x) { return x * x / 1000; };
  platform::RecordingDC f;
  PlotDC fdc(f);
  plot.DrawFunction(fdc, square, 1, 0x0000FF);
  // One point gives a move and no line. The recording goes on into the next call, where 4 points
  // add 3 lines.
  EXPECT_EQ(TraceOf(f.Recorded(), "ML"), (Strings{"M 0 1000"}));
  plot.DrawFunction(fdc, square, 4, 0x0000FF);
  EXPECT_EQ(TraceOf(f.Recorded(), "L").size(), 3u);

  // Without a curve there is no range to run the function over, so a message box appears and
  // nothing is drawn.
  CWINPlot empty;
  platform::RecordingDC g;
  PlotDC gdc(g);
  empty.DrawFunction(gdc, square, 10, 0);
  EXPECT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_TRUE(g.Recorded().ops.empty());
}

TEST_F(CurveDrawingTest, NumberMarkWritesTheScaledValue) {
  CWINPlot plot;
  Prepare(plot, {100, 200}, {250, 500.5f}, NUMBER);
  plot.SetYLabelScaleFactor(2);
  Strings t = Draw(plot, 0, "T");
  // The factor changes the text but not the position: 250 is written as 500 and stays at canvas
  // 750. The second value is multiplied before rounding, 500.5 x 2 = 1001.
  EXPECT_EQ(t, (Strings{"T 100 750 500", "T 200 499 1001"}));
}

}  // namespace

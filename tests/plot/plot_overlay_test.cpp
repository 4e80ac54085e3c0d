/*
 * Checks the overlays a plot records for an extra curve, a vertical line or a highlighted frame,
 * and the hand-over of a plot's own recording to the clipboard. The fixture lays out a plot whose
 * canvas units match its data units, except that y runs downward: canvas y = 1000 - data y. A test
 * asks the plot for a metafile, OwnedMetafile frees it, and TraceOf turns its operations into
 * short strings to compare. Switches set on plot_ carry over to later overlays in the same test,
 * so the order of the steps matters.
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
using plot_test::OwnedMetafile;
using plot_test::TraceOf;
using Strings = std::vector<std::string>;

class OverlayTest : public testing_support::VelcaroTest {
 protected:
  // Canvas equals data: frame 0..1399 x 1000..0 over the range 0..1399 x 0..1000.
  void SetUp() override {
    VelcaroTest::SetUp();
    owned_ = MakeCurve({0, 1400}, {0, 1000});
    plot_.SetFrame(0, 0, 1000, 1000);
    // The plot gets a raw pointer while owned_ keeps ownership, so the curve has to stay alive for
    // as long as the plot is used.
    plot_.AddCurve(owned_.get());
    plot_.SetRange(0, 1399, 0, 1000);
  }
  // Twenty points at canvas x = 100 + 10 i (point i = 1..20), y = 500.
  static std::unique_ptr<CCurve> Twenty() {
    std::vector<float> x, y;
    for (int i = 1; i <= 20; ++i) {
      x.push_back(float(100 + 10 * i));
      y.push_back(500);
    }
    return MakeCurve(x, y);
  }
  // Point numbers marked by dots (SYMPOINT) in an overlay.
  static std::vector<int> DottedPoints(const platform::Metafile& mf) {
    std::vector<int> out;
    // A dot at x is a line ending at x + 1, so point 1 at x = 110 gives "L 111 501" and (111 -
    // 101) / 10 = 1. Lines joining the points would be decoded as dots too, so line drawing must
    // be off.
    for (const std::string& s : TraceOf(mf, "L")) out.push_back((std::stoi(s.substr(2)) - 101) / 10);
    return out;
  }
  CWINPlot plot_;
  std::unique_ptr<CCurve> owned_;
};

TEST_F(OverlayTest, PointRangeOfACurveOverlay) {
  auto curve = Twenty();
  struct Case {
    int imin, imax;
    std::vector<int> points;
  };
  // Limits are point numbers counted from 1, both ends included. A range that sticks out is cut to
  // the curve: 18..25 gives 18..20 and -4..2 gives 1 and 2.
  const Case cases[] = {
      {5, 5, {5}},            // the range asked for (not run to the last point)
      {19, 20, {19, 20}},     // near the end (not started at point 1)
      {20, 20, {20}},
      {3, 8, {3, 4, 5, 6, 7, 8}},
      {18, 25, {18, 19, 20}},
      {-4, 2, {1, 2}},
  };
  for (const Case& c : cases) {
    OwnedMetafile mf(plot_.GetExternCurveMetafileLimInd(curve.get(), c.imin, c.imax, 0x0000FF,
                                                        SYMPOINT, 3));
    ASSERT_NE(mf.h, nullptr);
    EXPECT_EQ(DottedPoints(*mf), c.points) << c.imin << ".." << c.imax;
  }
  // With no point left to draw the result is null rather than an empty recording: a reversed
  // range, a range wholly past point 20, and a curve without points.
  EXPECT_EQ(plot_.GetExternCurveMetafileLimInd(curve.get(), 3, 2, 0, SYMPOINT, 3), nullptr);
  EXPECT_EQ(plot_.GetExternCurveMetafileLimInd(curve.get(), 21, 30, 0, SYMPOINT, 3), nullptr);
  CCurve empty(new CVector(), new CVector());
  EXPECT_EQ(plot_.GetExternCurveMetafile(&empty, 0, SYMPOINT, 3), nullptr);
  // The test frees both vectors itself, so a curve built from these pointers must not free them
  // again when it goes out of scope.
  delete empty.X;
  delete empty.Y;
}

TEST_F(OverlayTest, RecordingFrameAndPlotLeftAsItWas) {
  auto curve = Twenty();
  // A size different from the overlay's 2, so a plot setting that was overwritten and not put back
  // would show up below.
  plot_.DataMarkSize = 7;
  OwnedMetafile mf(plot_.GetExternCurveMetafile(curve.get(), 0x00FF00, CROSS, 2));
  ASSERT_NE(mf.h, nullptr);
  // The window extent has to be the very first operation; get_if answers null for any other kind,
  // which the assertion catches before the pointer is used.
  auto* ext = std::get_if<platform::op::SetWindowExt>(&(*mf).ops.front());
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->ext, (platform::Size{1399, 1000}));
  Strings t = TraceOf(*mf, "PBM");
  EXPECT_EQ(Strings(t.begin(), t.begin() + 3), (Strings{"P 00ff00", "B 00ff00", "M 110 500"}));
  EXPECT_EQ(plot_.DataMarkSize, 7);
  // Crosses of half size 2 (the overlay's size).
  Strings l = TraceOf(*mf, "L");
  EXPECT_EQ(l[0], "L 113 499");
  // Points outside the ranges are left out and never ask for a rescale.
  auto outside = MakeCurve({100, 200, 300}, {500, 5000, 500});
  // RescaleNecessary is a global, so it is cleared first to make sure that a nonzero value
  // afterwards can only come from this overlay.
  RescaleNecessary = 0;
  OwnedMetafile gap(plot_.GetExternCurveMetafile(outside.get(), 0, LINE, 2));
  EXPECT_EQ(RescaleNecessary, 0);
  // The first move goes to the starting position, the second belongs to point 1. Point 2 (y =
  // 5000) breaks the line, so point 3 is reached by a move and no "L" is recorded.
  EXPECT_EQ(TraceOf(*gap, "ML"), (Strings{"M 100 500", "M 100 500", "M 300 500"}));
  OwnedMetafile open(plot_.GetExternCurveMetafile(curve.get(), 0x00FF00, OPENCIRCLE, 2));
  EXPECT_EQ(TraceOf(*open, "B")[0], "B hollow");
}

TEST_F(OverlayTest, LinesMarksAndThinning) {
  auto curve = MakeCurve({100, 200, 150, 300}, {500, 500, 500, 500});
  OwnedMetafile line(plot_.GetExternCurveMetafile(curve.get(), 0, LINE, 2));
  EXPECT_EQ(TraceOf(*line, "ML"),
            (Strings{"M 100 500", "M 100 500", "L 200 500", "L 150 500", "L 300 500"}));
  // With this switch a step to a smaller x lifts the pen: going from 200 back to 150 becomes a
  // move, and the line resumes towards 300.
  plot_.bNoXBackTrack = true;
  OwnedMetafile back(plot_.GetExternCurveMetafile(curve.get(), 0, LINE, 2));
  EXPECT_EQ(TraceOf(*back, "ML"),
            (Strings{"M 100 500", "M 100 500", "L 200 500", "M 150 500", "L 300 500"}));
  plot_.bNoXBackTrack = false;
  OwnedMetafile cross(plot_.GetExternCurveMetafile(curve.get(), 0, CROSS, 2));
  Strings crossLines = TraceOf(*cross, "L");
  // A joining line would end exactly on the point at (200, 500), so its absence shows that marks
  // alone are drawn while the plot's line is off.
  EXPECT_EQ(std::count(crossLines.begin(), crossLines.end(), "L 200 500"), 0);
  // From here the points are joined whatever the symbol, so NO yields the same trace as LINE.
  plot_.ToggleLine();
  OwnedMetafile no(plot_.GetExternCurveMetafile(curve.get(), 0, NO, 2));
  EXPECT_EQ(TraceOf(*no, "ML"),
            (Strings{"M 100 500", "M 100 500", "L 200 500", "L 150 500", "L 300 500"}));
  // For these symbols the overlay records no text, polygon or rectangle. The sum is zero only if
  // each count is zero.
  for (SYMBOL s : {NUMBER, FILLEDPOLYGON, BARGRAPH}) {
    OwnedMetafile m(plot_.GetExternCurveMetafile(curve.get(), 0, s, 2));
    EXPECT_EQ((*m).Count<platform::op::TextOut>() + (*m).Count<platform::op::Polygon>() +
                  (*m).Count<platform::op::Rectangle>(),
              0u);
  }
  // Lines must be off again before DottedPoints is used below, or the joining lines would be
  // counted as dots.
  plot_.NoLine();

  auto twenty = Twenty();
  // Thinning starts with the first point and then takes steps of 3: 1, 4, 7 and so on up to 19.
  plot_.iDiluteDisplayEveryNth = 3;
  OwnedMetafile thin(plot_.GetExternCurveMetafile(twenty.get(), 0, SYMPOINT, 2));
  EXPECT_EQ(DottedPoints(*thin), (std::vector<int>{1, 4, 7, 10, 13, 16, 19}));
}

TEST_F(OverlayTest, NoSymbolOnFrame) {
  // Point 1 lies 10 units inside the left edge, point 2 well inside.
  auto curve = MakeCurve({10, 100}, {500, 500});
  plot_.bNoSymbolOnFrame = true;
  OwnedMetafile mf(plot_.GetExternCurveMetafile(curve.get(), 0, SYMPOINT, 10));
  // Point 1 still sets the starting position but gets no mark: at x = 10 a mark of size 10 would
  // reach the edge at x = 0. Point 2 gets its usual move and line.
  EXPECT_EQ(TraceOf(*mf, "ML"), (Strings{"M 10 500", "M 100 500", "L 101 501"}));
  int r[4] = {0, 255, 0, 0};
  // One row per point, counted from 1, with red, green and blue in elements 1 to 3. Row 0 and
  // element 0 are placeholders.
  int* rows[3] = {nullptr, r, r};
  OwnedMetafile grad(plot_.GetExternCurveMetafileColorGradientLimInd(curve.get(), 1, 2, rows,
                                                                      SYMPOINT, 10));
  EXPECT_EQ(TraceOf(*grad, "L").size(), 2u);  // the gradient overlay marks it
}

TEST_F(OverlayTest, ColourGradient) {
  auto curve = MakeCurve({100, 200, 300}, {500, 500, 500});
  // The last row holds 256 for red, yet the expected pen is 0000ff: only the low byte of a
  // component counts, and 256 leaves 0.
  int red[4] = {0, 255, 0, 0}, green[4] = {0, 0, 255, 0}, blue[4] = {0, 256, 0, 255};
  int* rows[4] = {nullptr, red, green, blue};
  plot_.ToggleLine();
  OwnedMetafile mf(plot_.GetExternCurveMetafileColorGradientLimInd(curve.get(), 1, 3, rows,
                                                                    SOLIDSQUARE, 5));
  // Each joining line takes the colour of the point it ends at: green for the line to point 2,
  // blue for the line to point 3.
  Strings t = TraceOf(*mf, "PBL");
  EXPECT_EQ(t, (Strings{"P ff0000", "B ff0000", "P ff0000", "P 00ff00", "L 200 500", "P 0000ff",
                        "L 300 500"}));
  // Every filled mark takes the brush of the first row.
  EXPECT_EQ((*mf).Count<platform::op::Rectangle>(), 3u);
}

TEST_F(OverlayTest, VerticalLinesAndHighlightFrame) {
  OwnedMetafile line(plot_.GetExternVLineMetafile(700, 0x0000FF));
  // Colours hold red in the low byte, so 0x0000FF reads back as ff0000. The line runs from 998 to
  // 1, just inside the frame's 1000 and 0.
  EXPECT_EQ(TraceOf(*line, "PML"), (Strings{"P ff0000", "M 700 998", "L 700 1"}));
  OwnedMetafile dotted(plot_.GetExternVDottedLineMetafile(700, 0));
  Strings d = TraceOf(*dotted, "ML");
  // Dashes are 5 units long with gaps of 5: drawn from 998 to 993, then lifted to 988.
  EXPECT_EQ(Strings(d.begin(), d.begin() + 4), (Strings{"M 700 998", "L 700 993", "M 700 988",
                                                        "L 700 983"}));
  EXPECT_EQ(d.back(), "M 700 1");
  OwnedMetafile frame(plot_.GetHighlightFrameMetaFile(0));
  Strings f = TraceOf(*frame, "M");
  EXPECT_EQ(f[0], "M 0 1000");
  // Each dashed line ends with a move to its end: the right edge at 1398, 1399 and 1400, the top
  // edge (ending at x = 1399) at y = 0, -1 and 1.
  EXPECT_EQ(std::count(f.begin(), f.end(), "M 1398 0"), 1);
  EXPECT_EQ(std::count(f.begin(), f.end(), "M 1400 0"), 1);
  // Two dashed lines end at this corner: the right edge drawn at x = 1399 and the top edge drawn
  // at y = 0.
  EXPECT_EQ(std::count(f.begin(), f.end(), "M 1399 0"), 2);
  EXPECT_EQ(std::count(f.begin(), f.end(), "M 1399 -1"), 1);

  CWINPlot log;
  auto curve = MakeCurve({1, 100}, {1, 2});
  log.SetFrame(100, 100, 900, 900);
  log.SwitchPlotXlindataaslogON();
  log.AddCurve(curve.get());
  // Zero has no logarithm, yet a line is still recorded, near the left side of the frame, with the
  // same insets as above: 900 - 2 and 100 + 1.
  OwnedMetafile zero(log.GetExternVLineMetafile(0, 0));
  EXPECT_EQ(TraceOf(*zero, "ML"), (Strings{"M 119 898", "L 119 101"}));
}

TEST_F(OverlayTest, ArrayForms) {
  // Arrays are counted from 1, so a count of 3 needs four elements and element 0 is not drawn.
  float x[4] = {0, 100, 200, 300}, y[4] = {0, 500, 1e-31f, 500};
  OwnedMetafile f(plot_.GetExternCurveMetafile(x, y, 3, 0, SYMPOINT, 2));
  EXPECT_EQ(y[2], 0.0f);  // wrapping the caller's array rewrites the tiny entry
  // A dot's line ends one unit right and down, so data y = 500 gives 501 and y = 0 gives 1001.
  EXPECT_EQ(TraceOf(*f, "L"), (Strings{"L 101 501", "L 201 1001", "L 301 501"}));
  EXPECT_EQ(plot_.GetExternCurveMetafile(x, y, 0, 0, SYMPOINT, 2), nullptr);

  double dx[4] = {0, 100, 200, 300}, dy[4] = {0, 0.125, 0.5, 0.25};
  // Worked for the first point: 0.125 * 2000 = 250, canvas y = 1000 - 250 = 750, and the dot ends
  // at 751.
  OwnedMetafile scaled(plot_.GetExternCurveMetafileRescaled(x, dy, 3, 2.0 * 500, 0, SYMPOINT, 2));
  // The maximum 0.5 becomes 1000: every y multiplied by 2000.
  EXPECT_EQ(TraceOf(*scaled, "L"), (Strings{"L 101 751", "L 201 1", "L 301 501"}));
  // With a maximum of 0 there is no factor to scale by; the values stay 0 and the points are still
  // drawn, on the bottom edge.
  float zeros[4] = {0, 0, 0, 0};
  OwnedMetafile flat(plot_.GetExternCurveMetafileRescaled(x, zeros, 3, 400, 0, SYMPOINT, 2));
  EXPECT_EQ(TraceOf(*flat, "L"), (Strings{"L 101 1001", "L 201 1001", "L 301 1001"}));
  OwnedMetafile doubles(plot_.GetExternCurveMetafile(dx, dy, 3, 0, SYMPOINT, 2));
  EXPECT_EQ(TraceOf(*doubles, "L").size(), 3u);
  OwnedMetafile mixed(plot_.GetExternCurveMetafile(x, dy, 3, 0, SYMPOINT, 2));
  EXPECT_EQ(TraceOf(*mixed, "L").size(), 3u);

  float lx[6] = {0, 100, 200, 300, 400, 500}, ly[6] = {0, 500, 500, 500, 500, 500};
  OwnedMetafile part(plot_.GetExternCurveMetafileLimInd(lx, ly, 5, 2, 4, 0, SYMPOINT, 2));
  EXPECT_EQ(TraceOf(*part, "L"), (Strings{"L 201 501", "L 301 501", "L 401 501"}));
  // The upper limit is cut to the count: 4..9 of 5 points leaves 4 and 5, while the reversed range
  // 4..3 below gives null.
  OwnedMetafile clipped(plot_.GetExternCurveMetafileLimInd(lx, ly, 5, 4, 9, 0, SYMPOINT, 2));
  EXPECT_EQ(TraceOf(*clipped, "L"), (Strings{"L 401 501", "L 501 501"}));
  EXPECT_EQ(plot_.GetExternCurveMetafileLimInd(lx, ly, 5, 4, 3, 0, SYMPOINT, 2), nullptr);
}

TEST_F(OverlayTest, MetafileToClipboard) {
  CWINPlot blank;
  EXPECT_FALSE(blank.MetaFileToClipboard(nullptr));
  ASSERT_TRUE(plot_.MakeMetaFile());
  EXPECT_TRUE(plot_.MetaFileToClipboard(nullptr));
  // A single entry also shows that the failed call on the blank plot put nothing on the clipboard.
  EXPECT_EQ(ui().LogOf("clipboardpicture").size(), 1u);
  EXPECT_NE(plot_.GetHMetaFile(), nullptr);  // the plot keeps its own
}

}  // namespace

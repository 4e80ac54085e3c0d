#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "numeric/curve.h"
#include "numeric/cvector.h"
#include "platform/svg.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "plot_test_util.h"
#include "support/testing.h"

namespace {

using plot_test::MakeCurve;
using plot_test::Trace;
using plot_test::TraceOf;

class PlotMetafileTest : public testing_support::VelcaroTest {
 protected:
  std::unique_ptr<CVector> shade_;
};

// Writes an SVG next to the test's output when VELCARO_PLOT_SVG_DIR is set (for looking at it).
void MaybeDump(const std::string& name, const std::string& svg) {
  if (const char* dir = std::getenv("VELCARO_PLOT_SVG_DIR"))
    platform::WriteSvgFile(std::string(dir) + "/" + name, svg);
}

TEST_F(PlotMetafileTest, PlotWithEverySymbolRendersToSvg) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SetXLabel("radius (cm)");
  plot.SetYLabel("signal (OD)");
  plot.AddCaptionText("every symbol");
  plot.ToggleLine();
  plot.SetSymbolSize(6);
  plot.AsymDataMarkSize = 3;
  plot.DataMarkSize2 = 4;
  plot.AsymDataMarkSize2 = 2;
  std::vector<std::unique_ptr<CCurve>> curves;
  std::vector<std::vector<float>> left, right;
  for (int s = -1; s <= 21; ++s) {
    std::vector<float> x, y;
    for (int j = 0; j < 8; ++j) {
      x.push_back(float(j));
      // The bar graph stands low so that its bars hide no other curve.
      y.push_back(s == BARGRAPH ? 0.5f + 0.1f * float(j) : float(s + 2) + 0.3f * std::sin(float(j)));
    }
    curves.push_back(MakeCurve(x, y));
    plot.AddCurve(curves.back().get());
    plot.SetSymbol(int(curves.size()) - 1, SYMBOL(s));
  }
  // Bars for the bar graph (curve of symbol 21).
  std::vector<float> l(9), r(9);
  for (int j = 1; j <= 8; ++j) {
    l[size_t(j)] = float(j - 1) - 0.1f;
    r[size_t(j)] = float(j - 1) + 0.1f;
  }
  plot.SetBarGraphLims(22, l.data(), r.data(), 8);
  std::vector<float> up(9), down(9);
  for (int j = 1; j <= 8; ++j) {
    up[size_t(j)] = curves[3]->Y->pData[j - 1] + 0.2f;
    down[size_t(j)] = curves[3]->Y->pData[j - 1] - 0.2f;
  }
  plot.AddUpErrorBars(3, up.data(), 8);
  plot.AddDownErrorBars(3, down.data(), 8);
  ASSERT_TRUE(plot.MakeMetaFile());
  ASSERT_NE(plot.GetHMetaFile(), nullptr);
  std::string svg = platform::RenderMetafileToSvg(*plot.GetHMetaFile(), {1399, 1000});
  MaybeDump("every_symbol.svg", svg);
  EXPECT_NE(svg.find("radius (cm)"), std::string::npos);
  EXPECT_NE(svg.find("every symbol"), std::string::npos);
  EXPECT_NE(svg.find("<ellipse"), std::string::npos);
  EXPECT_NE(svg.find("<polygon"), std::string::npos);
  EXPECT_NE(svg.find("rotate(-90"), std::string::npos);  // the y label reads upward
}

TEST_F(PlotMetafileTest, HeatMapWithColourBarRendersToSvg) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 800);
  plot.SetXLabel("s (S)");
  plot.SetYLabel("f/f0");
  plot.SwitchPlotXlindataaslogON();
  std::vector<float> x, y, z;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) {
      float s = float(std::pow(10.0, -1 + 3.0 * i / 29));
      float f = 1.0f + 2.0f * float(j) / 19;
      x.push_back(s);
      y.push_back(f);
      z.push_back(std::exp(-std::pow(std::log10(s) - 0.5f, 2.0f) * 4 - (f - 1.8f) * (f - 1.8f) * 6));
    }
  auto curve = MakeCurve(x, y);
  plot.AddCurve(curve.get());
  plot.SetSymbol(0, SOLIDRECT);
  plot.SetSymbolSize(12);
  plot.AsymDataMarkSize = 18;
  plot.AddColorDensity(0, z.data(), 0, int(z.size()) - 1, true);
  plot.AddColorDensityBar(10);
  plot.AddColorDensityTicks();
  plot.AddColorDensityBarCaption(0, -10, "c(s, f/f0)");
  shade_ = std::make_unique<CVector>(2, 1);
  shade_->pData[0] = 0.2f;
  shade_->pData[1] = 0.4f;
  plot.AddShadeRange(shade_.get());
  plot.AddCaptionText("size-and-shape distribution");
  ASSERT_TRUE(plot.MakeMetaFile());
  std::string svg = platform::RenderMetafileToSvg(*plot.GetHMetaFile(), {1399, 1000});
  MaybeDump("heat_map.svg", svg);
  EXPECT_NE(svg.find(">100<"), std::string::npos);  // log x tick labels 0.1 .. 100
  EXPECT_NE(svg.find("c(s, f/f0)"), std::string::npos);
}

}  // namespace

namespace {

using plot_test::MakeCurve;
using plot_test::Trace;
using plot_test::TraceOf;

size_t Find(const std::vector<std::string>& t, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < t.size(); ++i)
    if (t[i].compare(0, prefix.size(), prefix) == 0) return i;
  return t.size();
}

// The brush current when the rectangle r is drawn.
platform::Brush BrushAt(const platform::Metafile& mf, platform::Rect r) {
  platform::Brush brush = platform::WhiteBrush();
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* b = std::get_if<platform::op::SelectBrush>(&o)) brush = b->brush;
    if (auto* q = std::get_if<platform::op::Rectangle>(&o))
      if (q->r == r) return brush;
  }
  ADD_FAILURE() << "rectangle not drawn";
  return brush;
}

// Rectangles drawn with a pen and a brush of the same solid colour: the colour-bar bands.
std::vector<platform::op::Rectangle> Bands(const platform::Metafile& mf) {
  std::vector<platform::op::Rectangle> out;
  platform::Pen pen = platform::BlackPen();
  platform::Brush brush = platform::WhiteBrush();
  for (const platform::MetaOp& o : mf.ops) {
    if (auto* p = std::get_if<platform::op::SelectPen>(&o)) pen = p->pen;
    if (auto* b = std::get_if<platform::op::SelectBrush>(&o)) brush = b->brush;
    if (auto* r = std::get_if<platform::op::Rectangle>(&o))
      if (pen.style == platform::PenStyle::Solid && brush.style == platform::BrushStyle::Solid &&
          pen.color == brush.color)
        out.push_back(*r);
  }
  return out;
}

// A hold puts off the recording of a plain plot until RecordHeldPlots, which records what an
// unheld plot records; a dashed curve (whose phase carries to later recordings) is recorded at
// once, and a plot that goes during the hold is forgotten.
TEST_F(PlotMetafileTest, RecordingHoldPutsOffPlainPlots) {
  auto curve = MakeCurve({0, 1, 2, 3}, {1, 3, 2, 4});
  CWINPlot plain, dashed, reference;
  for (CWINPlot* p : {&plain, &dashed, &reference}) {
    p->SetFrame(100, 100, 900, 900);
    p->AddCurve(curve.get());
  }
  dashed.SetSymbol(0, DASH);
  plain.SetYLabel("fringes");
  reference.SetYLabel("fringes");
  ASSERT_TRUE(reference.MakeMetaFile());
  const platform::MetafileHandle before = plain.GetHMetaFile();
  const platform::MetafileHandle dashedBefore = dashed.GetHMetaFile();
  {
    const CWINPlot::RecordingHold hold;
    auto gone = std::make_unique<CWINPlot>();
    gone->AddCurve(curve.get());
    EXPECT_TRUE(gone->MakeMetaFile());
    gone.reset();
    EXPECT_TRUE(plain.MakeMetaFile());
    EXPECT_EQ(plain.GetHMetaFile(), before);  // not recorded yet
    EXPECT_TRUE(dashed.MakeMetaFile());
    EXPECT_NE(dashed.GetHMetaFile(), dashedBefore);
  }
  CWINPlot::RecordHeldPlots();
  ASSERT_NE(plain.GetHMetaFile(), before);
  EXPECT_EQ(Trace(*plain.GetHMetaFile()), Trace(*reference.GetHMetaFile()));
  EXPECT_TRUE(ThePlotState().HeldPlots.empty());
}

TEST_F(PlotMetafileTest, RecordingOrder) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 800);
  plot.SetXLabel("x");
  plot.SetYLabel("y");
  plot.AddCaptionText("the caption");
  CVector shade(2, 1);
  shade.pData[0] = 2;
  shade.pData[1] = 4;
  plot.AddShadeRange(&shade);
  auto curve = MakeCurve({0, 5, 10}, {1, 2, 3});
  plot.AddCurve(curve.get());
  plot.SetSymbol(0, SOLIDSQUARE);
  plot.SetCurveColor(0, 0x0000FF);
  float density[3] = {1, 2, 3};
  plot.AddColorDensity(0, density, 0, 2, false);
  plot.AddColorDensityBar(10);
  ASSERT_TRUE(plot.MakeMetaFile());
  const platform::Metafile& mf = *plot.GetHMetaFile();
  ASSERT_FALSE(mf.ops.empty());
  auto* ext = std::get_if<platform::op::SetWindowExt>(&mf.ops.front());
  ASSERT_NE(ext, nullptr);  // the first record is the canvas extent
  EXPECT_EQ(ext->ext, (platform::Size{1399, 1000}));
  std::vector<std::string> t = Trace(mf);
  const size_t stock = Find(t, "B hollow");
  const size_t background = Find(t, "R " + std::to_string(plot.MinUsedx));
  const size_t shadeAt = Find(t, "B e6fae6");
  const size_t curveAt = Find(t, "R ", shadeAt + 2);          // first square of the curve
  const size_t frame = Find(t, "R 139 900 1119 100");
  const size_t tickFont = Find(t, "F 18");
  const size_t firstLabel = Find(t, "T ", tickFont);
  const size_t bands = Bands(mf).empty() ? t.size() : Find(t, "R 1129", firstLabel);
  const size_t xlabel = Find(t, "T 629 928 x");
  const size_t caption = Find(t, "T 629 63 the caption");
  EXPECT_LT(stock, background);
  EXPECT_LT(background, shadeAt);
  EXPECT_LT(shadeAt, curveAt);
  EXPECT_LT(curveAt, frame);
  EXPECT_LT(frame, firstLabel);
  EXPECT_LT(firstLabel, bands);
  EXPECT_LT(bands, xlabel);
  EXPECT_LT(xlabel, caption);
  EXPECT_LT(caption, t.size());
  // Fonts: ticks 18, axis labels 20 (the y label turned by 90 degrees), caption 35.
  auto fonts = plot_test::OpsOf<platform::op::SelectFont>(mf);
  ASSERT_GE(fonts.size(), 4u);
  EXPECT_EQ(fonts[0].font->height, 18);
  EXPECT_EQ(fonts[1].font->height, 20);
  EXPECT_EQ(fonts[2].font->escapement, 900);
  EXPECT_EQ(fonts[3].font->height, 35);
  EXPECT_EQ(fonts[0].font->pitchAndFamily, 16);
  // The frame is drawn with the hollow brush the curve drawing restored: only its outline shows.
  EXPECT_EQ(BrushAt(mf, {139, 900, 1119, 100}), platform::HollowBrush());
}

TEST_F(PlotMetafileTest, MetaFileNoDataLeavesOutCurvesAndColourBar) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  auto curve = MakeCurve({0, 5, 10}, {1, 2, 3});
  plot.AddCurve(curve.get());
  plot.SetSymbol(0, CIRCLE);
  float density[3] = {1, 2, 3};
  plot.AddColorDensity(0, density, 0, 2, false);
  plot.AddColorDensityBar(0);
  plot.MetaFileNoData = true;
  ASSERT_TRUE(plot.MakeMetaFile());
  const platform::Metafile& mf = *plot.GetHMetaFile();
  EXPECT_EQ(mf.Count<platform::op::Ellipse>(), 0u);
  EXPECT_TRUE(Bands(mf).empty());
  // The frame is filled with the background brush, selected last.
  EXPECT_EQ(BrushAt(mf, {139, 900, 1259, 100}), platform::SolidBrush(0xFFFFFF));
}

TEST_F(PlotMetafileTest, CurveListAndDilution) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  EXPECT_FALSE(plot.MakeMetaFile());  // no curves
  EXPECT_EQ(plot.GetHMetaFile(), nullptr);
  std::vector<std::unique_ptr<CCurve>> curves;
  curves.push_back(MakeCurve({0, 1}, {0, 1}));
  plot.AddCurve(curves[0].get());
  platform::MetafileHandle first = plot.GetHMetaFile();
  EXPECT_NE(first, nullptr);  // the first curve makes the metafile at once
  for (int k = 1; k < 7; ++k) {
    curves.push_back(MakeCurve({0, 1}, {0, 1}));
    plot.AddCurve(curves.back().get());
  }
  EXPECT_EQ(plot.GetHMetaFile(), first);  // later curves do not
  for (int k = 0; k < 7; ++k) plot.SetCurveColor(k, platform::Rgb(10 * k + 1, 0, 0));
  plot.iDiluteDisplayEveryNth = 3;
  ASSERT_TRUE(plot.MakeMetaFile());
  std::vector<std::string> pens = TraceOf(*plot.GetHMetaFile(), "P");
  std::vector<int> drawn;
  for (int k = 0; k < 7; ++k) {
    char pen[16];
    std::snprintf(pen, sizeof pen, "P %02x0000", 10 * k + 1);
    if (Find(pens, pen) < pens.size()) drawn.push_back(k);
  }
  EXPECT_EQ(drawn, (std::vector<int>{0, 3, 6}));

  // Without curves the old metafile stays.
  platform::MetafileHandle kept = plot.GetHMetaFile();
  for (int k = 0; k < 7; ++k) plot.DeleteLastCurve();
  EXPECT_FALSE(plot.MakeMetaFile());
  EXPECT_EQ(plot.GetHMetaFile(), kept);
}

TEST_F(PlotMetafileTest, YLabelPlacedByTheWidestTickLabel) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SetYLabel("y");
  plot.SetYLabelOffset(3);
  auto curve = MakeCurve({0, 1}, {0, 40000});
  plot.AddCurve(curve.get());
  ASSERT_TRUE(plot.MakeMetaFile());
  std::vector<std::string> t = TraceOf(*plot.GetHMetaFile(), "T");
  EXPECT_LT(Find(t, "T 129 "), t.size());  // tick labels right-aligned at 139 - 8 - 2
  // W = 5 x 18 for "10000": the y label sits at 139 - 45 - 8 - 2 - 3, beside the tick labels
  // that end 2 before the ticks.
  EXPECT_EQ(t.back(), "T 81 500 y");
  EXPECT_EQ(plot.MinUsedx, 139 - 8 - 10 - 90);

  CWINPlot tight;
  tight.bTightXFrame = true;
  tight.SetFrame(100, 100, 900, 900);
  tight.SetYLabel("y");
  tight.AddCurve(curve.get());
  ASSERT_TRUE(tight.MakeMetaFile());
  std::vector<std::string> tt = TraceOf(*tight.GetHMetaFile(), "T");
  ASSERT_FALSE(tt.empty());
  EXPECT_EQ(tt.back(), "T 131 500 y");
  EXPECT_EQ(Find(tt, "T 129 "), tt.size());  // no y tick labels
  EXPECT_EQ(tight.MinUsedx, 134);
  EXPECT_EQ(tight.MaxUsedx, 1264);
}

TEST_F(PlotMetafileTest, ColourBarBands) {
  for (auto [top, bottom, bands] : {std::tuple{100, 900, 81}, std::tuple{100, 105, 2}}) {
    CWINPlot plot;
    plot.SetFrame(top, 100, bottom, 900);
    auto curve = MakeCurve({0, 1}, {0, 1});
    plot.AddCurve(curve.get());
    float density[2] = {1, 2};
    plot.AddColorDensity(0, density, 0, 1, false);
    plot.AddColorDensityBar(0);
    ASSERT_TRUE(plot.MakeMetaFile());
    std::vector<platform::op::Rectangle> r = Bands(*plot.GetHMetaFile());
    ASSERT_EQ(int(r.size()), bands);
    // The lowest band, value 1/n, lies just above the frame bottom; the last reaches the top.
    EXPECT_EQ(r.front().r, (platform::Rect{1259, bottom - 15, 1280, bottom - 5}));
    EXPECT_EQ(r.back().r.top, top);
  }
}

TEST_F(PlotMetafileTest, RescaleHappensAtMostOnce) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  std::vector<float> x = {0, 1, 2}, y = {0, 5, 10};
  auto curve = MakeCurve(x, y);
  plot.AddCurve(curve.get());
  plot.SetXRange(0, 2);       // x fixed, y automatic
  curve->Y->pData[1] = 50;    // the caller's data grew above the y range
  ASSERT_TRUE(plot.MakeMetaFile());
  EXPECT_FLOAT_EQ(plot.GetODMax(), 52.5f);
  EXPECT_EQ(RescaleNecessary, 0);  // the second run found every point inside
  std::vector<std::string> t = TraceOf(*plot.GetHMetaFile(), "ML");
  EXPECT_LT(Find(t, "L " + std::to_string(plot.RToX(1)) + " " + std::to_string(plot.ODToY(50))),
            t.size());

  // Both ranges fixed: no rescale whatever the data.
  plot.SetRange(0, 2, 0, 10);
  ASSERT_TRUE(plot.MakeMetaFile());
  EXPECT_EQ(plot.GetODMax(), 10.0f);
  EXPECT_EQ(RescaleNecessary, 1);

  // y fixed, x automatic: the rescale cannot help, and it runs once only.
  CWINPlot other;
  other.SetFrame(100, 100, 900, 900);
  other.AddCurve(curve.get());
  other.SetYRange(0, 1);
  ASSERT_TRUE(other.MakeMetaFile());
  EXPECT_EQ(other.GetODMax(), 1.0f);
}

TEST_F(PlotMetafileTest, LogarithmicAxisLabels) {
  CWINPlot plot;
  plot.SetFrame(100, 100, 900, 900);
  plot.SwitchPlotXlindataaslogON();
  auto curve = MakeCurve({1, 1000}, {1, 2});
  plot.AddCurve(curve.get());
  ASSERT_TRUE(plot.MakeMetaFile());
  std::vector<std::string> labels;
  for (const auto& op : plot_test::OpsOf<platform::op::TextOut>(*plot.GetHMetaFile()))
    if (op.p.y == 900 + 8 + 2) labels.push_back(op.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "10", "100", "1000"}));
}

}  // namespace

namespace {

using plot_test::MakeCurve;
using plot_test::Trace;

// A 100 x 100 colour map (with points outside the fixed ranges and cropped points) recorded
// with `blocks` blocks on threads; returns the recording as SVG and its trace.
struct MapRecording {
  std::string svg;
  std::vector<std::string> trace;
  int runs = 0;       // runner calls
  int maxBlocks = 0;  // most blocks handed to the runner
};
// dropSecondRun: the runner's second run (the pieces writing their records) runs no body.
MapRecording RecordMap(SYMBOL symbol, bool lines, int blocks, bool dropSecondRun = false) {
  std::vector<float> x, y, z;
  for (int i = 0; i < 100; ++i)
    for (int j = 0; j < 100; ++j) {
      x.push_back(-1.2f + 2.4f * float(i) / 99);
      y.push_back(-1.1f + 2.2f * float(j) / 99);
      z.push_back((i * 7 + j * 3) % 50 == 0 ? -1.0f : std::sin(0.1f * float(i * j)));
    }
  auto curve = MakeCurve(x, y);
  CWINPlot plot;
  plot.SetFrame(125, 200, 900, 800);
  plot.AddCurve(curve.get());
  if (lines) plot.ToggleLine();
  plot.AddColorDensity(0, z.data(), 0, int(z.size()) - 1, false);
  plot.AddColorDensityBar(50);
  plot.SetColorDensityMinus1BlackON();
  plot.AddColorDensityFixMinMax(-1, 1);
  plot.SetSymbol(0, symbol);
  plot.SetSymbolSize(5);
  plot.SetRange(-1, 1, -1, 1);  // rows and columns at the edges are not shown
  MapRecording out;
  plot.SetMarkRecordingBlocks(blocks, [&](int n, const std::function<void(int)>& body) {
    ++out.runs;
    out.maxBlocks = std::max(out.maxBlocks, n);
    std::vector<std::thread> threads;
    if (dropSecondRun && out.runs == 2) return;
    for (int t = 1; t <= n; ++t) threads.emplace_back(body, t);
    for (std::thread& t : threads) t.join();
  });
  EXPECT_TRUE(plot.MakeMetaFile());
  out.svg = platform::RenderMetafileToSvg(*plot.GetHMetaFile(), {1399, 1000});
  out.trace = Trace(*plot.GetHMetaFile());
  return out;
}

TEST_F(PlotMetafileTest, ColourMapRecordedInThreadedBlocksEqualsOnePass) {
  struct Case {
    SYMBOL symbol;
    bool lines;
  };
  // Marks alone, connected lines and bold segments from the point before (across blocks).
  const Case cases[] = {{SOLIDSQUARE, false}, {LINE, true}, {BOLDLINECIRCLES, true}, {CROSS, false}};
  for (const Case& c : cases) {
    const MapRecording one = RecordMap(c.symbol, c.lines, 1);
    const MapRecording four = RecordMap(c.symbol, c.lines, 4);
    EXPECT_EQ(one.runs, 0);
    EXPECT_EQ(four.maxBlocks, 4) << "symbol " << c.symbol;
    EXPECT_EQ(four.trace, one.trace) << "symbol " << c.symbol;
    EXPECT_EQ(four.svg, one.svg) << "symbol " << c.symbol;
    EXPECT_GT(one.svg.size(), 100000u);  // the marks are there
  }
  // A mark whose records run on from point to point is recorded in one pass.
  EXPECT_EQ(RecordMap(DASH, false, 4).maxBlocks, 0);
}

TEST_F(PlotMetafileTest, ColourMapWhoseBlockRecordsOtherwiseIsRecordedInOnePass) {
  // Pieces that write fewer records than they counted leave no gap or stale record.
  CWINPlot::ReleaseRecordingStorage();
  const MapRecording one = RecordMap(SOLIDSQUARE, false, 1);
  const MapRecording four = RecordMap(SOLIDSQUARE, false, 4, true);
  EXPECT_EQ(four.runs, 2);
  EXPECT_EQ(four.trace, one.trace);
  EXPECT_EQ(four.svg, one.svg);
  CWINPlot::ReleaseRecordingStorage();
}

TEST_F(PlotMetafileTest, ColourMapOverTheStorageOfAnOtherMapEqualsOnePass) {
  // A threaded recording takes the storage of the large recording before it, records and all,
  // and writes its pieces where the pieces of that one lay when they are as many: over the same
  // map in one run of the workers; over a shorter one (squares after crosses) and over a longer
  // one nothing of it remains.
  CWINPlot::ReleaseRecordingStorage();
  const MapRecording crosses = RecordMap(CROSS, false, 1);
  const MapRecording squares = RecordMap(SOLIDSQUARE, false, 1);
  ASSERT_NE(crosses.trace.size(), squares.trace.size());
  struct Step {
    SYMBOL symbol;
    int runs;  // counting and writing; writing alone; writing where the last lay, then again
  };
  for (const Step& s : {Step{CROSS, 2}, Step{CROSS, 1}, Step{SOLIDSQUARE, 2}, Step{CROSS, 2}}) {
    const MapRecording four = RecordMap(s.symbol, false, 4);
    const MapRecording& one = s.symbol == CROSS ? crosses : squares;
    EXPECT_EQ(four.maxBlocks, 4);
    EXPECT_EQ(four.runs, s.runs) << "symbol " << s.symbol;
    EXPECT_EQ(four.trace, one.trace) << "symbol " << s.symbol;
    EXPECT_EQ(four.svg, one.svg) << "symbol " << s.symbol;
  }
  CWINPlot::ReleaseRecordingStorage();
}

TEST_F(PlotMetafileTest, RecordingAgainReplacesThePictureWhole) {
  // The new recording reuses the old one's storage: nothing of the old picture may remain.
  std::vector<float> x{1, 2, 3, 4}, y{1, 4, 9, 16}, y2{2, 3, 5, 7};
  auto first = MakeCurve(x, y), second = MakeCurve(x, y2);  // second: other marks
  CWINPlot plot;
  plot.SetFrame(125, 200, 900, 800);
  plot.AddCurve(first.get());
  plot.SetSymbol(0, CIRCLE);
  ASSERT_TRUE(plot.MakeMetaFile());
  const std::vector<std::string> once = Trace(*plot.GetHMetaFile());
  ASSERT_TRUE(plot.MakeMetaFile());
  EXPECT_EQ(Trace(*plot.GetHMetaFile()), once);
  plot.ChangeLastCurve(second.get());
  const std::vector<std::string> changed = Trace(*plot.GetHMetaFile());
  ASSERT_TRUE(plot.MakeMetaFile());
  EXPECT_EQ(Trace(*plot.GetHMetaFile()), changed);
  EXPECT_NE(Trace(*plot.GetHMetaFile()), once);
}

}  // namespace

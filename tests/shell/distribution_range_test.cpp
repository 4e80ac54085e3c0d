// Integration and rescaling of the distribution plot by a right drag, through the script
// driver: the prompt and cursor of the commands, the report and the clipboard table of three
// experiments of which the second is inactive, an empty range, the rescaled axes and the right
// double click back to the full range; the g*(s,t) test button: its two states and its redraw
// against the next full paint.
#include <cstdio>
#include <regex>
#include <string>

#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "distribution/test_button.h"
#include "evaluation/hybrid_normal_equations.h"
#include "numeric/hydrodynamics.h"
#include "platform/svg.h"
#include "plot/screen_button.h"
#include "range_fixture.h"
#include "shell/clipboard_tables.h"
#include "shell/mouse_mapping.h"

namespace {

class DistributionRangeTest : public RangeTest {
 protected:
  void SetUp() override {
    RangeTest::SetUp();
    for (int s = 1; s <= 3; ++s) {
      CExperiment& x = Velocity(s);
      ASSERT_TRUE(AllocateMCDLammFitData(&x, 2, 2, 0, 0, 0));
      x.MCDlocDiscConcs[1] = 0.1f * float(s);  // at 3 S
      x.MCDlocDiscConcs[2] = 0.5f * float(s);  // at 7 S
    }
    ppAllExperiments[2]->bIsActive = false;
    MCDnactivedisc = 2;
    MCDactivesdiscS[1] = 3;
    MCDactivesdiscS[2] = 7;
    bMixContiDisc = true;
    InitializeMCDPlot();
    lists = {0, 0.5, 10};
    MCDSlist = lists.data();
    nMCDlist = 2;
    SetMCDFullRange();
  }
  void TearDown() override {
    MCDSlist = nullptr;
    nMCDlist = 0;
    CleanUpMCDPlot();
    RangeTest::TearDown();
  }
  // A right drag over the distribution plot from s = a to s = b.
  void DragDistribution(float a, float b) {
    RightDrag(PlotValueToPixelX(*pMCDPlot, a, 1400), 700, PlotValueToPixelX(*pMCDPlot, b, 1400),
              760, 5);
  }
  static std::string Block(const char* name, float conc, float avg) {
    char text[600];
    std::snprintf(text, sizeof text,
                  "%s:\n\tconcentration [Signal] = %e\n\tWeight (Signal) Average s-value = %f\n\n",
                  name, double(conc), double(avg));
    return text;
  }
  std::vector<double> lists;
};

TEST_F(DistributionRangeTest, IntegrationReportsEachActiveExperimentAndReturnsToTheFullRange) {
  Script("command 940\n");
  auto boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "determine the range by drawing a rectangle while the right mouse button is down");
  EXPECT_EQ(boxes[0].caption, "SELECT INTEGRATION RANGE");
  EXPECT_EQ(ui().Cursor(), platform::CursorShape::Cross);
  EXPECT_TRUE(bGetDistRange && bIntegrateDist);
  ui().ClearLog();

  const int x0 = PlotValueToPixelX(*pMCDPlot, 2, 1400), x1 = PlotValueToPixelX(*pMCDPlot, 4, 1400);
  const float from = PixelXToPlotValue(*pMCDPlot, x0, 1400);
  const float to = PixelXToPlotValue(*pMCDPlot, x1, 1400);
  DragDistribution(2, 4);
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "INTEGRATE DISTRIBUTION");
  char head[200];
  std::snprintf(head, sizeof head, "Integral from %f to %f:\n\n", double(from), double(to));
  EXPECT_EQ(boxes[0].text, std::string(head) +
                               Block(ppAllExperiments[1]->ExperimentFileName, 0.1f, 3) +
                               Block(ppAllExperiments[3]->ExperimentFileName, 0.3f, 3));
  EXPECT_EQ(ui().ClipboardText(), ClipboardNumber(0.1f) + "\t" + ClipboardNumber(3) + "\n" +
                                      ClipboardNumber(0) + "\t" + ClipboardNumber(0) + "\n" +
                                      ClipboardNumber(0.3f) + "\t" + ClipboardNumber(3) + "\n");
  EXPECT_FALSE(bGetDistRange || bIntegrateDist || bRescaleDist);
  EXPECT_EQ(pMCDPlot->GetRMin(), 0.0f);
  EXPECT_EQ(pMCDPlot->GetRMax(), 10.0f);
  EXPECT_FLOAT_EQ(pMCDPlot->GetODMax(), 1.5f);

  ui().ClearLog();  // a range that holds nothing
  Script("command 940\n");
  DragDistribution(4.5f, 6);
  boxes = ui().LogOf("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  const std::string& text = boxes[1].text;
  EXPECT_NE(text.find(Block(ppAllExperiments[1]->ExperimentFileName, 0, 0)), std::string::npos);
  EXPECT_NE(text.find(Block(ppAllExperiments[3]->ExperimentFileName, 0, 0)), std::string::npos);
}

TEST_F(DistributionRangeTest, RescaleShowsTheDraggedRangeAndTheDoubleClickTheFullOne) {
  w->CmRescaleDist();
  ASSERT_EQ(ui().LogOf("messagebox").size(), 1u);
  EXPECT_EQ(ui().LogOf("messagebox")[0].caption, "SELECT RANGE");
  DragDistribution(2, 5);
  EXPECT_NEAR(MCDPlotSmin, 2, 0.02);
  EXPECT_NEAR(MCDPlotSmax, 5, 0.02);
  EXPECT_EQ(pMCDPlot->GetRMin(), MCDPlotSmin);
  EXPECT_EQ(pMCDPlot->GetRMax(), MCDPlotSmax);
  EXPECT_FLOAT_EQ(pMCDPlot->GetODMax(), 0.3f);  // largest amount inside: 3 S of slot 3
  EXPECT_FALSE(bGetDistRange || bRescaleDist);
  // The full range grows from the shown one to every species of the lists (0.5 to 10 S).
  Script("dblclick R 700 800\n");
  EXPECT_EQ(pMCDPlot->GetRMin(), 0.5f);
  EXPECT_EQ(pMCDPlot->GetRMax(), 10.0f);
}

// The body of an SVG picture: its elements without the frame and the background, clip paths
// numbered alike (each rendering counts its own).
std::string SvgBody(const std::string& svg) {
  const size_t from = svg.find('\n', svg.find("<rect")) + 1;
  return std::regex_replace(svg.substr(from, svg.rfind("</svg>") - from), std::regex("clip[0-9]+"),
                            "clip");
}

TEST_F(DistributionRangeTest, TestButtonTogglesTheBroadeningCurvesAndRedrawsAsThePaint) {
  for (int k : {1, 2}) MCDactivesdiscM[k] = SvedbergEqS20D20toM(MCDactivesdiscS[k], 6);
  bShowSappDiffBroadeing = false;
  ASSERT_NE(pTestButton, nullptr);
  const platform::Size client = w->ClientSize();
  ASSERT_EQ(client.cx, 1400);  // canvas units are pixels
  const std::string grey = "stroke=\"" + platform::CssColor(platform::Rgb(130, 130, 130)) + "\"";
  const std::string click = "click " + std::to_string((pTestButton->xlower + pTestButton->xupper) / 2) +
                            " " + std::to_string((pTestButton->ylower + pTestButton->yupper) / 2) +
                            "\n";
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(w->PaintToSvg(), grey), 0u);

  for (const bool on : {true, false}) {
    ui().ClearDirectDrawing(w->Id());
    Script(click);
    EXPECT_EQ(pTestButton->bonstate, on);
    EXPECT_EQ(bShowSappDiffBroadeing, on);
    // Drawn on the window: the new face at once (one context), then the distribution layer with
    // the button on top (the click's redraw, a context of its own) and the repaint.
    const platform::Metafile drawn = ui().DirectDrawing(w->Id());
    const size_t faceOps = 1 + pTestButton->hMetaFile->ops.size();  // its extent, then its records
    ASSERT_GT(drawn.ops.size(), faceOps);
    platform::Metafile first, rest;
    first.ops.assign(drawn.ops.begin(), drawn.ops.begin() + std::ptrdiff_t(faceOps));
    rest.ops.assign(drawn.ops.begin() + std::ptrdiff_t(faceOps), drawn.ops.end());
    const std::string face =
        SvgBody(platform::RenderMetafileToSvg(*pTestButton->hMetaFile, client));
    EXPECT_EQ(SvgBody(platform::RenderMetafileToSvg(first, client)), face) << on;
    const std::string redraw = SvgBody(platform::RenderMetafileToSvg(rest, client));
    const size_t top = redraw.find(face);
    ASSERT_NE(top, std::string::npos) << on;
    const std::string layer = redraw.substr(0, top + face.size());
    EXPECT_NE(face.find(on ? ">no g*<" : ">disc. g*(s,tmax)<"), std::string::npos);
    EXPECT_EQ(face.find(on ? ">disc. g*(s,tmax)<" : ">no g*<"), std::string::npos);
    // The grey g*(s,t) curves of the active experiments' species, or none.
    const size_t greys = count(layer, grey);
    EXPECT_EQ(greys > 0, on) << greys;
    // The next full paint draws the same layer, element for element, and no other grey.
    const std::string paint = SvgBody(w->PaintToSvg());
    EXPECT_NE(paint.find(layer), std::string::npos) << on;
    EXPECT_EQ(count(paint, grey), greys) << on;
  }
}

TEST_F(DistributionRangeTest, WithoutAPlotTheCommandsDoNothing) {
  CleanUpMCDPlot();
  Script("command 940\n");
  w->CmRescaleDist();
  EXPECT_TRUE(ui().LogOf("messagebox").empty());
  EXPECT_FALSE(bGetDistRange || bIntegrateDist || bRescaleDist);
}

}  // namespace

// Painting of the main window with a recording device context, and an SVG of loaded scans.
#include <cmath>
#include <cstdio>
#include <set>

#include "distribution/state.h"
#include "distribution/mcd_metafiles.h"
#include "distribution/mcd_plot.h"
#include "distribution/test_button.h"
#include "experiment/experiment.h"
#include "experiment/state.h"
#include "fit/state.h"
#include "platform/metafile.h"
#include "platform/svg.h"
#include "plot/screen_button.h"
#include "plot/state.h"
#include "plot/winplot.h"
#include "shell_fixture.h"

namespace {

// Checks what the main window paints by sending the paint through a recording device context and
// looking at the operations it leaves behind. Scans are computed, written to a temporary folder
// and loaded into a slot of the global experiment array; Record then paints once and returns the
// operation list, which helpers reduce to texts or pen colours. The display is steered by global
// flags and by fields of the loaded experiment, so a test sets these first and records afterwards.
// Many checks compare two recordings that differ in one setting, and so isolate what that setting
// draws.
class PaintingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    bAlwaysCheckFileTimestamp = false;
    w = std::make_unique<TXLAWindow>();
    w->SetClientSize({700, 500});
    // Has to come before LoadSlot, which stores into ppAllExperiments by index.
    AllocateExperimentArray();
  }
  void TearDown() override {
    // Destroys the window while the base fixture is still set up; as a plain member it would
    // otherwise outlive ShellTest::TearDown.
    w.reset();
    ShellTest::TearDown();
  }

  // Writes n velocity scans (type 'R' absorbance or 'P' interference) of a moving boundary.
  std::string WriteScans(int n, char type) {
    std::string list;
    for (int k = 1; k <= n; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "%05d.%cA1", k, type == 'P' ? 'I' : 'R');
      // Index 6 is the letter after the dot, so interference scan 1 becomes 00001.PA1 and
      // absorbance scan 1 stays 00001.RA1.
      if (type == 'P') name[6] = 'P';
      std::string text = "scan " + std::to_string(k) + "\n";
      char line[256];
      const double t = 600.0 * k;
      // The header carries the time and the integral of squared angular speed over it: 50000 rpm
      // times pi/30 is about 5236 rad/s, and squared times 600 s gives 1.6449e+10 for scan 1.
      std::snprintf(line, sizeof line, "%c 1 20.0 50000 %ld %1.4e 280 1\n", type,
                    static_cast<long>(t), t * std::pow(50000 * M_PI / 30, 2));
      text += line;
      // The boundary moves 0.08 outward per scan, from 6.08 in scan 1. The radii end at 6.69, so
      // from scan 9 (6.72) on its midpoint lies beyond the last point.
      const double boundary = 6.0 + 0.08 * k;
      for (int j = 0; j < 80; ++j) {
        const double r = 5.9 + 0.01 * j;
        // A smooth step from 0 to 1 that passes 0.5 at the boundary.
        const double c = 0.5 * (1 + std::erf((r - boundary) / 0.03));
        std::snprintf(line, sizeof line, "   %1.4f  %1.5e   %1.5e \n", r, c, 0.0);
        text += line;
      }
      data.Write(name, text);
      list += std::string(list.empty() ? "" : " ") + name;
    }
    return list;
  }

  // Slots share one folder and the same file names, so a second call writes over the files of the
  // first; that works because each slot is loaded before the next one is written.
  CExperiment& LoadSlot(int slot, int n, char type = 'R') {
    auto* x = new CExperiment();
    x->ExperimentType = SEDVELOCITY;
    ppAllExperiments[slot] = x;
    std::string list = WriteScans(n, type);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and this function
    // has to return a reference.
    EXPECT_TRUE(x->LoadXLAData(w.get(), data.path().string().c_str(), list.c_str()));
    x->RescaleToShowAllExperiments();
    return *x;
  }

  // Each call records into a new device context, so the sizes and indices of two recordings can be
  // compared.
  std::vector<platform::MetaOp> Record(bool erase = true) {
    platform::RecordingDC dc;
    w->Paint(dc, erase, platform::Rect{0, 0, 700, 500});
    return dc.Recorded().ops;
  }

  static std::vector<std::string> Texts(const std::vector<platform::MetaOp>& ops) {
    std::vector<std::string> t;
    for (const auto& o : ops)
      if (auto* x = std::get_if<platform::op::TextOut>(&o)) t.push_back(x->text);
    return t;
  }

  testing_support::TempDir data;
  std::unique_ptr<TXLAWindow> w;
};

TEST_F(PaintingTest, NothingIsDrawnWithoutExperimentOrView) {
  EXPECT_TRUE(Record().empty());
  EXPECT_EQ(w->WindXExt, 0.0f);
}

TEST_F(PaintingTest, LatchTurnsANonErasingRequestIntoOneInvalidation) {
  LoadSlot(1, 3);
  // Clears the request left by loading, so that a pending paint found below can only come from the
  // refused one.
  platform::ThisThreadQueue().ValidateWindow(w->Id());
  EXPECT_TRUE(Record(false).empty());
  EXPECT_TRUE(platform::ThisThreadQueue().PaintPending(w->Id()));
  // The refused paint sets this latch and the next paint clears it, which is why that one draws
  // although it is called with false as well.
  EXPECT_TRUE(w->didbefore);
  EXPECT_FALSE(Record(false).empty());  // the paint that follows draws, whatever its flag
  EXPECT_FALSE(w->didbefore);
  EXPECT_EQ(w->WindXExt, 700.0f);
  EXPECT_EQ(w->WindYExt, 500.0f);
  // With this flag even an erasing paint records nothing.
  bDontRefreshScreen2 = true;
  EXPECT_TRUE(Record().empty());
}

// The caller owns the button. The text is set before the button's metafile is drawn, since the
// recording is what the tests search for that text.
CScreenButton* MakeButton(const char* text, float top) {
  auto* b = new CScreenButton();
  b->SetFrame(top, 100, top + 30, 200);
  b->SetButtonText(text, 100, text, 100);
  b->DrawScreenButtonMetaFile();
  return b;
}

TEST_F(PaintingTest, LayersOfTheExperimentsViewInOrder) {
  LoadSlot(1, 3);
  std::unique_ptr<CScreenButton> test(MakeButton("TESTBUTTON", 10));
  std::unique_ptr<CScreenButton> ok(MakeButton("CONFIRM", 50));
  std::unique_ptr<CScreenButton> cancel(MakeButton("CANCEL", 90));
  std::unique_ptr<CScreenButton> link(MakeButton("LINK-A1", 130));
  // Only entry 1 holds a button; the other thirty stay null.
  CScreenButton* linksA[31] = {};
  linksA[1] = link.get();
  pTestButton = test.get();
  pConfirmButton = ok.get();
  pCancelButton = cancel.get();
  ppConcAButtons = linksA;
  bShowConcLinkButtons = true;
  std::vector<std::string> texts = Texts(Record());
  auto at = [&](const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) - texts.begin();
  };
  // A text that is not found gets the index texts.size(). Once LINK-A1 is known to be present, the
  // chain of strict comparisons below also proves that the three other texts were found.
  ASSERT_LT(at("LINK-A1"), static_cast<long>(texts.size()));
  EXPECT_LT(at("TESTBUTTON"), at("CONFIRM"));
  EXPECT_LT(at("CONFIRM"), at("CANCEL"));
  EXPECT_LT(at("CANCEL"), at("LINK-A1"));
  EXPECT_GT(at("TESTBUTTON"), 0);  // after the experiment's frames
  bShowConcLinkButtons = false;
  texts = Texts(Record());
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "LINK-A1"), 0);
}

// Colours of the pens selected by the operations from `from` on.
std::set<platform::Color> PenColours(const std::vector<platform::MetaOp>& ops, size_t from) {
  std::set<platform::Color> c;
  // A start index at or past the end gives an empty set.
  for (size_t i = from; i < ops.size(); ++i)
    if (auto* p = std::get_if<platform::op::SelectPen>(&ops[i])) c.insert(p->pen.color);
  return c;
}

TEST_F(PaintingTest, ThinnedInterferenceScansCarryTheirOwnFits) {
  CExperiment& x = LoadSlot(1, 10, 'P');
  ASSERT_EQ(x.DataType, INTERFERENCE);
  x.FitLeftLim = 5.95f;
  x.FitRightLim = 6.6f;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  bPaintResiduals = false;
  bShowOnly3rdIFPoint = true;
  x.SetDisplayOnlyEveryNthPoint();
  x.UpdateDataMF(true);
  // Cleared only after the limits were turned into indices and the data picture was rebuilt.
  x.FitLeftLim = x.FitRightLim = 0;  // no lines: the fit overlays come last
  std::set<platform::Color> colours;
  for (int j = 1; j <= 10; ++j) colours.insert(x.XPGetCurveColor(j, 10));
  // A pen colour can be traced back to a single scan only if the ten colours differ.
  ASSERT_EQ(colours.size(), 10u);

  x.bPaintFit = false;
  // Length of the picture without fits. As the fits are appended last, the operations from this
  // index on in the next recordings belong to them.
  const size_t before = Record().size();
  x.bPaintFit = true;
  std::vector<platform::MetaOp> ops = Record();
  ASSERT_GT(ops.size(), before);
  std::set<platform::Color> shown;
  // Turns pen colours back into scan numbers; a colour that belongs to no scan is dropped.
  for (platform::Color c : PenColours(ops, before))
    for (int j = 1; j <= 10; ++j)
      if (c == x.XPGetCurveColor(j, 10)) shown.insert(j);
  // Of ten scans every fourth is kept, starting with the first.
  EXPECT_EQ(shown, (std::set<platform::Color>{1, 5, 9}));

  bShowOnly3rdIFPoint = false;  // all ten fits
  ops = Record();
  shown.clear();
  for (platform::Color c : PenColours(ops, before))
    for (int j = 1; j <= 10; ++j)
      if (c == x.XPGetCurveColor(j, 10)) shown.insert(j);
  EXPECT_EQ(shown.size(), 10u);
}

TEST_F(PaintingTest, LinesFollowTheExperimentKind) {
  CExperiment& x = LoadSlot(1, 3);
  x.Meniscus = 5.95f;
  x.Bottom = 6.65f;
  x.MAXMENISCUS = 5.97f;
  x.FitLeftLim = 6.0f;
  x.FitRightLim = 6.5f;
  bPaintResiduals = false;
  // Paints anew at each call, so each check sees the flags as they are at that moment.
  auto colours = [&] { return PenColours(Record(), 0); };
  std::set<platform::Color> c = colours();
  for (platform::Color want : {MeniscusColor, BottomColor, FitLimColor, MaxMeniscusColor})
    EXPECT_TRUE(c.count(want)) << std::hex << want;
  // While this flag is on the meniscus line is left out, although its position is still set.
  bSetMeniscus = true;
  EXPECT_FALSE(colours().count(MeniscusColor));
  bSetMeniscus = false;
  // The positions keep their values, so the lines disappear because of the kind alone.
  x.ExperimentType = ITC;  // no cell: no meniscus, bottom or ranges, but the fit limits
  c = colours();
  EXPECT_FALSE(c.count(MeniscusColor));
  EXPECT_FALSE(c.count(BottomColor));
  EXPECT_FALSE(c.count(MaxMeniscusColor));
  EXPECT_TRUE(c.count(FitLimColor));
}

TEST_F(PaintingTest, PixelLinesUseThePaintingCanvasOf1400) {
  w->SetClientSize({1400, 1000});  // one pixel per painting unit
  CExperiment& x = LoadSlot(1, 3);
  x.Meniscus = 6.6f;
  bPaintResiduals = false;
  const CWINPlot& p = *x.pDataPlot;
  const int canvas = static_cast<int>(std::trunc(p.abb11 * x.Meniscus + p.abb01));
  // At column c the two scales differ by c/1400 of a pixel, which exceeds one half only beyond
  // 700.
  ASSERT_GT(canvas, 700);  // where 1399 and 1400 differ by a pixel
  std::vector<platform::MetaOp> ops = Record();
  int column = -1;
  // Looks for a move directly after the selection of the meniscus pen. The last match counts, and
  // -1 remains if no such line was drawn.
  for (size_t i = 0; i + 1 < ops.size(); ++i)
    if (auto* pen = std::get_if<platform::op::SelectPen>(&ops[i]); pen && pen->pen.color == MeniscusColor)
      if (auto* move = std::get_if<platform::op::MoveTo>(&ops[i + 1])) column = move->p.x;
  EXPECT_EQ(column, canvas);
}

TEST_F(PaintingTest, HybridOverlaysAreRequestedExperimentByExperiment) {
  LoadSlot(1, 3).bIsActive = true;
  LoadSlot(2, 3).bIsActive = true;
  CWINPlot mcd;
  pMCDPlot = &mcd;
  bMixContiDisc = true;
  bWithPriorProb1 = bWithPriorProb2 = bWithPriorProb3 = true;
  // Static, so that the lambda can use it without a capture; it is emptied first because a static
  // outlives the test.
  static std::vector<std::pair<CExperiment*, MCDComponent>> requests;
  requests.clear();
  MCDRequestHook = [](CExperiment* x, MCDComponent c, int) {
    requests.push_back({x, c});
  };
  Record();
  // Twenty requests per experiment: indices 0 to 19 belong to slot 1, and index 20 is the first of
  // slot 2.
  ASSERT_EQ(requests.size(), 2u * 20u);
  EXPECT_EQ(requests[0].first, ppAllExperiments[1]);
  EXPECT_EQ(requests[9].second, MCDComponent::DiscGauss);
  EXPECT_EQ(requests[13].second, MCDComponent::Disc);
  EXPECT_EQ(requests[14].second, MCDComponent::Conti1);
  EXPECT_EQ(requests[19].second, MCDComponent::Prior3);
  EXPECT_EQ(requests[20].first, ppAllExperiments[2]);
  // The plot is a local object, so the global pointer must not keep its address after the test.
  pMCDPlot = nullptr;
  bMixContiDisc = false;
}

TEST_F(PaintingTest, GroupFramesAroundBothPlotsOfEveryMember) {
  LoadSlot(1, 3);
  LoadSlot(2, 3);
  iGroupMaxNbXp = 1;
  nActiveExptsOrGroups = 2;
  // Groups and their members count from 1, and entry 0 is a filler: group 1 holds experiment 1,
  // group 2 holds experiment 2.
  iiExptGroups = {{}, {0, 1}, {0, 2}};
  iGroupSizes = {0, 1, 1};
  const size_t withFrames = Record().size();
  // Zero switches the group frames off while all else stays the same, so the difference in length
  // is due to them.
  iGroupMaxNbXp = 0;
  const size_t without = Record().size();
  EXPECT_GT(withFrames, without);
}

TEST_F(PaintingTest, VelocityScansPaintedToSvg) {
  CExperiment& x = LoadSlot(1, 6);
  // The fit is the data plus a ripple of at most 0.01, which gives the residual plot something
  // other than zero to show. Scans and points count from 1.
  for (int i = 1; i <= x.NFILES; ++i)
    for (int j = 1; j <= x.NDAT[i]; ++j)
      x.ppAFit[i][j] = x.ppAData[i][j] + 0.01f * std::sin(static_cast<float>(j));
  x.Meniscus = 5.92f;
  x.Bottom = 6.68f;
  x.FitLeftLim = 5.95f;
  x.FitRightLim = 6.6f;
  x.SetFitLeftLimIndices();
  x.SetFitRightLimIndices();
  x.bPaintFit = true;
  const std::string svg = w->PaintToSvg();
  ASSERT_TRUE(platform::WriteSvgFile(data.File("window.svg"), svg));
  // A copy is kept only when the variable names a file. The null test comes first because a
  // std::string must not be built from a null pointer.
  std::string keep = std::getenv("VELCARO_KEEP_SVG") ? std::getenv("VELCARO_KEEP_SVG") : "";
  if (!keep.empty()) platform::WriteSvgFile(keep, svg);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (const char* colour : {"#ff0000", "#0000ff", "#00ff00"})
    EXPECT_NE(svg.find(colour), std::string::npos) << colour;
  // The data frame and the residual frame: both plots' recordings are in the picture.
  ASSERT_NE(x.GetDataMetaFile(), nullptr);
  ASSERT_NE(x.GetResMetaFile(), nullptr);
  EXPECT_GT(std::count(svg.begin(), svg.end(), '\n'), 50);
}

}  // namespace

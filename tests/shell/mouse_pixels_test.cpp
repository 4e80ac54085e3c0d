// A line move on the painted window, checked pixel by pixel on the headless surface: the
// inverted line and the buttons are the only marks before the repaint, inverted lines and
// rubber bands drawn twice leave no trace, and the dotted line's dashes lie where they belong.
#include <memory>
#include <set>

#include "mouse_fixture.h"
#include "experiment/state.h"
#include "platform/headless.h"
#include "scan_fixtures.h"

namespace {

class MousePixelsTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    bAlwaysCheckFileTimestamp = false;
  }
  // Velocity scans in slot 1, painted; meniscus 5.95, bottom 6.65, limits 6.0/6.6 (cm).
  CExperiment& LoadAndPaint() {
    auto* x = new CExperiment();
    x->ExperimentType = SEDVELOCITY;
    ppAllExperiments[1] = x;
    std::string list;
    for (const std::string& n : WriteVelocityScans(data, 4)) list += (list.empty() ? "" : " ") + n;
    EXPECT_TRUE(x->LoadXLAData(w.get(), data.path().string().c_str(), list.c_str()));
    x->RescaleToShowAllExperiments();
    x->Meniscus = 5.95f;
    x->Bottom = 6.65f;
    x->FitLeftLim = 6.0f;
    x->FitRightLim = 6.6f;
    Paint();
    return *x;
  }
  void Paint() {
    platform::Message paint;
    paint.type = platform::MsgType::Paint;
    paint.window = w->Id();
    w->Dispatch(paint);
  }
  std::vector<platform::Color> Image() const {
    const platform::Size s = w->ClientSize();
    return platform::Headless()->Pixels(w->Id(), {0, 0, s.cx, s.cy});
  }
  // Pixels that differ from the kept image, as (x, y).
  std::vector<platform::Point> Changed(const std::vector<platform::Color>& kept) const {
    const std::vector<platform::Color> now = Image();
    const int width = w->ClientSize().cx;
    std::vector<platform::Point> out;
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != kept[i]) out.push_back({int(i % size_t(width)), int(i / size_t(width))});
    return out;
  }
  static bool Near(const CScreenButton* b, platform::Point p) {  // canvas = pixels here
    constexpr int kBevel = 3;
    return b && p.x >= b->xlower - kBevel && p.x <= b->xupper + kBevel &&
           p.y >= b->yupper - kBevel && p.y <= b->ylower + kBevel;
  }
  // Press one pixel right of the meniscus, 20 moves, release 20 pixels further right.
  int Drag(CExperiment& x) {
    const int column = Column(1, x.Meniscus) + 1;
    Press(column, 250);
    for (int k = 1; k <= 20; ++k)
      w->Dispatch(platform::MouseMsg(platform::MsgType::MouseMove, w->Id(), column + k, 250,
                                     platform::Mod::LButton));
    Release(column + 20, 250);
    return column;
  }

  testing_support::TempDir data;
};

TEST_F(MousePixelsTest, ADragMarksOnlyItsColumnAndTheButtonsUntilTheRepaint) {
  CExperiment& x = LoadAndPaint();
  const std::vector<platform::Color> kept = Image();
  // The inverted line followed the moves to the release column.
  const int column = Drag(x) + 20;
  ASSERT_TRUE(bGrabLineWaitConfirm);
  ASSERT_NE(pConfirmButton, nullptr);
  const std::vector<platform::Point> changed = Changed(kept);
  ASSERT_FALSE(changed.empty());
  std::set<int> rowsInColumn;
  for (const platform::Point& p : changed) {
    if (p.x == column) {
      rowsInColumn.insert(p.y);
      continue;
    }
    EXPECT_TRUE(Near(pConfirmButton, p) || Near(pCancelButton, p)) << p.x << "," << p.y;
  }
  // The inverted column spans the data frame.
  EXPECT_EQ(*rowsInColumn.begin(), x.XDataFrameTop);
  EXPECT_EQ(*rowsInColumn.rbegin(), x.XDataFrameBottom - 1);

  // Inverting a line and erasing it again, and a rubber band drawn twice, leave no trace.
  const std::vector<platform::Color> before = Image();
  w->InvertVertLine(column + 200, false, 1);
  EXPECT_NE(Image(), before);
  w->InvertVertLine(0, true, 1);
  EXPECT_EQ(Image(), before);
  std::unique_ptr<platform::DC> hold = platform::GetBackend().WindowDC(*w);
  w->HoldDC = hold.get();
  w->DrawMouseRect({200, 150}, {600, 400});  // no right button: nothing
  EXPECT_EQ(Image(), before);
  w->RButtonDown = true;
  w->DrawMouseRect({200, 150}, {600, 400});
  w->DrawMouseLine({210, 160}, {590, 390});
  EXPECT_NE(Image(), before);
  w->DrawMouseRect({200, 150}, {600, 400});
  w->DrawMouseLine({210, 160}, {590, 390});
  EXPECT_EQ(Image(), before);
  w->RButtonDown = false;
  w->HoldDC = nullptr;
}

TEST_F(MousePixelsTest, TheDottedLineHasThirtyDashesOnTheUpperPartOfTheFrame) {
  for (auto [cx, cy] : {std::pair{1400, 1000}, std::pair{1000, 800}}) {
    SCOPED_TRACE(cy);
    Resize(cx, cy);
    CExperiment& x = Plant(1);
    x.XDataFrameTop = 57;
    x.XDataFrameBottom = 463;
    const platform::Color ink = platform::Rgb(1, 2, 3);
    const int column = 321 + cy / 100;  // a fresh column per size
    w->DrawDottedVertLine(column, ink, 1);
    // Dash i covers canvas rows top + (2i - 2) step .. one step further, step = 406 / 61; each
    // end to pixels as floor(y cy / 1000); a line leaves out its end row.
    std::set<int> expected;
    const double step = (463.0 - 57.0) / 61;
    int dashes = 0;
    for (int i = 1; i <= 30; ++i) {
      const double y0 = 57 + (2 * i - 2) * step;
      const int a = int(std::floor(y0 * cy / 1000)), b = int(std::floor((y0 + step) * cy / 1000));
      for (int y = a; y < b; ++y) expected.insert(y);
      dashes += b > a;
    }
    EXPECT_EQ(dashes, 30);
    std::set<int> drawn;
    for (int y = 0; y < cy; ++y)
      if (platform::Headless()->Pixel(w->Id(), column, y) == ink) drawn.insert(y);
    EXPECT_EQ(drawn, expected);
    EXPECT_LT(*drawn.rbegin(), int(std::floor(463.0 * cy / 1000)) - 3);  // 59/61 of the frame
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

TEST_F(MousePixelsTest, ConfirmAppliesTheReleaseColumnsValueCancelKeepsTheMeniscus) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirm" : "cancel");
    CExperiment& x = LoadAndPaint();
    const int column = Drag(x);
    const float released = PixelXToPlotValue(*x.pDataPlot, column + 20, w->WindXExt);
    EXPECT_EQ(TempLim, released);
    const CScreenButton* b = confirm ? pConfirmButton : pCancelButton;
    ASSERT_NE(b, nullptr);
    Press((b->xlower + b->xupper) / 2, (b->yupper + b->ylower) / 2);
    if (confirm) {
      EXPECT_EQ(x.Meniscus, released);
      // The second question follows; a press elsewhere answers no.
      EXPECT_TRUE(bGrabAlongMeniscusLimits);
      Press(5, 5);
      EXPECT_FALSE(bGrabAlongMeniscusLimits);
    } else {
      EXPECT_EQ(x.Meniscus, 5.95f);
    }
    EXPECT_FALSE(bGrabLineWaitConfirm);
    EXPECT_EQ(pConfirmButton, nullptr);
    delete ppAllExperiments[1];
    ppAllExperiments[1] = nullptr;
  }
}

}  // namespace

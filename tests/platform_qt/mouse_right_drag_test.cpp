// The right drag and the keys on the desktop window: the cross cursor stays over the drag's
// moves while the window holds the capture, and Tab reaches the window's characters as 9.
#include <QTest>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/state.h"

namespace {

// The main window keeping the characters that reach it.
class CharKeepingWindow : public TXLAWindow {
 public:
  std::vector<int> chars;
  void Dispatch(const platform::Message& m) override {
    if (m.type == platform::MsgType::Char) chars.push_back(m.key);
    TXLAWindow::Dispatch(m);
  }
};

class QtRightDragTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    w = std::make_unique<CharKeepingWindow>();
    pMainWindow = w.get();
    AllocateExperimentArray();
    auto* x = new CExperiment();
    x->ExperimentType = SEDVELOCITY;
    x->bIsActive = true;
    x->pDataPlot = new CWINPlot();
    CWINPlot& p = *x->pDataPlot;
    p.XRMin = 50;
    p.XRMax = 700;
    p.YODMin = 450;
    p.YODMax = 60;
    p.abb11 = 500;
    p.abb01 = -2900;
    p.abb22 = -390;
    p.abb02 = 450;
    x->XDataFrameTop = 60;
    x->XDataFrameBottom = 450;
    x->Meniscus = 6.0f;
    x->Bottom = 7.2f;
    ppAllExperiments[1] = x;
    Show(*w);
    backend().ResizeClient(*w, {1400, 1000});
    w->ExPaint();
    Pump();
  }
  void TearDown() override {
    pMainWindow = nullptr;
    w.reset();
    FreeExperimentArray();
    QtTest::TearDown();
  }
  std::unique_ptr<CharKeepingWindow> w;
};

TEST_F(QtRightDragTest, TheCrossStaysOverTheDragsMoves) {
  QWidget* canvas = backend().CanvasOf(*w);
  QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
  Pump();
  EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
  for (int k = 1; k <= 10; ++k) {
    QMouseEvent move(QEvent::MouseMove, QPointF(300 + 10 * k, 300 + 5 * k),
                     canvas->mapToGlobal(QPointF(300 + 10 * k, 300 + 5 * k)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    Pump();
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor) << "move " << k;
  }
  QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, QPoint(400, 350));
  Pump();
  EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(w->RButtonDown);
}

TEST_F(QtRightDragTest, TabReachesTheWindowAsNine) {
  QWidget* canvas = backend().CanvasOf(*w);
  QTest::keyClick(canvas, Qt::Key_Tab);
  Pump();
  ASSERT_FALSE(w->chars.empty());
  EXPECT_EQ(w->chars.back(), 9);
}

}  // namespace

// The right drag and the keys on the desktop window: the cross cursor stays over the drag's
// moves while the window holds the capture, and Tab reaches the window's characters as 9.
#include <QTest>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "support/planted_velocity_plot.h"

namespace {

// The main window keeping the characters that reach it.
class CharKeepingWindow : public TXLAWindow {
 public:
  std::vector<int> chars;
  // Each message still goes on to TXLAWindow after a Char's key has been noted, so the window
  // behaves as usual while the test listens.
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
    // The global has to point at this window before the steps below; the experiment array is
    // likewise allocated before a plot is planted in slot 1.
    pMainWindow = w.get();
    AllocateExperimentArray();
    testing_support::PlotMap m = testing_support::kMousePlot;
    m.right = 700;
    testing_support::PlantVelocityPlot(1, m);
    Show(*w);
    backend().ResizeClient(*w, {1400, 1000});
    w->ExPaint();
    Pump();
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so that the global never points at a freed window.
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
    // A move is caused by no button, hence NoButton, while RightButton is given as still held,
    // which makes it a drag. The tenth move ends at 300 + 100, 300 + 50, the point (400, 350)
    // where the button is released.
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
  // Stops the test here when no character arrived, since back() on an empty vector is undefined.
  ASSERT_FALSE(w->chars.empty());
  EXPECT_EQ(w->chars.back(), 9);
}

}  // namespace

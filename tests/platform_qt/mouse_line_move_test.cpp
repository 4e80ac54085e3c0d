// A line move on the desktop window: synthetic mouse events on the painted main window move the
// meniscus through the same handlers as the headless tests.
#include <QTest>

#include "experiment/experiment.h"
#include "model/state.h"
#include "plot/screen_button.h"
#include "plot/winplot.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/mouse_mapping.h"
#include "shell/state.h"
#include "shell/yes_no_buttons.h"
#include "support/planted_velocity_plot.h"

namespace {

class QtLineMoveTest : public qt_testing::QtTest {
 protected:
  void TearDown() override {
    CleanupYesNoButtons(nullptr);  // the buttons belong to the line move that made them
    pMainWindow = nullptr;
    w.reset();
    FreeExperimentArray();
    QtTest::TearDown();
  }
  std::unique_ptr<TXLAWindow> w;
};

TEST_F(QtLineMoveTest, PressBesideThePaintedMeniscusDragReleaseAndConfirm) {
  w = std::make_unique<TXLAWindow>();
  pMainWindow = w.get();
  AllocateExperimentArray();
  // A data plot with canvas x = 500 r - 2900: the meniscus at 6.0 cm lies at canvas x 100.
  testing_support::PlotMap m = testing_support::kMousePlot;
  m.right = 700;
  CExperiment* x = &testing_support::PlantVelocityPlot(1, m);
  CWINPlot& p = *x->pDataPlot;
  Show(*w);
  backend().ResizeClient(*w, {1400, 1000});
  w->ExPaint();
  Pump();
  ASSERT_EQ(w->WindXExt, 1400.0f);
  const QRgb painted = backend().ImageOf(*w).pixel(100, 300);
  EXPECT_GT(qRed(painted), 200);
  EXPECT_LT(qGreen(painted), 60);

  QWidget* canvas = backend().CanvasOf(*w);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(101, 300));
  for (int k = 1; k <= 20; ++k) QTest::mouseMove(canvas, QPoint(101 + k, 300));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(121, 300));
  Pump();
  ASSERT_TRUE(bGrabLineWaitConfirm);
  ASSERT_NE(pConfirmButton, nullptr);
  EXPECT_EQ(x->Meniscus, 6.0f);  // nothing applied before the confirmation
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(140, 290));
  Pump();
  EXPECT_EQ(x->Meniscus, PixelXToPlotValue(p, 121, 1400));
  EXPECT_FLOAT_EQ(x->Meniscus, (121.0f + 2900) / 500);
  EXPECT_TRUE(bGrabAlongMeniscusLimits);  // the second question stands
}

}  // namespace

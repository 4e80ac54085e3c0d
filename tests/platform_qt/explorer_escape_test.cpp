// Escape on the desktop where the desktop sends it: to the widget holding the focus. After a
// menu of the bar was opened and closed with Escape the bar holds the focus in its keyboard
// mode; one more Escape still closes the Effective Particle Explorer and the Ebel plot.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "desktop_user.h"
#include "explorer/ebel_figure.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/paths.h"

namespace {

class ExplorerEscapeTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    window = std::make_unique<TXLAWindow>();
    Show(*window);
    frame = backend().FrameOf(*window);
    backend().ResizeClient(*window, {1400, 1000});  // the whole menu bar shows
    Pump();
  }
  void TearDown() override {
    window.reset();
    QtTest::TearDown();
  }
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(frame, path, &error)) << error;
    Pump();
    // The desktop activates the window again once its pop-ups are gone (offscreen, nobody does).
    QApplication::setActiveWindow(frame);
  }
  // A menu of the bar opened and closed with Escape, as when looking through the menus.
  void LookIntoMenu(const std::string& label) {
    QMenuBar* bar = frame->menuBar();
    QAction* top = desktop_user::ActionLabelled(bar->actions(), label);
    ASSERT_TRUE(top && top->menu());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    ASSERT_TRUE(desktop_user::WaitShown(top->menu()));
    QTest::keyClick(top->menu(), Qt::Key_Escape);
    QApplication::setActiveWindow(frame);
  }
  // Escape pressed on the keyboard: it reaches the widget with the focus.
  void PressEscape() {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    Pump();
  }
  std::unique_ptr<TXLAWindow> window;
  QMainWindow* frame = nullptr;
};

TEST_F(ExplorerEscapeTest, OneEscapeAfterAMenuWasLookedIntoClosesTheView) {
  ASSERT_NO_FATAL_FAILURE(Click({"Help", "switch to VODI VELCARO mode"}));
  ASSERT_NO_FATAL_FAILURE(Click({"Model", "A+B <-> AB Hetero-Association"}));
  ASSERT_NO_FATAL_FAILURE(
      Click({"Options", "Interaction Calculator", "Effective Particle Explorer"}));
  ASSERT_TRUE(bShowPPPlot && pPPPlot);
  ASSERT_NO_FATAL_FAILURE(LookIntoMenu("Options"));
  ASSERT_TRUE(qobject_cast<QMenuBar*>(QApplication::focusWidget()));  // the case at hand
  ASSERT_NO_FATAL_FAILURE(PressEscape());
  EXPECT_FALSE(bShowPPPlot && pPPPlot);

  ASSERT_NO_FATAL_FAILURE(Click({"Options", "Interaction Calculator",
                                 "Ebel B-v Plot of Detergent Binding from Density Contrast SV"}));
  ASSERT_TRUE(pCEbelPlot && pCEbelPlot->bShowPlot);
  ASSERT_NO_FATAL_FAILURE(LookIntoMenu("Display"));
  ASSERT_NO_FATAL_FAILURE(PressEscape());
  EXPECT_FALSE(pCEbelPlot && pCEbelPlot->bShowPlot);
}

}  // namespace

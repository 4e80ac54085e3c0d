// The co-sedimentation movie on the desktop, reached as a person reaches it: the edition switch
// and the model chosen in the menus, the Effective Particle Explorer opened from the Options
// menu, a click on the map answered Yes. What the screen shows is taken from the window system
// while the movie plays: it changes frame by frame, and Escape stops it.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <set>

#include "desktop_user.h"
#include "explorer/ebel_figure.h"
#include "explorer/ept_movie_play.h"
#include "explorer/ept_state.h"
#include "explorer/state.h"
#include "model/state.h"
#include "plot/winplot.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/paths.h"

namespace {

class MovieDesktopTest : public qt_testing::QtTest {
 protected:
  // The main window of that client size in the main menu's edition under A + B <-> AB, chosen
  // in the menus.
  void StartHeteroAssociation(platform::Size client) {
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    window = std::make_unique<TXLAWindow>();
    Show(*window);
    frame = backend().FrameOf(*window);
    canvas = backend().CanvasOf(*window);
    backend().ResizeClient(*window, client);
    Pump();
    for (const std::vector<std::string>& path :
         {std::vector<std::string>{"Help", "switch to VODI VELCARO mode"},
          std::vector<std::string>{"Model", "A+B <-> AB Hetero-Association"}})
      Click(path);
  }
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(frame, path, &error)) << error;
    Pump();
  }
  void TearDown() override {
    window.reset();
    QtTest::TearDown();
  }
  std::unique_ptr<TXLAWindow> window;
  QMainWindow* frame = nullptr;
  QWidget* canvas = nullptr;
};

// The pixels of the window as the screen shows them, reduced to a digest.
QByteArray ScreenDigest(QMainWindow* frame) {
  QScreen* screen = frame->screen();
  if (!screen) return {};
  const QImage shown = screen->grabWindow(frame->winId()).toImage();
  if (shown.isNull()) return {};
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(shown.constBits()), shown.sizeInBytes()),
      QCryptographicHash::Sha1);
}

TEST_F(MovieDesktopTest, PlaysFrameByFrameOnTheScreenUntilEscape) {
  ASSERT_NO_FATAL_FAILURE(StartHeteroAssociation({700, 500}));
  ASSERT_NO_FATAL_FAILURE(Click({"Options", "Interaction Calculator", "Effective Particle Explorer"}));
  ASSERT_TRUE(bShowPPPlot && pPPPlot);

  // While the movie plays: the screen's picture every 10 ms for at least its first two seconds
  // and until ten pictures were seen (a loaded machine draws fewer frames a second; the 17.5 s
  // movie is stopped before 12 s in any case), then Escape.
  std::set<QByteArray> frames;
  QElapsedTimer sinceStart;
  bool escaped = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!bShowPPMovie) return;
    if (!sinceStart.isValid()) sinceStart.start();
    const qint64 ms = sinceStart.elapsed();
    if (ms <= 2000 || (frames.size() < 10 && ms <= 12000)) {
      const QByteArray d = ScreenDigest(frame);
      if (!d.isEmpty()) frames.insert(d);
    } else if (!escaped) {
      escaped = true;
      QTest::keyClick(canvas, Qt::Key_Escape);
    }
  });
  watch.start();
  qt_testing::WhenModal("velcaro_messagebox", [](QWidget* box) {
    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
  });
  // A 1 uM, B 10 uM.
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                    desktop_user::CanvasPixel(canvas, pPPPlot->RToX(0), pPPPlot->ODToY(1)));
  Pump();
  watch.stop();
  EXPECT_EQ(PPMovieLastRun().starts, 1);
  EXPECT_TRUE(escaped);
  EXPECT_TRUE(PPMovieLastRun().stopped);
  EXPECT_GE(frames.size(), 10u);
  EXPECT_TRUE(bShowPPPlot && pPPPlot);  // the map is back
  window.reset();
}

// One Escape on the window closes the Effective Particle Explorer, as it closes the Ebel plot.
TEST_F(MovieDesktopTest, OneEscapeClosesTheExplorerAndTheEbelPlot) {
  ASSERT_NO_FATAL_FAILURE(StartHeteroAssociation({1400, 1000}));  // the whole menu bar shows
  ASSERT_NO_FATAL_FAILURE(Click({"Options", "Interaction Calculator", "Effective Particle Explorer"}));
  ASSERT_TRUE(bShowPPPlot && pPPPlot);
  ASSERT_TRUE(desktop_user::PressKeys(canvas, "Escape"));
  Pump();
  EXPECT_FALSE(bShowPPPlot && pPPPlot);

  ASSERT_NO_FATAL_FAILURE(Click({"Options", "Interaction Calculator",
                                 "Ebel B-v Plot of Detergent Binding from Density Contrast SV"}));
  ASSERT_TRUE(pCEbelPlot && pCEbelPlot->bShowPlot);
  ASSERT_TRUE(desktop_user::PressKeys(canvas, "Escape"));
  Pump();
  EXPECT_FALSE(pCEbelPlot && pCEbelPlot->bShowPlot);
  window.reset();
}

}  // namespace

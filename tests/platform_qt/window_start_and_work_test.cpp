// The desktop window at its start and while its thread works: a configuration named on the
// command line asks its questions over the window, and a window resized during a computation
// shows a progress text the computation writes again at its fixed place once, in one size.
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <filesystem>

#include "numeric/keypoll.h"
#include "qt_fixture.h"
#include "shell/app_main.h"
#include "shell/main_window.h"
#include "shell/paths.h"
#include "support/reset_all_state.h"
#include "support/testing.h"

namespace {

namespace fs = std::filesystem;
using platform::Message;
using platform::MsgType;

using WindowStartTest = qt_testing::QtTest;

// The start-up reads the configuration named on the command line and opens its model's
// parameter dialog: the main window is on the screen by then, under the dialog.
TEST_F(WindowStartTest, ACommandLineConfigurationAsksOverTheShownWindow) {
  ASSERT_TRUE(SetProgramPath());
  InitializeDirectories();
  // A first start (headless) writes the start-up configuration; a copy of it is the
  // configuration named on the command line of the next start, on the desktop.
  platform::InstallHeadless();
  { TXLAWindow first(nullptr, "VELCARO Analysis"); }
  FreeExperimentArray();
  testing_support::ResetAllState();
  platform::InstallBackend(std::make_unique<platform::QtBackend>());
  ASSERT_TRUE(SetProgramPath());
  InitializeDirectories();
  testing_support::TempDir dir;
  const std::string run = dir.Write(
      "run.velcaro", testing_support::ReadFile(VELCAROPATH + "velcarostartupconfig.ini"));
  ApplyStartupArgument(run.c_str());
  int dialogs = 0;
  bool windowShown = false, overTheWindow = false;
  qt_testing::WhenModal("velcaro_dialog", [&](QWidget* d) {
    ++dialogs;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "velcaro_frame" && top->isVisible()) {
        windowShown = true;
        overTheWindow = d->parentWidget() && d->parentWidget()->window() == top;
      }
    d->findChild<QPushButton*>("control_2")->click();
  });
  {
    TXLAWindow window(nullptr, "VELCARO Analysis");
    EXPECT_EQ(CurrentConfigPath, run);
  }
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(windowShown);
  EXPECT_TRUE(overTheWindow);
  FreeExperimentArray();
}

class WindowWorkTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    Show(w);
    backend().ResizeClient(w, {300, 200});
    Pump();
  }
  qt_testing::RecordingWindow w;
};

// The rows of an image that hold anything but the window's white.
std::pair<int, int> InkRows(const QImage& image) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// A computation writes its progress text at a fixed pixel position; the window is made twice as
// large meanwhile and the text written again. The picture shows it once, in the rows it took
// before: the picture the computation began with is what is shown at the new size, not a
// scaled copy of the text beside the new one.
TEST_F(WindowWorkTest, AProgressTextWrittenAgainAfterAResizeShowsOnceInOneSize) {
  constexpr const char* kProgress = "      (18 percent done - hit any key to interrupt...)";
  std::pair<int, int> before{-1, -1}, after{-1, -1};
  QSize size;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command) return;
    WinKbHit();  // the computation waits for input between its steps
    backend().WindowDC(w)->TextOut(10, 70, kProgress);
    before = InkRows(backend().ImageOf(w));
    WinKbHit();
    backend().ResizeClient(w, {600, 400});
    WinKbHit();
    backend().WindowDC(w)->TextOut(10, 70, kProgress);
    const QImage image = backend().ImageOf(w);
    size = image.size();
    after = InkRows(image);
  };
  w.Post(platform::CommandMsg(0, 215));
  Pump();
  ASSERT_GE(before.first, 60);  // the text is there, near row 70
  EXPECT_EQ(size, QSize(600, 400));
  EXPECT_EQ(after, before);
}

}  // namespace

// The desktop window at its start and while its thread works: a configuration named on the
// command line asks its questions over the window, a window resized during a computation
// shows a progress text the computation writes again at its fixed place once, in one size, and
// what a computation draws reaches the screen at a human rate, painted only where it changed.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "numeric/keypoll.h"
#include "platform/qt/window_widget.h"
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

// Texts written during work wait to be drawn until the window is next shown, and a text that
// covers one still waiting takes its place: the picture ends as if each had been drawn at once.
// A narrower text over a wider one before it, a line drawn between two texts lies over the first
// and under the second, a transparent or bold text keeps its own look, and
// a text at another place overlapping one stays in its order.
TEST_F(WindowWorkTest, TextsWrittenDuringWorkEndInThePictureAsIfDrawnAtOnce) {
  const auto draw = [this] {
    platform::Brush white = platform::WhiteBrush();
    backend().WindowDC(w)->FillRect({0, 0, 300, 200}, white);
    backend().WindowDC(w)->TextOut(10, 10, "t = 123456 sec  ");
    backend().WindowDC(w)->TextOut(10, 10, "t = 7 sec");  // over the wider one
    backend().WindowDC(w)->TextOut(10, 30, "#it = 10   ");
    {
      std::unique_ptr<platform::DC> dc = backend().WindowDC(w);
      dc->MoveTo(0, 35);
      dc->LineTo(300, 35);
    }
    backend().WindowDC(w)->TextOut(10, 30, "#it = 11   ");  // over the line
    backend().WindowDC(w)->TextOut(14, 34, "overlapping");
    backend().WindowDC(w)->TextOut(10, 30, "#it = 12   ");  // over the overlapping one
    {
      std::unique_ptr<platform::DC> dc = backend().WindowDC(w);
      dc->SetBkMode(platform::BkMode::Transparent);
      dc->TextOut(10, 60, "transparent");
      dc->TextOut(10, 60, "transparent");  // twice: darker edges
    }
    {
      std::unique_ptr<platform::DC> dc = backend().WindowDC(w);
      platform::Font bold;
      bold.weight = 700;
      dc->SelectFont(bold);
      dc->TextOut(10, 90, "bold text  ");
    }
    backend().WindowDC(w)->TextOut(10, 90, "plain");
  };
  QImage duringWork;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command) return;
    draw();
    WinKbHit();
    draw();  // between polls, as a computation writes its lines
  };
  w.Post(platform::CommandMsg(0, 215));
  Pump();
  duringWork = backend().ImageOf(w);
  draw();  // not working: each text drawn at once
  const QImage atOnce = backend().ImageOf(w);
  EXPECT_GE(InkRows(atOnce).first, 0);
  EXPECT_TRUE(duringWork == atOnce);
}

// Progress texts written over earlier texts leave nothing of them, during work and at once: a
// shorter text at the place of a longer one, a text that starts within another on its row (a
// progress line and a parameter text of a fit), and one on a row between two lines of a block.
// The picture is that of the later texts alone.
TEST_F(WindowWorkTest, TextsWrittenOverOthersLeaveNothingOfThem) {
  const auto clear = [this] {
    platform::Brush white = platform::WhiteBrush();
    backend().WindowDC(w)->FillRect({0, 0, 300, 200}, white);
  };
  const auto earlier = [this] {
    backend().WindowDC(w)->TextOut(10, 10, "t = 123456 sec");
    backend().WindowDC(w)->TextOut(10, 40, "simulating for M = 352675");
    backend().WindowDC(w)->TextOut(10, 70, "00001.xp");
    backend().WindowDC(w)->TextOut(10, 90, "(vbar20=0.7300 )");
  };
  const auto later = [this] {
    backend().WindowDC(w)->TextOut(10, 10, "t = 7 sec");
    backend().WindowDC(w)->TextOut(60, 40, "sim #11");
    backend().WindowDC(w)->TextOut(10, 80, "optimizing");
  };
  QImage duringWork;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command) return;
    clear();
    earlier();
    WinKbHit();
    later();
    WinKbHit();
    duringWork = backend().ImageOf(w);
  };
  w.Post(platform::CommandMsg(0, 215));
  Pump();
  clear();
  earlier();
  later();
  const QImage atOnce = backend().ImageOf(w);
  clear();
  later();
  const QImage alone = backend().ImageOf(w);
  EXPECT_GE(InkRows(alone).first, 0);
  EXPECT_TRUE(duringWork == alone);
  EXPECT_TRUE(atOnce == alone);
}

// Whether the upper halves of the AVX registers are in use (the processor's in-use bit of the
// AVX state), where the processor tells it.
std::optional<bool> UpperVectorHalvesInUse() {
#if defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d) ||
      !(a & (1u << 2)))
    return std::nullopt;
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
  return (lo & (1u << 2)) != 0;
#else
  return std::nullopt;
#endif
}

// Qt's drawing can leave the upper halves of the AVX registers in use, which slows the
// program's own vector code until they are cleared: the work goes on with them cleared after
// a drawing on the window and after a key poll that looked at Qt's events.
TEST_F(WindowWorkTest, WorkGoesOnWithTheUpperVectorHalvesClearedAfterDrawingAndPolls) {
  if (!UpperVectorHalvesInUse()) GTEST_SKIP() << "the processor does not tell their state";
  std::optional<bool> afterDrawing, byQtFill, afterPoll;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command) return;
    WinKbHit();
    {
      std::unique_ptr<platform::DC> dc = backend().WindowDC(w);
      dc->FillRect({0, 0, 300, 200}, platform::WhiteBrush());
      dc->MoveTo(0, 35);
      dc->LineTo(300, 35);
    }
    afterDrawing = UpperVectorHalvesInUse();
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    byQtFill = UpperVectorHalvesInUse();  // true where Qt's fill leaves them in use
    // Past the poll interval, so that the poll looks at Qt's events.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * platform::kWorkPumpMs));
    WinKbHit();
    afterPoll = UpperVectorHalvesInUse();
  };
  w.Post(platform::CommandMsg(0, 215));
  Pump();
  ASSERT_TRUE(afterDrawing && byQtFill && afterPoll);
  EXPECT_FALSE(*afterDrawing);
  EXPECT_FALSE(*afterPoll);
  RecordProperty("qt_fill_leaves_them_in_use", *byQtFill ? "yes" : "no");
}

// The paint events of a widget: when each came and the region it painted.
class PaintLog : public QObject {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  std::vector<std::pair<Clock::time_point, QRegion>> paints;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      paints.push_back({Clock::now(), static_cast<QPaintEvent*>(e)->region()});
    return false;
  }
};

// A computation writes a progress line at the window's top again and again between its key
// polls for 0.4 s. The key polls paint nothing themselves: the lines reach the screen as the
// polls go on, never twice within the showing interval, and each time only the area of the
// line is painted (the rest of the 300 x 200 client area is not copied again). After the last
// line the polls show it, and the screen holds the window's picture there.
TEST_F(WindowWorkTest, LinesDrawnDuringWorkAreShownAtMostOncePerIntervalWhereTheyAre) {
  using Clock = PaintLog::Clock;
  QWidget* canvas = backend().CanvasOf(w);
  QMainWindow* frame = backend().FrameOf(w);
  ASSERT_TRUE(canvas && frame);
  PaintLog log(canvas);
  int lines = 0;
  bool lastShown = false;
  QImage screen, picture;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command) return;
    const Clock::time_point start = Clock::now();
    // The paints done before the last line was written (a show can come in the very poll
    // after it).
    size_t shown = 0;
    while (Clock::now() - start < std::chrono::milliseconds(400)) {
      backend().WindowDC(w)->TextOut(10, 10, "step " + std::to_string(++lines));
      shown = log.paints.size();
      WinKbHit();
    }
    const Clock::time_point end = Clock::now();
    while (!lastShown && Clock::now() - end < std::chrono::seconds(5)) {
      WinKbHit();
      lastShown = log.paints.size() > shown;
    }
    const QPoint at = canvas->mapTo(frame, QPoint(0, 0));
    screen = frame->screen()->grabWindow(frame->winId()).toImage().copy(QRect(at, canvas->size()));
    picture = backend().ImageOf(w);
  };
  // The window's own repaints (shown, resized) done before the work begins.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  log.paints.clear();
  w.Post(platform::CommandMsg(0, 215));
  Pump();
  ASSERT_TRUE(lastShown);
  EXPECT_GT(lines, 10);
  ASSERT_GE(log.paints.size(), 2u);
  // The timer may fire a little early (a coarse timer, 5 %).
  const auto least = std::chrono::milliseconds(platform::kShowIntervalMs * 95 / 100);
  for (size_t k = 0; k < log.paints.size(); ++k) {
    const QRect r = log.paints[k].second.boundingRect();
    EXPECT_LT(r.bottom(), 60) << "paint " << k << " reaches row " << r.bottom();
    EXPECT_LT(r.width() * r.height(), 300 * 200 / 3) << "paint " << k;
    if (k > 0) {
      EXPECT_GE(log.paints[k].first - log.paints[k - 1].first, least) << "paint " << k;
    }
  }
  // The line's rows as the screen shows them and as the window's picture holds them.
  ASSERT_EQ(screen.size(), picture.size());
  const QRect line(0, 0, 300, 40);
  EXPECT_EQ(screen.copy(line).convertToFormat(QImage::Format_RGB32),
            picture.copy(line).convertToFormat(QImage::Format_RGB32));
  EXPECT_GE(InkRows(picture).first, 0);
}

}  // namespace

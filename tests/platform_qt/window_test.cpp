// The desktop window: menu bar from resource text, commands, accelerators, mouse, keyboard,
// size, dropped files, key polls during a computation and worker requests.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <atomic>

#include "numeric/keypoll.h"
#include "numeric/state.h"
#include "platform/qt/menu_bar.h"
#include "platform/qt/window_widget.h"
#include "platform/services.h"
#include "qt_fixture.h"
#include "shell/menus.h"

namespace {

using platform::Message;
using platform::MsgType;
using qt_testing::RecordingWindow;
using QtWindowTest = qt_testing::QtTest;

const char* kMenu = R"(popup "&Data"
  523 "Load Experiment\t^E"
  separator
  popup "Model"
    717 "save current global parameters in file"
  230 "Exit" grayed
popup "&Options"
  131 "Sounds" (checked)
  130 "Compute With Multiple Threads"
212 "&Global Parameters"
popup "&Help"
  164 "Keyboard Shortcuts"
  221 "About"
)";
const char* kAccelerators = "Ctrl+E 523\nAlt+G 711\nCtrl+F 215\n";

QAction* ActionNamed(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (a->text() == text) return a;
  return nullptr;
}

bool IsModifierKey(int vk) {
  return vk == platform::Key::Shift || vk == platform::Key::Control || vk == 0x12;
}

// The keys of one message type, without the modifier keys themselves.
std::vector<int> Keys(const RecordingWindow& w, MsgType type) {
  std::vector<int> keys;
  for (const Message& m : w.Of(type))
    if (!IsModifierKey(m.key) || type == MsgType::Char) keys.push_back(m.key);
  return keys;
}

std::vector<int> Commands(const RecordingWindow& w) {
  std::vector<int> ids;
  for (const Message& m : w.Of(MsgType::Command)) ids.push_back(m.key);
  return ids;
}

class MenuWindowTest : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    w.SetTitle("VELCARO Analysis");
    ASSERT_TRUE(w.menu.Parse(kMenu));
    ASSERT_TRUE(w.accelerators.Parse(kAccelerators));
    Show(w);
    w.got.clear();
  }
  QMenuBar* Bar() { return backend().FrameOf(w)->menuBar(); }
  QWidget* Canvas() { return backend().CanvasOf(w); }
  RecordingWindow w;
};

TEST_F(MenuWindowTest, MenuBarShowsTheResourceWithChecksGreyedItemsAndHelpAtTheRight) {
  EXPECT_EQ(backend().FrameOf(w)->windowTitle(), "VELCARO Analysis");
  QList<QAction*> top = Bar()->actions();
  ASSERT_EQ(top.size(), 3);  // Data, Options and the command in the bar; Help sits in the corner
  EXPECT_EQ(top[0]->text(), "&Data");
  EXPECT_EQ(top[2]->text(), "&Global Parameters");
  EXPECT_EQ(top[2]->menu(), nullptr);

  QList<QAction*> data = top[0]->menu()->actions();
  ASSERT_EQ(data.size(), 4);
  EXPECT_EQ(data[0]->text(), "Load Experiment\tCtrl+E");  // the table's key, right-aligned
  EXPECT_TRUE(data[1]->isSeparator());
  ASSERT_NE(data[2]->menu(), nullptr);
  EXPECT_EQ(data[2]->menu()->actions()[0]->text(), "save current global parameters in file");
  EXPECT_FALSE(data[3]->isEnabled());

  QList<QAction*> options = top[1]->menu()->actions();
  EXPECT_TRUE(options[0]->isCheckable() && options[0]->isChecked());
  EXPECT_FALSE(options[1]->isChecked());

  QMenuBar* help = platform::HelpBarOf(Bar());
  ASSERT_NE(help, nullptr);
  ASSERT_EQ(help->actions().size(), 1);
  EXPECT_EQ(help->actions()[0]->text(), "&Help");
  EXPECT_EQ(help->actions()[0]->menu()->actions().size(), 2);
  QRect last = Bar()->actionGeometry(top.back());
  EXPECT_GT(help->geometry().left(), last.right());
  EXPECT_GE(help->geometry().right(), Bar()->width() - help->width() - 2);
}

TEST_F(MenuWindowTest, MenuActionsAndAcceleratorsReachDispatchAsCommands) {
  QAction* load = ActionNamed(Bar()->actions()[0]->menu()->actions(), "Load Experiment\tCtrl+E");
  ASSERT_NE(load, nullptr);
  load->trigger();
  QAction* sounds = Bar()->actions()[1]->menu()->actions()[0];
  sounds->trigger();
  EXPECT_TRUE(sounds->isChecked());  // only the command's handler changes the mark
  platform::HelpBarOf(Bar())->actions()[0]->menu()->actions()[1]->trigger();
  Bar()->actions()[2]->trigger();
  Pump();
  EXPECT_EQ((std::vector<int>{523, 131, 221, 212}), Commands(w));

  w.got.clear();
  QTest::keyClick(Canvas(), Qt::Key_E, Qt::ControlModifier);
  // Alt+G: the accelerator, not the mnemonic of "&Global Parameters".
  QTest::keyClick(Canvas(), Qt::Key_G, Qt::AltModifier);
  QTest::keyClick(Canvas(), Qt::Key_F);                     // no modifier: an ordinary key
  Pump();
  EXPECT_EQ((std::vector<int>{523, 711}), Commands(w));
  EXPECT_EQ((std::vector<int>{'F'}), Keys(w, MsgType::KeyDown));
  EXPECT_EQ((std::vector<int>{'f'}), Keys(w, MsgType::Char));  // none from accelerator keys
}

TEST_F(MenuWindowTest, MenuChangesAtRunTimeShowAtOnce) {
  platform::MenuItem item;
  item.id = 128;
  item.text = "Show Distribution of Extra Free or Complex Species";
  ASSERT_TRUE(w.menu.InsertBefore(230, item));
  ASSERT_TRUE(w.menu.Delete(717));
  w.menu.Check(131, false);
  w.menu.Check(130, true);
  w.menu.Enable(230, true);
  w.SetTitle("Zizuv Analysis");
  w.MenuChanged();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(backend().FrameOf(w)->windowTitle(), "Zizuv Analysis");
  QList<QAction*> data = Bar()->actions()[0]->menu()->actions();
  ASSERT_EQ(data.size(), 5);
  EXPECT_EQ(data[3]->text(), "Show Distribution of Extra Free or Complex Species");
  EXPECT_TRUE(data[4]->isEnabled());
  EXPECT_TRUE(data[2]->menu()->actions().isEmpty());
  QList<QAction*> options = Bar()->actions()[1]->menu()->actions();
  EXPECT_FALSE(options[0]->isChecked());
  EXPECT_TRUE(options[1]->isChecked());
  ASSERT_NE(platform::HelpBarOf(Bar()), nullptr);  // still one Help pop-up, at the right

  data[3]->trigger();
  Pump();
  EXPECT_EQ((std::vector<int>{128}), Commands(w));
}

// The action of a command anywhere in a menu bar (null when none).
QAction* CommandAction(QWidget* menu, int id) {
  for (QAction* a : menu->actions()) {
    if (a->property("velcaroCommand").toInt() == id && !a->menu()) return a;
    if (a->menu())
      if (QAction* hit = CommandAction(a->menu(), id)) return hit;
  }
  return nullptr;
}

// The main menu of the resources: an ampersand before a blank is shown as such, mnemonics stay.
TEST_F(QtWindowTest, LiteralAmpersandsOfTheMenuResourceShowAsAmpersands) {
  RecordingWindow w;
  w.menu = LoadMenuResource(kMainMenu);
  Show(w);
  QMenuBar* bar = backend().FrameOf(w)->menuBar();
  struct Case {
    int id;
    const char* shown;     // the text as the menu shows it
    const char* mnemonic;  // its Alt key ("" for none)
  };
  const Case cases[] = {
      {591, "F-Statistics (Bates & Watts 1988: 1 + p/(n-p) F; else Johnson 1992)", ""},
      {592, "NOLBY data, fit & residuals", ""},
      {258, "Copy Data Table", "Alt+D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* a = CommandAction(bar, c.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->iconText().toStdString(), c.shown);  // the text without its mnemonic marks
    EXPECT_EQ(QKeySequence::mnemonic(a->text()).toString().toStdString(), c.mnemonic);
  }
}

TEST_F(MenuWindowTest, DroppedFilesArriveWithTheirPaths) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/data/run 1/cell1.ra1"), QUrl::fromLocalFile("/data/a.xp"),
                QUrl("https://example.org/not-a-file")});
  QDragEnterEvent enter(QPoint(20, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Canvas(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Canvas(), &drop);
  Pump();
  auto drops = w.Of(MsgType::DropFiles);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ((std::vector<std::string>{"/data/run 1/cell1.ra1", "/data/a.xp"}), drops[0].files);
  EXPECT_EQ(drops[0].x, 20);
  EXPECT_EQ(drops[0].y, 30);

  QMimeData text;
  text.setText("no files here");
  QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Canvas(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MenuWindowTest, MouseAndKeysBecomeWindowMessages) {
  QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
  QTest::mouseDClick(Canvas(), Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
  QTest::mouseMove(Canvas(), QPoint(70, 80));
  QTest::keyClick(Canvas(), Qt::Key_Escape);
  QTest::keyClick(Canvas(), Qt::Key_Tab);  // a key of the window, not a focus change
  QTest::keyClick(Canvas(), Qt::Key_Left, Qt::ControlModifier);
  Pump();

  auto down = w.Of(MsgType::LButtonDown);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].x, 30);
  EXPECT_EQ(down[0].y, 40);
  EXPECT_EQ(down[0].modifiers, platform::Mod::LButton | platform::Mod::Shift);
  auto up = w.Of(MsgType::LButtonUp);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].modifiers, platform::Mod::Shift);  // the released button is no longer held
  auto dbl = w.Of(MsgType::RButtonDblClk);
  ASSERT_EQ(dbl.size(), 1u);
  EXPECT_EQ(dbl[0].x, 50);
  EXPECT_EQ(dbl[0].y, 60);
  bool moved = false;
  for (const Message& m : w.Of(MsgType::MouseMove)) moved |= m.x == 70 && m.y == 80;
  EXPECT_TRUE(moved);

  std::vector<int> keys = Keys(w, MsgType::KeyDown);
  using platform::Key::Escape, platform::Key::Tab, platform::Key::Left;
  EXPECT_EQ((std::vector<int>{Escape, Tab, Left}), keys);
  EXPECT_EQ((std::vector<int>{0x1B, 0x09}), Keys(w, MsgType::Char));
  EXPECT_EQ(keys, Keys(w, MsgType::KeyUp));
  EXPECT_EQ(w.Of(MsgType::KeyDown).back().key, platform::Key::Left);
  EXPECT_EQ(w.Of(MsgType::KeyDown).back().modifiers, platform::Mod::Control);
  // The modifier key itself comes as a key of its own, as on the system's keyboard.
  EXPECT_EQ(w.Of(MsgType::KeyDown)[2].key, platform::Key::Control);
}

TEST_F(MenuWindowTest, SizeChangesUpdateTheClientSizeAndRepaint) {
  backend().ResizeClient(w, {320, 200});
  Pump();
  EXPECT_EQ(w.ClientSize(), (platform::Size{320, 200}));
  auto sizes = w.Of(MsgType::Size);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().x, 320);
  EXPECT_EQ(sizes.back().y, 200);
  EXPECT_FALSE(w.Of(MsgType::Paint).empty());
  EXPECT_EQ(backend().ImageOf(w).size(), QSize(320, 200));
}

TEST_F(MenuWindowTest, ClosingTheFrameAsksTheWindowThroughItsCloseMessage) {
  int closes = 0;
  bool allow = false;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Close) return;
    ++closes;
    if (allow) w.Post(platform::QuitMsg(3));
  };
  backend().FrameOf(w)->close();
  int code = -7;
  EXPECT_TRUE(platform::ProcessPendingMessages(&code));  // refused: the loop goes on
  EXPECT_TRUE(backend().FrameOf(w)->isVisible());
  allow = true;
  backend().FrameOf(w)->close();
  EXPECT_EQ(platform::RunMessageLoop(), 3);
  EXPECT_EQ(closes, 2);
}

TEST_F(QtWindowTest, RunningTheMessageLoopShowsTheThreadsWindows) {
  RecordingWindow w;
  w.SetTitle("VELCARO Analysis");
  w.onMessage = [&](const Message& m) {
    if (m.type == MsgType::Paint) w.Post(platform::QuitMsg(0));
  };
  EXPECT_EQ(backend().FrameOf(w), nullptr);
  EXPECT_EQ(platform::RunMessageLoop(), 0);
  ASSERT_NE(backend().FrameOf(w), nullptr);
  EXPECT_TRUE(backend().FrameOf(w)->isVisible());
  EXPECT_EQ(backend().FrameOf(w)->windowTitle(), "VELCARO Analysis");
}

TEST_F(MenuWindowTest, AKeyPressDuringALongComputationInterruptsIt) {
  constexpr int kMaxSteps = 100000;
  int steps = 0;
  w.onMessage = [&](const Message& m) {
    if (m.type != MsgType::Command || m.key != 215) return;
    BKBINTERRUPT = false;
    // The key is pressed while the computation runs, between two of its polls.
    QTimer::singleShot(30, Canvas(), [this] { QTest::keyClick(Canvas(), Qt::Key_Space); });
    for (steps = 0; steps < kMaxSteps; ++steps) {
      volatile double x = 0;
      for (int i = 0; i < 2000; ++i) x = x + i * 1e-9;
      if (WinKbHit()) {
        BKBINTERRUPT = true;
        break;
      }
    }
  };
  w.Post(platform::CommandMsg(0, 215));  // Global Fit
  Pump();
  EXPECT_TRUE(BKBINTERRUPT);
  EXPECT_LT(steps, kMaxSteps);
  EXPECT_TRUE(w.Of(MsgType::KeyDown).empty());  // the poll took the key and its release
  EXPECT_TRUE(w.Of(MsgType::KeyUp).empty());
  BKBINTERRUPT = false;
}

// While a computation runs (a command being dispatched that polls for keys), the window shows
// its picture at a new size at once, a click (and the last of the moves after it) waits for the
// computation instead of being taken by the poll, and closing the frame asks whether to stop:
// No lets the computation go on, Yes stops it at its next poll and closes the window when it is
// done.
TEST_F(MenuWindowTest, DuringALongComputationTheWindowRepaintsAndClosingAsksToStop) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    backend().ResizeClient(w, {300, 200});
    Pump();
    {
      auto dc = backend().WindowDC(w);
      dc->FillRect({0, 0, 300, 200}, platform::SolidBrush(platform::Rgb(255, 0, 0)));
    }
    w.got.clear();
    int steps = 0, closeAnswers = 0;
    bool sawScaledPicture = false;
    constexpr int kSteps = 400;  // about 2 s of polls when nobody stops the computation
    w.onMessage = [&](const Message& m) {
      if (m.type != MsgType::Command || m.key != 215) return;
      BKBINTERRUPT = false;
      QTimer::singleShot(20, Canvas(), [this] {
        QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
        for (int k = 1; k <= 3; ++k) QTest::mouseMove(Canvas(), QPoint(50 + k, 60 + k));
      });
      QTimer::singleShot(40, Canvas(), [&] {
        backend().ResizeClient(w, {360, 240});
        const QImage image = backend().ImageOf(w);
        sawScaledPicture = image.size() == QSize(360, 240) &&
                           image.pixel(350, 230) == QColor(255, 0, 0).rgb();
      });
      QTimer::singleShot(60, Canvas(), [&, stop] {
        qt_testing::WhenModal("velcaro_messagebox", [&, stop](QWidget* box) {
          ++closeAnswers;
          EXPECT_EQ(static_cast<QMessageBox*>(box)->text().toStdString(), platform::kStopQuestion);
          static_cast<QMessageBox*>(box)
              ->button(stop ? QMessageBox::Yes : QMessageBox::No)
              ->click();
        });
        backend().FrameOf(w)->close();
      });
      for (steps = 0; steps < kSteps; ++steps) {
        QTest::qWait(5);
        if (WinKbHit()) {
          BKBINTERRUPT = true;
          break;
        }
      }
      // Nothing but the key reached the queue while the computation ran.
      EXPECT_TRUE(w.Of(MsgType::LButtonDown).empty());
      EXPECT_TRUE(w.Of(MsgType::Close).empty());
    };
    w.Post(platform::CommandMsg(0, 215));
    Pump();
    Pump();
    EXPECT_EQ(closeAnswers, 1);
    EXPECT_TRUE(sawScaledPicture);
    EXPECT_EQ(BKBINTERRUPT.load(), stop);
    EXPECT_EQ(steps < kSteps, stop);
    EXPECT_EQ(w.Of(MsgType::LButtonDown).size(), 1u);  // served after the computation
    // Of the three moves that followed one another the last is kept.
    std::vector<Message> moves;
    for (const Message& m : w.Of(MsgType::MouseMove))
      if (m.x > 50) moves.push_back(m);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 53);
    EXPECT_EQ(moves[0].y, 63);
    EXPECT_EQ(w.Of(MsgType::Close).size(), stop ? 1u : 0u);
    EXPECT_EQ(w.Of(MsgType::Size).back().x, 360);
    w.onMessage = nullptr;
    BKBINTERRUPT = false;
  }
}

TEST_F(MenuWindowTest, WorkersAskTheWindowThreadForMessageBoxes) {
  std::atomic<int> yes{0};
  constexpr int kWorkers = 3;
  for (int i = 0; i < kWorkers; ++i)
    qt_testing::WhenModal("velcaro_messagebox", [](QWidget* box) {
      static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    });
  platform::WorkerGroup workers;
  for (int i = 0; i < kWorkers; ++i)
    workers.Start([&] {
      if (platform::MessageBox("continue?", "ATTENTION", platform::Buttons::YesNo) ==
          platform::Answer::Yes)
        yes++;
    });
  workers.Wait();
  EXPECT_EQ(yes, kWorkers);
}

}  // namespace

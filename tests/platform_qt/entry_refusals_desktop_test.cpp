// Refused entries on the desktop, as a person meets them: the model chosen in the menus, its
// dialog opened from the menu, a text that is no number typed into a field and OK clicked. The
// box that answers names the field and the values it takes, holds its caption whole, and the
// dialog stays open. Chosen files come back in the folder's order however they were picked.
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "desktop_user.h"
#include "dialogs/global_transfer.h"
#include "platform/dialog.h"
#include "platform/services.h"
#include "qt_fixture.h"
#include "shell/main_window.h"
#include "shell/paths.h"

namespace {

using qt_testing::WhenModal;

class EntryRefusalsDesktopTest : public qt_testing::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_TRUE(SetProgramPath());
    InitializeDirectories();
    window = std::make_unique<TXLAWindow>();
    Show(*window);
    frame = backend().FrameOf(*window);
    backend().ResizeClient(*window, {1280, 800});
    Pump();
    Click({"Help", "switch to VODI VELCARO mode"});  // the main menu
  }
  void TearDown() override {
    window.reset();
    QtTest::TearDown();
  }
  void Click(const std::vector<std::string>& path) {
    std::string error;
    ASSERT_TRUE(desktop_user::ClickMenuPath(frame, path, &error)) << error;
    Pump();
  }
  std::unique_ptr<TXLAWindow> window;
  QMainWindow* frame = nullptr;
};

int GlobalId(const char* name) {
  for (const auto& b : GlobalTransferBindings())
    if (std::string(b.name) == name) return b.id;
  ADD_FAILURE() << "no field " << name;
  return 0;
}

// The width a title bar needs for the caption: the caption in the bold form of the window's
// font beside the window's icon and its three buttons.
int CaptionNeeds(const QWidget* w) {
  QFont font = w->font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(w->windowTitle()) + 4 * 28 + 8;
}

constexpr const char* kAnyNumber = " must be a number from -3.4e38 to 3.4e38";

TEST_F(EntryRefusalsDesktopTest, ADialogNamesTheFieldItRefusesInABoxThatHoldsItsCaption) {
  const struct {
    std::vector<std::string> model;  // empty: the model as it stands
    std::vector<std::string> open;
    int id;
    const char* text;
    std::string refusal;
  } cases[] = {
      {{"Model", "Monomer-Dimer Self-Association"}, {"Global Parameters"}, GlobalId("s4Edit"),
       "abc", std::string("Invalid Entry: log(Ka)") + kAnyNumber},
      {{"Model", "Monomer-Dimer Self-Association"}, {"Global Parameters"}, GlobalId("s4Edit"),
       "nan", std::string("Invalid Entry: log(Ka)") + kAnyNumber},
      {{"Model", "A+B <-> AB Hetero-Association"}, {"Global Parameters"}, GlobalId("s4Edit"),
       "abc", std::string("Invalid Entry: log(Ka)") + kAnyNumber},
      {{"Model", "A+B <-> AB Hetero-Association"}, {"Global Parameters"}, GlobalId("s2Edit"),
       "inf", std::string("Invalid Entry: incfA") + kAnyNumber},
      {{}, {"Options", "Lamm Equation Options"}, 138, "",
       "Invalid Entry: points per sigma must be a number not below 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal + " after \"" + c.text + "\"");
    if (!c.model.empty()) {
      ASSERT_NO_FATAL_FAILURE(Click(c.model));
    }
    std::string shown, caption;
    int boxWidth = 0, boxNeeds = 0;
    bool stayedOpen = false;
    WhenModal("velcaro_dialog", [&](QWidget* d) {
      auto* edit = d->findChild<QLineEdit*>(QString("control_%1").arg(c.id));
      ASSERT_NE(edit, nullptr);
      edit->setText(c.text);
      WhenModal("velcaro_messagebox", [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        shown = box->text().toStdString();
        caption = box->windowTitle().toStdString();
        boxWidth = box->width();
        boxNeeds = CaptionNeeds(box);
        box->button(QMessageBox::Ok)->click();
      });
      d->findChild<QPushButton*>(QString("control_%1").arg(platform::kIdOk))->click();
      stayedOpen = d->isVisible();
      d->findChild<QPushButton*>(QString("control_%1").arg(platform::kIdCancel))->click();
    });
    ASSERT_NO_FATAL_FAILURE(Click(c.open));
    EXPECT_EQ(shown, c.refusal);
    EXPECT_EQ(caption, "Input Error");
    EXPECT_GE(boxWidth, boxNeeds);
    EXPECT_TRUE(stayedOpen);
  }
}

// Files picked in any order (the last first, as a Ctrl+click after Ctrl+A leaves them) come back
// in the folder's order: the first is the folder's first, "00002" before "00010".
TEST_F(EntryRefusalsDesktopTest, ChosenFilesComeBackInTheFoldersOrder) {
  testing_support::TempDir dir;
  for (const char* name : {"00001.xp", "00002.xp", "00010.xp", "00030.xp"}) dir.Write(name, "x");
  platform::FileDialogSpec spec;
  spec.title = "select files";
  spec.initialDir = dir.path().string();
  spec.filters = {{"all files", "*"}};
  spec.multiSelect = true;
  WhenModal("velcaro_filedialog", [&](QWidget* w) {
    auto* d = static_cast<QFileDialog*>(w);
    d->findChild<QLineEdit*>("fileNameEdit")
        ->setText("\"00030.xp\" \"00010.xp\" \"00001.xp\" \"00002.xp\"");
    static_cast<QDialog*>(d)->accept();
  });
  std::vector<std::string> files;
  ASSERT_TRUE(platform::OpenFilesDialog(spec, files));
  EXPECT_EQ(files, (std::vector<std::string>{dir.File("00001.xp"), dir.File("00002.xp"),
                                             dir.File("00010.xp"), dir.File("00030.xp")}));
}

}  // namespace

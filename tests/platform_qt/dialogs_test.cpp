// Modal interaction through Qt dialogs, driven programmatically: templated dialogs with their
// transfer buffer and CanClose check, message boxes, prompts, the text window and file dialogs.
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "platform/dialog.h"
#include "platform/services.h"
#include "qt_fixture.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::TransferBuffer;
using qt_testing::WhenModal;
using QtDialogTest = qt_testing::QtTest;

// The ids carry the values: 405, 402, 441, 444, 439 and 403 each take one slot of the transfer
// buffer, while the statics, the group box and the buttons take none. The radio marked "group"
// starts a set that 444 belongs to. Adding or moving a control that holds a value shifts the slots
// that the tests address by position, such as buffer[0].
const char* kTemplate = R"(dialog "A + B <--> AB" 200 120
static -1 "&Concentration" 5 5 60 8
edit 405 "" 70 5 60 12 limit 19
check 402 "optimize atot" 5 20 80 10
group -1 "Method" 2 30 140 22
radio 441 "Claverie" 5 38 60 10 group
radio 444 "moving hat" 70 38 60 10
edit 439 "" 70 58 60 12
check 403 "hidden flag" 5 58 60 10 hidden
button 1 "OK" 20 100 50 14 default
button 2 "Cancel" 80 100 50 14
)";

// Relies on the dialog naming its widgets "control_" plus the template id. The result is null when
// the id is absent or the widget is of another type, and the tests dereference it unchecked, so T
// has to match the kind given in the template.
template <class T>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString("control_%1").arg(id));
}

// The click is handled before this returns, so a caller can look at the dialog's new state on the
// next line. A close check, with the message box it may open, runs inside this call.
void Click(QWidget* dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

class TemplateDialogTest : public QtDialogTest {
 protected:
  void SetUp() override {
    QtDialogTest::SetUp();
    std::string error;
    // A failed parse ends SetUp here, and googletest then skips the test body, so no test runs
    // with an empty buffer.
    ASSERT_TRUE(t.Parse(kTemplate, &error)) << error;
    // Buffer order: 405, 402, 441, 444, 439, 403 (template order).
    buffer = {{"1.5", false}, {"", true}, {"", true}, {"", false}, {"100", false}, {"", true}};
  }
  platform::DialogTemplate t;
  // Googletest builds a new fixture object for each test, so edits to the buffer do not carry over
  // from one test to the next.
  TransferBuffer buffer;
};

TEST_F(TemplateDialogTest, FillsTheControlsAndWritesThemBackOnOk) {
  // The handler has to be set before RunDialog, because that call blocks until the dialog closes
  // and the handler is what closes it.
  WhenModal("velcaro_dialog", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "A + B <--> AB");
    EXPECT_EQ(Control<QLineEdit>(d, 405)->text(), "1.5");
    EXPECT_TRUE(Control<QCheckBox>(d, 402)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(d, 441)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(d, 444)->isChecked());
    // isHidden tells that the control itself was hidden, whether or not its parent is on screen.
    EXPECT_TRUE(Control<QCheckBox>(d, 403)->isHidden());
    Control<QLineEdit>(d, 405)->setText("2.5");
    QTest::mouseClick(Control<QCheckBox>(d, 402), Qt::LeftButton);
    QTest::mouseClick(Control<QRadioButton>(d, 444), Qt::LeftButton);
    EXPECT_FALSE(Control<QRadioButton>(d, 441)->isChecked());  // one of the group
    // These 23 characters exceed the limit of 19 set on 405, which shows that one field's limit
    // does not spread to another.
    Control<QLineEdit>(d, 439)->setText("12345678901234567890123");
    EXPECT_EQ(Control<QLineEdit>(d, 439)->text().size(), 23);  // no limit on this edit
    Click(d, platform::kIdOk);
  });
  ASSERT_EQ(platform::RunDialog(t, buffer), Answer::Ok);
  // Slot by slot: 405 goes from 1.5 to 2.5, the click clears 402, the choice moves from 441 to
  // 444, 439 takes the long text, and 403 stays true.
  TransferBuffer want = {{"2.5", false}, {"", false}, {"", false}, {"", true},
                         {"12345678901234567890123", false}, {"", true}};
  EXPECT_EQ(buffer, want);  // the hidden check box transfers its state untouched
}

TEST_F(TemplateDialogTest, CancelAndEscapeLeaveTheBufferAsItWas) {
  // The copy is taken before the first run, so both ways of leaving are compared with the same
  // starting values.
  const TransferBuffer original = buffer;
  WhenModal("velcaro_dialog", [](QWidget* d) {
    Control<QLineEdit>(d, 405)->setText("9");
    Control<QCheckBox>(d, 402)->click();
    Click(d, platform::kIdCancel);
  });
  EXPECT_EQ(platform::RunDialog(t, buffer), Answer::Cancel);
  EXPECT_EQ(buffer, original);
  WhenModal("velcaro_dialog", [](QWidget* d) {
    Control<QLineEdit>(d, 405)->setText("9");
    // The key goes to the dialog itself, not to a field or to the Cancel button.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(platform::RunDialog(t, buffer), Answer::Cancel);
  EXPECT_EQ(buffer, original);
}

TEST_F(TemplateDialogTest, CanCloseRejectingAnEntryKeepsTheDialogOpen) {
  int checks = 0;
  std::vector<std::string> seen;
  platform::DialogCallbacks callbacks;
  // The check gets the entries as they stand in the controls, in buffer order, so v[0] is the text
  // of 405. The caller's own buffer receives them once the check has passed.
  callbacks.canClose = [&](const TransferBuffer& v) {
    ++checks;
    seen.push_back(v[0].text);
    char* end = nullptr;
    std::strtod(v[0].text.c_str(), &end);
    // strtod leaves end at the start of the text when it finds no number. "abc" therefore fails,
    // while "3.0" moves end three characters on and passes.
    bool ok = end != v[0].text.c_str();
    if (!ok) platform::MessageBox("Invalid Entry", "Input Error");
    return ok;
  };
  std::string shown;
  bool stayedOpen = false;
  WhenModal("velcaro_dialog", [&](QWidget* d) {
    Control<QLineEdit>(d, 405)->setText("abc");
    // This inner handler must be in place before OK is clicked: the check opens its message box
    // inside that click, which does not return until the box is answered.
    WhenModal("velcaro_messagebox", [&](QWidget* box) {
      shown = static_cast<QMessageBox*>(box)->windowTitle().toStdString() + ": " +
              static_cast<QMessageBox*>(box)->text().toStdString();
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    Click(d, platform::kIdOk);
    // Read between the two OK clicks, since the second one closes the dialog.
    stayedOpen = d->isVisible();
    Control<QLineEdit>(d, 405)->setText("3.0");
    Click(d, platform::kIdOk);
  });
  ASSERT_EQ(platform::RunDialog(t, buffer, callbacks), Answer::Ok);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(checks, 2);
  EXPECT_EQ((std::vector<std::string>{"abc", "3.0"}), seen);
  EXPECT_EQ(shown, "Input Error: Invalid Entry");
  EXPECT_EQ(buffer[0].text, "3.0");

  // A rejected entry followed by Cancel leaves nothing of it in the buffer.
  WhenModal("velcaro_dialog", [&](QWidget* d) {
    // The buffer holds "3.0" from the accepted run, so finding that value afterwards shows that
    // "xyz" was dropped.
    Control<QLineEdit>(d, 405)->setText("xyz");
    WhenModal("velcaro_messagebox", [](QWidget* box) {
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    Click(d, platform::kIdOk);
    Click(d, platform::kIdCancel);
  });
  EXPECT_EQ(platform::RunDialog(t, buffer, callbacks), Answer::Cancel);
  EXPECT_EQ(buffer[0].text, "3.0");
}

TEST_F(TemplateDialogTest, LimitsClipTheTextAndEnterMeansOk) {
  // 24 characters go in and the first 19 come back, although nobody edits the field. OK thus
  // writes what the control holds, not what the buffer held.
  buffer[0].text = "123456789012345678901234";  // longer than the 19 characters of 405
  WhenModal("velcaro_dialog", [](QWidget* d) {
    EXPECT_EQ(Control<QLineEdit>(d, 405)->text(), "1234567890123456789");
    // Return is pressed in another edit field, so it has to reach the dialog's default button from
    // there.
    QTest::keyClick(Control<QLineEdit>(d, 439), Qt::Key_Return);
  });
  ASSERT_EQ(platform::RunDialog(t, buffer), Answer::Ok);
  EXPECT_EQ(buffer[0].text, "1234567890123456789");
}

TEST_F(QtDialogTest, MessageBoxesOfferTheirButtonsAndDefaults) {
  struct Case {
    Buttons buttons;
    platform::Icon icon;
    // Counts the buttons from 1 in the order of the set's name: 2 in YesNo is No, and 3 in
    // YesNoCancel is Cancel.
    int defaultButton;
    QMessageBox::StandardButton expectDefault;
    QMessageBox::StandardButton press;  // NoButton: Escape
    Answer expect;
  };
  const Case cases[] = {
      {Buttons::Ok, platform::Icon::Information, 1, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
      {Buttons::OkCancel, platform::Icon::Warning, 1, QMessageBox::Ok, QMessageBox::NoButton,
       Answer::Cancel},
      {Buttons::YesNo, platform::Icon::Question, 2, QMessageBox::No, QMessageBox::Yes,
       Answer::Yes},
      {Buttons::YesNoCancel, platform::Icon::Error, 2, QMessageBox::No, QMessageBox::No,
       Answer::No},
      {Buttons::YesNoCancel, platform::Icon::None, 3, QMessageBox::Cancel, QMessageBox::NoButton,
       Answer::Cancel},
  };
  // Indexed by the numeric value of platform::Icon, so the order here has to follow that enum:
  // None, Information, Warning, Error, Question.
  const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                     QMessageBox::Warning, QMessageBox::Critical,
                                     QMessageBox::Question};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.buttons));
    WhenModal("velcaro_messagebox", [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      EXPECT_EQ(box->windowTitle(), "ATTENTION");
      EXPECT_EQ(box->text(), "save all data sets <with current parameters>?");
      EXPECT_EQ(box->icon(), icons[int(c.icon)]);
      EXPECT_EQ(box->standardButton(box->defaultButton()), c.expectDefault);
      // The cases that use Escape are the ones whose set has a Cancel button, and they expect
      // Answer::Cancel.
      if (c.press == QMessageBox::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(c.press)->click();
    });
    EXPECT_EQ(platform::MessageBox("save all data sets <with current parameters>?", "ATTENTION",
                                   c.buttons, c.icon, nullptr, c.defaultButton),
              c.expect);
  }
}

TEST_F(QtDialogTest, PromptShowsTheInitialTextAndReturnsTheEntry) {
  // The string is both input and output: it fills the field at first and receives the entry when
  // the prompt is accepted.
  std::string text = "1.000000";
  WhenModal("velcaro_prompt", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "enter float");
    auto* edit = d->findChild<QLineEdit*>("prompt_edit");
    EXPECT_EQ(edit->text(), "1.000000");
    EXPECT_EQ(edit->maxLength(), 14);
    edit->setText("2.5e-3");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  ASSERT_TRUE(platform::Prompt("enter float", "rotor speed (rpm)", text, 14));
  EXPECT_EQ(text, "2.5e-3");

  WhenModal("velcaro_prompt", [](QWidget* d) {
    d->findChild<QLineEdit*>("prompt_edit")->setText("7");
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(platform::Prompt("enter float", "rotor speed (rpm)", text, 14));
  // The "7" typed before Escape is discarded, and the entry of the accepted prompt remains.
  EXPECT_EQ(text, "2.5e-3");
}

TEST_F(QtDialogTest, TextWindowReturnsTheEditedText) {
  WhenModal("velcaro_richtext", [](QWidget* d) {
    auto* edit = d->findChild<QPlainTextEdit*>("richtext_edit");
    EXPECT_EQ(edit->toPlainText(), "first line");
    // appendPlainText starts a new paragraph, which comes back as the "\n" in the expected result.
    edit->appendPlainText("second line");
    static_cast<QDialog*>(d)->accept();
  });
  std::string result;
  ASSERT_TRUE(platform::ShowRichText("first line", result));
  EXPECT_EQ(result, "first line\nsecond line");
}

TEST_F(QtDialogTest, OpenDialogSelectsSeveralFilesWithItsFilters) {
  testing_support::TempDir dir;
  dir.Write("a.ra1", "x");
  dir.Write("b.ra1", "x");
  platform::FileDialogSpec spec;
  spec.title = "select files";
  spec.initialDir = dir.path().string();
  spec.filters = {{"scan files (*.ra*)", "*.ra*;*.ip*"}, {"all files", "*"}};
  spec.multiSelect = true;
  WhenModal("velcaro_filedialog", [&](QWidget* w) {
    auto* d = static_cast<QFileDialog*>(w);
    EXPECT_EQ(d->windowTitle(), "select files");
    // The pattern list replaces the parenthesised part of a label, with semicolons turned into
    // spaces. A label without parentheses, such as "all files", gets its pattern added.
    EXPECT_EQ(d->nameFilters(), (QStringList{"scan files (*.ra* *.ip*)", "all files (*)"}));
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
    // Quoted names separated by a space are how Qt's file dialog takes several files in one field.
    // The bare names resolve against initialDir. The field is a child of Qt's own dialog widget,
    // which a native dialog would not offer.
    d->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.ra1\" \"b.ra1\"");
    // The cast is needed because accept is protected in QFileDialog but public in QDialog; the
    // virtual call still reaches the override.
    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept checks the names
  });
  std::vector<std::string> files;
  ASSERT_TRUE(platform::OpenFilesDialog(spec, files));
  EXPECT_EQ((std::vector<std::string>{dir.File("a.ra1"), dir.File("b.ra1")}), files);

  WhenModal("velcaro_filedialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  std::string saved;
  EXPECT_FALSE(platform::SaveFileDialog(spec, saved));
}

// A file that holds loaded data (as the program's teller says) is not proposed, and the overwrite
// question on it names the data, No its default: No keeps the dialog open for another name, Yes
// saves without the dialog's own question.
TEST_F(QtDialogTest, SaveDialogNamesTheMeasuredDataOfAFileAndDoesNotProposeIt) {
  testing_support::TempDir dir;
  const std::string held = dir.Write("titration.DAT", "measured\n");
  // The teller returns a description for the held file and an empty string for other paths. It
  // compares the full path as text and keeps its own copy of held.
  platform::SetHeldDataTeller([held](const std::string& path) {
    return path == held ? std::string("the measured data of experiment #1") : std::string();
  });
  platform::FileDialogSpec spec;
  spec.title = "save fit in (specify directory and dummy name)";
  spec.initialDir = dir.path().string();
  spec.initialName = "titration.DAT";
  const char* question =
      "titration.DAT already exists.\nIt holds the measured data of experiment #1.\nDo you want "
      "to replace it?";
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
    bool asked = false, stayed = false;
    WhenModal("velcaro_filedialog", [&](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("fileNameEdit");
      EXPECT_EQ(edit->text(), "");  // nothing proposed
      // Set before accept is called, because the overwrite question opens inside that call.
      WhenModal("velcaro_messagebox", [&](QWidget* b) {
        auto* box = static_cast<QMessageBox*>(b);
        EXPECT_EQ(box->text().toStdString(), question);
        EXPECT_EQ(box->windowTitle().toStdString(), spec.title);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        asked = true;
        box->button(answer)->click();
      });
      edit->setText("titration.DAT");
      static_cast<QDialog*>(w)->accept();
      stayed = w->isVisible();
      // After No the file dialog is still running, and SaveFileDialog would not return without
      // this.
      if (stayed) static_cast<QDialog*>(w)->reject();
    });
    std::string saved;
    const bool ok = platform::SaveFileDialog(spec, saved);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ok, answer == QMessageBox::Yes);
    EXPECT_EQ(stayed, answer == QMessageBox::No);
    // Compared as paths, so a difference such as a doubled separator does not count.
    if (ok) EXPECT_EQ(std::filesystem::path(saved), std::filesystem::path(held));
  }
  // The teller is shared by the whole process and outlives this test unless it is cleared.
  platform::SetHeldDataTeller({});
  // Even after Yes the content is unchanged: the dialog picks a name, and writing is left to the
  // caller.
  EXPECT_EQ(testing_support::ReadFile(held), "measured\n");
}

}  // namespace

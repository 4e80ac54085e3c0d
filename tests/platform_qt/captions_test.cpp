// Captions on the desktop: a message box, a prompt and every parameter dialog is wide enough for
// its title bar to show its caption whole, measured in the bold title font beside the window's
// icon and its three buttons (a dialog's title longer than the screen is wide: as wide as the
// screen allows).
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "dialogs/dialog_templates.h"
#include "platform/dialog.h"
#include "platform/services.h"
#include "qt_fixture.h"

namespace {

using qt_testing::WhenModal;
using CaptionsTest = qt_testing::QtTest;

// What a title bar needs besides its text: the window's icon and the close, minimise and
// maximise buttons, about 28 pixels each, and the bar's margins.
constexpr int kTitleBarControls = 4 * 28 + 8;

// The width the caption needs, in the bold form of the window's font.
int Needed(const QWidget* w, const QString& caption) {
  QFont font = w->font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarControls;
}

TEST_F(CaptionsTest, MessageBoxesAndPromptsHoldTheirCaptions) {
  // Short texts under longer captions, as the program shows them.
  const struct {
    const char* text;
    const char* caption;
  } boxes[] = {
      {"Invalid Entry", "Input Error"},
      {"ERROR: configuration was NOT SAVED", "SAVE CONFIGURATION"},
      {"user interrupt", "FITTING"},
      {"OK?", "MACROMOLECULAR PARAMETERS at 20C"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.caption);
    int width = 0, need = 0;
    QString title;
    WhenModal("velcaro_messagebox", [&](QWidget* w) {
      width = w->width();
      need = Needed(w, w->windowTitle());
      title = w->windowTitle();
      static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    platform::MessageBox(b.text, b.caption);
    EXPECT_EQ(title.toStdString(), b.caption);
    EXPECT_GE(width, need);

    std::string text = "1";
    WhenModal("velcaro_prompt", [&](QWidget* w) {
      width = w->width();
      need = Needed(w, w->windowTitle());
      static_cast<QDialog*>(w)->reject();
    });
    platform::Prompt(b.caption, b.text, text, 14);
    EXPECT_GE(width, need);
  }
}

TEST_F(CaptionsTest, EveryParameterDialogHoldsItsTitle) {
  std::vector<platform::DialogTemplate> all;
  std::string error;
  auto add = [&](const std::function<bool(platform::DialogTemplate*)>& load) {
    platform::DialogTemplate t;
    ASSERT_TRUE(load(&t)) << error;
    all.push_back(std::move(t));
  };
  for (int id : ParamTemplateIds())
    add([&](platform::DialogTemplate* t) { return LoadParamDialogTemplate(id, t, &error); });
  for (int id : XPTemplateIds())
    add([&](platform::DialogTemplate* t) { return LoadXPDialogTemplate(id, t, &error); });
  for (int id : {786, 787, 788})
    add([&](platform::DialogTemplate* t) { return LoadMultiWLDialogTemplate(id, t, &error); });
  for (int id : {666, 349})
    add([&](platform::DialogTemplate* t) { return LoadHybridDialogTemplate(id, t, &error); });
  add([&](platform::DialogTemplate* t) { return LoadLammDialogTemplate(t, &error); });
  add([&](platform::DialogTemplate* t) { return LoadPriorDialogTemplate(t, &error); });
  add([&](platform::DialogTemplate* t) { return LoadFloDialogTemplate(1021, t, &error); });
  for (const platform::DialogTemplate& t : all) {
    SCOPED_TRACE(t.title);
    platform::TransferBuffer buffer(platform::TemplateBindings(t).size());
    int width = 0, need = 0;
    WhenModal("velcaro_dialog", [&](QWidget* w) {
      width = w->width();
      need = Needed(w, w->windowTitle());
      static_cast<QDialog*>(w)->reject();
    });
    platform::RunDialog(t, buffer);
    // A title longer than the screen is wide gets the screen's width, less the window's frame.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_GE(width, std::min(need, screen->availableGeometry().width() - 48));
  }
}

}  // namespace

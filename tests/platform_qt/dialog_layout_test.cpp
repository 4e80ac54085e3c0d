// Every dialog template of the program, read as the program reads it (the hidden controls of
// the experiment and global parameter bases included) and laid out in the desktop's default
// font: no dialog is wider than 1,280 pixels, no text of a control the user sees is cut, no such
// control reaches out of its dialog.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <set>

#include "dialogs/dialog_templates.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "qt_fixture.h"

namespace {

using DialogLayoutTest = qt_testing::QtTest;
using platform::TransferBuffer;

constexpr int kWidestDialog = 1280;  // pixels: the width of a small laptop's screen

// What of the dialog's texts does not show whole; page: the widget that holds the controls.
std::vector<std::string> CutTexts(QWidget* page) {
  std::vector<std::string> cut;
  auto report = [&](QWidget* w, const QString& text, const char* why) {
    cut.push_back(text.toStdString() + " (" + why + ", " + std::to_string(w->width()) + " px)");
  };
  for (QLabel* l : page->findChildren<QLabel*>()) {
    if (l->text().isEmpty() || !l->isVisibleTo(page)) continue;
    const QFontMetrics fm = l->fontMetrics();
    if (l->height() < 2 * fm.height()) {
      if (fm.horizontalAdvance(l->text()) > l->contentsRect().width()) report(l, l->text(), "wider");
    } else if (l->heightForWidth(l->width()) > l->height()) {
      report(l, l->text(), "taller");
    }
  }
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(page) || b->text().isEmpty()) continue;
    QString shown = b->text();
    shown.remove('&');
    const int need = qobject_cast<QPushButton*>(b)
                         ? b->fontMetrics().horizontalAdvance(shown)
                         : b->sizeHint().width();
    if (need > b->width()) report(b, b->text(), "wider");
  }
  // A field's text area lies inside its frame and margins (about four pixels a side).
  constexpr int kEditInset = 8;
  for (QLineEdit* e : page->findChildren<QLineEdit*>())
    if (e->isVisibleTo(page) &&
        e->fontMetrics().horizontalAdvance(e->text()) > e->width() - kEditInset)
      report(e, e->text(), "field");
  for (QGroupBox* g : page->findChildren<QGroupBox*>())
    if (g->isVisibleTo(page) && g->fontMetrics().horizontalAdvance(g->title()) > g->width())
      report(g, g->title(), "title");
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (w->parentWidget() != page || !w->isVisibleTo(page)) continue;
    if (w->geometry().right() >= page->width() + 1 || w->geometry().bottom() >= page->height() + 1)
      report(w, w->objectName(), "outside");
  }
  return cut;
}

// The program's templates: its tables of experiment and global parameter templates and the
// dialogs of one template each, by resource name, with the loader the program uses.
using Loader = std::function<bool(platform::DialogTemplate*, std::string*)>;
std::vector<std::pair<std::string, Loader>> ProgramTemplates() {
  std::vector<std::pair<std::string, Loader>> all;
  for (int id : XPTemplateIds())
    all.push_back({"xp_dialog_" + std::to_string(id) + ".txt",
                   [id](platform::DialogTemplate* t, std::string* e) {
                     return LoadXPDialogTemplate(id, t, e);
                   }});
  for (int id : ParamTemplateIds())
    all.push_back({"param_dialog_" + std::to_string(id) + ".txt",
                   [id](platform::DialogTemplate* t, std::string* e) {
                     return LoadParamDialogTemplate(id, t, e);
                   }});
  all.push_back({"lamm_dialog_880.txt", LoadLammDialogTemplate});
  all.push_back({"prior_dialog_976.txt", LoadPriorDialogTemplate});
  for (int id : {666, 349})
    all.push_back({"mcd_dialog_" + std::to_string(id) + ".txt",
                   [id](platform::DialogTemplate* t, std::string* e) {
                     return LoadHybridDialogTemplate(id, t, e);
                   }});
  for (int id : {786, 787, 788})
    all.push_back({"mwl_dialog_" + std::to_string(id) + ".txt",
                   [id](platform::DialogTemplate* t, std::string* e) {
                     return LoadMultiWLDialogTemplate(id, t, e);
                   }});
  all.push_back({"flo_dialog_1021.txt", [](platform::DialogTemplate* t, std::string* e) {
                   return LoadFloDialogTemplate(1021, t, e);
                 }});
  return all;
}

TEST_F(DialogLayoutTest, EveryTemplateFitsTheScreenAndShowsItsTextsWhole) {
  std::set<std::string> walked;
  for (const auto& [name, load] : ProgramTemplates()) {
    SCOPED_TRACE(name);
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(load(&t, &error)) << error;
    // Numbers as wide as the program writes them into its fields.
    const std::vector<platform::DialogBinding> bindings = platform::TemplateBindings(t);
    TransferBuffer buffer(bindings.size());
    for (size_t i = 0; i < buffer.size(); ++i) {
      const platform::DialogControl* c = t.Find(bindings[i].id);
      if (c && c->kind == platform::DialogControl::Edit) buffer[i].text = "10000.0000";
    }
    std::vector<std::string> cut;
    int dialogWidth = 0, pageWidth = 0;
    qt_testing::WhenModal("velcaro_dialog", [&](QWidget* d) {
      QWidget* page = d->findChild<QWidget*>("velcaro_dialog_page");
      if (!page) {
        ADD_FAILURE() << "no page of controls";
        page = d;
      }
      dialogWidth = d->width();
      pageWidth = page->width();
      cut = CutTexts(page);
      static_cast<QDialog*>(d)->reject();
    });
    platform::RunDialog(t, buffer);
    EXPECT_GT(dialogWidth, 0);
    EXPECT_LE(dialogWidth, kWidestDialog);
    EXPECT_LE(pageWidth, kWidestDialog);
    for (const std::string& c : cut) ADD_FAILURE() << name << ": " << c;
    walked.insert(name);
  }
  // Every template among the program's resources is one the program opens.
  for (const auto& [name, text] : platform::EmbeddedResources()) {
    if (name.find("_dialog_") != std::string::npos && name.find("_base") == std::string::npos) {
      EXPECT_TRUE(walked.count(name)) << name << " is opened by no loader of the program";
    }
  }
}

}  // namespace

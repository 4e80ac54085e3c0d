// Every dialog template of the program laid out in the desktop's font: no text is cut, no
// control reaches out of its dialog.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "qt_fixture.h"

namespace {

using DialogLayoutTest = qt_testing::QtTest;
using platform::TransferBuffer;

// What of the dialog's texts does not show whole.
std::vector<std::string> CutTexts(QWidget* d) {
  std::vector<std::string> cut;
  auto report = [&](QWidget* w, const QString& text, const char* why) {
    cut.push_back(text.toStdString() + " (" + why + ", " + std::to_string(w->width()) + " px)");
  };
  for (QLabel* l : d->findChildren<QLabel*>()) {
    if (l->text().isEmpty() || !l->isVisibleTo(d)) continue;
    const QFontMetrics fm = l->fontMetrics();
    if (l->height() < 2 * fm.height()) {
      if (fm.horizontalAdvance(l->text()) > l->contentsRect().width()) report(l, l->text(), "wider");
    } else if (l->heightForWidth(l->width()) > l->height()) {
      report(l, l->text(), "taller");
    }
  }
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(d) || b->text().isEmpty()) continue;
    QString shown = b->text();
    shown.remove('&');
    const int need = qobject_cast<QPushButton*>(b)
                         ? b->fontMetrics().horizontalAdvance(shown)
                         : b->sizeHint().width();
    if (need > b->width()) report(b, b->text(), "wider");
  }
  // A field's text area lies inside its frame and margins (about four pixels a side).
  constexpr int kEditInset = 8;
  for (QLineEdit* e : d->findChildren<QLineEdit*>())
    if (e->isVisibleTo(d) && e->fontMetrics().horizontalAdvance(e->text()) > e->width() - kEditInset)
      report(e, e->text(), "field");
  for (QGroupBox* g : d->findChildren<QGroupBox*>())
    if (g->fontMetrics().horizontalAdvance(g->title()) > g->width()) report(g, g->title(), "title");
  for (QWidget* w : d->findChildren<QWidget*>()) {
    if (w->parentWidget() != d || !w->isVisibleTo(d)) continue;
    if (w->geometry().right() >= d->width() + 1) report(w, w->objectName(), "outside");
  }
  return cut;
}

TEST_F(DialogLayoutTest, EveryTemplateShowsItsTextsWhole) {
  int walked = 0;
  for (const auto& [name, text] : platform::EmbeddedResources()) {
    if (name.find("dialog") == std::string::npos) continue;
    SCOPED_TRACE(name);
    platform::DialogTemplate t;
    std::string error;
    ASSERT_TRUE(t.Parse(text, &error)) << error;
    // Numbers as wide as the program writes them into its fields.
    const std::vector<platform::DialogBinding> bindings = platform::TemplateBindings(t);
    TransferBuffer buffer(bindings.size());
    for (size_t i = 0; i < buffer.size(); ++i) {
      const platform::DialogControl* c = t.Find(bindings[i].id);
      if (c && c->kind == platform::DialogControl::Edit) buffer[i].text = "10000.0000";
    }
    std::vector<std::string> cut;
    qt_testing::WhenModal("velcaro_dialog", [&](QWidget* d) {
      cut = CutTexts(d);
      static_cast<QDialog*>(d)->reject();
    });
    platform::RunDialog(t, buffer);
    for (const std::string& c : cut) ADD_FAILURE() << name << ": " << c;
    ++walked;
  }
  EXPECT_GT(walked, 0);
}

}  // namespace

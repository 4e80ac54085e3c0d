// What a person does on the desktop window: clicks on the menu bar and the pop-ups that open
// (the item found by its text as the menu shows it), key presses on the client area, clicks at
// points of the picture. Everything goes through Qt's input events, never a command id.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/qt/menu_bar.h"

namespace desktop_user {

// An item's text as a person reads it: without "&" and the key shown beside it.
inline std::string Label(const QAction* a) {
  QString t = a->text();
  t = t.left(t.indexOf('\t') < 0 ? t.size() : t.indexOf('\t'));
  t.remove('&');
  return t.trimmed().toStdString();
}

inline QAction* ActionLabelled(const QList<QAction*>& actions, const std::string& label) {
  for (QAction* a : actions)
    if (!a->isSeparator() && Label(a) == label) return a;
  return nullptr;
}

// Waits (serving Qt's events) until the pop-up shows; false after two seconds.
inline bool WaitShown(QWidget* w) {
  QElapsedTimer t;
  t.start();
  while (!w->isVisible() && t.elapsed() < 2000) QTest::qWait(5);
  return w->isVisible();
}

// Clicks the entries of path, the bar's first (the Help entry stands in its corner bar); false
// with the reason in *error when an entry is not there or is greyed. The command is chosen
// when the function returns; it runs when the window's messages are served.
inline bool ClickMenuPath(QMainWindow* frame, const std::vector<std::string>& path,
                          std::string* error) {
  QMenuBar* bar = frame->menuBar();
  QAction* top = ActionLabelled(bar->actions(), path.front());
  if (!top)
    if (QMenuBar* help = platform::HelpBarOf(bar)) {
      top = ActionLabelled(help->actions(), path.front());
      if (top) bar = help;
    }
  if (!top || !top->isEnabled()) {
    *error = "no menu \"" + path.front() + "\" in the bar";
    return false;
  }
  QApplication::setActiveWindow(frame);
  QMenu* menu = top->menu();
  const QPoint at = bar->actionGeometry(top).center();
  if (!bar->rect().contains(bar->actionGeometry(top))) {
    *error = "\"" + path.front() + "\" does not fit the bar of a window this narrow";
    return false;
  }
  // A click on the entry (once more when its pop-up does not open at the first).
  for (int attempt = 0; attempt < 2; ++attempt) {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    if (!menu || WaitShown(menu)) break;
  }
  if (path.size() == 1) return true;  // a command in the bar itself
  for (size_t level = 1; level < path.size(); ++level) {
    if (!menu || !WaitShown(menu)) {
      *error = "the pop-up of \"" + path[level - 1] + "\" did not open";
      return false;
    }
    QAction* item = ActionLabelled(menu->actions(), path[level]);
    if (!item || !item->isEnabled()) {
      *error = "no item \"" + path[level] + "\" in \"" + path[level - 1] + "\"";
      menu->close();
      return false;
    }
    const QPoint itemAt = menu->actionGeometry(item).center();
    if (item->menu()) {
      QTest::mouseMove(menu, itemAt);
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, itemAt);
      menu = item->menu();
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, itemAt);
    }
  }
  return true;
}

// Presses a key with its modifiers ("Ctrl+L", "Escape", "Alt+G") on the client area.
inline bool PressKeys(QWidget* canvas, const std::string& keys) {
  const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keys));
  if (seq.isEmpty()) return false;
  const QKeyCombination k = seq[0];
  canvas->setFocus();
  QTest::keyClick(canvas, k.key(), k.keyboardModifiers());
  return true;
}

// The client pixel of a point of the 1400 x 1000 canvas the program draws on.
inline QPoint CanvasPixel(QWidget* canvas, int x, int y) {
  return QPoint(x * canvas->width() / 1400, y * canvas->height() / 1000);
}

}  // namespace desktop_user

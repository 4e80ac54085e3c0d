#include "platform/qt/menu_bar.h"

#include <QAction>
#include <QMenu>

#include "platform/qt/text.h"

namespace platform {

namespace {

constexpr const char* kHelpBarName = "velcaro_help_bar";
constexpr const char* kCommandProperty = "velcaroCommand";

// The pop-up that goes to the right end of the bar.
bool IsHelpPopup(const MenuItem& item) {
  return item.kind == MenuItem::Popup && MenuLabel(item.text) == "Help";
}

QAction* AddCommand(QWidget* owner, const MenuItem& item,
                    const std::function<void(int)>& onCommand) {
  QAction* a = new QAction(ToQ(MnemonicText(item.text)), owner);
  a->setProperty(kCommandProperty, item.id);
  a->setEnabled(item.enabled);
  // A check mark needs a checkable action; Qt flips it when triggered, so the state is put back
  // at once: only the command's handler changes it (and then rebuilds the menu).
  const bool checked = item.checked;
  a->setCheckable(checked);
  a->setChecked(checked);
  const int id = item.id;
  QObject::connect(a, &QAction::triggered, a, [a, id, checked, onCommand] {
    if (a->isCheckable()) a->setChecked(checked);
    onCommand(id);
  });
  owner->addAction(a);
  return a;
}

void FillMenu(QMenu* menu, const std::vector<MenuItem>& items,
              const std::function<void(int)>& onCommand) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Separator: menu->addSeparator(); break;
      case MenuItem::Command: AddCommand(menu, item, onCommand); break;
      case MenuItem::Popup: {
        QMenu* sub = menu->addMenu(ToQ(MnemonicText(item.text)));
        sub->setEnabled(item.enabled);
        FillMenu(sub, item.children, onCommand);
        break;
      }
    }
  }
}

void AddToBar(QMenuBar* bar, const MenuItem& item, const std::function<void(int)>& onCommand) {
  if (item.kind == MenuItem::Popup) {
    QMenu* menu = bar->addMenu(ToQ(MnemonicText(item.text)));
    menu->setEnabled(item.enabled);
    FillMenu(menu, item.children, onCommand);
  } else if (item.kind == MenuItem::Command) {
    AddCommand(bar, item, onCommand);
  } else {
    bar->addSeparator();
  }
}

}  // namespace

QMenuBar* HelpBarOf(QMenuBar* bar) {
  return qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
}

void BuildMenuBar(QMenuBar* bar, const Menu& menu, const std::function<void(int)>& onCommand) {
  bar->setNativeMenuBar(false);  // the corner pop-up needs our own bar
  // The old actions and pop-ups go only after the current event, which may be one of theirs.
  for (QAction* a : bar->actions()) {
    bar->removeAction(a);
    if (QMenu* m = a->menu())
      m->deleteLater();  // takes its own action with it
    else if (a->parent() == bar)
      a->deleteLater();
  }
  if (QWidget* old = bar->cornerWidget(Qt::TopRightCorner)) {
    bar->setCornerWidget(nullptr, Qt::TopRightCorner);
    old->hide();
    old->deleteLater();
  }
  QMenuBar* help = nullptr;
  for (const MenuItem& item : menu.bar) {
    if (IsHelpPopup(item)) {
      if (!help) {
        help = new QMenuBar(bar);
        help->setObjectName(kHelpBarName);
        help->setNativeMenuBar(false);
      }
      AddToBar(help, item, onCommand);
    } else {
      AddToBar(bar, item, onCommand);
    }
  }
  if (help) {
    bar->setCornerWidget(help, Qt::TopRightCorner);
    help->show();
  }
  bar->adjustSize();
}

}  // namespace platform

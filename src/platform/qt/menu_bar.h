// Builds a Qt menu bar from a menu tree: mnemonics from "&", the shortcut label after "\t"
// right-aligned, check marks, greyed items, and the "Help" pop-up at the right end of the bar.
#pragma once
#include <QMenuBar>
#include <functional>

#include "platform/menu.h"

namespace platform {

// Replaces the bar's contents by the menu; a triggered command calls onCommand with its id.
void BuildMenuBar(QMenuBar* bar, const Menu& menu, const std::function<void(int)>& onCommand);
// The bar that holds the Help pop-up at the right end of bar, or null when the menu has none.
QMenuBar* HelpBarOf(QMenuBar* bar);

}  // namespace platform

// The two menu bars and their accelerator tables (resources/), and the run-time adaptation of
// the main menu to the loaded experiment types.
#pragma once
#include <string>

#include "platform/menu.h"

// Resource names: the main menu "MENU_1" with accelerator table 303, the second edition's menu
// "MTUVEX" with table 1036.
inline constexpr const char* kMainMenu = "menu_main.txt";
inline constexpr const char* kSecondEditionMenu = "menu_tuvex.txt";
inline constexpr const char* kMainAccelerators = "accel_303.txt";
inline constexpr const char* kSecondAccelerators = "accel_1036.txt";

// A fresh copy of a menu or accelerator resource (parsed once; empty when it cannot be read,
// after a message naming the file).
platform::Menu LoadMenuResource(const char* name);
platform::AcceleratorTable LoadAcceleratorResource(const char* name);
// The text of the Keyboard Shortcuts window: each listed command with the key that runs it in the
// table (commands without a key there are left out).
std::string KeyboardShortcutsText(const platform::AcceleratorTable& table);
// Clears the flags of the run-time items (a fresh menu resource holds none of them).
void ClearRunTimeMenuFlags();
// The species display (items 128 and 129) serves the loaded data: the main menu holds its items,
// or the titration edition, whose menu holds them always, has titrations loaded.
bool SpeciesDisplayOffered();

// One run-time item of the main menu: inserted before another item while its condition holds.
struct RunTimeMenuItem {
  int id;
  const char* text;
  int before;
  bool* flag;           // the item is in the menu
  bool (*condition)();  // from the experiment census
};

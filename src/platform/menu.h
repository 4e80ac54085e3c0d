// Menus and accelerator tables: a menu tree (command items with ids and texts, separators,
// pop-ups, check marks, enabled state) and key-to-command tables, read from resource text and
// changed at run time.
//
// Menu resource text, one entry a line, nesting by indentation (two blanks a level, a leading
// "- " allowed):
//   popup "&Data"
//     523 "Load Experiment\t^E"
//     separator
//     131 "Sounds" (checked)
// Accelerator resource text, one entry a line: "Ctrl+E 523", "Alt+G 711", "F1 123".
#pragma once
#include <string>
#include <vector>

namespace platform {

struct MenuItem {
  enum Kind { Command, Separator, Popup } kind = Command;
  int id = 0;          // command id (Command only)
  std::string text;    // "&" marks the mnemonic, "\t" separates the shortcut label
  bool checked = false;
  bool enabled = true;
  std::vector<MenuItem> children;  // Popup only
};

class Menu {
 public:
  std::vector<MenuItem> bar;

  // Parses resource text; false (and an explanation in *error) on a malformed line.
  bool Parse(const std::string& text, std::string* error = nullptr);
  bool LoadFile(const std::string& path, std::string* error = nullptr);

  MenuItem* Find(int id);
  const MenuItem* Find(int id) const;
  // The first command whose label (without "&" and without the shortcut part) equals label.
  const MenuItem* FindByLabel(const std::string& label) const;
  bool Check(int id, bool checked);
  bool Enable(int id, bool enabled);
  // Inserts a command before the item with id `before` (in that item's pop-up).
  bool InsertBefore(int before, const MenuItem& item);
  // Appends a command to the pop-up whose label is popupLabel.
  bool AppendTo(const std::string& popupLabel, const MenuItem& item);
  bool Delete(int id);
  // Every command id in menu order.
  std::vector<int> CommandIds() const;
};

// In a menu text "&" before a letter or another visible character marks the mnemonic; "&&", and
// an "&" before a blank or at the end ("fit & residuals"), are a literal ampersand.
// The label of a menu text: without the mnemonic marks, each literal ampersand as one "&",
// without the part after "\t".
std::string MenuLabel(const std::string& text);
// The text with each mnemonic mark kept and each literal ampersand written "&&", as toolkits
// that take every single "&" for a mnemonic need it.
std::string MnemonicText(const std::string& text);

struct Accelerator {
  int key = 0;         // virtual key
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  int command = 0;
};

struct AcceleratorTable {
  std::vector<Accelerator> entries;
  bool Parse(const std::string& text, std::string* error = nullptr);
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // The command for a key with the given modifier state, or 0.
  int Lookup(int key, bool ctrl, bool alt, bool shift) const;
  // The first key that runs a command, written as the table writes it ("Ctrl+E", "Alt+G"), or "".
  std::string KeyText(int command) const;
};

// The menu as shown: each command's key after its tab is the table's key for it (none when the
// table has none), whatever key the text named.
Menu WithAcceleratorKeys(Menu menu, const AcceleratorTable& table);

}  // namespace platform

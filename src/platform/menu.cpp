/*
 * Reads menu trees and key tables from resource text, then searches, edits and labels them at run
 * time. Both parsers build a local result and move it into the object only after the last line has
 * passed, so a failed parse leaves the old contents in place. Menu edits rest on two recursive
 * searches: Walk yields an item, while ListOf yields the list that holds it, which inserting and
 * erasing need. Command ids join the two halves, as WithAcceleratorKeys uses them to write the
 * table's keys into the menu texts.
 */
#include "platform/menu.h"

#include <cctype>
#include <sstream>

#include "platform/message_queue.h"
#include "platform/files.h"
#include "platform/resource_text.h"

namespace platform {

namespace {

// Searches depth first, testing a pop-up before its children, and returns the first item fn
// accepts. The pointer leads into the tree, so it must not be kept across a change to the list
// holding the item or to one above it.
template <class Items, class Fn>
auto* Walk(Items& items, Fn fn) {
  for (auto& item : items) {
    // This return has to precede the recursive call, because it fixes the deduced return type.
    if (fn(item)) return &item;
    if (item.kind == MenuItem::Popup)
      if (auto* hit = Walk(item.children, fn)) return hit;
  }
  return static_cast<decltype(&items[0])>(nullptr);
}

// Writes *index only on a match, so callers test the result before they use it.
std::vector<MenuItem>* ListOf(std::vector<MenuItem>& items, int id, size_t* index) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == MenuItem::Command && items[i].id == id) {
      *index = i;
      return &items;
    }
    if (items[i].kind == MenuItem::Popup)
      if (auto* l = ListOf(items[i].children, id, index)) return l;
  }
  return nullptr;
}

}  // namespace

namespace {
constexpr int kFunctionKeys = 24;  // F1 ... F24
// An "&" of a menu text at i marks the mnemonic when a character other than a blank, a tab or a
// second "&" follows it; otherwise it is a literal ampersand ("&&" is one).
bool IsMnemonicMark(const std::string& text, size_t i) {
  return text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&' && text[i + 1] != ' ' &&
         text[i + 1] != '\t';
}
}  // namespace

// Gives "Open" for "&Open\tCtrl+O", so texts compare equal whatever their marks and shortcuts.
std::string MenuLabel(const std::string& text) {
  std::string label = text.substr(0, text.find('\t'));
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (IsMnemonicMark(label, i)) continue;
    out.push_back(label[i]);
    // Without this skip the second "&" of "A && B" would be kept as another literal one.
    if (label[i] == '&' && i + 1 < label.size() && label[i + 1] == '&') ++i;
  }
  return Trim(out);
}

std::string MnemonicText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&' || IsMnemonicMark(text, i)) {
      out.push_back(text[i]);
      continue;
    }
    out += "&&";
    // Taking the pair as one keeps "A && B" as it is; otherwise its ampersands would double to
    // four.
    if (i + 1 < text.size() && text[i + 1] == '&') ++i;
  }
  return out;
}

// A line first closes the levels whose pop-up is indented as far as itself or further. After a
// pop-up at 0 and its command at 2, an entry at 0 closes that pop-up and lands in the bar again.
// The root's indent of -1 lies below that of any line, so it stays open.
bool Menu::Parse(const std::string& text, std::string* error) {
  std::vector<MenuItem> root;
  // Stack of (indent, list) for the open levels.
  std::vector<std::pair<int, std::vector<MenuItem>*>> levels{{-1, &root}};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string body = Trim(line);
    if (body.empty() || body[0] == '#') continue;
    // Measured on the raw line, so the column of a leading "- " sets the level. Only blanks count;
    // a tab ends the count.
    int indent = int(line.find_first_not_of(' '));
    if (body.rfind("- ", 0) == 0) body = Trim(body.substr(2));
    while (levels.size() > 1 && indent <= levels.back().first) levels.pop_back();
    // No open level points into the items of this innermost list, so growing it leaves the stored
    // child pointers valid.
    std::vector<MenuItem>* list = levels.back().second;
    MenuItem item;
    size_t pos = 0;
    if (body == "separator") {
      item.kind = MenuItem::Separator;
      list->push_back(item);
      continue;
    }
    if (body.rfind("popup", 0) == 0) {
      item.kind = MenuItem::Popup;
      pos = body.find('"');
      if (pos == std::string::npos || !QuotedText(body, pos, &item.text)) return fail("popup text");
    } else {
      size_t digits = 0;
      while (digits < body.size() && std::isdigit(static_cast<unsigned char>(body[digits]))) ++digits;
      if (digits == 0) return fail("command id expected");
      // Nine digits give at most 999999999, which fits a 32-bit int, so std::stoi cannot throw
      // below.
      if (digits > 9) return fail("command id out of range");
      item.id = std::stoi(body.substr(0, digits));
      pos = body.find('"', digits);
      if (pos == std::string::npos || !QuotedText(body, pos, &item.text)) return fail("command text");
    }
    std::string rest = Trim(body.substr(pos));
    if (rest.find("(checked)") != std::string::npos || rest.find("checked") == 0) item.checked = true;
    if (rest.find("grayed") != std::string::npos) item.enabled = false;
    list->push_back(item);
    // The address must come from the copy in the list, as item itself ends with this pass.
    if (item.kind == MenuItem::Popup) levels.push_back({indent, &list->back().children});
  }
  bar = std::move(root);
  return true;
}

bool Menu::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadFileBytes(path, &text)) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  return Parse(text, error);
}

MenuItem* Menu::Find(int id) {
  return Walk(bar, [&](MenuItem& m) { return m.kind == MenuItem::Command && m.id == id; });
}

// The cast only reaches the shared search, which changes nothing.
const MenuItem* Menu::Find(int id) const { return const_cast<Menu*>(this)->Find(id); }

const MenuItem* Menu::FindByLabel(const std::string& label) const {
  std::string want = MenuLabel(label);
  return Walk(const_cast<Menu*>(this)->bar, [&](MenuItem& m) {
    return m.kind == MenuItem::Command && MenuLabel(m.text) == want;
  });
}

bool Menu::Check(int id, bool checked) {
  MenuItem* m = Find(id);
  if (!m) return false;
  m->checked = checked;
  return true;
}

bool Menu::Enable(int id, bool enabled) {
  MenuItem* m = Find(id);
  if (!m) return false;
  m->enabled = enabled;
  return true;
}

// Only a command can be the anchor, since ListOf matches neither pop-ups nor separators. Inserting
// can move the neighbours, so pointers got from Find earlier must be fetched again.
bool Menu::InsertBefore(int before, const MenuItem& item) {
  size_t index;
  std::vector<MenuItem>* list = ListOf(bar, before, &index);
  if (!list) return false;
  list->insert(list->begin() + long(index), item);
  return true;
}

// The first matching pop-up in menu order wins, nested ones included.
bool Menu::AppendTo(const std::string& popupLabel, const MenuItem& item) {
  std::string want = MenuLabel(popupLabel);
  MenuItem* popup = Walk(bar, [&](MenuItem& m) {
    return m.kind == MenuItem::Popup && MenuLabel(m.text) == want;
  });
  if (!popup) return false;
  popup->children.push_back(item);
  return true;
}

bool Menu::Delete(int id) {
  size_t index;
  std::vector<MenuItem>* list = ListOf(bar, id, &index);
  if (!list) return false;
  list->erase(list->begin() + long(index));
  return true;
}

std::vector<int> Menu::CommandIds() const {
  std::vector<int> ids;
  Walk(const_cast<Menu*>(this)->bar, [&](MenuItem& m) {
    if (m.kind == MenuItem::Command) ids.push_back(m.id);
    // Refusing each item makes Walk visit the whole tree.
    return false;
  });
  return ids;
}

bool AcceleratorTable::Parse(const std::string& text, std::string* error) {
  std::vector<Accelerator> out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string body = Trim(line);
    if (body.empty() || body[0] == '#') continue;
    std::istringstream fields(body);
    std::string keys;
    Accelerator a;
    if (!(fields >> keys >> a.command)) {
      if (error) *error = "line " + std::to_string(lineNo) + ": key and command expected";
      return false;
    }
    std::string key = keys;
    // Peels modifiers off the front: "Ctrl+Shift+F5" leaves "Shift+F5", then "F5". A "+" at the
    // very end stays in the key and ends the loop.
    for (size_t plus; (plus = key.find('+')) != std::string::npos && plus + 1 < key.size();) {
      std::string mod = key.substr(0, plus);
      if (mod == "Ctrl") a.ctrl = true;
      else if (mod == "Alt") a.alt = true;
      else if (mod == "Shift") a.shift = true;
      key = key.substr(plus + 1);
    }
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
      // Upper case keeps letter codes below Key::F1, a range test KeyText relies on; a lower-case
      // "p" would equal F1.
      a.key = std::toupper(static_cast<unsigned char>(key[0]));
    } else if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' &&
               key.find_first_not_of("0123456789", 1) == std::string::npos &&
               std::stoi(key.substr(1)) >= 1 && std::stoi(key.substr(1)) <= kFunctionKeys) {
      // F5 gives 0x70 + 5 - 1 = 0x74.
      a.key = Key::F1 + std::stoi(key.substr(1)) - 1;
    } else {
      if (error) *error = "line " + std::to_string(lineNo) + ": unknown key " + key;
      return false;
    }
    out.push_back(a);
  }
  entries = std::move(out);
  return true;
}

bool AcceleratorTable::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadFileBytes(path, &text)) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  return Parse(text, error);
}

// Modifiers must match exactly, so Ctrl+Shift+E does not run the command of Ctrl+E. Among equal
// entries the first wins.
int AcceleratorTable::Lookup(int key, bool ctrl, bool alt, bool shift) const {
  for (const Accelerator& a : entries)
    if (a.key == key && a.ctrl == ctrl && a.alt == alt && a.shift == shift) return a.command;
  return 0;
}

// Modifiers come out in a fixed order, so an entry written "Shift+Ctrl+E" reads "Ctrl+Shift+E".
std::string AcceleratorTable::KeyText(int command) const {
  for (const Accelerator& a : entries) {
    if (a.command != command) continue;
    std::string text = std::string(a.ctrl ? "Ctrl+" : "") + (a.alt ? "Alt+" : "") +
                       (a.shift ? "Shift+" : "");
    if (a.key >= Key::F1 && a.key < Key::F1 + kFunctionKeys)
      return text + "F" + std::to_string(a.key - Key::F1 + 1);
    return text + char(a.key);
  }
  return "";
}

namespace {
void ShowKeys(std::vector<MenuItem>& items, const AcceleratorTable& table) {
  for (MenuItem& item : items) {
    if (item.kind == MenuItem::Popup) ShowKeys(item.children, table);
    if (item.kind != MenuItem::Command) continue;
    std::string key = table.KeyText(item.id);
    // Cutting the old shortcut first keeps repeated calls from stacking keys, and clears it when
    // the table has none.
    item.text = item.text.substr(0, item.text.find('\t'));
    if (!key.empty()) item.text += "\t" + key;
  }
}
}  // namespace

// Works on the by-value copy, so the caller's menu keeps its texts.
Menu WithAcceleratorKeys(Menu menu, const AcceleratorTable& table) {
  ShowKeys(menu.bar, table);
  return menu;
}

}  // namespace platform

// Headless script driver: turns each script line into what a user would do (an answer queued
// for the next modal interaction, a message posted to the window) and dispatches the messages it
// caused before the next line.
// Numbers of a script (ids, keys, canvas coordinates) go through the checked number reader; an
// id beyond int and a click outside the canvas are refused with the line's error, never
// narrowed (a click at 1e300 would convert out of range). A command id that no menu command
// has fails its line rather than doing nothing, and so does an allocation that the system
// refuses (the program goes on).
#include "shell/script_driver.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <vector>

#include "numeric/decimal_text.h"
#include "numeric/random.h"
#include "numeric/state.h"
#include "platform/command_outcome.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/message_loop.h"
#include "platform/resource_text.h"
#include "platform/services.h"
#include "platform/svg.h"
#include "shell/command_table.h"
#include "shell/main_window.h"
#include "shell/out_of_memory.h"
#include "shell/state.h"

namespace {

using platform::Trim;

// Blank-separated words; a word in double quotes may hold blanks ("my data/scan 1.RA1").
// False for a quote left open.
bool Words(const std::string& s, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    std::string w;
    if (s[i] == '"') {
      size_t close = s.find('"', i + 1);
      if (close == std::string::npos) return false;
      w = s.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t') w.push_back(s[i++]);
    }
    words->push_back(w);
  }
  return true;
}

bool ParseInt(const std::string& s, int* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long x = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || x < INT_MIN || x > INT_MAX) return false;
  *v = static_cast<int>(x);
  return true;
}

// A word that is one plain decimal number and nothing else.
bool WholeNumber(const std::string& s, double* v) {
  return !s.empty() && ParseDecimal(s.data(), s.data() + s.size(), v) == s.size();
}

// Key names beside single letters and digits.
const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> names = {
      {"Escape", platform::Key::Escape}, {"Return", platform::Key::Return},
      {"Enter", platform::Key::Return},  {"Tab", platform::Key::Tab},
      {"Left", platform::Key::Left},     {"Right", platform::Key::Right},
      {"Up", platform::Key::Up},         {"Down", platform::Key::Down},
      {"Space", platform::Key::Space},   {"Delete", platform::Key::Delete},
      {"Back", platform::Key::Back}};
  return names;
}

bool ParseKey(std::string spec, int* key, unsigned* mods) {
  *mods = 0;
  for (size_t plus; (plus = spec.find('+')) != std::string::npos && plus + 1 < spec.size();) {
    std::string m = spec.substr(0, plus);
    if (m == "Ctrl") *mods |= platform::Mod::Control;
    else if (m == "Alt") *mods |= platform::Mod::Alt;
    else if (m == "Shift") *mods |= platform::Mod::Shift;
    else return false;
    spec = spec.substr(plus + 1);
  }
  if (spec.size() == 1 && std::isalnum(static_cast<unsigned char>(spec[0]))) {
    *key = std::toupper(static_cast<unsigned char>(spec[0]));
    return true;
  }
  auto it = KeyNames().find(spec);
  if (it != KeyNames().end()) {
    *key = it->second;
    return true;
  }
  return ParseInt(spec, key);
}

// The character a key types (0: none): Escape 27, Enter 13, Tab 9, Backspace 8, blank, digits,
// letters (capitals with Shift, control characters 1..26 with Ctrl). Nothing with Alt.
int TypedCharacter(int key, unsigned mods) {
  using platform::Key::Back;
  if (mods & platform::Mod::Alt) return 0;
  if (key == platform::Key::Escape || key == platform::Key::Return || key == platform::Key::Tab ||
      key == Back || key == platform::Key::Space)
    return key;
  if (key >= 'A' && key <= 'Z') {
    if (mods & platform::Mod::Control) return key - 'A' + 1;
    return (mods & platform::Mod::Shift) ? key : key - 'A' + 'a';
  }
  if (key >= '0' && key <= '9' && !(mods & platform::Mod::Control)) return key;
  return 0;
}

// A mouse button with modifiers: "L", "R", "Ctrl+L", "Shift+Alt+R".
bool ParseMouseButton(std::string spec, bool* right, unsigned* mods) {
  *mods = 0;
  for (size_t plus; (plus = spec.find('+')) != std::string::npos;) {
    const std::string m = spec.substr(0, plus);
    if (m == "Ctrl") *mods |= platform::Mod::Control;
    else if (m == "Alt") *mods |= platform::Mod::Alt;
    else if (m == "Shift") *mods |= platform::Mod::Shift;
    else return false;
    spec = spec.substr(plus + 1);
  }
  if (spec != "L" && spec != "R") return false;
  *right = spec == "R";
  return true;
}

// Canvas coordinates to client pixels.
platform::Point ToPixels(const TXLAWindow& w, double x, double y) {
  platform::Size c = w.ClientSize();
  return {static_cast<int>(std::floor(x * c.cx / kPaintCanvasWidth)),
          static_cast<int>(std::floor(y * c.cy / kPaintCanvasHeight))};
}

// The command id of a script argument: a number, or the text of an item of the current menu,
// else of the command table's handler names.
int CommandId(const TXLAWindow& w, const std::string& arg) {
  int id;
  if (ParseInt(arg, &id)) return id;
  if (const platform::MenuItem* item = w.menu.FindByLabel(arg)) return item->id;
  for (const CommandEntry& e : CommandTable())
    if (arg == e.name) return e.id;
  return 0;
}

bool RunLine(TXLAWindow& w, const std::string& raw, std::string* error, bool* quit,
             int* exitCode);

}  // namespace

bool RunScriptLine(TXLAWindow& w, const std::string& raw, std::string* error, bool* quit,
                   int* exitCode) {
  // An allocation refused outside a command (a paint line's picture) fails the line; inside a
  // command the window has reported it already, and the command's failure fails the line.
  try {
    return RunLine(w, raw, error, quit, exitCode);
  } catch (const std::bad_alloc&) {
    *error = kOutOfMemoryText;
    return false;
  }
}

namespace {

bool RunLine(TXLAWindow& w, const std::string& raw, std::string* error, bool* quit,
             int* exitCode) {
  const std::string line = Trim(raw);
  *quit = false;
  if (line.empty() || line[0] == '#') return true;
  const size_t space = line.find(' ');
  const std::string verb = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
  platform::HeadlessBackend* ui = platform::Headless();
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  std::vector<std::string> args;
  const bool quotesClosed = Words(rest, &args);
  // A refusal reported before this line (at start-up, by an earlier line's leftovers) is not
  // this line's.
  if (verb != "answer") platform::TakeCommandFailure(nullptr);
  // Answers left when the action that they stand before is done: none may shift onto a later
  // dialog.
  auto unusedAnswer = [&]() {
    if (!ui) return false;
    const std::vector<platform::ScriptedAnswer> left = ui->TakeUnusedAnswers();
    if (left.empty()) return false;
    *error = "unused answer: " + platform::ScriptForm(left.front());
    return true;
  };
  const std::string openQuote = "a quote is not closed: " + rest;

  if (verb == "command") {
    // An id that no menu command has would do nothing at all: the line fails instead.
    const int id = CommandId(w, rest);
    if (id == 0 || !FindCommand(id)) return fail("unknown command " + rest);
    w.Post(platform::CommandMsg(w.Id(), id));
  } else if (verb == "answer") {
    if (!ui) return fail("answers need the headless backend");
    if (args.empty()) return fail("answer what?");
    using A = platform::ScriptedAnswer;
    const std::string& kind = args[0];
    if (kind == "ok") ui->PushAnswer(A::Button(A::Ok));
    else if (kind == "cancel") ui->PushAnswer(A::Button(A::Cancel));
    else if (kind == "yes") ui->PushAnswer(A::Button(A::Yes));
    else if (kind == "no") ui->PushAnswer(A::Button(A::No));
    else if (kind == "text") ui->PushAnswer(A::WithText(Trim(rest.substr(4))));
    else if (kind == "key") {
      // A key for the next key poll of a running computation or movie: answer key Escape
      int key;
      unsigned mods;
      if (args.size() != 2 || !ParseKey(args[1], &key, &mods)) return fail("bad key " + rest);
      ui->PushAnswer(A::KeyPress(w.Id(), key, TypedCharacter(key, mods), mods, args[1]));
    }
    else if (kind == "dialog") {
      // Values by control id, then the button: answer dialog 458=0.75 "472=a comment" ok
      if (!quotesClosed) return fail(openQuote);
      if (args.size() < 2 || (args.back() != "ok" && args.back() != "cancel"))
        return fail("answer dialog ends with ok or cancel");
      std::vector<std::pair<int, std::string>> fields;
      for (size_t k = 1; k + 1 < args.size(); ++k) {
        const size_t eq = args[k].find('=');
        int id = 0;
        if (eq == std::string::npos || !ParseInt(args[k].substr(0, eq), &id) || id <= 0)
          return fail("answer dialog takes ID=VALUE, not " + args[k]);
        fields.emplace_back(id, args[k].substr(eq + 1));
      }
      ui->PushAnswer(A::DialogInput(fields, args.back() == "ok" ? platform::kIdOk
                                                                 : platform::kIdCancel));
    } else if (kind == "files") {
      if (!quotesClosed) return fail(openQuote);
      std::vector<std::string> files(args.begin() + 1, args.end());
      if (files.empty()) return fail("answer files needs at least one file");
      for (const std::string& f : files) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec)) return fail("no such file: " + f);
      }
      ui->PushAnswer(A::WithFiles(files));
    } else {
      return fail("unknown answer " + kind);
    }
  } else if (verb == "drop") {
    if (!quotesClosed) return fail(openQuote);
    if (args.empty()) return fail("drop what?");
    platform::Message m;
    m.type = platform::MsgType::DropFiles;
    m.files = args;
    w.Post(m);
  } else if (verb == "key") {
    int key;
    unsigned mods;
    if (args.size() != 1 || !ParseKey(args[0], &key, &mods)) return fail("bad key " + rest);
    platform::Message down = platform::KeyDownMsg(w.Id(), key);
    down.modifiers = mods;
    w.Post(down);
    // The character the key types follows its key-down, as on the desktop: none for an
    // accelerator or with Alt held.
    const bool accelerator =
        w.accelerators.Lookup(key, (mods & platform::Mod::Control) != 0,
                              (mods & platform::Mod::Alt) != 0,
                              (mods & platform::Mod::Shift) != 0) != 0;
    if (const int ch = TypedCharacter(key, mods); ch != 0 && !accelerator) {
      platform::Message c = platform::CharMsg(w.Id(), ch);
      c.modifiers = mods;
      w.Post(c);
    }
    platform::Message up = platform::KeyUpMsg(w.Id(), key);
    up.modifiers = mods;
    w.Post(up);
  } else if (verb == "click" || verb == "dblclick" || verb == "down" || verb == "up" ||
             verb == "move") {
    // [MODS+]L|R X Y for the buttons (click and dblclick without one: the left button).
    using platform::MsgType;
    std::vector<std::string> a = args;
    bool right = false;
    unsigned mods = 0;
    const bool needsButton = verb == "down" || verb == "up";
    if (verb != "move" && (a.size() == 3 || needsButton)) {
      if (a.size() != 3 || !ParseMouseButton(a[0], &right, &mods))
        return fail(verb + " needs L or R (with Ctrl+, Shift+ or Alt+) and canvas x and y");
      a.erase(a.begin());
    }
    double x = 0, y = 0;
    if (a.size() != 2 || !WholeNumber(a[0], &x) || !WholeNumber(a[1], &y))
      return fail(verb + " needs canvas x and y");
    if (!(x >= 0 && x <= kPaintCanvasWidth && y >= 0 && y <= kPaintCanvasHeight))
      return fail("click outside the canvas (" + std::to_string(kPaintCanvasWidth) + " x " +
                  std::to_string(kPaintCanvasHeight) + "): " + rest);
    platform::Point p = ToPixels(w, x, y);
    const unsigned button = right ? platform::Mod::RButton : platform::Mod::LButton;
    const MsgType downType = right ? MsgType::RButtonDown : MsgType::LButtonDown;
    const MsgType upType = right ? MsgType::RButtonUp : MsgType::LButtonUp;
    const MsgType dblType = right ? MsgType::RButtonDblClk : MsgType::LButtonDblClk;
    if (verb == "move") {
      w.Post(platform::MouseMsg(MsgType::MouseMove, w.Id(), p.x, p.y, ScriptHeldButtons));
    } else if (verb == "down") {
      ScriptHeldButtons |= button;
      w.Post(platform::MouseMsg(downType, w.Id(), p.x, p.y, ScriptHeldButtons | mods));
    } else if (verb == "up") {
      ScriptHeldButtons &= ~button;
      w.Post(platform::MouseMsg(upType, w.Id(), p.x, p.y, ScriptHeldButtons | mods));
    } else {
      w.Post(platform::MouseMsg(verb == "click" ? downType : dblType, w.Id(), p.x, p.y,
                                ScriptHeldButtons | button | mods));
      w.Post(platform::MouseMsg(upType, w.Id(), p.x, p.y, ScriptHeldButtons | mods));
    }
  } else if (verb == "paint") {
    if (rest.empty()) return fail("paint needs a file");
    int code = 0;
    if (!platform::ProcessPendingMessages(&code)) {
      *quit = true;
      *exitCode = code;
      return true;
    }
    const std::string file = quotesClosed && args.size() == 1 ? args[0] : rest;
    if (!platform::WriteSvgFile(file, w.PaintToSvg())) return fail("cannot write " + file);
    return true;
  } else if (verb == "seed") {
    // The noise generators seeded, so that generated noise is the same in every run.
    int seed = 0;
    if (args.size() != 1 || !ParseInt(args[0], &seed) || seed <= 0)
      return fail("seed needs one positive whole number");
    gausdevGenerator = dgausdevGenerator = Ranlim32(static_cast<std::uint32_t>(seed));
    gausdevSeeded = dgausdevSeeded = true;
    gausdevPending = dgausdevPending = false;
    return true;
  } else if (verb == "clipboard") {
    if (rest.empty()) return fail("clipboard needs a file");
    int code = 0;
    if (!platform::ProcessPendingMessages(&code)) {
      *quit = true;
      *exitCode = code;
      return true;
    }
    std::string text;
    if (!platform::GetClipboardText(text) || text.empty())
      return fail("no text on the clipboard");
    const std::string file = quotesClosed && args.size() == 1 ? args[0] : rest;
    if (!platform::WriteFileAtomically(file, text)) return fail("cannot write " + file);
    return true;
  } else if (verb == "close") {
    platform::Message m;
    m.type = platform::MsgType::Close;
    w.Post(m);
  } else if (verb == "quit") {
    if (unusedAnswer()) return false;
    *quit = true;
    *exitCode = 0;
    return true;
  } else {
    return fail("unknown action " + verb);
  }
  int code = 0;
  if (!platform::ProcessPendingMessages(&code)) {
    *quit = true;
    *exitCode = code;
  }
  if (verb == "answer") return true;
  if (std::string why; platform::TakeCommandFailure(&why)) return fail(why);
  // A held button or a move may still be followed by the release that asks.
  if (verb != "down" && verb != "move" && unusedAnswer()) return false;
  return true;
}

}  // namespace

ScriptResult RunScriptText(TXLAWindow& window, const std::string& text) {
  ScriptResult r;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string error;
    if (!RunScriptLine(window, line, &error, &r.quit, &r.exitCode)) {
      r.ok = false;
      r.error = "line " + std::to_string(n) + ": " + error;
      return r;
    }
    if (r.quit) return r;
  }
  return r;
}

int RunScriptFile(TXLAWindow& window, const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "velcaro: cannot read script %s\n", path.c_str());
    return 1;
  }
  std::ostringstream s;
  s << in.rdbuf();
  ScriptResult r = RunScriptText(window, s.str());
  if (!r.ok) {
    std::fprintf(stderr, "velcaro: script %s: %s\n", path.c_str(), r.error.c_str());
    return 1;
  }
  return r.exitCode;
}

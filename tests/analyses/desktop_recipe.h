// README's desktop recipe of an analysis, read from README itself: the block between the lines
// "<!-- desktop recipe of analysis N -->" and "<!-- end of desktop recipe -->". A step is a menu
// path ("Data ▸ Load New Sedimentation Velocity Data"), perhaps with the key that runs it in
// parentheses; the lines indented below it answer what the step asks, in order:
//
//   files: 00001.RA1 … 00030.RA1            the open dialog (a numbered range, or names)
//   prompt "load every n'th file:" 1         a prompt whose text holds the quoted words
//   message "new copies" Yes                 a message box whose text holds them (Yes, No, OK, Cancel);
//                                            ", if shown" after it: a box only some machines show
//   save as: analysis.velcaro                a save dialog
//   dialog "Species Analysis": M [406] 41071; s [404] on; OK
//                                            a dialog by its title: fields by label and control
//                                            id (on/off for boxes), then OK or Cancel
//
// Any other line makes the recipe unreadable, so that README holds no step the test skips.
#pragma once
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace desktop_recipe {

struct Field {
  std::string label;
  int id = 0;
  std::string value;  // "1"/"0" for on/off
};

struct Answer {
  enum Kind { Files, Prompt, Message, SaveAs, Dialog } kind = Files;
  std::string expect;              // text the widget shows: prompt or question words, dialog title
  std::string button;              // Message and Dialog: yes, no, ok or cancel
  std::vector<std::string> words;  // Files: names; Prompt, SaveAs: the one text typed
  std::vector<Field> fields;       // Dialog
  bool optional = false;           // Message: the box may not come
};

struct Step {
  int line = 0;                    // in README
  std::vector<std::string> menu;   // the path, item last
  std::string key;                 // "Ctrl+L" or empty
  std::vector<Answer> answers;
};

struct Recipe {
  std::vector<Step> steps;
  std::string error;  // "README line N: ..." when the block cannot be read
};

inline std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "00001.RA1 … 00030.RA1": every name from the first to the last, numbered alike.
inline bool ExpandRange(const std::string& first, const std::string& last,
                        std::vector<std::string>* out) {
  const std::regex numbered(R"re(^(\D*)(\d+)(.*)$)re");
  std::smatch a, b;
  if (!std::regex_match(first, a, numbered) || !std::regex_match(last, b, numbered) ||
      a[1] != b[1] || a[3] != b[3] || a[2].length() != b[2].length())
    return false;
  const int from = std::stoi(a[2]), to = std::stoi(b[2]);
  if (to < from) return false;
  for (int k = from; k <= to; ++k) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(a[2].length()), k);
    out->push_back(a[1].str() + digits + a[3].str());
  }
  return true;
}

inline bool ButtonWord(const std::string& w, std::string* button) {
  for (const char* b : {"Yes", "No", "OK", "Cancel"})
    if (w == b) {
      *button = w == "OK" ? "ok" : w == "Yes" ? "yes" : w == "No" ? "no" : "cancel";
      return true;
    }
  return false;
}

// One indented line; false when it is none of the forms above.
inline bool ReadAnswer(const std::string& text, Answer* a) {
  std::smatch m;
  static const std::regex files(R"re(^files: (.+)$)re");
  static const std::regex prompt(R"re(^prompt "([^"]+)" (.+)$)re");
  static const std::regex message(R"re(^message "([^"]+)" (Yes|No|OK|Cancel)(, if shown)?$)re");
  static const std::regex save(R"re(^save as: (.+)$)re");
  static const std::regex dialog(R"re(^dialog "([^"]+)": (.*); (OK|Cancel)$)re");
  static const std::regex field(R"re(^(.*\S) \[(\d+)\] (.+)$)re");
  if (std::regex_match(text, m, files)) {
    a->kind = Answer::Files;
    std::istringstream in(m[1].str());
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() == 3 && words[1] == "…") return ExpandRange(words[0], words[2], &a->words);
    a->words = words;
    return !words.empty();
  }
  if (std::regex_match(text, m, prompt)) {
    a->kind = Answer::Prompt;
    a->expect = m[1];
    a->words = {m[2]};
    return true;
  }
  if (std::regex_match(text, m, message)) {
    a->kind = Answer::Message;
    a->expect = m[1];
    a->optional = m[3].matched;
    return ButtonWord(m[2], &a->button);
  }
  if (std::regex_match(text, m, save)) {
    a->kind = Answer::SaveAs;
    a->words = {m[1]};
    return true;
  }
  if (std::regex_match(text, m, dialog)) {
    a->kind = Answer::Dialog;
    a->expect = m[1];
    ButtonWord(m[3], &a->button);
    std::istringstream in(m[2].str());
    for (std::string part; std::getline(in, part, ';');) {
      std::smatch f;
      const std::string p = Trim(part);
      if (!std::regex_match(p, f, field)) return false;
      std::string value = f[3];
      if (value == "on") value = "1";
      if (value == "off") value = "0";
      a->fields.push_back({f[1], std::stoi(f[2]), value});
    }
    return !a->fields.empty();
  }
  return false;
}

// A step line: "Menu ▸ Sub ▸ Item" or "Item", then perhaps " (Ctrl+L)".
inline Step ReadStep(const std::string& text, int line) {
  Step s;
  s.line = line;
  std::string path = text;
  static const std::regex keyed(R"re(^(.*\S) \(((?:Ctrl\+|Alt\+|Shift\+)+\S+)\)$)re");
  std::smatch m;
  if (std::regex_match(text, m, keyed)) {
    path = m[1];
    s.key = m[2];
  }
  const std::string arrow = " ▸ ";
  for (size_t at; (at = path.find(arrow)) != std::string::npos;) {
    s.menu.push_back(path.substr(0, at));
    path.erase(0, at + arrow.size());
  }
  s.menu.push_back(path);
  return s;
}

// The recipe of analysis `analysis` ("1", "3", ...) in README's text: step lines indented by four
// blanks, answers by more.
inline Recipe Read(const std::string& readme, const std::string& analysis) {
  const std::string start = "<!-- desktop recipe of analysis " + analysis + " -->";
  Recipe r;
  std::istringstream in(readme);
  std::string line;
  int n = 0;
  bool inside = false, ended = false;
  while (std::getline(in, line)) {
    ++n;
    if (line == start) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line == "<!-- end of desktop recipe -->") {
      ended = true;
      break;
    }
    if (Trim(line).empty()) continue;
    auto fail = [&](const std::string& why) {
      r.error = "README line " + std::to_string(n) + ": " + why + ": " + line;
      return r;
    };
    if (line.rfind("    ", 0) != 0) return fail("not indented as a step or an answer");
    if (line.size() > 4 && line[4] != ' ') {
      r.steps.push_back(ReadStep(line.substr(4), n));
      continue;
    }
    Answer a;
    if (r.steps.empty() || !ReadAnswer(Trim(line), &a)) return fail("not an answer");
    r.steps.back().answers.push_back(a);
  }
  if (!ended) r.error = "README holds no complete desktop recipe of analysis " + analysis;
  else if (r.steps.empty()) r.error = "README's desktop recipe has no step";
  return r;
}

inline Recipe ReadFile(const std::string& path, const std::string& analysis) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return Read(all.str(), analysis);
}

}  // namespace desktop_recipe

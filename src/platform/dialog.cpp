/*
 * Turns dialog template text into a checked list of controls, then keeps the values of a running
 * dialog consistent with it. Parse fills a DialogTemplate, and the binding functions pair its
 * transferring controls with a buffer strictly by position: binding i owns value i. DialogSession
 * relies on that pairing for each change, looking up the index in the bindings and the control's
 * kind in the template. Radio groups are not stored; RadioGroup works them out from the order of
 * the controls, so that order matters.
 */
#include "platform/dialog.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "platform/resource_text.h"

namespace platform {

namespace {

struct KindName {
  const char* name;
  DialogControl::Kind kind;
};
constexpr KindName kKinds[] = {
    {"static", DialogControl::Static},   {"edit", DialogControl::Edit},
    {"check", DialogControl::CheckBox},  {"radio", DialogControl::Radio},
    {"group", DialogControl::GroupBox},  {"button", DialogControl::Button},
};

constexpr long kMaxDialogUnits = 10000;  // larger sizes or positions are taken for typing errors

// Reads an integer word; false when the word is no integer within [lo, hi].
bool ReadInt(std::istringstream& in, long lo, long hi, long* out) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  // The whole word must be a number, so "12x" is refused. A value too large for long comes back
  // from strtol as LONG_MAX or LONG_MIN, which the range check turns down for the narrower ranges
  // used here.
  if (end == word.c_str() || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

// Works on a local template that is moved into *this only at the end, so a failed parse leaves the
// previous contents untouched.
bool DialogTemplate::Parse(const std::string& text, std::string* error) {
  DialogTemplate parsed;
  bool haveHeader = false;
  std::set<int> ids;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  // Returns false so that a caller can report and leave in one statement. Blank and comment lines
  // are counted too, which keeps the number in step with the text.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    std::string body = Trim(line);
    if (body.empty() || body[0] == '#') continue;
    // The first quote splits the line: keyword and id are read from the part before it, numbers
    // and flags from the part after the closing quote. For edit 405 "" 70 10 40 12, head gets
    // "edit 405 " and rest gets the four numbers.
    size_t quote = body.find('"');
    if (quote == std::string::npos) return fail("quoted text expected");
    std::istringstream head(body.substr(0, quote));
    std::string keyword;
    head >> keyword;
    std::string caption;
    size_t pos = quote;
    if (!QuotedText(body, pos, &caption)) return fail("unclosed quoted text");
    std::istringstream rest(body.substr(pos));

    if (keyword == "dialog") {
      if (haveHeader) return fail("second dialog line");
      long w, h;
      if (!ReadInt(rest, 1, kMaxDialogUnits, &w) || !ReadInt(rest, 1, kMaxDialogUnits, &h))
        return fail("dialog width and height expected");
      parsed.title = caption;
      parsed.size = {int(w), int(h)};
      haveHeader = true;
      continue;
    }
    if (!haveHeader) return fail("the dialog line must come first");

    DialogControl c;
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
      if (keyword == k.name) kind = &k;
    if (!kind) return fail("unknown control kind '" + keyword + "'");
    c.kind = kind->kind;
    long id;
    if (!ReadInt(head, -1, 65535, &id)) return fail("control id expected before the text");
    c.id = int(id);
    // Any number of controls may share -1, but every other id must be unique, since Find and the
    // bindings identify a control by id alone.
    if (c.id != -1 && !ids.insert(c.id).second)
      return fail("duplicate control id " + std::to_string(id));
    if (c.Transfers() && c.id <= 0) return fail("a transferring control needs an id");
    c.text = caption;
    long x, y, w, h;
    if (!ReadInt(rest, 0, kMaxDialogUnits, &x) || !ReadInt(rest, 0, kMaxDialogUnits, &y) ||
        !ReadInt(rest, 0, kMaxDialogUnits, &w) || !ReadInt(rest, 0, kMaxDialogUnits, &h))
      return fail("x, y, width and height expected");
    // The text gives a width and height while the rectangle stores edges: 70 10 40 12 becomes 70,
    // 10, 110, 22.
    c.rect = {int(x), int(y), int(x + w), int(y + h)};
    std::string flag;
    // A flag on a kind it does not apply to matches no branch and ends in the unknown-flag error.
    while (rest >> flag) {
      if (flag == "group" && c.kind == DialogControl::Radio) c.groupStart = true;
      else if (flag == "disabled") c.disabled = true;
      else if (flag == "hidden") c.hidden = true;
      else if (flag == "default" && c.kind == DialogControl::Button) c.isDefault = true;
      else if (flag == "limit" && c.kind == DialogControl::Edit) {
        // The number is taken from the same stream, so the loop goes on with the word after it.
        long n;
        if (!ReadInt(rest, 1, 1 << 20, &n)) return fail("limit needs a positive number");
        c.maxChars = size_t(n);
      } else {
        return fail("unknown flag '" + flag + "' for a " + keyword);
      }
    }
    parsed.controls.push_back(c);
  }
  if (!haveHeader) {
    if (error) *error = "no dialog line";
    return false;
  }
  *this = std::move(parsed);
  return true;
}

bool DialogTemplate::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadFileBytes(path, &text)) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  return Parse(text, error);
}

// The pointer refers into controls, so changing that vector can invalidate it. -1 finds nothing
// because it names no single control.
const DialogControl* DialogTemplate::Find(int id) const {
  if (id == -1) return nullptr;
  for (const DialogControl& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

std::vector<int> DialogTemplate::RadioGroup(int id) const {
  // Groups are runs of radio buttons, each started by one with the group flag (or by the first).
  std::vector<int> current;
  bool found = false;
  for (const DialogControl& c : controls) {
    if (c.kind != DialogControl::Radio) continue;
    if (c.groupStart) {
      // Membership is known only once the next group begins. With 441 (group), 444 and 450
      // (group), a search for 444 collects 441 and 444 and returns them on reaching 450. Other
      // kinds of control in between do not end a run.
      if (found) return current;
      current.clear();
    }
    current.push_back(c.id);
    if (c.id == id) found = true;
  }
  return found ? current : std::vector<int>{};
}

std::vector<DialogBinding> TemplateBindings(const DialogTemplate& t) {
  // A limit of 0 in the binding leaves the template's own limit in force.
  std::vector<DialogBinding> out;
  for (const DialogControl& c : t.controls)
    if (c.Transfers()) out.push_back({c.id, 0});
  return out;
}

bool CheckBindings(const DialogTemplate& t, const std::vector<DialogBinding>& bindings,
                   const TransferBuffer& buffer, std::string* error) {
  std::set<int> seen;
  for (const DialogBinding& b : bindings) {
    const DialogControl* c = t.Find(b.id);
    if (!c || !c->Transfers()) {
      if (error)
        *error = "the dialog template \"" + t.title + "\" has no edit, check box or radio button " +
                 std::to_string(b.id);
      return false;
    }
    if (!seen.insert(b.id).second) {
      if (error) *error = "control " + std::to_string(b.id) + " is bound twice";
      return false;
    }
  }
  // Values carry no id, so equal counts are what makes pairing by position possible. Template
  // controls left unbound are accepted.
  if (buffer.size() != bindings.size()) {
    if (error)
      *error = "the transfer buffer holds " + std::to_string(buffer.size()) + " values for " +
               std::to_string(bindings.size()) + " controls";
    return false;
  }
  return true;
}

size_t BindingLimit(const DialogTemplate& t, const DialogBinding& b) {
  if (b.maxChars) return b.maxChars;
  const DialogControl* c = t.Find(b.id);
  return c ? c->maxChars : 0;
}

std::string ClipText(const std::string& text, size_t maxChars) {
  if (maxChars == 0 || text.size() <= maxChars) return text;
  // text[n] is the first byte to be dropped. For "aé" (61 C3 A9) and a limit of 2 it is A9, a
  // continuation byte, so n falls to 1 and "a" remains.
  size_t n = maxChars;
  // Step back over UTF-8 continuation bytes so that no character is cut in half.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

// The template and the bindings are held by reference and must outlive the session; the initial
// values are copied.
DialogSession::DialogSession(const DialogTemplate& t, const std::vector<DialogBinding>& bindings,
                             const TransferBuffer& initial)
    : t_(t), bindings_(bindings), values_(initial) {
  for (size_t i = 0; i < bindings_.size() && i < values_.size(); ++i)
    values_[i].text = ClipText(values_[i].text, BindingLimit(t_, bindings_[i]));
}

int DialogSession::IndexOf(int id) const {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].id == id) return int(i);
  return -1;
}

bool DialogSession::Set(int id, const std::string& value) {
  int i = IndexOf(id);
  const DialogControl* c = t_.Find(id);
  // Values() hands out the buffer for changing, so its size is checked again before indexing.
  if (i < 0 || !c || size_t(i) >= values_.size()) return false;
  if (c->kind == DialogControl::Edit) {
    values_[size_t(i)].text = ClipText(value, BindingLimit(t_, bindings_[size_t(i)]));
    return true;
  }
  bool on = value == "1" || value == "true" || value == "checked";
  // Checking goes through Click to clear the rest of the group. Unchecking touches this button
  // alone and can leave the group with none checked.
  if (on && c->kind == DialogControl::Radio) return Click(id);
  values_[size_t(i)].checked = on;
  return true;
}

bool DialogSession::Click(int id) {
  int i = IndexOf(id);
  const DialogControl* c = t_.Find(id);
  if (i < 0 || !c || size_t(i) >= values_.size()) return false;
  if (c->kind == DialogControl::CheckBox) {
    values_[size_t(i)].checked = !values_[size_t(i)].checked;
    return true;
  }
  if (c->kind != DialogControl::Radio) return false;
  // The group includes the clicked button, so it is checked after the loop. Members without a
  // binding are skipped.
  for (int other : t_.RadioGroup(id)) {
    int j = IndexOf(other);
    if (j >= 0 && size_t(j) < values_.size()) values_[size_t(j)].checked = false;
  }
  values_[size_t(i)].checked = true;
  return true;
}

}  // namespace platform

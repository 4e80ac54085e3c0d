// The messages of a parameter dialog's refused entries: a field that fails its number test, and
// a count, an order or a step out of range.
#include "dialogs/entry_errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/model_branches.h"
#include "platform/services.h"

namespace {

using platform::DialogControl;
using platform::DialogTemplate;

std::string RangeNumber(double v) {
  if (std::fabs(v) >= kEntryFloatMax) return v < 0 ? "-3.4e38" : "3.4e38";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A control's text as a person reads it: without the "&" of a mnemonic, blanks and a trailing
// colon or equals sign.
std::string Readable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    const char c = text[i] == '\t' || text[i] == '\n' ? ' ' : text[i];
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);  // one blank for many
  }
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  out.erase(0, first);
  while (!out.empty() && (out.back() == ' ' || out.back() == ':' || out.back() == '='))
    out.pop_back();
  return out;
}

// A text that may label an edit: a static text or a check box with a caption (a radio button
// names an option, not a value).
bool IsText(const DialogControl& c) {
  return !c.hidden && (c.kind == DialogControl::Static || c.kind == DialogControl::CheckBox) &&
         !Readable(c.text).empty();
}
bool IsShownEdit(const DialogControl& c) { return c.kind == DialogControl::Edit && !c.hidden; }

int MiddleY(const DialogControl& c) { return (c.rect.top + c.rect.bottom) / 2; }
int MiddleX(const DialogControl& c) { return (c.rect.left + c.rect.right) / 2; }

bool Inside(const DialogControl& c, const platform::Rect& r) {
  return c.rect.left >= r.left && c.rect.right <= r.right && c.rect.top >= r.top &&
         c.rect.bottom <= r.bottom;
}
// c and d share a column: the middle of one lies over the other.
bool SameColumn(const DialogControl& c, const DialogControl& d) {
  return (MiddleX(c) >= d.rect.left && MiddleX(c) <= d.rect.right) ||
         (MiddleX(d) >= c.rect.left && MiddleX(d) <= c.rect.right);
}
int Overlap(const DialogControl& c, const DialogControl& d) {
  return std::min(c.rect.right, d.rect.right) - std::max(c.rect.left, d.rect.left);
}

// The layout of a template as a person reads it: the frame of each control, and the text left of
// each edit on its row.
class TemplateReading {
 public:
  explicit TemplateReading(const DialogTemplate& t) : t_(t) {
    const size_t n = t.controls.size();
    frame_.assign(n, -1);
    left_.assign(n, -1);
    ownLeft_.assign(n, false);
    labelsEdit_.assign(n, false);
    const auto area = [](const platform::Rect& r) {
      return long(r.right - r.left) * long(r.bottom - r.top);
    };
    for (size_t i = 0; i < n; ++i)
      for (size_t g = 0; g < n; ++g) {
        const DialogControl& f = t.controls[g];
        if (f.kind != DialogControl::GroupBox || f.hidden || g == i ||
            !Inside(t.controls[i], f.rect))
          continue;
        if (frame_[i] < 0 || area(f.rect) < area(t.controls[size_t(frame_[i])].rect))
          frame_[i] = int(g);
      }
    for (size_t i = 0; i < n; ++i) {
      const DialogControl& e = t.controls[i];
      if (!IsShownEdit(e)) continue;
      int best = -1;
      for (size_t j = 0; j < n; ++j)
        if (IsText(t.controls[j]) && t.controls[j].rect.left < e.rect.left && SameRow(j, i) &&
            (best < 0 || t.controls[j].rect.left > t.controls[size_t(best)].rect.left))
          best = int(j);
      left_[i] = best;
      bool own = best >= 0;
      for (size_t j = 0; own && j < n; ++j)
        if (j != i && IsShownEdit(t.controls[j]) &&
            t.controls[j].rect.left > t.controls[size_t(best)].rect.left &&
            t.controls[j].rect.left < e.rect.left && SameRow(j, i))
          own = false;
      ownLeft_[i] = own;
      if (own) labelsEdit_[size_t(best)] = true;
    }
  }

  const DialogTemplate& Template() const { return t_; }
  size_t Index(const DialogControl& c) const { return size_t(&c - t_.controls.data()); }
  const DialogControl* Frame(const DialogControl& c) const {
    const int f = frame_[Index(c)];
    return f < 0 ? nullptr : &t_.controls[size_t(f)];
  }

  // The text just left of e that labels e alone: not the label of a row of several edits.
  const DialogControl* OwnText(const DialogControl& e) const {
    const size_t i = Index(e);
    if (!ownLeft_[i]) return nullptr;
    for (size_t j = 0; j < t_.controls.size(); ++j)
      if (j != i && IsShownEdit(t_.controls[j]) && t_.controls[j].rect.left > e.rect.left &&
          left_[j] == left_[i])
        return nullptr;
    return &t_.controls[size_t(left_[i])];
  }

  // The text just left of e with no edit between them (null: none).
  const DialogControl* TextBeside(const DialogControl& e) const {
    const size_t i = Index(e);
    return ownLeft_[i] ? &t_.controls[size_t(left_[i])] : nullptr;
  }

  // The leftmost text of e's row (null: none).
  const DialogControl* RowLabel(const DialogControl& e) const {
    const size_t i = Index(e);
    int best = -1;
    for (size_t j = 0; j < t_.controls.size(); ++j)
      if (j != i && IsText(t_.controls[j]) && t_.controls[j].rect.left < e.rect.left &&
          SameRow(j, i) &&
          (best < 0 || t_.controls[j].rect.left < t_.controls[size_t(best)].rect.left))
        best = int(j);
    return best < 0 ? nullptr : &t_.controls[size_t(best)];
  }

  // The heading of e's column: of the static texts above it that label no edit of their row and
  // have only edits in line with e between them and e, the one most over e (the nearest of
  // equals); of headings stacked one above the other ("Width (S)" over "(>= 0)"), the first
  // (null: none).
  const DialogControl* ColumnHeading(const DialogControl& e) const {
    const DialogControl* best = nullptr;
    for (const DialogControl& c : t_.controls) {
      if (!Heads(c, e) || !ColumnOfEdits(c, e)) continue;
      if (!best || Overlap(c, e) > Overlap(*best, e) ||
          (Overlap(c, e) == Overlap(*best, e) && c.rect.bottom > best->rect.bottom))
        best = &c;
    }
    for (bool moved = best != nullptr; moved;) {
      moved = false;
      for (const DialogControl& c : t_.controls)
        if (Heads(c, *best) && Overlap(c, e) >= Overlap(*best, e) &&
            best->rect.top - c.rect.bottom <= best->rect.bottom - best->rect.top) {
          best = &c;
          moved = true;
          break;
        }
    }
    return best;
  }

  // The texts that tell apart edits sharing a label, in the order tried: the heading just above
  // its row, the row's label, the frame's title, the first check box in the frame.
  std::vector<std::string> Qualifiers(const DialogControl& e) const {
    std::vector<std::string> out;
    const DialogControl* row = RowLabel(e);
    const DialogControl* frame = Frame(e);
    // A static text that labels no edit, at the left of the row, at most a line above it.
    const DialogControl& start = row ? *row : e;
    const DialogControl* section = nullptr;
    for (const DialogControl& c : t_.controls)
      if (c.kind == DialogControl::Static && IsText(c) && !labelsEdit_[Index(c)] &&
          Frame(c) == frame && std::abs(c.rect.left - start.rect.left) <= 2 &&
          c.rect.bottom <= start.rect.top + 1 &&
          start.rect.top - c.rect.bottom <= start.rect.bottom - start.rect.top)
        section = &c;
    out.push_back(section ? Readable(section->text) : "");
    out.push_back(row ? Readable(row->text) : "");
    out.push_back(frame ? Readable(frame->text) : "");
    const DialogControl* first = nullptr;
    for (const DialogControl& c : t_.controls)
      if (frame && c.kind == DialogControl::CheckBox && IsText(c) && Frame(c) == frame &&
          (!first || c.rect.top < first->rect.top ||
           (c.rect.top == first->rect.top && c.rect.left < first->rect.left)))
        first = &c;
    out.push_back(first ? Readable(first->text) : "");
    return out;
  }

  // The label of a shown edit before it is told apart from others: what the caller knows of
  // it; else its own text; else the caption of the box paired with it; else its column's
  // heading (with its row's label); else its row's label; else the option beside it.
  std::string BaseLabel(const DialogControl& e, const EditCaption& known,
                        const EditCaption& paired) const {
    for (const EditCaption* caption : {&known, &paired}) {
      if (*caption) {
        const std::string text = (*caption)(e.id);
        if (!text.empty()) return text;
      }
      if (caption == &known)
        if (const DialogControl* own = OwnText(e)) return Readable(own->text);
    }
    const DialogControl* heading = ColumnHeading(e);
    const DialogControl* row = RowLabel(e);
    if (heading && row) return Readable(heading->text) + " (" + Readable(row->text) + ")";
    if (heading) return Readable(heading->text);
    if (row) return Readable(row->text);
    // Last, the option just left of it ("auto adjust enforce to within (%)").
    const DialogControl* option = nullptr;
    const size_t i = Index(e);
    for (size_t j = 0; j < t_.controls.size(); ++j) {
      const DialogControl& c = t_.controls[j];
      if (c.kind == DialogControl::Radio && !c.hidden && !Readable(c.text).empty() &&
          c.rect.left < e.rect.left && SameRow(j, i) &&
          (!option || c.rect.left > option->rect.left))
        option = &c;
    }
    return option ? Readable(option->text) : "";
  }

 private:
  // Control j lies on the row of control i, in its frame.
  bool SameRow(size_t j, size_t i) const {
    const DialogControl& c = t_.controls[j];
    const DialogControl& e = t_.controls[i];
    return std::abs(MiddleY(c) - MiddleY(e)) <= (e.rect.bottom - e.rect.top) / 2 + 1 &&
           frame_[j] == frame_[i];
  }
  // A static text above `below`, over its column, that labels no edit of its own row.
  bool Heads(const DialogControl& c, const DialogControl& below) const {
    return c.kind == DialogControl::Static && IsText(c) && &c != &below &&
           c.rect.bottom <= below.rect.top + 1 && SameColumn(c, below) &&
           !labelsEdit_[Index(c)];
  }
  // Only edits in line with e (and other headings) lie between the heading h and e.
  bool ColumnOfEdits(const DialogControl& h, const DialogControl& e) const {
    for (const DialogControl& c : t_.controls) {
      if (&c == &h || &c == &e || c.hidden || c.kind == DialogControl::GroupBox) continue;
      if (c.rect.top < h.rect.bottom - 1 || c.rect.bottom > e.rect.top + 1 || !SameColumn(c, e))
        continue;
      const bool inLine = c.kind == DialogControl::Edit &&
                          std::abs(c.rect.left - e.rect.left) <= 2 &&
                          std::abs(c.rect.right - e.rect.right) <= 2;
      // Headings of other columns, set a line lower or higher, may lie between too.
      const bool heading = c.kind == DialogControl::Static && !labelsEdit_[Index(c)];
      if (!inLine && !heading) return false;
    }
    return true;
  }

  const DialogTemplate& t_;
  std::vector<int> frame_, left_;
  std::vector<bool> ownLeft_, labelsEdit_;
};

}  // namespace

std::string EntryRangeText(const EntryRange& r) {
  if (r.lo <= -kEntryFloatMax) return "a number from " + RangeNumber(r.lo) + " to " + RangeNumber(r.hi);
  if (r.hi >= kEntryFloatMax)
    return (r.loOpen ? "a number above " : "a number not below ") + RangeNumber(r.lo);
  return std::string("a number ") + (r.loOpen ? "above " : "from ") + RangeNumber(r.lo) +
         (r.loOpen ? " and not above " : " to ") + RangeNumber(r.hi);
}

std::string EntryRefusal(const std::string& label, const EntryRange& r) {
  return "Invalid Entry: " + label + " must be " + EntryRangeText(r);
}

EntryRange RangeOfTest(FieldTest test) {
  return test == FieldTest::NonNegative ? kNotNegative : kAnyNumber;
}

std::string FieldLabel(const DialogTemplate& t, int id, const std::string& fallback,
                       const EditCaption& known, const EditCaption& paired) {
  const DialogControl* e = t.Find(id);
  if (!e || !IsShownEdit(*e)) return fallback;
  const TemplateReading layout(t);
  const std::string label = layout.BaseLabel(*e, known, paired);
  if (label.empty()) return fallback;
  std::vector<const DialogControl*> sharing;
  for (const DialogControl& c : t.controls)
    if (&c != e && IsShownEdit(c) && layout.BaseLabel(c, known, paired) == label) sharing.push_back(&c);
  if (sharing.empty()) return label;
  // The first qualifier of x that no other edit of the label has in the same place ("" none).
  const auto apart = [&](const DialogControl& x) -> std::string {
    const std::vector<std::string> mine = layout.Qualifiers(x);
    for (size_t k = 0; k < mine.size(); ++k) {
      const std::string& q = mine[k];
      if (q.empty() || label.find(q) != std::string::npos) continue;
      bool alone = true;
      for (const DialogControl* other : sharing)
        if (other != &x && layout.Qualifiers(*other)[k] == q) alone = false;
      if (&x != e && layout.Qualifiers(*e)[k] == q) alone = false;
      if (alone) return q;
    }
    return "";
  };
  const std::string q = apart(*e);
  if (!q.empty()) return label + " (" + q + ")";
  // The label alone for the edit just beside its text, and when every other edit of it is told
  // apart.
  if (const DialogControl* own = layout.TextBeside(*e); own && Readable(own->text) == label)
    return label;
  for (const DialogControl* other : sharing)
    if (apart(*other).empty()) return label + " (" + fallback + ")";
  return label;
}

std::string ShownCaption(const DialogTemplate& t, int id) {
  const DialogControl* c = t.Find(id);
  return c && !c->hidden ? Readable(c->text) : "";
}

std::string FieldTestRefusal(const DialogTemplate& t, int id, const char* name, FieldTest test) {
  return EntryRefusal(FieldLabel(t, id, name), RangeOfTest(test));
}

void ReportRefusedEntry(platform::Window* owner, const std::string& refusal) {
  platform::Beep(platform::BeepKind::Asterisk);
  platform::MessageBox(refusal, "Input Error", platform::Buttons::Ok, platform::Icon::None, owner);
}

std::string CountError(const char* what, double v, double lo) {
  if (v >= lo) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must be at least %g", what, lo);
  return text;
}

std::string OrderError(const char* minName, double lo, const char* maxName, double hi) {
  if (lo <= hi) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must not exceed %s", minName, maxName);
  return text;
}

std::string StepError(const char* what, double v) {
  if (v > 0) return "";
  char text[200];
  std::snprintf(text, sizeof text, "Invalid Entry: %s must be above 0", what);
  return text;
}

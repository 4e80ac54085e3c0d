// Transfer buffers of the parameter dialogs: a plain record of text fields (char arrays) and
// check fields (CheckState), bound to the controls of a dialog template by one table. A row
// names the field, its control id and the test that CanClose applies with its place in the
// check order; the field's kind and width come from its declared type. One loop fills the
// platform's transfer buffer from the record, one reads it back and one checks it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/dialog.h"

namespace platform {
class Window;
}

// A check field: 0 unchecked, 1 checked.
using CheckState = std::uint32_t;

// Where one field of a record lives: a text of `width` bytes (NUL included) or a check state.
struct FieldRef {
  char* text = nullptr;
  std::size_t width = 0;
  CheckState* check = nullptr;
  template <std::size_t N>
  FieldRef(char (&t)[N]) : text(t), width(N) {}
  FieldRef(CheckState& c) : check(&c) {}
};

enum class FieldKind { Edit, Check };
// CanClose's tests: a number (ValidFloat), or a number that is not negative.
enum class FieldTest { None, Number, NonNegative };

template <class Record>
struct FieldBinding {
  const char* name;            // the field's name
  int id;                      // control id in the templates
  FieldKind kind;
  std::size_t width;           // text bytes with the NUL (an edit takes width - 1); 0 for checks
  FieldRef (*ref)(Record&);
  FieldTest test;
  int checkOrder;              // place in CanClose's order, 1 first; 0 untested
  int onlyWhenCheckedId;       // not 0: tested only while the check field of this id is set
};

namespace transfer_detail {
template <class T>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Record = C;
  using Type = T;
};
template <auto Member>
FieldRef RefTo(typename MemberTraits<decltype(Member)>::Record& r) {
  return FieldRef(r.*Member);
}
}  // namespace transfer_detail

// One row of a binding table: Bind<&Record::field>("field", id, test, order).
template <auto Member>
constexpr auto Bind(const char* name, int id, FieldTest test = FieldTest::None, int order = 0,
                    int onlyWhenCheckedId = 0) {
  using Traits = transfer_detail::MemberTraits<decltype(Member)>;
  using T = typename Traits::Type;
  static_assert(std::is_array_v<T> || std::is_same_v<T, CheckState>,
                "a transfer field is a char array or a CheckState");
  constexpr bool edit = std::is_array_v<T>;
  return FieldBinding<typename Traits::Record>{
      name,
      id,
      edit ? FieldKind::Edit : FieldKind::Check,
      edit ? std::extent_v<T, 0> : 0,
      &transfer_detail::RefTo<Member>,
      test,
      order,
      onlyWhenCheckedId};
}

// ---- Putting values into fields and taking them out ----

// printf into a field (C locale), cut like SetField.
std::string FormatNumber(const char* format, double value);
std::string FormatInt(const char* format, int value);
// Puts text into a field, cut to the field's width less one (no UTF-8 sequence split).
void SetFieldText(const FieldRef& f, const std::string& text);
template <std::size_t N>
void SetField(char (&field)[N], const std::string& text) {
  SetFieldText(FieldRef(field), text);
}
// Puts the text that shows a number into a field, and keeps the number it stands for: while the
// field holds that text, FieldNumber reads it back as the number itself, not as the rounded
// value the text shows (a dialog closed with OK without an edit changes nothing).
void SetNumberFieldText(const FieldRef& f, const std::string& text, double value);
template <std::size_t N>
void SetField(char (&field)[N], const std::string& text, double value) {
  SetNumberFieldText(FieldRef(field), text, value);
}
// printf of one number into a field (C locale, cut like SetField), read back as SetField with
// the number reads it.
template <std::size_t N>
void SetNumber(char (&field)[N], const char* format, double value) {
  SetNumberFieldText(FieldRef(field), FormatNumber(format, value), value);
}
// True while the field holds the text it was given with this number (SetNumberFieldText).
bool FieldStandsFor(const FieldRef& f, double value);
// The number a field holds: the number it was given with its text while it holds that text
// (SetNumberFieldText), else its leading plain decimal number (0 when there is none; no "inf",
// "nan" or hexadecimal).
double FieldNumber(const char* text);
// The integer part (floor) of FieldNumber, limited to the int range.
int FieldFloor(const char* text);
// The value truncated toward zero, limited to the int range.
int FieldTruncated(const char* text);
// A number's integer part (floor), limited to the int range (NaN gives 0).
int FloorToInt(double v);
inline CheckState Checked(bool on) { return on ? 1u : 0u; }

// The test of one text.
bool PassesFieldTest(const char* text, FieldTest test);

// ---- The loops over a binding table ----

// The bindings the platform's dialog needs: control id and the edit's character limit.
std::vector<platform::DialogBinding> DialogBindingsOf(std::span<const FieldRef> refs,
                                                      std::span<const int> ids);
void FillTransferBuffer(std::span<const FieldRef> refs, platform::TransferBuffer* out);
void ReadTransferBuffer(const platform::TransferBuffer& in, std::span<const FieldRef> refs);

template <class Record>
std::vector<FieldRef> FieldRefs(Record& r, std::span<const FieldBinding<Record>> table) {
  std::vector<FieldRef> refs;
  refs.reserve(table.size());
  for (const FieldBinding<Record>& b : table) refs.push_back(b.ref(r));
  return refs;
}

template <class Record>
std::vector<platform::DialogBinding> DialogBindings(std::span<const FieldBinding<Record>> table) {
  Record scratch{};
  std::vector<int> ids;
  for (const FieldBinding<Record>& b : table) ids.push_back(b.id);
  return DialogBindingsOf(FieldRefs(scratch, table), ids);
}

template <class Record>
platform::TransferBuffer FillBuffer(Record& r, std::span<const FieldBinding<Record>> table) {
  platform::TransferBuffer buffer;
  FillTransferBuffer(FieldRefs(r, table), &buffer);
  return buffer;
}

template <class Record>
void ReadBuffer(const platform::TransferBuffer& buffer, Record& r,
                std::span<const FieldBinding<Record>> table) {
  ReadTransferBuffer(buffer, FieldRefs(r, table));
}

// The row of the first field, in check order, that fails its test; -1 when all pass.
template <class Record>
int FirstInvalidField(Record& r, std::span<const FieldBinding<Record>> table) {
  int last = 0;
  for (const FieldBinding<Record>& b : table) last = b.checkOrder > last ? b.checkOrder : last;
  for (int order = 1; order <= last; ++order) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      const FieldBinding<Record>& b = table[i];
      if (b.checkOrder != order || b.kind != FieldKind::Edit) continue;
      if (b.onlyWhenCheckedId != 0) {
        bool on = false;
        for (const FieldBinding<Record>& c : table)
          if (c.id == b.onlyWhenCheckedId) on = *c.ref(r).check != 0;
        if (!on) continue;
      }
      if (!PassesFieldTest(b.ref(r).text, b.test)) return int(i);
    }
  }
  return -1;
}

// ---- The dialog ----

// Runs a templated dialog with these bindings; true when it ended with OK.
bool RunBoundDialog(platform::Window* owner, const platform::DialogTemplate& t,
                    const std::vector<platform::DialogBinding>& bindings,
                    platform::TransferBuffer& values, const platform::DialogCallbacks& callbacks);

// The refusal of the edit `id` of a template whose text failed `test`: "Invalid Entry: <the
// field's label> must be <the values it takes>" (entry_errors.h).
std::string FieldTestRefusal(const platform::DialogTemplate& t, int id, const char* name,
                             FieldTest test);
// Beeps (asterisk) and shows the refusal, captioned "Input Error".
void ReportRefusedEntry(platform::Window* owner, const std::string& refusal);
// A dialog template that could not be loaded ("ERROR").
void ReportTemplateError(platform::Window* owner, const std::string& why);

// Result of Execute, as the dialogs' callers test it.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// A modal dialog on a template whose controls are bound to a record through a table. Execute
// shows the record's values; OK takes the entries back into the record when CanClose agrees
// (otherwise the dialog stays open and the record keeps what it held); Cancel leaves the record
// as it was. A template that could not be loaded is reported ("ERROR") and counts as Cancel.
template <class Record>
class TransferDialog {
 public:
  TransferDialog(platform::Window* parent, platform::DialogTemplate t, std::string templateError,
                 Record& buffer, std::span<const FieldBinding<Record>> table)
      : parent_(parent),
        template_(std::move(t)),
        templateError_(std::move(templateError)),
        buffer_(buffer),
        table_(table) {}
  virtual ~TransferDialog() = default;

  // Runs the dialog; IDOK or IDCANCEL.
  int Execute() {
    if (!templateError_.empty()) {
      ReportTemplateError(parent_, templateError_);
      return IDCANCEL;
    }
    platform::TransferBuffer values = FillBuffer(buffer_, table_);
    platform::DialogCallbacks callbacks;
    callbacks.canClose = [this](const platform::TransferBuffer& current) {
      Record before = buffer_;
      ReadBuffer(current, buffer_, table_);
      const bool ok = CanClose();
      if (!ok) buffer_ = before;
      return ok;
    };
    if (!RunBoundDialog(parent_, template_, DialogBindings(table_), values, callbacks))
      return IDCANCEL;
    ReadBuffer(values, buffer_, table_);
    return IDOK;
  }

  // True when every tested field of the record passes; else reports the first that fails, by
  // its label and the values it takes, and is false.
  virtual bool CanClose() {
    const int bad = FirstInvalidField(buffer_, table_);
    if (bad < 0) return true;
    const FieldBinding<Record>& b = table_[std::size_t(bad)];
    ReportRefusedEntry(parent_, FieldTestRefusal(template_, b.id, b.name, b.test));
    return false;
  }

  Record& Buffer() { return buffer_; }
  platform::Window* Parent() const { return parent_; }
  const platform::DialogTemplate& Template() const { return template_; }

 private:
  platform::Window* parent_;
  platform::DialogTemplate template_;
  std::string templateError_;
  Record& buffer_;
  std::span<const FieldBinding<Record>> table_;
};

// Checks that a template holds every control of a table with the table's kind (an edit as an
// edit; a check field as a check box or radio button); false with the reason in *error.
template <class Record>
bool TemplateHoldsTable(const platform::DialogTemplate& t,
                        std::span<const FieldBinding<Record>> table, std::string* error) {
  for (const FieldBinding<Record>& b : table) {
    const platform::DialogControl* c = t.Find(b.id);
    const bool edit = c && c->kind == platform::DialogControl::Edit;
    const bool check = c && (c->kind == platform::DialogControl::CheckBox ||
                             c->kind == platform::DialogControl::Radio);
    if (!c || (b.kind == FieldKind::Edit ? !edit : !check)) {
      if (error) *error = std::string("control ") + std::to_string(b.id) + " (" + b.name + ")";
      return false;
    }
  }
  return true;
}

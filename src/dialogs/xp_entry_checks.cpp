// Entry checks of the experiment dialog. The number tests run first, in their order; each
// refusal names the field by the text beside its edit (the titration templates by a fuller name:
// two of their labels read "corr. factor"), and the values it takes.
#include "dialogs/xp_entry_checks.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/messages.h"
#include "numeric/physical_ranges.h"

namespace {

using X = XTransferStruct;

// The values a field takes: [lo, hi], lo excluded when loOpen.
struct EntryRange {
  double lo, hi;
  bool loOpen;
};
constexpr double kFloatMax = FLT_MAX;
constexpr EntryRange kAnyNumber{-kFloatMax, kFloatMax, false};
constexpr EntryRange kNotNegative{0, kFloatMax, false};
constexpr EntryRange kTemperature{kAbsoluteZeroCelsius, kMaxTemperatureCelsius, true};

struct TitrationField {
  int id;
  const char* label;
  EntryRange range;
};
// The edits the titration templates show.
constexpr TitrationField kTitrationFields[] = {
    {471, "noise", kNotNegative},
    {344, "noise for Monte-Carlo", kNotNegative},
    {736, "temperature [C]", kTemperature},
    {477, "pH", kNotNegative},
    {458, "baseline", kAnyNumber},
    {479, "slope", kAnyNumber},
    {676, "cell conc [uM]", kNotNegative},
    {678, "syringe conc [uM]", kNotNegative},
    {970, "cell volume [ul]", {0, kFloatMax, true}},
    {184, "cell conc. correction factor", kAnyNumber},
    {186, "syringe conc. correction factor", kAnyNumber},
    {473, "local incompetent A", kAnyNumber},  // taken as 0 below 0 and as 1 above 1
    {474, "local incompetent B", kAnyNumber},
    {889, "local incompetent C", kAnyNumber},
    {470, "max incompetent fraction", kAnyNumber},
    {469, "buffer ionization enthalpy [kcal/mol]", kAnyNumber},
    {674, "buffer ionization heat capacity [cal/(K*mol)]", kAnyNumber},
    {460, "linked salt [mM]", kNotNegative},
    {902, "molar ratio C/A", kNotNegative},
    {903, "molar ratio C/B", kNotNegative},
    {904, "molar ratio B/A", kNotNegative},
    {163, "syringe molar ratio C/B", kAnyNumber},
    {459, "delta-H loc", kAnyNumber},
};

const TitrationField* TitrationFieldOf(int id) {
  for (const TitrationField& f : kTitrationFields)
    if (f.id == id) return &f;
  return nullptr;
}

// The text beside an edit: the nearest label, check box or radio button to its left on its row;
// else the name of the field.
std::string LabelBeside(const platform::DialogTemplate& t, int id, const char* fieldName) {
  const platform::DialogControl* edit = t.Find(id);
  if (!edit || edit->hidden) return fieldName;
  const platform::DialogControl* best = nullptr;
  for (const platform::DialogControl& c : t.controls) {
    if (c.kind == platform::DialogControl::Edit || c.text.empty() || c.hidden) continue;
    if (c.kind != platform::DialogControl::Static && c.kind != platform::DialogControl::CheckBox &&
        c.kind != platform::DialogControl::Radio)
      continue;
    const int middle = (c.rect.top + c.rect.bottom) / 2;
    const int editMiddle = (edit->rect.top + edit->rect.bottom) / 2;
    const int halfHeight = (edit->rect.bottom - edit->rect.top) / 2;
    if (std::abs(middle - editMiddle) > halfHeight + 1 || c.rect.left >= edit->rect.left) continue;
    if (!best || c.rect.left > best->rect.left) best = &c;
  }
  return best ? best->text : std::string(fieldName);
}

std::string Number(double v) {
  if (std::fabs(v) >= kFloatMax) return v < 0 ? "-3.4e38" : "3.4e38";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string RangeText(const EntryRange& r) {
  if (r.lo <= -kFloatMax) return "a number from " + Number(r.lo) + " to " + Number(r.hi);
  if (r.hi >= kFloatMax)
    return (r.loOpen ? "a number above " : "a number not below ") + Number(r.lo);
  return std::string("a number ") + (r.loOpen ? "above " : "from ") + Number(r.lo) +
         (r.loOpen ? " and not above " : " to ") + Number(r.hi);
}

bool InRange(const char* text, const EntryRange& r) {
  if (!ValidFloat(text)) return false;
  // Compared as the float the field becomes: -273.15 is then absolute zero itself.
  const float v = float(LeadingNumber(text)), lo = float(r.lo), hi = float(r.hi);
  return (r.loOpen ? v > lo : v >= lo) && v <= hi;
}

std::string Refusal(const std::string& label, const EntryRange& r) {
  return "Invalid Entry: " + label + " must be " + RangeText(r);
}

}  // namespace

std::string XPEntryError(const platform::DialogTemplate& t, int templateId, XTransferStruct& b) {
  const std::span<const FieldBinding<X>> table = XTransferBindings();
  const bool titration =
      templateId == kTitrationTemplate || templateId == kTitrationTemplateWithSalt;
  const int bad = FirstInvalidField(b, table);
  if (bad >= 0) {
    const FieldBinding<X>& f = table[size_t(bad)];
    const TitrationField* tf = titration ? TitrationFieldOf(f.id) : nullptr;
    const std::string label = tf ? tf->label : LabelBeside(t, f.id, f.name);
    return Refusal(label, tf ? tf->range
                               : f.test == FieldTest::NonNegative ? kNotNegative : kAnyNumber);
  }
  const std::string range = XpRangeError(b, t);
  if (!range.empty() || !titration) return range;
  for (const TitrationField& f : kTitrationFields) {
    const platform::DialogControl* c = t.Find(f.id);
    if (!c || c->hidden) continue;
    for (const FieldBinding<X>& bind : table)
      if (bind.id == f.id && !InRange(bind.ref(b).text, f.range)) return Refusal(f.label, f.range);
  }
  return "";
}

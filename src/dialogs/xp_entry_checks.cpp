// Entry checks of the experiment dialog. The number tests run first, in their order; each
// refusal names the field by its label in the template (the titration templates by a fuller name:
// two of their labels read "corr. factor"), and the values it takes.
#include "dialogs/xp_entry_checks.h"

#include "dialogs/entry_errors.h"
#include "numeric/messages.h"
#include "numeric/physical_ranges.h"

namespace {

using X = XTransferStruct;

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
    {970, "cell volume [ul]", {0, kEntryFloatMax, true}},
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

bool InRange(const char* text, const EntryRange& r) {
  if (!ValidFloat(text)) return false;
  // Compared as the float the field becomes: -273.15 is then absolute zero itself.
  const float v = float(LeadingNumber(text)), lo = float(r.lo), hi = float(r.hi);
  return (r.loOpen ? v > lo : v >= lo) && v <= hi;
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
    const std::string label = tf ? tf->label : FieldLabel(t, f.id, f.name);
    return EntryRefusal(label, tf ? tf->range : RangeOfTest(f.test));
  }
  const std::string range = XpRangeError(b, t);
  if (!range.empty() || !titration) return range;
  for (const TitrationField& f : kTitrationFields) {
    const platform::DialogControl* c = t.Find(f.id);
    if (!c || c->hidden) continue;
    for (const FieldBinding<X>& bind : table)
      if (bind.id == f.id && !InRange(bind.ref(b).text, f.range)) return EntryRefusal(f.label, f.range);
  }
  return "";
}

// The small helpers of the per-experiment parameter command's steps: its message boxes, link
// entries, field values and the component fields.
#include "dialogs/xp_run.h"

#include "dialogs/transfer_binding.h"
#include "experiment/experiment.h"
#include "numeric/printf_text.h"
#include "platform/app_window.h"
#include "platform/services.h"

void XPNotice(const XPRun& r, const std::string& text, const char* caption) {
  platform::MessageBox(text, caption, platform::Buttons::Ok, platform::Icon::None, r.window);
}

// Experiments past the end of the vector count as linked to themselves: with three entries, asking
// for experiment 5 gives 5, without growing the vector.
int LinkEntry(const std::vector<int>& links, int xp) {
  return size_t(xp) < links.size() ? links[size_t(xp)] : xp;
}

// Grows the vector just far enough to hold xp, which must not be negative.
void SetLinkEntry(std::vector<int>& links, int xp, int entry) {
  if (size_t(xp) >= links.size()) {
    const size_t old = links.size();
    links.resize(size_t(xp) + 1);
    // New slots get their own index, so the gap reads as LinkEntry gave it before: with size 2 and
    // xp 4, slots 2 and 3 hold 2 and 3, and slot 4 then takes entry.
    for (size_t i = old; i < links.size(); ++i) links[i] = int(i);
  }
  links[size_t(xp)] = entry;
}

ComponentFields Extinctions(const CExperiment& x) {
  return {{x.xExtinctionCoeffA, x.xExtinctionCoeffB, x.xExtinctionCoeffC},
          {x.bVaryExtinctionCoeffA, x.bVaryExtinctionCoeffB, x.bVaryExtinctionCoeffC}};
}

void FillComponentFields(XTransferStruct& b, const char* format, const ComponentFields& f) {
  SetNumber(b.extAEdit, format, double(f.value[0]));
  SetNumber(b.extBEdit, format, double(f.value[1]));
  SetNumber(b.extCEdit, format, double(f.value[2]));
  b.VaryextACh = Checked(f.on[0]);
  b.VaryextBCh = Checked(f.on[1]);
  b.VaryextCCh = Checked(f.on[2]);
}

// Reverses FillComponentFields through the text, so values keep just the digits its format wrote;
// a check state other than 0 counts as on.
ComponentFields ReadComponentFields(XTransferStruct& b) {
  return {{XPValue(b.extAEdit), XPValue(b.extBEdit), XPValue(b.extCEdit)},
          {b.VaryextACh != 0, b.VaryextBCh != 0, b.VaryextCCh != 0}};
}

float XPValue(const char* field) { return float(FieldNumber(field)); }
int XPFloor(const char* field) { return FieldFloor(field); }

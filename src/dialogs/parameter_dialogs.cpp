/*
 * Both dialogs are built in two steps: a public constructor loads the template, then a private one
 * hands template, error text, buffer and binding table to TransferDialog. On closing, a check
 * yields a text that is empty when the entries are acceptable, and RefuseRange turns it into the
 * answer and the message. The Lamm dialog runs the base class tests before its own, while the
 * experiment dialog relies on XPEntryError alone.
 */
#include "dialogs/parameter_dialogs.h"

#include "dialogs/dialog_templates.h"
#include "dialogs/lamm_settings.h"
#include "dialogs/xp_entry_checks.h"
#include "platform/services.h"
#include "shell/state.h"

LoadedTemplate LoadTemplate(bool (*load)(int, platform::DialogTemplate*, std::string*), int id) {
  LoadedTemplate l;
  // The loader's return value is dropped, so a failure reaches the dialog through the error text
  // alone.
  load(id, &l.t, &l.error);
  return l;
}

namespace {

// The check box of the intermediate results names the folder they are written to.
constexpr int kIntermediateResultsId = 884;

LoadedTemplate LoadLamm(int id) {
  LoadedTemplate l;
  // A wrong id leaves the template without controls, and the loop below then has nothing to
  // retitle.
  if (id != kLammTemplateId) l.error = "no Lamm template " + std::to_string(id);
  else LoadLammDialogTemplate(&l.t, &l.error);
  for (platform::DialogControl& c : l.t.controls)
    if (c.id == kIntermediateResultsId) c.text = "save intermediate results to " + TEMPPATH;
  return l;
}

}  // namespace

TXPBox::TXPBox(platform::Window* parent, int templateId, XTransferStruct& buffer)
    : TXPBox(parent, LoadTemplate(LoadXPDialogTemplate, templateId), templateId, buffer) {}

TXPBox::TXPBox(platform::Window* parent, LoadedTemplate loaded, int templateId,
               XTransferStruct& buffer)
    : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                     XTransferBindings()),
      templateId_(templateId) {}

LammPBox::LammPBox(platform::Window* parent, int templateId, LammParamsTransferStruct& buffer)
    : LammPBox(parent, LoadLamm(templateId), buffer) {}

LammPBox::LammPBox(platform::Window* parent, LoadedTemplate loaded,
                   LammParamsTransferStruct& buffer)
    : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                     LammTransferBindings()) {}

namespace {

// The refusal of a value out of its range: a beep and the message, the dialog stays open.
bool RefuseRange(const std::string& range, platform::Window* parent) {
  if (range.empty()) return true;
  ReportRefusedEntry(parent, range);
  return false;
}

}  // namespace

bool LammPBox::CanClose() {
  // The number tests come first, so the range test is not run on a buffer they refused.
  if (!TransferDialog::CanClose()) return false;
  return RefuseRange(LammRangeError(Buffer()), Parent());
}

bool TXPBox::CanClose() {
  return RefuseRange(XPEntryError(Template(), templateId_, Buffer()), Parent());
}

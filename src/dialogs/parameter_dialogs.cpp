#include "dialogs/parameter_dialogs.h"

#include "dialogs/dialog_templates.h"
#include "dialogs/lamm_settings.h"
#include "dialogs/xp_entry_checks.h"
#include "platform/services.h"

LoadedTemplate LoadTemplate(bool (*load)(int, platform::DialogTemplate*, std::string*), int id) {
  LoadedTemplate l;
  load(id, &l.t, &l.error);
  return l;
}

namespace {

LoadedTemplate LoadLamm(int id) {
  LoadedTemplate l;
  if (id != kLammTemplateId) l.error = "no Lamm template " + std::to_string(id);
  else LoadLammDialogTemplate(&l.t, &l.error);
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

bool TXPBox::CanClose() {
  const std::string error = XPEntryError(Template(), templateId_, Buffer());
  if (error.empty()) return true;
  platform::Beep(platform::BeepKind::Asterisk);
  platform::MessageBox(error, "Input Error", platform::Buttons::Ok, platform::Icon::None,
                       Parent());
  return false;
}

LammPBox::LammPBox(platform::Window* parent, int templateId, LammParamsTransferStruct& buffer)
    : LammPBox(parent, LoadLamm(templateId), buffer) {}

LammPBox::LammPBox(platform::Window* parent, LoadedTemplate loaded,
                   LammParamsTransferStruct& buffer)
    : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                     LammTransferBindings()) {}

bool LammPBox::CanClose() {
  if (!TransferDialog::CanClose()) return false;
  const std::string range = LammRangeError(Buffer());
  if (range.empty()) return true;
  platform::Beep(platform::BeepKind::Asterisk);
  platform::MessageBox(range, "Input Error", platform::Buttons::Ok, platform::Icon::None,
                       Parent());
  return false;
}

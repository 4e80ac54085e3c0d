#include "dialogs/params_box.h"

#include "dialogs/dialog_templates.h"
#include "model/state.h"
#include "platform/services.h"

TParamsBox::TParamsBox(platform::Window* parent, int templateId, TTransferStruct& buffer)
    : TParamsBox(parent, LoadTemplate(LoadParamDialogTemplate, templateId), buffer) {}

TParamsBox::TParamsBox(platform::Window* parent, LoadedTemplate loaded, TTransferStruct& buffer)
    : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                     GlobalTransferBindings()) {}

bool GlobalTransferValid(TTransferStruct& buffer) {
  const auto table = GlobalTransferBindings();
  const bool fileNameTested = bHetABC2Site_comp2 && bXpContainSpectroscopy;
  int last = 0;
  for (const auto& b : table) last = b.checkOrder > last ? b.checkOrder : last;
  // Every check runs; only the combined result counts.
  bool ok = true;
  for (int order = 1; order <= last; ++order)
    for (const auto& b : table) {
      if (b.checkOrder != order) continue;
      if (b.id == kFilenameEditId && !fileNameTested) continue;
      ok = PassesFieldTest(b.ref(buffer).text, b.test) && ok;
    }
  return ok;
}

bool TParamsBox::CanClose() {
  if (!GlobalTransferValid(Buffer())) {
    ReportInvalidEntry(Parent());
    return false;
  }
  const std::string why = rangeCheck_ ? rangeCheck_(Buffer()) : "";
  if (why.empty()) return true;
  platform::Beep(platform::BeepKind::Asterisk);
  platform::MessageBox(why, "Input Error", platform::Buttons::Ok, platform::Icon::None, Parent());
  return false;
}

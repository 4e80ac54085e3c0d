// The fluorescence model's settings dialog: filled from the settings, shown on template 1021
// while the distribution plots are left out of painting, checked on OK, read back with the prior
// dialogs of the regularised signal components between the two parts of the read-back.
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/hybrid_shared_fields.h"
#include "dialogs/flo_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/prior_dialog.h"
#include "shell/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

class TMonoChromFloPBox : public TransferDialog<MonoChromFloContiDiscTransferStruct> {
 public:
  TMonoChromFloPBox(platform::Window* parent, int resId, MonoChromFloContiDiscTransferStruct& buffer)
      : TMonoChromFloPBox(parent, LoadTemplate(LoadFloDialogTemplate, resId), buffer) {}
  bool CanClose() override {
    std::vector<MultiWLDialogMessage> messages;
    const bool ok = CheckFloBuffer(Buffer(), &messages);
    ShowDialogMessages(messages, Parent());
    return ok;
  }

 private:
  TMonoChromFloPBox(platform::Window* parent, LoadedTemplate loaded,
                    MonoChromFloContiDiscTransferStruct& buffer)
      : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                       FloTransferBindings()) {}
};

}  // namespace

void TXLAWindow::GetMonoChromFloMultiContiDiscParameters() {
  FillFloBuffer(mcFloContiDiscTransferStruct);
  bPARAMBOXOPEN = true;
  TMonoChromFloPBox box(this, kFloTemplateId, mcFloContiDiscTransferStruct);
  const int result = box.Execute();
  bPARAMBOXOPEN = false;
  if (result != IDOK) return;
  std::vector<int> priors;
  const int inUse = ReadFloFluorophoresAndSegments(mcFloContiDiscTransferStruct, &priors);
  for (int code : priors) GetMCDPriorParameters(this, cPriorParamsTransferStruct, code);
  ApplyFloSettings(mcFloContiDiscTransferStruct, inUse, [this](const std::string& text) {
    platform::MessageBox(text, "ATTENTION", platform::Buttons::Ok, platform::Icon::None, this);
  });
}

// The hybrid model's settings dialog: filled from the settings, checked on OK, read back, then
// the species lists and each active experiment's storage rebuilt for them.
//
// bMCDfloatSpecChanged is cleared only when a dialog is accepted: cleared by a Cancel, a
// toggled "neg." of the last OK would be forgotten and species 1 would keep its old sign.
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/mcd_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/prior_dialog.h"
#include "distribution/mcd_lists.h"
#include "shell/state.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "experiment/experiment.h"
#include "model/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

constexpr int kLocalTemplate = 666, kGlobalTemplate = 349;

LoadedTemplate LoadHybrid(int id) {
  LoadedTemplate l;
  LoadHybridDialogTemplate(id, &l.t, &l.error);
  return l;
}

void Show(const MCDDialogMessage& m, platform::Window* owner) {
  if (m.beep) platform::Beep(platform::BeepKind::Asterisk);
  platform::MessageBox(m.text, m.caption, platform::Buttons::Ok, platform::Icon::None, owner);
}

class TMCDPBox : public TransferDialog<MCDTransferStruct> {
 public:
  TMCDPBox(platform::Window* parent, int templateId, MCDTransferStruct& buffer)
      : TMCDPBox(parent, LoadHybrid(templateId), buffer) {}
  bool CanClose() override {
    std::vector<MCDDialogMessage> messages;
    const bool ok = CheckMCDBuffer(Buffer(), &messages);
    for (const MCDDialogMessage& m : messages) Show(m, Parent());
    return ok;
  }

 private:
  TMCDPBox(platform::Window* parent, LoadedTemplate loaded, MCDTransferStruct& buffer)
      : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                       MCDTransferBindings()) {}
};

}  // namespace

void TXLAWindow::GetMixContiDiscParameters() {
  FillMCDBuffer(mcdTransferStruct);
  const bool floatSpec1Before = bMCDfloatSpec1;
  bPARAMBOXOPEN = true;
  TMCDPBox box(this, bGlobMixContiDisc ? kGlobalTemplate : kLocalTemplate, mcdTransferStruct);
  const int result = box.Execute();
  bPARAMBOXOPEN = false;
  if (result != IDOK) return;
  const MCDApplied applied = ApplyMCDBuffer(mcdTransferStruct, floatSpec1Before);
  for (const MCDDialogMessage& m : applied.warnings) Show(m, this);
  bMCDfloatSpecChanged = applied.floatSpecChanged;
  for (int k : applied.priorSegments) GetMCDPriorParameters(this, cPriorParamsTransferStruct, k);
  MakeGlobalMCDLists();
  SizeActiveHybridStorage();
  SetMCDFullRange();
}

// The multi-wavelength model's settings dialog: filled from the settings, shown on the template
// of the current number of wavelengths, checked on OK, read back (with the prior dialogs of the
// regularised components), then the settings made consistent for that number.
// When the settings before the dialog passed the extinction check and the ones entered fail it
// (0 or linearly dependent), they are refused after the message and the settings from before
// stay: kept as entered, they would make the next run solve a system that cannot separate its
// unknowns.
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/hybrid_shared_fields.h"
#include "dialogs/multiwl_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "dialogs/prior_dialog.h"
#include "distribution/mcd_lists.h"
#include "distribution/mcd_plot.h"
#include "distribution/state.h"
#include "evaluation/hybrid_normal_equations.h"
#include "multiwavelength/mwl_run.h"
#include "multiwavelength/state.h"
#include "platform/services.h"
#include "shell/main_window.h"

namespace {

class TMultiWLPBox : public TransferDialog<MultiWLTransferStruct> {
 public:
  TMultiWLPBox(platform::Window* parent, int n, MultiWLTransferStruct& buffer)
      : TMultiWLPBox(parent, n, LoadTemplate(LoadMultiWLDialogTemplate, MultiWLTemplateId(n)),
                     buffer) {}
  bool CanClose() override {
    std::vector<MultiWLDialogMessage> messages;
    const bool ok = CheckMultiWLBuffer(Buffer(), n_, &messages);
    ShowDialogMessages(messages, Parent());
    return ok;
  }

 private:
  TMultiWLPBox(platform::Window* parent, int n, LoadedTemplate loaded,
               MultiWLTransferStruct& buffer)
      : TransferDialog(parent, std::move(loaded.t), std::move(loaded.error), buffer,
                       MultiWLTransferBindings()),
        n_(n) {}
  int n_;  // wavelengths of the template
};

}  // namespace

void TXLAWindow::GetMultiWLContiDiscParameters() {
  FillMultiWLBuffer(multiwlTransferStruct);
  const int n = GetNWLs();
  if (n < 1 || n > 3) {
    platform::MessageBox("multi-wavelength mode implemented only for 1, 2, or 3 velocity experiments",
                         "ATTENTION", platform::Buttons::Ok, platform::Icon::None, this);
    return;
  }
  TMultiWLPBox box(this, n, multiwlTransferStruct);
  if (box.Execute() != IDOK) return;
  const MultiWavelengthState spectraBefore = TheMultiWavelengthState();
  const DistributionState speciesBefore = TheDistributionState();
  const bool validBefore = MultiWLExtinctionsValid(n);
  nMultiWLParametersEntered = n;
  for (int code : ReadMultiWLBuffer(multiwlTransferStruct))
    GetMCDPriorParameters(this, cPriorParamsTransferStruct, code);
  const bool valid = ApplyMultiWLSettings(multiwlTransferStruct, n, [this](const std::string& text) {
    platform::MessageBox(text, "ATTENTION", platform::Buttons::Ok, platform::Icon::None, this);
  });
  if (valid || !validBefore) return;
  // Extinctions that were sound and now are 0 or cannot separate the species: after the
  // message, the settings (and the lists and storage made of them) are those from before the
  // dialog. (Settings not yet complete, as the defaults, are kept as entered.)
  TheMultiWavelengthState() = spectraBefore;
  TheDistributionState() = speciesBefore;
  MakeGlobalMCDLists();
  SizeActiveHybridStorage();
  SetMCDFullRange();
}

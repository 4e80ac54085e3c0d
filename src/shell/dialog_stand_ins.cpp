// STAND-INS of the parameter dialogs, and of the operations of other streams that the dialogs
// call, each the least its owner's description asks until the owner's version is merged.
#include "shell/dialog_stand_ins.h"

#include "experiment/experiment.h"
#include "shell/main_window.h"

// The dialog of the fluorescence model: not built yet.
void TXLAWindow::GetMonoChromFloMultiContiDiscParameters() {}


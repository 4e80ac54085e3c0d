// STAND-INS of the parameter dialogs, and of the operations of other streams that the dialogs
// call, each the least its owner's description asks until the owner's version is merged.
#include "experiment/experiment.h"
#include "shell/main_window.h"

// The global parameter dialog does not exist yet: the menu's notice.
void TXLAWindow::CmFitParams() { NotAvailableYet(212); }


// STAND-INS until the titration state, and the configuration commands are in place.
#include "fit/catalogue_stand_ins.h"

#include "shell/main_window.h"

float GlobalITCCellConcCorrection = 1, GlobalITCSyringConcCorrection = 1;

void TXLAWindow::TmpUpateConfig() {}

void ResetCatalogueStandIns() { GlobalITCCellConcCorrection = GlobalITCSyringConcCorrection = 1; }

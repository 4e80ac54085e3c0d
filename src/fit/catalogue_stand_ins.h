// STAND-INS of what the parameter catalogue and the pre-fit checks call of neighbours that are
// not in place yet: the global titration concentration corrections and the configuration backup
// (TXLAWindow::TmpUpateConfig, which writes nothing here). Removed when their owners land.
#pragma once

extern float GlobalITCCellConcCorrection, GlobalITCSyringConcCorrection;
void ResetCatalogueStandIns();

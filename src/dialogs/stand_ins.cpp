// STAND-INS of the parameter dialogs, and of the operations of other streams that the dialogs
// call, each the least its owner's description asks until the owner's version is merged.
#include "dialogs/meniscus_bottom_ranges.h"
#include "experiment/experiment.h"
#include "shell/main_window.h"

// The global parameter dialog does not exist yet: the menu's notice.
void TXLAWindow::CmFitParams() { NotAvailableYet(212); }

// STAND-IN (evaluation of one experiment): the fit is not recomputed.
void CExperiment::RunSedimentation(TXLAWindow*) {}
// STAND-INS (titration axis): the abscissa stays as it is.
void CExperiment::RecalculatePlotMolarRatio() {}
void CExperiment::SetOriginalPlotMolarRatio() {}
// STAND-IN (meniscus and bottom ranges): the ranges stay as they are.
void CmGetMinMaxMenBot(int) {}

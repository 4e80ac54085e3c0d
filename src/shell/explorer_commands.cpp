// The interaction calculators and the isotherm exports of the main window (src/explorer/).
#include "explorer/calculators.h"
#include "explorer/ebel_figure.h"
#include "explorer/ept_explorer.h"
#include "explorer/generate.h"
#include "explorer/isotherm_exports.h"
#include "explorer/plane_isotherm.h"
#include "massaction/state.h"
#include "shell/main_window.h"

// Hands the window's calculator and export commands on to free functions, passing the window along
// and keeping no state here. The mass action commands add the default context, and the prediction
// and generation commands each share one function and differ only in a number.
void TXLAWindow::CmMassActionLaw() { MassActionLawCommand(this, DefaultMassActionContext()); }
void TXLAWindow::CmSpeciesRelPopPlot() { SpeciesRelPopCommand(this, DefaultMassActionContext()); }
// No command id or caller reaches it: the three-component species table in table-only mode.
void TXLAWindow::CmSpeciesRelPopPlot3() {
  SpeciesRelPop3Command(this, DefaultMassActionContext());
}
void TXLAWindow::CmPlotIsotherm3D() { PlotIsotherm3DCommand(this); }
void TXLAWindow::CmPlotIsotherm2D() { PlotIsotherm2DCommand(this); }
// The leading :: is needed: the member of the same name hides the free function, and the call
// would not compile without it.
void TXLAWindow::CmDisplaySurfCompIsoxp() { ::CmDisplaySurfCompIsoxp(this); }
void TXLAWindow::CmPPPredictS() { CmPPPredict(this, 1); }
void TXLAWindow::CmPPPredictC() { CmPPPredict(this, 2); }
void TXLAWindow::CmPPPredictA() { CmPPPredict(this, 3); }
void TXLAWindow::CmEbelPlot() { ::CmEbelPlot(this); }
// The number is all that tells these eight calls apart, so a mix-up would compile unnoticed.
void TXLAWindow::CmGenerateITCxp() { ::CmGenerate(this, 579); }
void TXLAWindow::CmGenerateSExp() { ::CmGenerate(this, 581); }
void TXLAWindow::CmGenerateSVxp() { ::CmGenerate(this, 1012); }
void TXLAWindow::CmGenerateSVIsoxp() { ::CmGenerate(this, 1013); }
void TXLAWindow::CmGenerateAnisoIsoxp() { ::CmGenerate(this, 1014); }
void TXLAWindow::CmGenerateSpectroscopyIsoxp() { ::CmGenerate(this, 1015); }
void TXLAWindow::CmGenerateSurfBindIsoxp() { ::CmGenerate(this, 1016); }
void TXLAWindow::CmGenerateSurfCompIsoxp() { ::CmGenerate(this, 1017); }

// The interaction calculators and the isotherm exports of the main window (src/explorer/).
#include "explorer/calculators.h"
#include "explorer/isotherm_exports.h"
#include "explorer/plane_isotherm.h"
#include "massaction/state.h"
#include "shell/main_window.h"

void TXLAWindow::CmMassActionLaw() { MassActionLawCommand(this, DefaultMassActionContext()); }
void TXLAWindow::CmSpeciesRelPopPlot() { SpeciesRelPopCommand(this, DefaultMassActionContext()); }
void TXLAWindow::CmSpeciesRelPopPlot3() {
  SpeciesRelPop3Command(this, DefaultMassActionContext());
}
void TXLAWindow::CmPlotIsotherm3D() { PlotIsotherm3DCommand(this); }
void TXLAWindow::CmPlotIsotherm2D() { PlotIsotherm2DCommand(this); }
void TXLAWindow::CmDisplaySurfCompIsoxp() { ::CmDisplaySurfCompIsoxp(this); }

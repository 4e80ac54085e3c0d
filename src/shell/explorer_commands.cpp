// The interaction calculators of the main window (src/explorer/).
#include "explorer/calculators.h"
#include "massaction/state.h"
#include "shell/main_window.h"

void TXLAWindow::CmMassActionLaw() { MassActionLawCommand(this, DefaultMassActionContext()); }
void TXLAWindow::CmSpeciesRelPopPlot() { SpeciesRelPopCommand(this, DefaultMassActionContext()); }
void TXLAWindow::CmSpeciesRelPopPlot3() {
  SpeciesRelPop3Command(this, DefaultMassActionContext());
}

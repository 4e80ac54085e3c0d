// STAND-INS of the parameter dialogs: the species defaults and the Lamm preference file check.
#include "dialogs/stand_ins.h"

#include "model/state.h"
#include "shell/main_window.h"
#include "shell/state.h"

void InitializeParameter() {
  if (bStartupParametersRead) return;
  for (int i = 1; i <= NMAXCOMPONENTS; ++i) {
    piComponentExist[i] = piVaryConc[i] = piVarySed[i] = piVaryDiffCoeff[i] = 0;
    pfConcentration[i] = pfSed[i] = pfDiffCoeff[i] = 0.0f;
  }
  piComponentExist[1] = 1;
  pfConcentration[1] = 0.5f;
  pfSed[1] = 4.0f;
  pfDiffCoeff[1] = bFitMandS ? 50000.0f : 5.0f;  // molar mass (g/mol) or D (1e-7 cm²/s)
}

int ConstrainParametersCalls = 0;
void ConstrainParameters() { ++ConstrainParametersCalls; }

void MakePPPlot(TXLAWindow*) {}

// The concentration-link buttons (shell): marked shown, without buttons yet.
void TXLAWindow::CmShowConcLinkButtons() {
  bShowConcLinkButtons = true;
  CheckMenuItem(333, true);
}

// The dialogs of the hybrid, multi-wavelength and fluorescence models and the species population
// plot: not built yet.
void TXLAWindow::GetMixContiDiscParameters() {}
void TXLAWindow::GetMultiWLContiDiscParameters() {}
void TXLAWindow::GetMonoChromFloMultiContiDiscParameters() {}
void TXLAWindow::CmSpeciesRelPopPlot() {}

// The experiment parameter dialog does not exist yet.
void TXLAWindow::CmModifyExperiment(int) {}

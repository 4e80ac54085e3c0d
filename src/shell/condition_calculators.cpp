// The condition calculators' commands: the MSSV calculator of chromophore spectra and the MCMC
// calculator of fluorophore time courses (multiwavelength/flo_calculators.h).
#include "multiwavelength/flo_calculators.h"
#include "shell/main_window.h"

void TXLAWindow::CmDNormCalculator() { RunDNormCalculator(this); }

void TXLAWindow::CmCMCMConditionCalculator() {
  RunMCMCConditionCalculator(this);
  EraseAdHocPlot();
  ExPaint();
}
